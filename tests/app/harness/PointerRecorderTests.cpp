// A recorded run replays frame for frame: the recorder's script, run by the
// script runner over a fresh game, gives the same pointer every frame and the
// same end state.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/harness/PointerRecorder.h"
#include "tests/app/harness/HarnessFixture.h"
#include "tests/support/TestDirectory.h"

namespace {

using App::Harness::PointerRecorder;
using Json = nlohmann::json;

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The script's commands only: the header comments name a temp path.
std::string Commands(const std::string& script) {
    std::istringstream lines(script);
    std::string out;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() != '#') out += line + "\n";
    return out;
}

struct Recorded {
    std::vector<HarnessTest::PointerFrame> pointer;
    std::string script;
    Json end;
    std::int64_t frames = 0;  // as the recorder counted them
};

// Runs `text` over the test scene with the recorder attached to the frames.
Recorded RecordScript(const std::string& text, const std::filesystem::path& file) {
    Recorded recorded;
    App::Harness::Script script;
    std::string error;
    EXPECT_TRUE(App::Harness::ScriptParser::Parse(text, "original.zcs", script, error)) << error;
    HarnessTest::Game game(7);
    HarnessTest::TestReflection reflection;
    std::ostringstream out;
    App::Harness::SessionOptions options;
    options.tracks = {"Mover", "Box"};
    options.reflection = &reflection;
    options.eventsFrom = game.eventsFrom;
    options.out = &out;
    App::Harness::Session session(game.runtime, options);
    EXPECT_TRUE(session.Prepare(error)) << error;
    PointerRecorder recorder;
    App::Harness::RecordingHeader header;
    header.source = "a test";
    header.seed = 7;
    EXPECT_TRUE(recorder.Open(file, header, game.runtime.input().NextSample(), error)) << error;
    session.Driver().SetSampleObserver([&](const Platform::PointerSample& s) { recorder.Observe(s); });
    session.Driver().SetCommandObserver(
        [&](std::string_view line, bool takesFrame) { recorder.Command(line, takesFrame); });
    HarnessTest::PointerLogUc::log = &recorded.pointer;
    const App::Harness::RunOutcome outcome = App::Harness::ScriptRunner(session, script).Run();
    HarnessTest::PointerLogUc::log = nullptr;
    EXPECT_EQ(outcome.exitCode, 0) << outcome.message;
    EXPECT_TRUE(recorder.Finish(error)) << error;
    recorded.frames = recorder.Frames();
    recorded.script = ReadAll(file);
    std::string last;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) last = line;
    recorded.end = Json::parse(last);
    return recorded;
}

TEST(PointerRecorder, ARecordedRunReplaysFrameForFrame) {
    const auto dir = TestSupport::FreshTestDirectory("zc-recorder");
    // Gestures that follow moving objects, waits on conditions, a hold on a mover:
    // none of it is in the recording, only the pointer it produced.
    const Recorded original = RecordScript(HarnessTest::PlayScript, dir / "run.zcs");
    ASSERT_FALSE(original.pointer.empty());
    EXPECT_EQ(original.frames, static_cast<std::int64_t>(original.pointer.size()));
    EXPECT_NE(original.script.find("# seed 7"), std::string::npos) << original.script;
    EXPECT_NE(original.script.find("--seed 7"), std::string::npos) << "the replay command names the seed";

    std::vector<HarnessTest::PointerFrame> replayed;
    const auto replay = HarnessTest::RunScript(original.script, {"Mover", "Box"}, 7, &replayed);
    ASSERT_EQ(replay.exitCode, 0) << replay.message;
    ASSERT_EQ(replayed.size(), original.pointer.size());
    for (std::size_t i = 0; i < replayed.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
        EXPECT_EQ(replayed[i].down, original.pointer[i].down);
        EXPECT_EQ(replayed[i].held, original.pointer[i].held);
        EXPECT_EQ(replayed[i].up, original.pointer[i].up);
        EXPECT_EQ(replayed[i].position, original.pointer[i].position);
    }
    Json end = Json::parse(replay.snapshots.back());
    for (const char* field : {"frame", "time", "scene", "markers", "money", "prefs", "hud", "camera", "tracked"})
        EXPECT_EQ(end[field], original.end[field]) << field;
    std::filesystem::remove_all(dir);
}

TEST(PointerRecorder, WritesOneCommandPerChangeWithFrameExactWaits) {
    const auto dir = TestSupport::FreshTestDirectory("zc-recorder");
    // A key in the frame of a press, idle frames, a key on its own, a release
    // away from where the pointer was.
    // Set-up commands go in as they stand, a load taking its frame.
    const Recorded recorded = RecordScript("key m\npress 10,10\nframes 2\nmove 10.25,-3\nkey p\nkey escape\nframes 1\n"
                                           "frames 3\nrelease 30,40\nwait 0.05\nstore Money 5\nframes 1\nload 1\n"
                                           "frames 2\n",
                                           dir / "keys.zcs");
    EXPECT_EQ(Commands(recorded.script), "key m\npress 10,10\nframes 2\nmove 10.25,-3\nkey escape\nkey p\nframes 1\n"
                                         "frames 3\nrelease 30,40\nframes 3\nstore Money 5\nframes 1\nload 1\n"
                                         "frames 2\n");
    std::filesystem::remove_all(dir);
}

TEST(PointerRecorder, AnUnwritableFileIsRefusedAtOpen) {
    PointerRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.Open("/nonexistent-folder/run.zcs", {}, {}, error));
    EXPECT_NE(error.find("/nonexistent-folder/run.zcs"), std::string::npos) << error;
    EXPECT_TRUE(recorder.Finish(error)) << "nothing open, nothing to fail";
}

}  // namespace
