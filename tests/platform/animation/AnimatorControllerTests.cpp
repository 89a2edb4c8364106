/*
 * Builds controllers by name, compiles them, and checks both the problems reported and the tables
 * produced. Compile returns a list of messages, each starting with the path of the fault, and an
 * empty list means that the controller is compiled. The broken cases each edit a new copy of one
 * sound controller, so a single edit has to explain the single message. The remaining tests read
 * the compiled indices and the name hash by which states and parameters are looked up.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/animation/AnimatorController.h"

namespace Platform {
namespace {

// A sound controller each broken case starts from.
AnimatorController Sound() {
    AnimatorController c("Face");
    c.AddBool("Insert").AddTrigger("Auch").AddFloat("Speed").AddInt("Mood");
    c.AddState("Idle");
    c.AddState("Hurt");
    c.AddTransition("Idle", "Hurt").When("Auch");
    c.AddTransition("Hurt", "Idle").AtExitTime(1.0f);
    return c;
}

TEST(AnimatorController, SoundControllerCompiles) {
    AnimatorController c = Sound();
    EXPECT_TRUE(c.Compile().empty());
    EXPECT_TRUE(c.IsCompiled());
    // Indices follow the order of adding, so Hurt is state 1 and Auch parameter 1; an unknown id
    // gives -1.
    EXPECT_EQ(c.FindState(AnimatorNameHash("Hurt")), 1);
    EXPECT_EQ(c.FindParameter(AnimatorNameHash("Auch")), 1);
    EXPECT_EQ(c.FindParameter(AnimatorNameHash("Nope")), -1);
}

TEST(AnimatorController, CompileReportsEachBrokenRuleWithItsPath) {
    struct Case {
        const char* what;
        std::function<void(AnimatorController&)> breakIt;
        const char* expected;
    };
    // The paths count from what Sound() holds already: four parameters, two states and two
    // transitions. An added item is therefore /parameters/4, /states/2 or /transitions/2.
    const Case cases[] = {
        {"unknown destination", [](auto& c) { c.AddTransition("Idle", "Hrut").When("Auch"); },
         "/layers/0/transitions/2/to: no state \"Hrut\""},
        {"unknown source", [](auto& c) { c.AddTransition("Nap", "Idle").When("Auch"); },
         "/layers/0/transitions/2/from: no state \"Nap\""},
        {"unknown parameter", [](auto& c) { c.AddTransition("Idle", "Hurt").When("Ouch"); },
         "/layers/0/transitions/2/conditions/0/parameter: no parameter \"Ouch\""},
        {"mode of another type", [](auto& c) { c.AddTransition("Idle", "Hurt").WhenGreater("Insert", 1.0f); },
         "/layers/0/transitions/2/conditions/0/mode: does not apply to the bool parameter \"Insert\""},
        {"trigger tested for false", [](auto& c) { c.AddTransition("Idle", "Hurt").When("Auch", false); },
         "/conditions/0/mode: does not apply to the trigger"},
        {"neither condition nor exit time", [](auto& c) { c.AddTransition("Idle", "Hurt"); },
         "/layers/0/transitions/2: a transition needs a condition or an exit time"},
        {"negative duration", [](auto& c) { c.AddTransition("Idle", "Hurt").When("Auch").Over(-1.0f); },
         "/layers/0/transitions/2/duration"},
        {"duplicate state", [](auto& c) { c.AddState("Idle"); },
         "/layers/0/states/2/name: \"Idle\" is already a state"},
        {"duplicate parameter", [](auto& c) { c.AddBool("Auch"); },
         "/parameters/4/name: \"Auch\" is already a parameter"},
        {"unknown default state", [](auto& c) { c.BaseLayer().defaultState = "Sleep"; },
         "/layers/0/defaultState: no state \"Sleep\""},
        {"empty layer", [](auto& c) { c.AddLayer("Eyes"); }, "/layers/1/states: a layer needs at least one state"},
        {"broken clip",
         [](auto& c) {
             auto clip = std::make_shared<AnimationClip>("Twitch", 1.0f, false);
             // Pushed in directly: AddPositionKey would stretch the clip to 2 seconds and the key
             // would be valid.
             clip->curves.push_back({"", {{2.0f, {}}}, {}, {}, {}});
             // The clip's own message is expected behind the path of the state that uses it.
             c.BaseLayer().states[1].clip = clip;
         },
         "/layers/0/states/1/clip/curves/0/position/0/time: key after the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatorController controller = Sound();
        c.breakIt(controller);
        const std::vector<std::string> problems = controller.Compile();
        // One mistake must not set off further messages. The list may be empty when this fails, so
        // the text checks before it reads the first entry.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0]);
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
        EXPECT_FALSE(controller.IsCompiled());
    }
}

TEST(AnimatorController, AnyStateTransitionsComeFirstInAuthoredOrder) {
    AnimatorController c = Sound();
    // Added after the ordinary transitions, to show that any-state ones get a range of their own.
    c.AddAnyStateTransition("Idle").When("Insert");
    c.AddAnyStateTransition("Hurt").WhenEquals("Mood", 3);
    ASSERT_TRUE(c.Compile().empty());
    const auto& data = c.Compiled();
    const auto& layer = data.layers[0];
    ASSERT_EQ(layer.anyTransitionCount, 2);
    // A layer holds a first index and a count into one transition table shared by the controller.
    // Destinations are state indices: 0 is Idle, 1 is Hurt.
    EXPECT_EQ(data.transitions[static_cast<std::size_t>(layer.firstAnyTransition)].to, 0);
    EXPECT_EQ(data.transitions[static_cast<std::size_t>(layer.firstAnyTransition + 1)].to, 1);
    EXPECT_EQ(data.states[0].transitionCount, 1);
    // A state refers to its own transitions in the same way; Idle has the one to Hurt.
    EXPECT_EQ(data.transitions[static_cast<std::size_t>(data.states[0].firstTransition)].to, 1);
}

TEST(AnimatorController, NameIdsAreFnv1a) {
    // Stable across builds and platforms: content and code agree on these.
    static_assert(AnimatorNameHash("") == static_cast<int>(0x811c9dc5u));
    // The static_assert also requires the hash to work at compile time. Values above 0x7fffffff
    // turn into negative ints, so an id below zero is valid.
    static_assert(AnimatorNameHash("a") == static_cast<int>(0xe40c292cu));
    EXPECT_EQ(AnimatorNameHash("foobar"), static_cast<int>(0xbf9cf968u));
    EXPECT_NE(AnimatorNameHash("Click"), AnimatorNameHash("Swipe"));
}

}  // namespace
}  // namespace Platform
