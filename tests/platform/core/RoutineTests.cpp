// Routines on the frame loop: waits in scaled time, frame waits, nesting, stopping,
// their end with the behaviour, and failures.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/time/Time.h"
#include "tests/platform/core/CoreTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace CoreTest {
namespace {

using Trace = std::vector<std::pair<std::string, std::int64_t>>;

std::int64_t Frame() { return Runtime::Current().FrameCount(); }

// Writes the frame number only once the wait is over, so a caller that starts with -1 can tell an
// unfinished wait from a finished one.
Routine WaitThenMark(float seconds, std::int64_t* doneFrame) {
    co_await WaitSeconds{seconds};
    *doneFrame = Frame();
}

// Marks once before each wait and once after the last, which gives waits + 1 entries.
Routine MarkFrames(int waits, std::vector<std::int64_t>* frames) {
    for (int i = 0; i < waits; ++i) {
        frames->push_back(Frame());
        co_await NextFrame{};
    }
    frames->push_back(Frame());
}

Routine Count(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame{};
    }
}

// Leaves a mark on each side of every wait, so the trace shows in which frame each part ran.
Routine Child(Trace* trace, bool fail) {
    trace->emplace_back("child begins", Frame());
    co_await WaitSeconds{0.25f};
    trace->emplace_back("child waited", Frame());
    // Thrown after a wait, so the failure arises in a resumed child and not while the parent is
    // still starting it.
    if (fail) throw std::runtime_error("child broke");
    co_await NextFrame{};
    trace->emplace_back("child ends", Frame());
}

Routine Parent(Trace* trace, bool childFails) {
    trace->emplace_back("parent begins", Frame());
    co_await Child(trace, childFails);
    trace->emplace_back("parent goes on", Frame());
    co_await WaitSeconds{0.25f};
    trace->emplace_back("parent ends", Frame());
}

// Sets a flag when the routine's frame is destroyed.
struct FrameGuard {
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// The loop never ends by itself, so the guard's destructor can run only when the suspended frame
// is destroyed from outside.
Routine Guarded(bool* destroyed, int* count) {
    FrameGuard guard{destroyed};
    for (;;) {
        ++*count;
        co_await NextFrame{};
    }
}

Routine FailLater(const char* message) {
    co_await NextFrame{};
    throw std::runtime_error(message);
}

Routine FailAtOnce() {
    throw std::runtime_error("broke before waiting");
    // Never reached, but its presence makes this function a coroutine. Without it the exception
    // would leave the call to FailAtOnce itself, before StartRoutine had a routine to run.
    co_return;
}

class Routines : public CoreFixture {
protected:
    // A probe that starts `make()` in its Update of `frame`.
    template <class Make>
    Probe& StartInUpdate(std::int64_t frame, Make make) {
        Probe& probe = NewProbe("owner");
        // Captures by value because the callback outlives this call. What make itself refers to
        // must still live when the chosen frame comes.
        probe.onUpdate = [frame, make](Probe& self) {
            if (Frame() == frame) self.StartRoutine("r", make());
        };
        return probe;
    }
};

TEST_F(Routines, WaitSecondsCountsScaledTimeAndFreezesWhilePaused) {
    std::int64_t done = -1;
    StartInUpdate(1, [&] { return WaitThenMark(0.5f, &done); });
    runtime.Frame(0.25f);  // started; its wait begins with the next frame
    Time::SetTimeScale(0.0f);
    // Frames 2 to 5 are paused and add nothing to the wait. Frames 6 and 7 add 0.25 s each, so the
    // 0.5 s are reached in frame 7.
    for (int i = 0; i < 4; ++i) runtime.Frame(0.25f);
    EXPECT_EQ(done, -1) << "paused";
    Time::SetTimeScale(1.0f);
    runtime.Frame(0.25f);
    EXPECT_EQ(done, -1);
    runtime.Frame(0.25f);
    EXPECT_EQ(done, 7);
}

TEST_F(Routines, ScaledTimeShortensTheWait) {
    std::int64_t done = -1;
    StartInUpdate(1, [&] { return WaitThenMark(0.5f, &done); });
    runtime.Frame(0.25f);
    Time::SetTimeScale(2.0f);
    // One frame of 0.25 s counts as 0.5 s at scale 2, so the whole wait fits into frame 2.
    runtime.Frame(0.25f);
    EXPECT_EQ(done, 2);
}

// A wait ends in the frame in which its time is reached, whatever the rounding of
// single-precision frame times: not one frame later, and not a frame early.
TEST_F(Routines, AWaitEndsInTheFrameThatReachesItsTime) {
    struct Case {
        float seconds, frameTime;
        std::int64_t frames;
    } cases[] = {{0.1f, 1.0f / 60.0f, 6}, {0.4f, 1.0f / 60.0f, 24}, {0.5f, 1.0f / 60.0f, 30}, {0.1f, 0.02f, 5},
                 {1.0f, 0.02f, 50},       {0.4f, 1.0f / 30.0f, 12}, {0.3f, 0.1f, 3},          {0.7f, 0.1f, 7},
                 {0.1001f, 0.1f, 2},      {0.35f, 0.1f, 4},         {2.0f, 1.0f / 60.0f, 120}};
    // For example, 0.1001 s at 0.1 s a frame is still short by 0.0001 s after one frame and so
    // needs two, while 0.3 s at the same rate needs exactly three.
    for (const Case& c : cases) {
        std::int64_t done = -1;
        // Probes of earlier cases stay in the scene and keep updating. Their start frame has
        // passed, so they start nothing more and do not use the locals of a finished iteration.
        const std::int64_t start = Frame() + 1;
        StartInUpdate(start, [&] { return WaitThenMark(c.seconds, &done); });
        // Runs the start frame, the expected frames and one more. A wait that is one frame late is
        // reported as such, and one that never ends leaves done at -1 without looping forever.
        for (std::int64_t i = 0; i <= c.frames + 1 && done < 0; ++i) runtime.Frame(c.frameTime);
        EXPECT_EQ(done - start, c.frames) << c.seconds << " s at " << c.frameTime << " s a frame";
    }
}

TEST_F(Routines, RunsAtOnceThenResumesOncePerFrameFromTheNextFrame) {
    std::vector<std::int64_t> frames;
    StartInUpdate(2, [&] { return MarkFrames(3, &frames); });
    Frames(2);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{2}));
    Frames(4);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{2, 3, 4, 5}));

    // Time scale 0 freezes time waits only.
    Time::SetTimeScale(0.0f);
    std::vector<std::int64_t> paused;
    // Started between frames, so the first mark carries the number of the last finished frame, 6.
    // The second comes in frame 7 although time stands still.
    NewProbe("later").StartRoutine("r", MarkFrames(1, &paused));
    Frames(1);
    EXPECT_EQ(paused, (std::vector<std::int64_t>{6, 7}));
}

TEST_F(Routines, AwaitedChildRunsToItsEndBeforeTheParentGoesOn) {
    Trace trace;
    StartInUpdate(1, [&] { return Parent(&trace, false); });
    for (int i = 0; i < 5; ++i) runtime.Frame(0.25f);
    // The child's end and the parent's next line share frame 3: returning from a child costs no
    // extra frame. The parent's own wait of 0.25 s then takes one more.
    EXPECT_EQ(trace, (Trace{{"parent begins", 1},
                            {"child begins", 1},
                            {"child waited", 2},
                            {"child ends", 3},
                            {"parent goes on", 3},
                            {"parent ends", 4}}));
}

TEST_F(Routines, StopRoutineStopsOnlyThatName) {
    Probe& owner = NewProbe("owner");
    int a = 0, b = 0;
    owner.StartRoutine("a", Count(&a));
    owner.StartRoutine("b", Count(&b));
    Frames(2);
    owner.StopRoutine("a");
    EXPECT_FALSE(owner.IsRoutineRunning("a"));
    EXPECT_TRUE(owner.IsRoutineRunning("b"));
    Frames(3);
    // Each count is one at the start plus one per frame run: a stops after two frames at 3, and b
    // goes on for three more to 6.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 6);
}

struct EndCase {
    const char* name;
    bool destroyObject;  // else only the behaviour goes
};

class RoutineEnd : public CoreFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEnd, RoutineEndsAndItsFrameIsFreedWhenItsBehaviourIsDestroyed) {
    Probe& owner = NewProbe("owner");
    bool freed = false;
    int count = 0;
    owner.StartRoutine("r", Guarded(&freed, &count));
    // The later check uses the difference, so it does not depend on whether the fixture runs
    // routines of its own.
    const std::size_t running = runtime.Routines().Count();
    Frames(1);
    if (GetParam().destroyObject) GameObject::Destroy(owner.gameObject());
    else GameObject::Destroy(owner);
    // The destruction requested above is carried out at the end of a frame, so one has to pass
    // before the guard can be checked.
    Frames(1);
    EXPECT_TRUE(freed);
    EXPECT_EQ(runtime.Routines().Count(), running - 1);
    // Read only after that frame, since what matters is that the counter no longer moves from here
    // on.
    const int atDestroy = count;
    Frames(2);
    EXPECT_EQ(count, atDestroy);
}

// Names each case after its EndCase, so a failing run says which kind of destruction it was.
INSTANTIATE_TEST_SUITE_P(Destroys, RoutineEnd, ::testing::Values(EndCase{"object", true}, EndCase{"behaviour", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Routines, FailureIsLoggedAndOtherRoutinesGoOn) {
    Probe& owner = NewProbe("owner");
    const std::uint64_t from = EventLog::Instance().NextSequence();
    int before = 0, after = 0;
    // Started ahead of the failing routines, with "after" started behind them, so a failure that
    // cut the scheduler's pass short would show in one of the two counts.
    owner.StartRoutine("before", Count(&before));
    owner.StartRoutine("fails", FailLater("routine broke"));
    owner.StartRoutine("failsAtOnce", FailAtOnce());  // its first run is inside StartRoutine
    owner.StartRoutine("after", Count(&after));
    Trace trace;
    owner.StartRoutine("parent", Parent(&trace, true));
    for (int i = 0; i < 4; ++i) runtime.Frame(0.25f);

    EXPECT_TRUE(errors.Has("routine broke"));
    EXPECT_TRUE(errors.Has("Probe.fails failed")) << "the message names the owner's type and the routine";
    EXPECT_TRUE(EventLog::Instance().Contains("error", "routine broke", from));
    EXPECT_TRUE(errors.Has("child broke"));
    EXPECT_TRUE(errors.Has("broke before waiting"));
    EXPECT_FALSE(owner.IsRoutineRunning("failsAtOnce"));
    EXPECT_FALSE(owner.IsRoutineRunning("fails"));
    EXPECT_FALSE(owner.IsRoutineRunning("parent"));
    // One count on starting and one in each of the four frames.
    EXPECT_EQ(before, 5);
    EXPECT_EQ(after, 5);
    // The parent would have written "parent goes on" next had it been resumed after the failure.
    EXPECT_EQ(trace.back().first, "child waited") << "a failed child ends its parent too";
}

// Frames come from the pool and ended entries are kept: once the scheduler has
// seen as many routines at once, starting, nesting and ending them costs no
// allocation, also for more routines than a pool batch holds.
TEST_F(Routines, StartingAndEndingRoutinesInSteadyFramesAllocatesNothing) {
    // The scheduler's step alone: the fixture's probes record their calls.
    Probe& owner = NewProbe("owner");
    Trace trace;
    // The parent and its child write six entries a round, and clear keeps the capacity, so the
    // trace vector itself does not grow while allocations are counted.
    trace.reserve(16);
    // Counted by hand because Step is called directly, and it runs on across rounds so that no
    // frame number comes twice.
    std::int64_t frame = 100;
    const auto round = [&] {
        trace.clear();
        std::int64_t done = 0;
        for (int i = 0; i < 40; ++i) owner.StartRoutine("wait", WaitThenMark(0.0f, &done));
        owner.StartRoutine("parent", Parent(&trace, false));
        // The child's wait, its frame wait and the parent's wait are resumed in one step after
        // another, so four steps leave one to spare.
        for (int i = 0; i < 4; ++i) runtime.Routines().Step(0.25f, ++frame);
        EXPECT_EQ(trace.back().first, "parent ends");
    };
    round();  // the first round may grow the pool and the entry lists
    // Counting begins when this object is built, so it has to come after the warm-up round.
    const TestSupport::CountAllocations allocations;
    round();
    round();
    EXPECT_EQ(allocations.Count(), 0);
    // All entries have ended, so the rounds measured above covered ending routines as well as
    // starting them.
    EXPECT_EQ(runtime.Routines().Count(), 0u);
}

}  // namespace
}  // namespace CoreTest
