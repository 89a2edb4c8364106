// Hook order, start timing, fixed steps, activation, and hooks that throw.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/time/Time.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTest {
namespace {

using Journal = std::vector<std::string>;

// Counts before its first wait, so starting it already adds one. The caller's counter must outlive
// the routine.
Routine CountFrames(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame{};
    }
}

class Lifecycle : public CoreFixture {};

// A plain TEST, because the fixture brings a runtime of its own. The inner scope ends the local
// runtime, after which Current has to throw instead of returning a stale reference.
TEST(RuntimeLifetime, CurrentIsTheLiveRuntimeAndIsRefusedWithoutOne) {
    {
        Runtime runtime;
        EXPECT_EQ(&Runtime::Current(), &runtime);
    }
    EXPECT_FALSE(Runtime::Exists());
    EXPECT_THROW(Runtime::Current(), std::logic_error);
}

TEST_F(Lifecycle, HooksRunAwakeEnableStartThenFixedAndUpdateInCreationOrder) {
    NewProbe("a");
    NewProbe("b");
    // No frame has run yet: Awake and OnEnable come while the probe is being added, so all of a's
    // hooks precede b's.
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

    // 0.05 s frames: two fixed steps in the first frame, three in the second. The
    // first frame's steps come before anything has started, so no FixedUpdate runs
    // ahead of Start.
    journal.clear();
    runtime.Frame(0.05f);
    EXPECT_EQ(journal, (Journal{"a.Start", "b.Start", "a.Update", "b.Update"}));

    // The first frame used 0.04 s of its 0.05 s for two steps. The 0.01 s left over makes 0.06 s
    // due now, which is three steps of 0.02 s. Each step passes through both probes before the
    // next one begins.
    journal.clear();
    runtime.Frame(0.05f);
    EXPECT_EQ(journal, (Journal{"a.FixedUpdate", "b.FixedUpdate", "a.FixedUpdate", "b.FixedUpdate", "a.FixedUpdate",
                                "b.FixedUpdate", "a.Update", "b.Update"}));
}

// Journals every module hook, with what input reads at the HUD step.
class StepModule : public RuntimeModule {
public:
    // Holds only a reference, so the journal must outlive the module.
    explicit StepModule(Journal& journal) : _journal(journal) {}
    // Reading the pointer here shows that the sample set before the frame is already in effect at
    // the frame's first step.
    void Hud() override { _journal.push_back(Input::GetPointerDown() ? "Hud(down)" : "Hud"); }
    void FixedStep(float dt) override { _journal.push_back(dt == 0.02f ? "FixedStep" : "FixedStep(bad dt)"); }
    void LateFrame(float) override { _journal.push_back("LateFrame"); }
    void Render() override { _journal.push_back("Render"); }
    void EndFrame() override { _journal.push_back("EndFrame"); }

private:
    Journal& _journal;
};

// Waits before it writes, unlike CountFrames, so starting it leaves no entry and each later frame
// adds one.
Routine Note(Journal* journal) {
    for (;;) {
        co_await NextFrame{};
        journal->push_back("routine");
    }
}

TEST_F(Lifecycle, FrameRunsItsStepsInTheContractOrder) {
    runtime.AddModule<StepModule>(journal);
    runtime.Scenes().SetBuildEntry(1, "one", [this](Scene&) { journal.push_back("scene built"); });
    Probe& probe = NewProbe("p");
    probe.StartRoutine("note", Note(&journal));
    AddProbe(GameObject::Create("doomed"), "doomed");
    // Gets Start out of the way in a frame too short for a fixed step. The 0.001 s left over plus
    // the 0.02 s of the measured frame then gives exactly one step.
    Frames(1, 0.001f);
    journal.clear();

    // Destroy and LoadScene are both called ahead of the frame but take effect near its end. The
    // journal shows the doomed object's teardown after Render, then the old scene's, and only then
    // the building of the new one.
    GameObject::Destroy(*GameObject::Find("doomed"));
    runtime.Scenes().LoadScene(1);
    runtime.input().SetSample({true, {10.0f, 20.0f}});
    runtime.Frame(0.02f);
    // The doomed object reads alive until the end of the frame, but its hooks stop at once.
    const Journal expected{"Hud(down)",   "p.FixedUpdate", "FixedStep",        "p.Update",         "routine",
                           "LateFrame",   "Render",        "doomed.OnDisable", "doomed.OnDestroy", "p.OnDisable",
                           "p.OnDestroy", "scene built",   "EndFrame"};
    EXPECT_EQ(journal, expected);
}

TEST_F(Lifecycle, BehaviourCreatedDuringUpdateStartsInTheNextFrame) {
    Probe* late = nullptr;
    Probe& spawner = NewProbe("spawner");
    spawner.onUpdate = [&](Probe&) {
        // Adding the probe in the middle of an Update pass is the point of the test: it must not
        // join the pass that is under way.
        if (runtime.FrameCount() == 2) late = &NewProbe("late");
    };
    Frames(2);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->awakes, 1);  // at once, when added
    EXPECT_EQ(late->starts, 0);
    EXPECT_EQ(late->updates, 0);

    Frames(1);
    EXPECT_EQ(late->startFrame, 3);
    EXPECT_EQ(late->firstUpdateFrame, 3);
    EXPECT_EQ(late->starts, 1);
}

struct FixedCase {
    float timeScale;
    int expectedSteps;
};

class FixedSteps : public CoreFixture, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, SixtyFramesOfOneSixtiethRunScaledFixedSteps) {
    Probe& probe = NewProbe("p");
    std::vector<float> stepTimes;
    // Inside a fixed step DeltaTime gives the step length. A call made outside one is stored as
    // -1, which the loop over stepTimes then rejects.
    probe.onFixedUpdate = [&](Probe&) { stepTimes.push_back(Time::InFixedStep() ? Time::DeltaTime() : -1.0f); };
    // Started in a paused frame, so every step of the measured second reaches it.
    Time::SetTimeScale(0.0f);
    Frames(1);
    ASSERT_EQ(probe.starts, 1);

    Time::SetTimeScale(GetParam().timeScale);
    // Sixty frames of 1/60 s make one second of real time. At scale 2 that is 2 s of game time, or
    // 100 steps of 0.02 s; at scale 0.5 it is 25 steps.
    Frames(60);
    EXPECT_EQ(static_cast<int>(stepTimes.size()), GetParam().expectedSteps);
    for (float dt : stepTimes) EXPECT_FLOAT_EQ(dt, 0.02f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), GetParam().timeScale / 60.0f);  // back to the frame's time
}

// Scale 0 must yield no steps at all, not even from time left over before the measured frames.
INSTANTIATE_TEST_SUITE_P(TimeScales, FixedSteps,
                         ::testing::Values(FixedCase{1.0f, 50}, FixedCase{0.0f, 0}, FixedCase{2.0f, 100},
                                           FixedCase{0.5f, 25}));

TEST_F(Lifecycle, DeactivationDisablesTheSubtreeAndStopsItsRoutines) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child");
    GameObject& hidden = GameObject::Create("hidden");
    child.transform().SetParent(&parent.transform());
    hidden.transform().SetParent(&parent.transform());
    Probe& p = AddProbe(parent, "parent");
    Probe& c = AddProbe(child, "child");
    // Switched off before the probe is added, so no hook of that probe may run until the object
    // becomes active near the end of the test.
    hidden.SetActive(false);
    Probe& h = AddProbe(hidden, "hidden");
    EXPECT_EQ(h.awakes, 0);  // not before its object is active

    int parentTicks = 0, childTicks = 0;
    p.StartRoutine("tick", CountFrames(&parentTicks));
    c.StartRoutine("tick", CountFrames(&childTicks));
    Frames(1);
    journal.clear();

    parent.SetActive(false);
    EXPECT_EQ(journal, (Journal{"parent.OnDisable", "child.OnDisable"}));
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_FALSE(p.IsRoutineRunning("tick"));
    EXPECT_FALSE(c.IsRoutineRunning("tick"));
    // Taken after the deactivation, so any later tick in the three frames below changes the sum.
    const int ticksAtStop = parentTicks + childTicks;
    Frames(3);
    EXPECT_EQ(p.updates, 1);
    EXPECT_EQ(c.updates, 1);
    EXPECT_EQ(parentTicks + childTicks, ticksAtStop);

    journal.clear();
    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"parent.OnEnable", "child.OnEnable"}));  // hidden keeps its own flag
    Frames(1);
    // Reactivation repeats OnEnable only. Awake and Start stay at one, and the child's second
    // Update comes from the single frame run since.
    EXPECT_EQ(p.awakes, 1);
    EXPECT_EQ(p.starts, 1);
    EXPECT_EQ(c.updates, 2);
    EXPECT_EQ(h.awakes, 0);

    hidden.SetActive(true);
    // Awake and OnEnable run inside SetActive, so no frame is needed before checking them.
    EXPECT_EQ(h.awakes, 1);
    EXPECT_EQ(h.enables, 1);
}

TEST_F(Lifecycle, DisabledBehaviourSkipsUpdateAndGetsEnableAgain) {
    Probe& probe = NewProbe("p");
    constexpr float Short = 0.001f;  // no fixed step in these frames
    Frames(1, Short);
    journal.clear();
    probe.SetEnabled(false);
    Frames(2, Short);
    probe.SetEnabled(true);
    Frames(1, Short);
    // The two disabled frames leave no entry, and enabling again brings neither a second Awake nor
    // a second Start.
    EXPECT_EQ(journal, (Journal{"p.OnDisable", "p.OnEnable", "p.Update"}));
}

// Throws from one chosen hook.
class Thrower : public Cloneable<Thrower, Behaviour> {
public:
    // Must be set before the behaviour is added, because Awake and OnEnable run during
    // AddComponent. An empty name matches no hook.
    std::string hook;
    void Awake() override { Throw("Awake"); }
    void OnEnable() override { Throw("OnEnable"); }
    void Start() override { Throw("Start"); }
    void Update() override { Throw("Update"); }
    void FixedUpdate() override { Throw("FixedUpdate"); }

private:
    void Throw(const char* name) {
        if (hook == name) throw std::runtime_error("boom in " + hook);
    }
};

class ThrowingHook : public CoreFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThrowingHook, IsLoggedWithItsMessageAndTheNextBehaviourStillRuns) {
    const std::string hook = GetParam();
    // Marks the place in the event log, so that entries written earlier cannot satisfy the
    // Contains check below.
    const std::uint64_t from = EventLog::Instance().NextSequence();
    // Built apart from its object so that hook can be filled in first. Ownership then passes to
    // the game object.
    auto thrower = std::make_unique<Thrower>();
    thrower->hook = hook;
    GameObject::Create("thrower").AddComponent(std::move(thrower));
    Probe& next = NewProbe("next");

    Frames(3, 0.02f);  // one fixed step per frame

    EXPECT_TRUE(errors.Has("boom in " + hook)) << hook;
    // The exception text itself begins with "boom", so a match for "Awake: boom" proves that the
    // hook's name was put in front by whoever caught it.
    EXPECT_TRUE(errors.Has(hook + ": boom")) << "the message names the hook";
    EXPECT_TRUE(EventLog::Instance().Contains("error", "boom in " + hook, from));
    EXPECT_EQ(next.starts, 1);
    // The failing behaviour was created first, yet its neighbour misses no frame.
    EXPECT_EQ(next.updates, 3);
    EXPECT_EQ(next.fixedUpdates, 2);  // the first frame's step came before Start
}

INSTANTIATE_TEST_SUITE_P(Hooks, ThrowingHook, ::testing::Values("Awake", "OnEnable", "Start", "Update", "FixedUpdate"));

}  // namespace
}  // namespace CoreTest
