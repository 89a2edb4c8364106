#pragma once
// Writes float PCM as a 16-bit PCM WAV file, for listening to a headless mix or
// a synthesised clip. Samples outside [-1, 1] are clipped, as a device would.

#include <span>
#include <string>
#include <vector>

namespace Platform {

class AudioClip;
class PcmCapture;

class WavWriter {
public:
    // The file's bytes: RIFF header, fmt chunk, data chunk.
    static std::vector<unsigned char> Encode(std::span<const float> interleaved, int channels, int sampleRate);
    // False (with a logged warning) when the file cannot be written.
    static bool Write(const std::string& path, std::span<const float> interleaved, int channels, int sampleRate);
    static bool Write(const std::string& path, const AudioClip& clip);
    static bool Write(const std::string& path, const PcmCapture& capture);
};

}  // namespace Platform
