/*
 * Runs whole scripts over the test game and checks what comes of them: exit code, message, JSON
 * snapshots and, where asked for, the pointer in each frame. RunScript takes the script, the
 * tracked names, the seed, a pointer log to fill and a callback that reads live objects. The frame
 * limit and refused options are tested on a Session made by hand, where Prepare comes before the
 * runner. Times turn into frames of 1/60 s, so 0.5 s is 30 frames. A line that fails ends the run
 * with exit code 1, a message naming the line and a last snapshot.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HarnessFixture.h"

namespace {

using HarnessTest::PlayScript;
using HarnessTest::PointerFrame;
using HarnessTest::RunScript;
using Json = nlohmann::ordered_json;

// Gives null when there is no snapshot, since back() on an empty vector is undefined. Looking up a
// key in that temporary yields null again, so a check such as Last(result)["frame"] fails with a
// readable difference instead of ending the test program.
Json Last(const HarnessTest::ScriptResult& result) {
    if (result.snapshots.empty()) return Json();
    return Json::parse(result.snapshots.back());
}

TEST(ScriptRunner, PlaysTheTestSceneThroughThePointer) {
    // The tracks cover an object by name, a reference field by type, an object that starts
    // switched off and a name that no object has.
    const auto result = RunScript(PlayScript, {"Box", ":PointsUc.goal", "Panel", "Nobody"});
    // ASSERT, because the parsing below needs both snapshots, and a failed run would not have
    // them.
    ASSERT_EQ(result.exitCode, 0) << result.message;
    EXPECT_EQ(result.message, "");
    ASSERT_EQ(result.snapshots.size(), 2u);  // the dump and the end

    const Json pressed = Json::parse(result.snapshots[0]);
    EXPECT_EQ(pressed["label"], "pressed");
    EXPECT_EQ(pressed["markers"], Json::array({"DoneEvent"}));  // the data component is no marker
    const Json& hud = pressed["hud"];
    EXPECT_EQ(hud["okButton"]["interactable"], true);
    EXPECT_EQ(hud["okButton"]["sprite"], "button-ok");
    EXPECT_EQ(hud["panel"]["active"], true);
    EXPECT_EQ(hud["label"]["text"], "pressed");
    EXPECT_EQ(hud["label"]["interactable"], nullptr);  // not a button
    EXPECT_EQ(hud["hiddenImage"]["active"], false);
    EXPECT_EQ(hud["hiddenImage"]["fill"], 0.25);

    // The box was dragged onto the goal (3, -1, 0) and stays there.
    const Json& box = pressed["tracked"]["Box"];
    EXPECT_NEAR(box["position"][0].get<double>(), 3.0, 1e-3);
    EXPECT_NEAR(box["position"][1].get<double>(), -1.0, 1e-3);
    EXPECT_EQ(pressed["tracked"]["Panel"]["active"], true);
    // A tracked name without an object is listed with null rather than left out. That matters to
    // readers of the JSON: pressed is const, and a const look-up of an absent key is not allowed.
    EXPECT_EQ(pressed["tracked"]["Nobody"], nullptr);
    EXPECT_EQ(pressed["camera"]["position"], Json::array({0.0, 0.0, -10.0}));

    bool grabbed = false, dropped = false, ok = false;
    for (const Json& event : pressed["events"]) {
        grabbed |= event["name"] == "grab";
        // The value is read only after the name has matched, as get<double> throws on an event
        // whose value is not a number. The |= keeps an earlier hit when later events do not match.
        dropped |= event["name"] == "drop" && event["value"].get<double>() > 2.0;
        ok |= event["name"] == "ok pressed";
    }
    EXPECT_TRUE(grabbed && dropped && ok) << pressed["events"].dump();

    // Only what happened after the dump is in the end snapshot.
    const Json end = Json::parse(result.snapshots[1]);
    EXPECT_EQ(end["label"], "end");
    for (const Json& event : end["events"]) EXPECT_NE(event["name"], "ok pressed");
    EXPECT_EQ(end["frame"].get<int>() - pressed["frame"].get<int>(), 61);  // held 60 frames, released in one
}

TEST(ScriptRunner, AHeldPointerFollowsAMovingObject) {
    // -1 is a count no run can give, so the checks fail if the callback finds no mover.
    int heldOnMe = -1, held = -1;
    const auto result = RunScript("hold @Mover 2\n", {}, 1, nullptr, [&](Platform::Runtime& runtime) {
        if (auto* mover = runtime.FindObjectOfType<HarnessTest::MoverUc>()) {
            heldOnMe = mover->heldOnMe;
            held = mover->held;
        }
    });
    ASSERT_EQ(result.exitCode, 0) << result.message;
    // 2 s at 60 frames a second: the pointer is down for 120 frames, and the frame of the release
    // is not counted as held.
    EXPECT_EQ(held, 120);
    // Two seconds at about one unit a second would leave a box of one unit far behind
    // a pointer that stayed where it went down.
    EXPECT_EQ(heldOnMe, 120);

    // One frame for the press and 120 for the wait make 121. If the mover were not found, heldOnMe
    // would still be 120 from the first run, and the check would fail as it should.
    const auto fixed = RunScript("press @Mover\nwait 2\nrelease\n", {}, 1, nullptr, [&](Platform::Runtime& runtime) {
        if (auto* mover = runtime.FindObjectOfType<HarnessTest::MoverUc>()) heldOnMe = mover->heldOnMe;
    });
    ASSERT_EQ(fixed.exitCode, 0) << fixed.message;
    EXPECT_EQ(heldOnMe, 121);  // press follows as well, through the wait
}

TEST(ScriptRunner, ADragEndsOnATargetThatMoves) {
    std::vector<PointerFrame> log;
    glm::vec2 moverOnScreen{0.0f};
    float moverX = 0.0f;
    const auto result = RunScript("drag 540,960 @Mover 1\n", {}, 1, &log, [&](Platform::Runtime& runtime) {
        if (auto* mover = runtime.FindObjectOfType<HarnessTest::MoverUc>()) {
            moverX = mover->transform().Position().x;
            // The mover's place is turned into pixels by the main camera, because the pointer log
            // is in pixels while the object's position is in world units.
            const glm::vec3 p = Platform::Camera::Main()->WorldToScreenPoint(mover->transform().Position());
            moverOnScreen = {p.x, p.y};
        }
    });
    ASSERT_EQ(result.exitCode, 0) << result.message;
    // A drag of S seconds takes S * 60 + 2 frames, as going down and letting go each have a frame
    // of their own.
    ASSERT_EQ(log.size(), 62u);  // down, 60 moves, up
    EXPECT_EQ(log.front().position, glm::vec2(540, 960));
    // Guards the check after it: with a mover that stood still, a drag to its first position would
    // pass as well.
    EXPECT_GT(moverX, -3.0f + 0.8f);  // it went on moving during the drag...
    // ...and the finger ended on it (one frame of its motion behind), not where it started.
    EXPECT_LT(glm::distance(log.back().position, moverOnScreen), 5.0f);
}

// The frames add up without gaps: 2 for the tap, 4 for the hold, 5 for the drag, 2 idle and 3 for
// press, move and release, 16 in all. A gesture that took one more would shift everything after
// it.
TEST(ScriptRunner, GesturesTakeTheFramesTheyPromise) {
    std::vector<PointerFrame> log;
    const auto result = RunScript("tap 100,200\n"                        // down in 1, up in 2
                                  "hold 300,400 0.05\n"                  // held in 3-5 (3 frames of 1/60 s), up in 6
                                  "drag 0,0 600,0 0.05\n"                // down at 7, moves over 8-10, up at 11
                                  "frames 2\n"                           // 12-13
                                  "press 10,10\nmove 20,20\nrelease\n",  // 14, 15, 16
                                  {}, 1, &log);
    ASSERT_EQ(result.exitCode, 0) << result.message;
    ASSERT_EQ(log.size(), 16u);
    // Script frames count from 1 and the log from 0, so at(7) is log[6]. The size check above
    // keeps the index in range.
    auto at = [&](int frame) { return log[static_cast<std::size_t>(frame - 1)]; };

    EXPECT_TRUE(at(1).down && at(1).held);
    EXPECT_EQ(at(1).position, glm::vec2(100, 200));
    EXPECT_TRUE(at(2).up && !at(2).held);

    EXPECT_TRUE(at(3).down);
    for (int f = 3; f <= 5; ++f) EXPECT_TRUE(at(f).held) << f;
    EXPECT_TRUE(at(6).up);

    EXPECT_TRUE(at(7).down);
    EXPECT_EQ(at(7).position, glm::vec2(0, 0));
    // 600 pixels over 3 frames is 200 a frame. The first step is taken in the frame after the
    // press, so the end is reached on the last move, before the release.
    EXPECT_EQ(at(8).position, glm::vec2(200, 0));
    EXPECT_EQ(at(9).position, glm::vec2(400, 0));
    EXPECT_EQ(at(10).position, glm::vec2(600, 0));
    EXPECT_TRUE(at(10).held && !at(10).up);
    // Letting go has its own frame at the end point. The game thus sees the pointer held on the
    // target for one frame before it goes up.
    EXPECT_TRUE(at(11).up);
    EXPECT_EQ(at(11).position, glm::vec2(600, 0));

    EXPECT_FALSE(at(12).held || at(13).held);
    EXPECT_TRUE(at(14).down);
    // down is set only in the frame of the press; the move after it is held without a new down.
    EXPECT_TRUE(at(15).held && !at(15).down);
    EXPECT_EQ(at(15).position, glm::vec2(20, 20));
    EXPECT_TRUE(at(16).up);
}

TEST(ScriptRunner, WidgetTargetsAimAtTheWidgetCentre) {
    std::vector<PointerFrame> log;
    // okButton: 400 x 150 at (0, -700) from the centre of a 1080 x 1920 canvas.
    const auto result = RunScript("tap #okButton\ntap #FreeButton\n", {}, 1, &log);
    ASSERT_EQ(result.exitCode, 0) << result.message;
    ASSERT_EQ(log.size(), 4u);
    // The canvas centre is (540, 960), so the button's centre is at 540 + 0 and 960 - 700 = 260,
    // with y counted upwards. Each tap logs two frames, which puts the second press at log[2].
    EXPECT_EQ(log[0].position, glm::vec2(540, 260));
    EXPECT_EQ(log[2].position, glm::vec2(840, 960));  // not a HUD field: found by object name
}

TEST(ScriptRunner, AFailedExpectExitsOneWithTheLineAndTheSnapshot) {
    const auto result = RunScript("wait 0.1\n# the panel is not shown yet\nexpect active panel\nwait 5\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.message, "test.zcs:3: expect active panel: false");
    ASSERT_EQ(result.snapshots.size(), 1u);
    const Json snapshot = Last(result);
    EXPECT_EQ(snapshot["failure"], result.message);
    // 0.1 s is 6 frames, and the expect itself takes none. Had the last wait run, the frame would
    // be 306.
    EXPECT_EQ(snapshot["frame"], 6);  // the wait after the failure did not run
    EXPECT_EQ(snapshot["hud"]["panel"]["active"], false);
}

TEST(ScriptRunner, RunTimeFailuresNameTheLine) {
    struct Case {
        const char* script;
        const char* message;
        // Frames played when the line fails. A target that cannot be found fails before the
        // pointer moves, so those lines add nothing: the tap after "frames 2" fails at frame 2.
        int frame;
    };
    // For a drag the message names only the target at fault. An object that does not exist is not
    // inactive either, so "expect inactive Nobody" is false, and okButton exists but cannot be
    // pressed yet at frame 0.
    const Case cases[] = {
        {"until active panel within 0.5", "test.zcs:1: until active panel: still false after 0.5 s", 30},
        {"frames 2\ntap @Nobody", "test.zcs:2: tap @Nobody: no active object named \"Nobody\"", 2},
        {"drag @Box @:PointsUc.nothing 1", "test.zcs:1: drag @:PointsUc.nothing: PointsUc.nothing refers to nothing",
         0},
        {"tap @:PointsUc.missing", "test.zcs:1: tap @:PointsUc.missing: PointsUc has no reference field \"missing\"",
         0},
        {"hold @:MoverUc/3 1", "test.zcs:1: hold @:MoverUc/3: no active object number 3 carrying a MoverUc", 0},
        {"tap @:Nothing.here", "test.zcs:1: tap @:Nothing.here: no active object carrying a Nothing.here", 0},
        {"click Panel", "test.zcs:1: click #Panel: no HUD widget \"Panel\"", 0},  // an inactive object
        {"expect inactive Nobody", "test.zcs:1: expect inactive Nobody: false", 0},
        {"expect interactable okButton", "test.zcs:1: expect interactable okButton: false", 0},
        {"expect interactable hiddenImage", "test.zcs:1: expect interactable hiddenImage: false", 0},
    };
    for (const Case& c : cases) {
        const auto result = RunScript(c.script);
        EXPECT_EQ(result.exitCode, 1) << c.script;
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(Last(result)["frame"], c.frame) << c.script;
    }
}

TEST(ScriptRunner, ConditionsReadTheLiveGame) {
    // The first false line would end the run and be named in the message, so one exit code covers
    // them all. A key never stored reads as 0, an unknown type counts 0 objects rather than
    // failing, and a type may be given with or without its namespace.
    const auto result = RunScript("expect scene 0\n"
                                  "expect money == 0\n"
                                  "expect pref Money < 1\n"
                                  "expect pref NeverWritten == 0\n"
                                  "expect objects :MoverUc > 1\n"
                                  "expect objects :HarnessTest.MoverUc != 0\n"
                                  "expect objects :Platform.Camera == 1\n"
                                  "expect objects :Unknown == 0\n"
                                  "expect active OkButton\n"  // by object name
                                  "expect active okButton\n"  // by HUD field
                                  "expect inactive hiddenImage\n"
                                  "expect inactive Hidden\n"
                                  "expect interactable FreeButton\n"
                                  "expect event Test\n"  // the scene load itself is this scene's
                                  "tap 5,5\n"
                                  "expect scene 0\n");
    EXPECT_EQ(result.exitCode, 0) << result.message;
}

// Set-up commands: a value stored as the game stores it, a scene loaded as the
// game loads it; and the scale of an object and the text of a widget.
TEST(ScriptRunner, StoreAndLoadSetATestUp) {
    // The last line must fail: an empty text is contained in every other, so this shows that the
    // widget's text is compared and not searched.
    const auto result = RunScript("expect scale Box == 1\n"
                                  "expect text label waiting\n"
                                  "expect text label \"\"\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.message, "test.zcs:3: expect text label \"\": false");
    // ">= 0" would hold for a scale of 0, so this fails only if a missing object is kept apart
    // from one scaled to nothing.
    EXPECT_EQ(RunScript("expect scale Nobody >= 0\n").exitCode, 1) << "a missing object has no scale";

    const auto loaded = RunScript("store Money 42\n"
                                  "expect money == 42\n"
                                  "expect pref Money == 42\n"
                                  "load 1\n"
                                  "expect scene 1\n"
                                  "load 0\n"
                                  "expect scene 0\n"
                                  "load 7\n");
    EXPECT_EQ(loaded.exitCode, 1);
    EXPECT_EQ(loaded.message, "test.zcs:8: load 7: no such scene in the build list");
    // The two loads that succeed make the 2 frames. Storing, checking and the refused load 7 take
    // none.
    EXPECT_EQ(Last(loaded)["frame"], 2) << "each load takes one frame";
}

TEST(ScriptRunner, EventsCountOnlySinceTheSceneLoaded) {
    const char* prefix = "drag @Box @:PointsUc.goal 0.2\n"
                         "expect event drop\n"
                         "click FreeButton\n"
                         "until scene 1 within 1\n"
                         "expect event Empty\n";
    const auto loaded = RunScript(std::string(prefix) + "expect no marker DoneEvent\n");
    EXPECT_EQ(loaded.exitCode, 0) << loaded.message;

    const auto stale = RunScript(std::string(prefix) + "expect event drop\n");
    EXPECT_EQ(stale.exitCode, 1);
    EXPECT_EQ(stale.message, "test.zcs:6: expect event drop: false");
    EXPECT_EQ(Last(stale)["scene"], 1);
    EXPECT_EQ(Last(stale)["hud"], Json::object());  // no HUD in the empty scene
}

TEST(ScriptRunner, QuitAndTheFrameLimitEndTheRunWithASnapshot) {
    // The panel is not active this early, so the expect would give exit code 1 if quit did not
    // stop the script.
    const auto quit = RunScript("frames 3\nquit\nexpect active panel\n");
    EXPECT_EQ(quit.exitCode, 0) << quit.message;
    EXPECT_EQ(Last(quit)["frame"], 3);

    // The session is given the addresses of reflection and out, so both are declared before it and
    // are destroyed after it.
    HarnessTest::Game game;
    HarnessTest::TestReflection reflection;
    std::ostringstream out;
    App::Harness::SessionOptions options;
    options.reflection = &reflection;
    options.frameLimit = 10;
    options.out = &out;
    options.eventsFrom = game.eventsFrom;
    App::Harness::Session session(game.runtime, options);
    std::string error;
    ASSERT_TRUE(session.Prepare(error)) << error;
    App::Harness::Script script;
    // "wait 10" asks for 600 frames and the limit allows 10. The expect behind it would fail, so
    // exit code 0 shows that reaching the limit ends the script without a failure.
    ASSERT_TRUE(App::Harness::ScriptParser::Parse("wait 10\nexpect active panel\n", "l.zcs", script, error));
    const auto outcome = App::Harness::ScriptRunner(session, script).Run();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.message;
    EXPECT_EQ(game.runtime.FrameCount(), 10);
    // Parsing the whole output works only if it holds a single JSON value, so this also shows that
    // one snapshot was written.
    EXPECT_EQ(Json::parse(out.str())["frame"], 10);
}

TEST(ScriptRunner, TheSameScriptAndSeedGiveIdenticalSnapshots) {
    // Tracking the mover puts its state into the snapshots, where a speed drawn from another seed
    // can show.
    const std::vector<std::string> tracks = {"Mover", "Box"};
    const auto first = RunScript(PlayScript, tracks, 7);
    const auto second = RunScript(PlayScript, tracks, 7);
    ASSERT_EQ(first.exitCode, 0) << first.message;
    // Without this and the exit code, two runs that failed alike would count as identical.
    ASSERT_EQ(first.snapshots.size(), 2u);
    EXPECT_EQ(first.snapshots, second.snapshots);

    // The mover's speed is drawn from the seed: another seed shows in the snapshot.
    const auto other = RunScript(PlayScript, tracks, 8);
    ASSERT_EQ(other.exitCode, 0) << other.message;
    EXPECT_NE(first.snapshots.back(), other.snapshots.back());
}

TEST(ScriptRunner, BadTracksAndOutputsAreRefusedBeforeTheRun) {
    HarnessTest::Game game;
    App::Harness::SessionOptions options;
    // The first track is valid, so the refusal has to come from the second one. The reason is
    // worded as for a target in a script, with the option in front in place of a file and line.
    options.tracks = {"Box", ":Mover/0"};
    App::Harness::Session tracked(game.runtime, options);
    std::string why;
    EXPECT_FALSE(tracked.Prepare(why));
    EXPECT_EQ(why, "--track :Mover/0: expected a number >= 1 after \"/\", got \"0\"");

    // The bad track is taken out, which leaves the output path as the only thing to refuse.
    // Neither session is given to a runner: Prepare alone has to find the mistake.
    options.tracks = {};
    options.stateOut = "/nonexistent/dir/state.jsonl";
    App::Harness::Session output(game.runtime, options);
    EXPECT_FALSE(output.Prepare(why));
    EXPECT_EQ(why, "cannot open /nonexistent/dir/state.jsonl for writing snapshots");
}

}  // namespace
