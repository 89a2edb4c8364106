#pragma once
// Writes a run's input as a script the script runner replays frame for frame:
// one command per change of the pointer (press, move, release at X,Y screen
// points, each taking its frame), `key K` before the frame a key went down in,
// and `frames N` for the frames between. The header comments carry what the
// replay needs besides the script: the seed, the frame time, the screen size
// and the saved values the run started from.
//
// Observe() is called with each frame's sample before the frame runs; it writes
// through a buffered file and allocates nothing.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace App::Harness {

struct RecordingHeader {
    std::string source;  // what was recorded: "windowed play", "script s.zcs", ...
    std::uint64_t seed = 0;
    float dt = 1.0f / 60.0f;
    int width = 0;
    int height = 0;
    std::vector<std::pair<std::string, int>> saved;  // store keys and their values at the start
};

class PointerRecorder {
public:
    PointerRecorder() = default;
    ~PointerRecorder();
    PointerRecorder(const PointerRecorder&) = delete;
    PointerRecorder& operator=(const PointerRecorder&) = delete;

    // `start` is the pointer as the replay's first frame finds it (up, where the
    // runtime's sample is). False with `error` when the file cannot be written.
    bool Open(const std::filesystem::path& file, const RecordingHeader& header, const Platform::PointerSample& start,
              std::string& error);
    void Observe(const Platform::PointerSample& sample);
    // A script command that acts other than through the pointer (`load`, `store`),
    // written as it stands; `takesFrame`: it runs the next observed frame itself.
    void Command(std::string_view text, bool takesFrame);
    // A comment line at this point of the script (the frames before it are written first).
    void Note(const std::string& text);
    // Writes the frames since the last change and closes the file.
    bool Finish(std::string& error);

    bool IsOpen() const { return _file != nullptr; }
    std::int64_t Frames() const { return _frames; }

    // The replay's command line, as the header gives it.
    static std::string ReplayCommand(const RecordingHeader& header, const std::filesystem::path& file);

private:
    void FlushIdle();

    std::FILE* _file = nullptr;
    std::filesystem::path _path;
    Platform::PointerSample _last;
    std::int64_t _idle = 0;
    bool _frameTaken = false;
    std::int64_t _frames = 0;
};

}  // namespace App::Harness
