/*
 * Turns interleaved float samples into the bytes of a 16-bit WAV file and puts them on disk. The
 * overloads for a clip and a capture hand their samples, channel count and rate to the span
 * overload, which encodes the whole file in memory before it opens the path.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/PcmCapture.h"
#include "platform/log/Log.h"

namespace Platform {
namespace {

// Little-endian fields written in place into a buffer sized up front.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<unsigned char>& out) : _out(out) {}
    void Put16(std::uint16_t v) {
        _out[_at++] = static_cast<unsigned char>(v & 0xff);
        _out[_at++] = static_cast<unsigned char>(v >> 8);
    }
    void Put32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) _out[_at++] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
    }
    void PutTag(const char (&tag)[5]) {
        for (int i = 0; i < 4; ++i) _out[_at++] = static_cast<unsigned char>(tag[i]);
    }

private:
    std::vector<unsigned char>& _out;
    std::size_t _at = 0;
};

}  // namespace

std::vector<unsigned char> WavWriter::Encode(std::span<const float> interleaved, int channels, int sampleRate) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * 2);
    std::vector<unsigned char> out(44 + static_cast<std::size_t>(dataBytes));
    ByteWriter w(out);
    w.PutTag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
    // samples.
    w.Put32(36 + dataBytes);
    w.PutTag("WAVE");
    w.PutTag("fmt ");
    w.Put32(16);
    w.Put16(1);  // PCM
    w.Put16(static_cast<std::uint16_t>(channels));
    w.Put32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 48000 Hz in stereo gives 48000 * 4 = 192000.
    w.Put32(static_cast<std::uint32_t>(sampleRate) * blockAlign);
    w.Put16(blockAlign);
    w.Put16(16);
    w.PutTag("data");
    w.Put32(dataBytes);
    for (float sample : interleaved) {
        // NaN passes through std::clamp unchanged and has no integer value, so it becomes silence.
        // The scale is 32767 because 1.0 * 32768 would not fit 16 signed bits; -1.0 becomes
        // -32767.
        const float clipped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
        const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
        w.Put16(static_cast<std::uint16_t>(value));
    }
    return out;
}

bool WavWriter::Write(const std::string& path, std::span<const float> interleaved, int channels, int sampleRate) {
    const std::vector<unsigned char> bytes = Encode(interleaved, channels, sampleRate);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    // A short write counts as a failure too; the file, once opened, is closed on either way out.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        Log::Warning("cannot write WAV file " + path);
        return false;
    }
    return true;
}

bool WavWriter::Write(const std::string& path, const AudioClip& clip) {
    return Write(path, clip.samples(), clip.channels(), clip.sampleRate());
}

bool WavWriter::Write(const std::string& path, const PcmCapture& capture) {
    // The span passed on only views this vector, which must live until Write returns.
    const std::vector<float> samples = capture.Samples();
    return Write(path, samples, capture.channels(), capture.sampleRate());
}

}  // namespace Platform
