// The animator driven through the real frame loop: the runtime's LateFrame
// slot runs the AnimationModule, as in the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationModule.h"
#include "platform/animation/Animator.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"

namespace Platform {
namespace {

// Eight frames make one second, and the frame counts below are worked out from that.
constexpr float Dt = 0.125f;  // exact in binary, so state times add up exactly
constexpr float Eps = 1e-5f;

// Collects the warnings and errors logged while it lives.
class LogCatcher {
public:
    LogCatcher() {
        // The callback holds a pointer to this object, so the destructor has to remove the sink.
        // Copying is deleted because a copy would remove the same sink again, while the callback
        // kept writing to the first object.
        _sink = Log::AddSink([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::Warning) warnings.emplace_back(message);
            if (level == LogLevel::Error) errors.emplace_back(message);
        });
    }
    ~LogCatcher() { Log::RemoveSink(_sink); }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;

    int WarningsAbout(std::string_view text) const {
        // Counts warnings that contain the text anywhere; errors are kept apart.
        return static_cast<int>(std::count_if(warnings.begin(), warnings.end(),
                                              [&](const std::string& w) { return w.find(text) != std::string::npos; }));
    }

    std::vector<std::string> warnings;
    std::vector<std::string> errors;

private:
    int _sink = 0;
};

// The jaw drops 1 unit and tilts 90 degrees about X while it doubles its
// scale, over one second.
std::shared_ptr<AnimationClip> JawClip(std::string name, bool loop) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), 1.0f, loop);
    clip->AddPositionKey("Head/Jaw", 0.0f, {0, 0, 0}).AddPositionKey("Head/Jaw", 1.0f, {0, -1, 0});
    clip->AddEulerKey("Head/Jaw", 0.0f, {0, 0, 0}).AddEulerKey("Head/Jaw", 1.0f, {90, 0, 0});
    clip->AddScaleKey("Head/Jaw", 0.0f, {1, 1, 1}).AddScaleKey("Head/Jaw", 1.0f, {2, 2, 2});
    return clip;
}

// A clip that holds the object itself at height y.
std::shared_ptr<AnimationClip> HoldClip(std::string name, float y, float length = 1.0f, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, loop);
    // One key at time 0 is held for the whole clip, so the object's height tells which state is
    // posing it.
    clip->AddPositionKey("", 0.0f, {0, y, 0});
    return clip;
}

// Gives each test a runtime with the animation module and a Zombie/Head/Jaw tree that matches the
// path in JawClip. Attach compiles a controller and puts it on an object, Frames advances the
// loop, and Events and EventCount read back what the animators logged meanwhile.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        head.transform().SetParent(&zombie.transform(), false);
        jaw.transform().SetParent(&head.transform(), false);
        // Keeps expected warnings off the console. Sinks still receive them, which the LogCatcher
        // tests depend on.
        Log::SetConsoleLevel(LogLevel::Error);
        // The event log is shared by the whole process, so the test notes where its own events
        // begin.
        _eventsFrom = EventLog::Instance().NextSequence();
    }
    ~AnimatorTest() override { Log::SetConsoleLevel(LogLevel::Info); }

    // Without an object the animator goes on the zombie. Compiling comes first, so the animator is
    // given a controller that is ready to run.
    Animator& Attach(std::shared_ptr<AnimatorController> controller, GameObject* on = nullptr) {
        const std::vector<std::string> problems = controller->Compile();
        // The message is built only if the check fails, and then the list has a first entry.
        EXPECT_TRUE(problems.empty()) << problems.front();
        Animator& animator = (on ? *on : zombie).AddComponent<Animator>();
        animator.controller = std::move(controller);
        return animator;
    }
    void Frames(int count, float dt = Dt) {
        for (int i = 0; i < count; ++i) runtime.Frame(dt);
    }
    // Animator events recorded since the test began, as their names.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const LoggedEvent& e : EventLog::Instance().Since(_eventsFrom))
            if (e.Kind == "animator") names.push_back(e.Name);
        return names;
    }
    int EventCount(std::string_view name) const {
        const auto names = Events();
        // Whole names are compared, so "Zombie->Idle" does not count "Zombie.Play(Idle)".
        return static_cast<int>(std::count(names.begin(), names.end(), std::string(name)));
    }

    // Members are initialised in this order: the module is added to the runtime, so the runtime
    // must stay above it, and the objects are created after both.
    Runtime runtime;
    AnimationModule& module = runtime.AddModule<AnimationModule>();
    GameObject& zombie = GameObject::Create("Zombie");
    GameObject& head = GameObject::Create("Head");
    GameObject& jaw = GameObject::Create("Jaw");

private:
    std::uint64_t _eventsFrom = 0;
};

// Idle -(trigger Auch)-> Hurt (half a second) -(exit time 1)-> Idle.
std::shared_ptr<AnimatorController> FaceController() {
    auto c = std::make_shared<AnimatorController>("Face");
    // Awake starts true; otherwise the transition from Idle to Asleep would fire straight away.
    c->AddTrigger("Auch").AddBool("Awake", true);
    c->AddState("Asleep");
    c->AddState("Idle", HoldClip("Idle", 0.0f));
    c->AddState("Hurt", HoldClip("Hurt", 1.0f, 0.5f));
    // Asleep was added first and would be the start if no default were named, as Closed is in
    // MouthController.
    c->BaseLayer().defaultState = "Idle";
    c->AddTransition("Asleep", "Idle").When("Awake");
    c->AddTransition("Idle", "Asleep").When("Awake", false);
    c->AddTransition("Idle", "Hurt").When("Auch");
    c->AddTransition("Hurt", "Idle").AtExitTime(1.0f);
    return c;
}

TEST_F(AnimatorTest, TriggerSetOnceFiresOneTransitionAndIsConsumed) {
    Animator& face = Attach(FaceController());
    Frames(1);
    ASSERT_TRUE(face.IsInState("Idle"));

    face.SetTrigger("Auch");
    EXPECT_TRUE(face.IsTriggerSet("Auch"));
    Frames(1);
    EXPECT_TRUE(face.IsInState("Hurt"));
    EXPECT_FALSE(face.IsTriggerSet("Auch"));
    // The frame that takes the transition also poses the new state, at time 0.
    EXPECT_FLOAT_EQ(zombie.transform().LocalPosition().y, 1.0f);

    // Half a second of hurt, then back to idle for good.
    Frames(3);
    // The entry frame left Hurt at 0, so three more make 0.375 of its 0.5 seconds. The fourth
    // reaches normalised time 1 and the exit fires.
    EXPECT_TRUE(face.IsInState("Hurt"));
    Frames(1);
    EXPECT_TRUE(face.IsInState("Idle"));
    EXPECT_FLOAT_EQ(zombie.transform().LocalPosition().y, 0.0f);
    // Two seconds of idling: a trigger that was not consumed would bring Hurt back.
    Frames(16);
    EXPECT_TRUE(face.IsInState("Idle"));
    EXPECT_EQ(EventCount("Zombie->Hurt"), 1);
    // One event, for the return from Hurt. Entering the default state at the start is not logged
    // as a transition.
    EXPECT_EQ(EventCount("Zombie->Idle"), 1);
}

TEST_F(AnimatorTest, TriggerWaitsForATransitionThatTestsItOrForReset) {
    Animator& face = Attach(FaceController());
    // Parameters can be set before the first frame. That frame starts in Idle and takes the
    // transition to Asleep at once.
    face.SetBool("Awake", false);
    Frames(1);
    ASSERT_TRUE(face.IsInState("Asleep"));

    // Nothing leaves Asleep on Auch, so it stays pending.
    face.SetTrigger("Auch");
    Frames(5);
    EXPECT_TRUE(face.IsInState("Asleep"));
    EXPECT_TRUE(face.IsTriggerSet("Auch"));

    face.SetBool("Awake", true);
    // Awake and Auch are both set now, but this frame goes no further than Idle. Auch is left
    // pending for Idle's own transition in the next one.
    Frames(1);
    EXPECT_TRUE(face.IsInState("Idle"));  // one transition per frame
    Frames(1);
    EXPECT_TRUE(face.IsInState("Hurt"));
    EXPECT_FALSE(face.IsTriggerSet("Auch"));

    // Hurt ends after four of these frames; the rest pass in Idle.
    Frames(8);
    ASSERT_TRUE(face.IsInState("Idle"));
    face.SetTrigger("Auch");
    // Cleared before a frame runs, so no transition gets to see it.
    face.ResetTrigger("Auch");
    Frames(2);
    EXPECT_TRUE(face.IsInState("Idle"));
}

TEST_F(AnimatorTest, RepeatedAnyStateTriggerRestartsOnlyWhenAllowed) {
    // "Auch" arrives every frame; the reaction must not restart unless the
    // transition says it may.
    for (bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf);
        auto c = std::make_shared<AnimatorController>("Face");
        c->AddTrigger("Auch");
        c->AddState("Idle");
        // Looping and without a way out, so a restart can come only from the any-state transition.
        c->AddState("Hurt", HoldClip("Hurt", 1.0f, 1.0f, true));
        c->AddAnyStateTransition("Hurt").When("Auch").canTransitionToSelf = toSelf;
        // Both objects write to one event log, so each needs its own name for the counts.
        GameObject& face = GameObject::Create(toSelf ? "Restarting" : "Steady");
        Animator& animator = Attach(c, &face);
        for (int i = 0; i < 6; ++i) {
            animator.SetTrigger("Auch");
            Frames(1);
        }
        EXPECT_TRUE(animator.IsInState("Hurt"));
        // The entry frame leaves the time at 0 and the five after it add 0.625. With restarts,
        // each of the six frames enters again and ends at 0.
        EXPECT_FLOAT_EQ(animator.NormalizedTime(), toSelf ? 0.0f : 5 * Dt);
        EXPECT_EQ(EventCount(face.name() + "->Hurt"), toSelf ? 6 : 1);
    }
}

// Closed <-> Open on the bool Insert; Kick (a one-frame pulse) swings once.
std::shared_ptr<AnimatorController> MouthController() {
    auto c = std::make_shared<AnimatorController>("Mouth");
    c->AddBool("Insert").AddBool("Kick");
    c->AddState("Closed", HoldClip("Closed", 0.0f));
    c->AddState("Open", HoldClip("Open", 1.0f));
    c->AddState("Swing", HoldClip("Swing", 2.0f, 0.5f));
    c->AddTransition("Closed", "Open").When("Insert");
    // While Insert is held, nothing leads out of Open, so the state is entered once and stays.
    c->AddTransition("Open", "Closed").When("Insert", false);
    c->AddTransition("Closed", "Swing").When("Kick");
    c->AddTransition("Swing", "Closed").AtExitTime(1.0f);
    return c;
}

TEST_F(AnimatorTest, BoolConditionsSwitchBothWaysAndAOneFramePulseIsEnough) {
    Animator& mouth = Attach(MouthController());
    const int insert = Animator::StringToHash("Insert");
    // Set by id and read back by name: both reach the same parameter.
    mouth.SetBool(insert, true);
    EXPECT_TRUE(mouth.GetBool("Insert"));
    Frames(3);
    EXPECT_TRUE(mouth.IsInState("Open"));
    EXPECT_EQ(EventCount("Zombie->Open"), 1);  // held true: entered once
    EXPECT_FLOAT_EQ(zombie.transform().LocalPosition().y, 1.0f);

    mouth.SetBool(insert, false);
    Frames(1);
    EXPECT_TRUE(mouth.IsInState("Closed"));
    EXPECT_FLOAT_EQ(zombie.transform().LocalPosition().y, 0.0f);

    // The hammer's way: true for exactly one frame.
    mouth.SetBool("Kick", true);
    Frames(1);
    // Swing leaves on its exit time and does not test Kick, so clearing the bool here does not cut
    // it short.
    mouth.SetBool("Kick", false);
    EXPECT_TRUE(mouth.IsInState("Swing"));
    Frames(3);
    // As with Hurt, the half-second state lasts four frames after the one that entered it.
    EXPECT_TRUE(mouth.IsInState("Swing"));
    Frames(1);
    EXPECT_TRUE(mouth.IsInState("Closed"));
    EXPECT_EQ(EventCount("Zombie->Swing"), 1);
}

// The hint cursor: states played by name, never by transitions.
std::shared_ptr<AnimatorController> CursorController() {
    auto c = std::make_shared<AnimatorController>("Cursor");
    // With no parameters and no transitions, a state changes here only through Play.
    c->AddState("Idle");
    c->AddState("Click", HoldClip("Click", 1.0f, 1.0f, true));
    c->AddState("Swipe", HoldClip("Swipe", 2.0f, 2.0f, true));
    return c;
}

TEST_F(AnimatorTest, PlayByNameAndByIdContinuesOrRestarts) {
    Animator& cursor = Attach(CursorController());
    cursor.Play("Click");
    EXPECT_TRUE(cursor.IsInState("Click"));  // at once, before any frame
    Frames(2);
    // Unlike a state entered by a transition during a frame, one started by Play before the frame
    // moves on in that same frame: two frames, 0.25.
    EXPECT_FLOAT_EQ(cursor.NormalizedTime(), 2 * Dt);
    EXPECT_FLOAT_EQ(zombie.transform().LocalPosition().y, 1.0f);

    // Asking for the current state every frame keeps it running.
    for (int i = 0; i < 2; ++i) {
        // Without a time argument, Play on the running state leaves its time alone, so the frames
        // keep adding up.
        cursor.Play("Click");
        Frames(1);
    }
    EXPECT_FLOAT_EQ(cursor.NormalizedTime(), 4 * Dt);

    static const int Swipe = Animator::StringToHash("Swipe");
    cursor.Play(Swipe);
    EXPECT_TRUE(cursor.IsInState(Swipe));
    EXPECT_EQ(cursor.CurrentStateName(), "Swipe");
    Frames(1);
    // Swipe lasts two seconds, so one frame is 0.0625 of it.
    EXPECT_FLOAT_EQ(cursor.NormalizedTime(), Dt / 2.0f);
    EXPECT_FLOAT_EQ(zombie.transform().LocalPosition().y, 2.0f);

    // An explicit time restarts even the current state.
    cursor.Play(Swipe, 0, 0.75f);
    // The third argument is a normalised time and can be read back before any frame.
    EXPECT_FLOAT_EQ(cursor.NormalizedTime(), 0.75f);
    // Layer -1 finds the state just as layer 0 does in this one-layer controller.
    cursor.Play("Swipe", -1, 0.0f);
    EXPECT_FLOAT_EQ(cursor.NormalizedTime(), 0.0f);

    // The two repeated Play("Click") calls left no event, while both explicit restarts of Swipe
    // did.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Zombie.Play(Click)", "Zombie.Play(Swipe)", "Zombie.Play(Swipe)",
                                                  "Zombie.Play(Swipe)"}));
}

TEST_F(AnimatorTest, PlayOfAnUnknownStateOrLayerWarnsOnceAndChangesNothing) {
    // Installed before the animator exists, so nothing it logs is missed.
    LogCatcher log;
    Animator& cursor = Attach(CursorController());
    cursor.Play("Click");
    for (int i = 0; i < 3; ++i) {
        cursor.Play("Clik");
        cursor.Play(Animator::StringToHash("Tap"));
        // Swipe is a real state, but the controller has a single layer.
        cursor.Play("Swipe", 2);
    }
    EXPECT_TRUE(cursor.IsInState("Click"));
    EXPECT_EQ(log.WarningsAbout("no state \"Clik\""), 1);
    // Played by id, the warning names the number instead of a state name.
    EXPECT_EQ(log.WarningsAbout("no state with id " + std::to_string(Animator::StringToHash("Tap"))), 1);
    EXPECT_EQ(log.WarningsAbout("no layer 2"), 1);
    // Nine bad calls give three warnings in all: one for each kind of mistake.
    EXPECT_EQ(log.warnings.size(), 3u);
}

TEST_F(AnimatorTest, ClipPosesNamedChildAtStateTime) {
    struct Case {
        bool loop;
        int frames;      // of Dt: time in the state
        float fraction;  // expected place in the clip
    };
    // Four frames are 0.5 s and ten are 1.25 s into a one-second clip.
    const Case cases[] = {
        {false, 4, 0.5f},  // mid-way
        {true, 4, 0.5f},
        {true, 10, 0.25f},  // 1.25 s wraps to 0.25
        {false, 10, 1.0f},  // clamped at the end pose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " frames " << c.frames);
        auto controller = std::make_shared<AnimatorController>("Jaw");
        controller->AddState("Chew", JawClip("Chew", c.loop));
        GameObject& root = GameObject::Create("Patient");
        GameObject& h = GameObject::Create("Head");
        GameObject& j = GameObject::Create("Jaw");
        h.transform().SetParent(&root.transform(), false);
        j.transform().SetParent(&h.transform(), false);
        // Raised off the origin so that a pose written to the wrong object would show.
        h.transform().SetLocalPosition({0, 3, 0});
        Animator& animator = Attach(controller, &root);
        // The first frame enters the default state at 0 and moves it on by Dt.
        Frames(c.frames);
        // The state's time runs on past 1 whether the clip loops or not, so ten frames read 1.25.
        // Wrapping and clamping happen when the clip is sampled.
        EXPECT_FLOAT_EQ(animator.NormalizedTime(), static_cast<float>(c.frames) * Dt);

        const Transform& t = j.transform();
        EXPECT_NEAR(t.LocalPosition().y, -c.fraction, Eps);
        EXPECT_NEAR(t.LocalScale().x, 1.0f + c.fraction, Eps);
        // Either sign of a quaternion is the same rotation. At fraction 0.5 the tilt is 45
        // degrees.
        EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), QuatFromEuler({90.0f * c.fraction, 0, 0}))), 1.0f, Eps);
        // Only the animated path moves.
        EXPECT_EQ(h.transform().LocalPosition(), glm::vec3(0, 3, 0));
        EXPECT_EQ(root.transform().LocalPosition(), glm::vec3(0, 0, 0));
    }
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForTheNormalisedTime) {
    auto c = std::make_shared<AnimatorController>("Hammer");
    c->AddState("Swing", JawClip("Swing", false)).speed = 2.0f;  // one second clip in half a second
    c->AddState("Rest");
    c->AddTransition("Swing", "Rest").AtExitTime(0.75f);
    c->AddTransition("Rest", "Swing").AtExitTime(0.5f);  // an empty state counts one second
    Animator& hammer = Attach(c);

    Frames(2);  // 0.25 s at speed 2: normalised 0.5
    EXPECT_TRUE(hammer.IsInState("Swing"));
    EXPECT_FLOAT_EQ(hammer.NormalizedTime(), 0.5f);
    Frames(1);  // 0.75
    // The third frame lands exactly on 0.75, and reaching the exit time is enough to leave.
    EXPECT_TRUE(hammer.IsInState("Rest"));
    // Rest started at 0 in the frame that entered it, so these make 0.375, still short of 0.5. The
    // next one gets there.
    Frames(3);
    EXPECT_TRUE(hammer.IsInState("Rest"));
    Frames(1);
    EXPECT_TRUE(hammer.IsInState("Swing"));
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesUnlessUnscaled) {
    auto c = std::make_shared<AnimatorController>("Jaw");
    c->AddState("Chew", JawClip("Chew", true));
    Animator& scaled = Attach(c);
    GameObject& cursor = GameObject::Create("Cursor");
    GameObject& cursorHead = GameObject::Create("Head");
    GameObject& cursorJaw = GameObject::Create("Jaw");
    cursorHead.transform().SetParent(&cursor.transform(), false);
    cursorJaw.transform().SetParent(&cursorHead.transform(), false);
    // Both animators share one controller, yet each keeps its own time in the state.
    Animator& unscaled = Attach(c, &cursor);
    unscaled.unscaledTime = true;

    Frames(2);
    Time::SetTimeScale(0.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(scaled.NormalizedTime(), 2 * Dt);
    EXPECT_NEAR(jaw.transform().LocalPosition().y, -2 * Dt, Eps);
    // Two frames at normal speed and three during the freeze all count here.
    EXPECT_FLOAT_EQ(unscaled.NormalizedTime(), 5 * Dt);
    EXPECT_NEAR(cursorJaw.transform().LocalPosition().y, -5 * Dt, Eps);

    Time::SetTimeScale(1.0f);
    Frames(1);
    // The frozen animator goes on from 0.25 to 0.375 and does not jump over the paused frames.
    EXPECT_FLOAT_EQ(scaled.NormalizedTime(), 3 * Dt);
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheOldPose) {
    auto c = std::make_shared<AnimatorController>("Mouth");
    c->AddBool("Insert");
    c->AddState("Closed", HoldClip("Closed", 0.0f));
    c->AddState("Open", HoldClip("Open", 1.0f));
    c->AddTransition("Closed", "Open").When("Insert").Over(0.5f);
    Animator& mouth = Attach(c);
    Frames(1);
    mouth.SetBool("Insert", true);
    Frames(1);
    // The new state is the current one as soon as the fade begins.
    EXPECT_TRUE(mouth.IsInState("Open"));
    EXPECT_TRUE(mouth.IsInTransition());
    // The entry frame has blend weight 0, so the object still stands at the old height.
    EXPECT_FLOAT_EQ(zombie.transform().LocalPosition().y, 0.0f);
    Frames(2);  // a quarter second into the half-second fade
    EXPECT_NEAR(zombie.transform().LocalPosition().y, 0.5f, Eps);
    // These complete the half second: the weight reaches 1 and the fade is over.
    Frames(2);
    EXPECT_FALSE(mouth.IsInTransition());
    EXPECT_FLOAT_EQ(zombie.transform().LocalPosition().y, 1.0f);
}

TEST_F(AnimatorTest, ParameterChangesAreLoggedOnlyWhenTheyChange) {
    auto c = std::make_shared<AnimatorController>("Face");
    c->AddBool("Insert").AddTrigger("Auch").AddFloat("Speed").AddInt("Mood");
    c->AddState("Idle");
    Animator& face = Attach(c);
    // Read after attaching, so just the calls below are compared.
    const std::uint64_t from = EventLog::Instance().NextSequence();

    face.SetBool("Insert", true);
    face.SetBool("Insert", true);
    face.SetBool("Insert", false);
    face.SetTrigger("Auch");
    // The trigger is pending already, so this changes nothing and is not logged. The second reset
    // below is dropped the same way.
    face.SetTrigger("Auch");
    face.ResetTrigger("Auch");
    face.ResetTrigger("Auch");
    face.SetFloat("Speed", 1.5f);
    face.SetInteger("Mood", -3);
    face.Play("Idle", -1, 0.0f);

    struct Expected {
        const char* name;
        double value;
    };
    // Ten calls leave seven events, since three repeat the value already set. The event's value is
    // 1 or 0 for bools and triggers, the number itself for float and int, and the start time for
    // Play.
    const Expected expected[] = {{"Zombie.Insert=true", 1}, {"Zombie.Insert=false", 0}, {"Zombie.Auch!", 1},
                                 {"Zombie.Auch=reset", 0},  {"Zombie.Speed=1.5", 1.5},  {"Zombie.Mood=-3", -3},
                                 {"Zombie.Play(Idle)", 0}};
    const std::vector<LoggedEvent> events = EventLog::Instance().Since(from);
    // An assert, because the loop below indexes both lists by this size.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].Kind, "animator");
        EXPECT_EQ(events[i].Name, expected[i].name);
        // Stops the test before the next line reads an empty optional.
        ASSERT_TRUE(events[i].Value.has_value());
        EXPECT_DOUBLE_EQ(*events[i].Value, expected[i].value);
    }
    EXPECT_FLOAT_EQ(face.GetFloat("Speed"), 1.5f);
    EXPECT_EQ(face.GetInteger("Mood"), -3);
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterWarnsOncePerName) {
    LogCatcher log;
    Animator& face = Attach(FaceController());
    const int nope = Animator::StringToHash("Nope");
    for (int i = 0; i < 3; ++i) {
        face.SetBool("Kik", true);
        face.SetTrigger(nope);
        face.SetTrigger("Awake");  // a bool, not a trigger
        // An unknown bool reads as false. It shares its warning with the SetBool above, since
        // warnings are counted by name and not by call.
        EXPECT_FALSE(face.GetBool("Kik"));
    }
    Frames(1);
    // Had the mistyped SetTrigger cleared Awake, this frame would have gone to Asleep.
    EXPECT_TRUE(face.IsInState("Idle"));
    EXPECT_TRUE(face.GetBool("Awake"));
    EXPECT_EQ(log.WarningsAbout("no parameter \"Kik\""), 1);
    EXPECT_EQ(log.WarningsAbout("no parameter with id " + std::to_string(nope)), 1);
    EXPECT_EQ(log.WarningsAbout("\"Awake\" is a bool, not a trigger"), 1);
    EXPECT_EQ(log.warnings.size(), 3u);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(AnimatorTest, MissingOrUncompiledControllerIsReportedNotFatal) {
    LogCatcher log;
    // Added by hand, because Attach would compile a controller and assign it.
    Animator& none = zombie.AddComponent<Animator>();
    none.SetTrigger("Auch");
    none.Play("Click");
    EXPECT_FALSE(none.GetBool("Insert"));
    EXPECT_EQ(none.CurrentStateName(), "");
    // The setter, Play and both queries all met the missing controller, but the animator warns
    // once.
    EXPECT_EQ(log.WarningsAbout("has no controller"), 1);

    auto raw = FaceController();  // never compiled
    Animator& uncompiled = head.AddComponent<Animator>();
    uncompiled.controller = raw;
    uncompiled.SetTrigger("Auch");
    Frames(2);
    // An uncompiled controller does not run, so the animator is in no state, not even the default
    // one.
    EXPECT_FALSE(uncompiled.IsInState("Idle"));
    // One error for the setter call and two frames together. Being an assert, it also guards the
    // index below.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("\"Face\" is not compiled"), std::string::npos);
}

TEST_F(AnimatorTest, MissingPathWarnsOnceAndTheRestStillAnimates) {
    LogCatcher log;
    auto clip = JawClip("Chew", true);
    // The tree has no Tongue, while the Jaw curves of the same clip do resolve.
    clip->AddPositionKey("Head/Tongue", 0.0f, {1, 1, 1});
    auto c = std::make_shared<AnimatorController>("Jaw");
    c->AddTrigger("Again");
    c->AddState("Chew", clip);
    // Lets Again re-enter the state that is already running.
    c->AddAnyStateTransition("Chew").When("Again").canTransitionToSelf = true;
    Animator& animator = Attach(c);
    Frames(4);
    animator.SetTrigger("Again");  // re-entering resolves the paths again
    Frames(2);
    // Re-entry puts the time back to 0 and the second frame adds one step, so the jaw is at
    // -0.125.
    EXPECT_NEAR(jaw.transform().LocalPosition().y, -Dt, Eps);
    // The path was looked up on both entries, but the missing object is reported once.
    EXPECT_EQ(log.WarningsAbout("\"Head/Tongue\""), 1);
}

TEST_F(AnimatorTest, RecompiledOrReplacedControllerStartsOverSafely) {
    auto c = FaceController();
    Animator& face = Attach(c);
    face.SetTrigger("Auch");
    Frames(1);
    ASSERT_TRUE(face.IsInState("Hurt"));

    // Fewer states than the animator was running on: it must rebind, not index stale data.
    c->layers[0].states.resize(1);
    // The transitions and the default refer to states by name, and those states are gone. Left in
    // place, they would make Compile report problems.
    c->layers[0].transitions.clear();
    c->layers[0].defaultState.clear();
    // It is still the same controller object, so comparing pointers would not tell the animator
    // that anything changed. It was in state 2, which no longer exists.
    ASSERT_TRUE(c->Compile().empty());
    Frames(1);
    EXPECT_TRUE(face.IsInState("Asleep"));

    auto mouth = MouthController();
    ASSERT_TRUE(mouth->Compile().empty());
    face.controller = mouth;
    // No frame has run since the swap: asking for the state is enough to bind the new controller.
    EXPECT_TRUE(face.IsInState("Closed"));
    // Insert belongs to the new controller and holds its default.
    EXPECT_FALSE(face.GetBool("Insert"));
}

TEST_F(AnimatorTest, InactiveAnimatorPausesAndResumes) {
    auto c = std::make_shared<AnimatorController>("Jaw");
    c->AddState("Chew", JawClip("Chew", true));
    Animator& animator = Attach(c);
    Frames(2);
    // Two ways to pause are tried in turn: first the inactive object, then the disabled component.
    zombie.SetActive(false);
    Frames(3);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 2 * Dt);
    zombie.SetActive(true);
    // The object is active again by now, so the second pause is due to the component alone.
    animator.SetEnabled(false);
    Frames(3);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 2 * Dt);
    animator.SetEnabled(true);
    Frames(1);
    // Six frames passed while paused and none of them was added.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 3 * Dt);
}

TEST_F(AnimatorTest, InstancesOfATemplateAnimateTheirOwnTreeAndLeaveWhenDestroyed) {
    Scene& templates = runtime.Scenes().TemplateScene();
    GameObject& prefab = GameObject::Create("Patient", &templates);
    GameObject& prefabHead = GameObject::Create("Head", &templates);
    GameObject& prefabJaw = GameObject::Create("Jaw", &templates);
    prefabHead.transform().SetParent(&prefab.transform(), false);
    prefabJaw.transform().SetParent(&prefabHead.transform(), false);
    auto c = std::make_shared<AnimatorController>("Jaw");
    c->AddState("Chew", JawClip("Chew", true));
    // Compiled here because Attach puts animators on live objects, while this one belongs to the
    // template.
    ASSERT_TRUE(c->Compile().empty());
    prefab.AddComponent<Animator>().controller = c;
    EXPECT_EQ(module.Count(), 0u);  // templates never play

    GameObject& first = GameObject::Instantiate(prefab);
    Frames(2);
    // Created two frames after the first, so that the two copies run at different times.
    GameObject& second = GameObject::Instantiate(prefab);
    Frames(2);
    EXPECT_EQ(module.Count(), 2u);
    // Each copy resolves Head/Jaw under its own root: four frames give -0.5, the second's two give
    // -0.25.
    EXPECT_NEAR(first.transform().Find("Head/Jaw")->LocalPosition().y, -4 * Dt, Eps);
    EXPECT_NEAR(second.transform().Find("Head/Jaw")->LocalPosition().y, -2 * Dt, Eps);
    // The template's own jaw has not moved, so the copies do not write back to it.
    EXPECT_EQ(prefabJaw.transform().LocalPosition(), glm::vec3(0));

    GameObject::Destroy(first);
    // The count is read after a full frame, which gives the destroy time to go through.
    Frames(1);
    EXPECT_EQ(module.Count(), 1u);
    Frames(1);
    // Two frames before the destroy and two since: the second copy missed none when the first one
    // left.
    EXPECT_NEAR(second.transform().Find("Head/Jaw")->LocalPosition().y, -4 * Dt, Eps);
}

}  // namespace
}  // namespace Platform
