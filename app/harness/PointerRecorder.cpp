/*
 * Turns a stream of per-frame pointer samples into script lines. Open writes the header comments
 * and sets the sample that the first observed frame is compared with. Observe then only counts
 * unchanged frames and writes a line when something differs from _last. Whatever else writes to
 * the script calls FlushIdle first, so the lines stay in the order of the frames. Finish writes
 * the last idle run and reports whether the file was written.
 */
#include "app/harness/PointerRecorder.h"

#include <cerrno>
#include <cstring>

namespace App::Harness {
namespace {

// Shortest text that reads back as the same float.
void Point(char* out, std::size_t size, glm::vec2 p) {
    // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001 and reads
    // back as the same float.
    std::snprintf(out, size, "%.9g,%.9g", static_cast<double>(p.x), static_cast<double>(p.y));
}

}  // namespace

// Closes a file that Finish has not closed. Idle frames still being counted are not written here.
PointerRecorder::~PointerRecorder() {
    if (_file) std::fclose(_file);
}

std::string PointerRecorder::ReplayCommand(const RecordingHeader& header, const std::filesystem::path& file) {
    char line[256];
    std::snprintf(line, sizeof line, "zombie-clinic --headless --seed %llu --dt %.9g --width %d --height %d --script ",
                  static_cast<unsigned long long>(header.seed), static_cast<double>(header.dt), header.width,
                  header.height);
    // The path is joined on outside the buffer, so its length is not bound by the 256 characters.
    return line + file.string();
}

bool PointerRecorder::Open(const std::filesystem::path& file, const RecordingHeader& header,
                           const Platform::PointerSample& start, std::string& error) {
    _file = std::fopen(file.c_str(), "w");
    if (!_file) {
        error = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    _path = file;
    _last = start;
    // Keys belong to a single frame and are not a state to compare with, so _last holds none.
    _last.Keys = 0;
    _idle = 0;
    _frames = 0;
    std::fprintf(_file, "# zombie-clinic recording of %s\n", header.source.c_str());
    std::fprintf(_file, "# seed %llu, frame time %.9g s, screen %dx%d\n", static_cast<unsigned long long>(header.seed),
                 static_cast<double>(header.dt), header.width, header.height);
    if (!header.saved.empty()) {
        std::fputs("# saved data at the start:", _file);
        for (const auto& [key, value] : header.saved) std::fprintf(_file, " %s=%d", key.c_str(), value);
        std::fputs("\n# (replay from a data folder holding the same, e.g. a fresh --data-dir for a fresh start)\n",
                   _file);
    }
    std::fprintf(_file, "# replay: %s\n", ReplayCommand(header, file).c_str());
    return true;
}

// Three unchanged frames followed by a press give "frames 3" and then the press line. With nothing
// counted, no line is written.
void PointerRecorder::FlushIdle() {
    if (_idle > 0) std::fprintf(_file, "frames %lld\n", static_cast<long long>(_idle));
    _idle = 0;
}

void PointerRecorder::Command(std::string_view text, bool takesFrame) {
    if (!_file) return;
    FlushIdle();
    std::fprintf(_file, "%.*s\n", static_cast<int>(text.size()), text.data());
    // When set, the next Observe counts its frame in _frames but not in _idle, since the replayed
    // command takes that frame itself; counting it twice would shift all that follows.
    _frameTaken = takesFrame;
}

void PointerRecorder::Observe(const Platform::PointerSample& sample) {
    if (!_file) return;
    ++_frames;
    if (_frameTaken) {
        // The command's own frame: the pointer stays as it was.
        _frameTaken = false;
        return;
    }
    const bool moved = sample.Position != _last.Position;
    const bool changed = sample.Pressed != _last.Pressed || moved;
    if (!changed && sample.Keys == 0) {
        ++_idle;
        return;
    }
    // The idle run ended before this frame, so it has to be written ahead of this frame's lines.
    FlushIdle();
    for (Platform::Key key : Platform::AllKeys)
        if ((sample.Keys & Platform::KeyBit(key)) != 0) {
            const std::string_view name = Platform::KeyName(key);
            std::fprintf(_file, "key %.*s\n", static_cast<int>(name.size()), name.data());
        }
    char at[64];
    Point(at, sizeof at, sample.Position);
    // One line at most describes the pointer, as each such line takes a frame. A press carries its
    // position, so a move in the same frame needs no line of its own.
    if (sample.Pressed && !_last.Pressed) std::fprintf(_file, "press %s\n", at);
    else if (!sample.Pressed && _last.Pressed && moved) std::fprintf(_file, "release %s\n", at);
    else if (!sample.Pressed && _last.Pressed) std::fputs("release\n", _file);
    else if (moved) std::fprintf(_file, "move %s\n", at);
    else std::fputs("frames 1\n", _file);  // only a key: its frame
    _last = sample;
    _last.Keys = 0;
}

void PointerRecorder::Note(const std::string& text) {
    if (!_file) return;
    FlushIdle();
    std::fprintf(_file, "# %s\n", text.c_str());
}

bool PointerRecorder::Finish(std::string& error) {
    if (!_file) return true;
    FlushIdle();
    // The error flag must be read before fclose ends the stream. Closing can fail too, as it
    // writes out what is still buffered, so both results count.
    const bool written = std::ferror(_file) == 0;
    const bool closed = std::fclose(_file) == 0;
    // Makes a second Finish return true and keeps the destructor from closing the file again.
    _file = nullptr;
    if (written && closed) return true;
    error = "writing the recording " + _path.string() + " failed";
    return false;
}

}  // namespace App::Harness
