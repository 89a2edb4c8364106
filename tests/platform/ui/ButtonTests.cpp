/*
 * Drives buttons with scripted pointer and key input and checks which click listeners run, how
 * often and in what order. Test objects hang under the fixture's canvas; listeners raise counters
 * or append to vectors, and each step is compared with these. The early tests cover the press
 * itself and the listener list, the middle ones which widget takes the pointer when several
 * overlap, and the last ones copying, reported state and keys. Counters persist across the steps
 * of a test, so a later expectation is either a running total or follows an explicit reset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/ui/WidgetState.h"
#include "tests/platform/ui/UiFixture.h"

namespace Platform::UiTesting {
namespace {

// Two buttons side by side and some empty screen, at 1080 x 1920 (one pixel per unit).
class ButtonClick : public UiFixture {
protected:
    // The buttons cover x 100 to 300 and 400 to 600, both y 100 to 200, leaving a gap of 100
    // units. Each hands MakeButton the address of its own counter, so a click credited to the
    // wrong button shows up.
    ButtonClick()
        : a(MakeButton("a", *canvas, At({100, 100}, {200, 100}), &aClicks)),
          b(MakeButton("b", *canvas, At({400, 100}, {200, 100}), &bClicks)) {}

    // The first two points are the middles of the buttons; the third lies on neither.
    static constexpr glm::vec2 OverA{200, 150};
    static constexpr glm::vec2 OverB{500, 150};
    static constexpr glm::vec2 Empty{800, 1500};

    // Declared ahead of the references because members are initialised in declaration order: the
    // counters are zero before their addresses go to MakeButton.
    int aClicks = 0;
    int bClicks = 0;
    Button& a;
    Button& b;
};

// Only the down and the final up decide. Sliding from a over empty screen and b and back to a
// still clicks a once, while releasing anywhere else clicks neither.
TEST_F(ButtonClick, FiresOnlyOnAnUpOverTheButtonItWentDownOn) {
    struct Step {
        bool Pressed;
        glm::vec2 At;
    };
    // A and B are the clicks expected on each button once the whole step list has run.
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
        int A;
        int B;
    };
    const std::vector<Case> cases = {
        {"down and up on a", {{true, OverA}, {false, OverA}}, 1, 0},
        {"held over a for a while", {{true, OverA}, {true, OverA}, {true, OverA}, {false, OverA}}, 1, 0},
        {"down on a, up on b", {{true, OverA}, {false, OverB}}, 0, 0},
        {"down on b, up on a", {{true, OverB}, {false, OverA}}, 0, 0},
        {"down on a, up on empty screen", {{true, OverA}, {false, Empty}}, 0, 0},
        {"down on empty screen, up on a", {{true, Empty}, {false, OverA}}, 0, 0},
        {"down on a, off and back, up on a",
         {{true, OverA}, {true, Empty}, {true, OverB}, {true, OverA}, {false, OverA}},
         1,
         0},
        {"two taps on a", {{true, OverA}, {false, OverA}, {true, OverA}, {false, OverA}}, 2, 0},
    };
    // The cases share one pair of buttons, so each list ends with a release; a press left open
    // would run on into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        aClicks = bClicks = 0;
        for (const Step& step : c.Steps) Pointer(step.Pressed, step.At);
        EXPECT_EQ(aClicks, c.A);
        EXPECT_EQ(bClicks, c.B);
        // The pressed button must be forgotten after any release, including one over empty screen
        // or over the other button.
        EXPECT_EQ(ui.PressedButton(), nullptr);
    }
}

// Clickability is tested at two moments, before the press and between down and up, because a check
// made only at the press would still let the second kind through.
TEST_F(ButtonClick, NeverWhileNotClickable) {
    // Anchors from 0 to 1 with no size change make the group fill the canvas, so c lands at (100,
    // 400) to (300, 500) and (200, 450) is its middle.
    GameObject& group = MakeRect("group", *canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    int cClicks = 0;
    Button& c = MakeButton("c", group, At({100, 400}, {200, 100}), &cClicks);
    const glm::vec2 overC{200, 450};

    // Apply(true) puts the obstacle in place and Apply(false) takes it away again, so one sequence
    // serves every mode.
    struct Mode {
        const char* Name;
        std::function<void(bool spoiled)> Apply;
    };
    const std::vector<Mode> modes = {
        {"not interactable", [&](bool s) { c.interactable = !s; }},
        {"button disabled", [&](bool s) { c.enabled = !s; }},
        {"object inactive", [&](bool s) { c.gameObject().SetActive(!s); }},
        {"parent inactive", [&](bool s) { group.SetActive(!s); }},
        {"canvas inactive", [&](bool s) { canvas->SetActive(!s); }},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.Name);
        cClicks = 0;
        mode.Apply(true);
        Tap(overC);
        EXPECT_EQ(cClicks, 0) << "spoiled before the press";

        // Restored before the press so that the down really lands on the button; the obstacle then
        // appears while it is held.
        mode.Apply(false);
        Down(overC);
        mode.Apply(true);
        Up(overC);
        EXPECT_EQ(cClicks, 0) << "spoiled between down and up";

        // The counter is not reset here: exactly one click proves both that the button recovered
        // and that the interrupted press was not delivered late.
        mode.Apply(false);
        Tap(overC);
        EXPECT_EQ(cClicks, 1) << "clickable again";
    }
}

TEST_F(ButtonClick, ListenersRunInOrderUntilAllAreRemoved) {
    std::vector<int> calls;
    Button& c = MakeButton("c", *canvas, At({100, 400}, {200, 100}));
    c.onClick.AddListener([&] { calls.push_back(1); });
    c.onClick.AddListener([&] { calls.push_back(2); });
    c.onClick.AddListener(nullptr);  // ignored, not a crash at click time
    // Counts two, as the null listener is dropped when added rather than skipped at each click.
    EXPECT_EQ(c.onClick.ListenerCount(), 2u);

    Tap(CenterOf(c));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    c.onClick.RemoveAllListeners();
    EXPECT_EQ(c.onClick.ListenerCount(), 0u);
    Tap(CenterOf(c));
    // The second tap hits a button with an empty list, so the record stays as it was.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    // Clearing the list is not final: a listener added afterwards runs, and the two removed ones
    // stay gone.
    c.onClick.AddListener([&] { calls.push_back(3); });
    Tap(CenterOf(c));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

// The office rebinds a button from inside its own click: the click in progress
// runs the old list to its end, the next click the new one.
TEST_F(ButtonClick, AListenerMayRebindItsButton) {
    // Text entries rather than a counter, since the test is about which listener ran and in what
    // order.
    std::vector<std::string> calls;
    // Drops the counting listener installed by the fixture, leaving just the two old ones below.
    a.onClick.RemoveAllListeners();
    a.onClick.AddListener([&] {
        calls.push_back("old 1");
        a.onClick.RemoveAllListeners();
        // This lambda is still called after the one that created it has returned. It can use
        // `calls` because that vector belongs to the test body, which outlives both taps.
        a.onClick.AddListener([&] { calls.push_back("new"); });
    });
    a.onClick.AddListener([&] { calls.push_back("old 2"); });

    Tap(OverA);
    // "old 2" runs although "old 1" has already emptied the list, and "new" must not join the
    // click that added it.
    EXPECT_EQ(calls, (std::vector<std::string>{"old 1", "old 2"}));
    Tap(OverA);
    EXPECT_EQ(calls, (std::vector<std::string>{"old 1", "old 2", "new"}));
}

TEST_F(ButtonClick, AFailingListenerIsLoggedAndTheNextStillRuns) {
    std::vector<std::string> errors;
    // The sink keeps error lines alone, so other log output during the tap cannot disturb the
    // count of two.
    const int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    a.onClick.RemoveAllListeners();
    // Throwing and counting listeners alternate, so each failure has a later listener that shows
    // the click went on. The thrown int covers exceptions that do not derive from std::exception.
    a.onClick.AddListener([] { throw std::runtime_error("Start position = null"); });
    a.onClick.AddListener([&] { ++aClicks; });
    a.onClick.AddListener([] { throw 42; });
    a.onClick.AddListener([&] { ++aClicks; });

    Tap(OverA);
    // Removed before the assertions: ASSERT_EQ returns from the test when it fails, and the sink
    // would then keep a reference to the destroyed `errors`.
    Log::RemoveSink(sink);

    EXPECT_EQ(aClicks, 2);
    ASSERT_EQ(errors.size(), 2u);
    // The line carries the exception's own text and the quoted name of the button, which is what
    // leads a reader to the failing widget. The int has no text, hence the fixed wording in the
    // second line.
    EXPECT_NE(errors[0].find("Start position = null"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'a'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("unknown exception"), std::string::npos) << errors[1];

    // The HUD keeps working.
    Tap(OverB);
    EXPECT_EQ(bClicks, 1);
}

TEST_F(ButtonClick, AClickIsRecordedInTheEventLog) {
    // The log is a shared instance, so the sequence number taken before the tap keeps earlier
    // entries out of both lookups.
    const std::uint64_t from = EventLog::Instance().NextSequence();
    Tap(OverB);
    EXPECT_TRUE(EventLog::Instance().Contains("click", "b", from));
    EXPECT_FALSE(EventLog::Instance().Contains("click", "a", from));
}

// Later siblings and children are drawn over earlier ones and take the pointer first.
class Topmost : public UiFixture {};

// The squares span 100 to 500, 300 to 700 and, for the child placed from its parent's corner, 300
// to 400. Each tap lies in one more of them than is needed to reach the widget below, and every
// counter must end at exactly one.
TEST_F(Topmost, LaterSiblingAndChildWinOverlaps) {
    int under = 0, over = 0, child = 0;
    MakeButton("under", *canvas, At({100, 100}, {400, 400}), &under);
    Button& overButton = MakeButton("over", *canvas, At({300, 300}, {400, 400}), &over);
    MakeButton("child", overButton.gameObject(), At({0, 0}, {100, 100}), &child);

    Tap({150, 150});  // under only
    Tap({450, 450});  // under and over: over is the later sibling
    Tap({350, 350});  // under, over and over's child
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(child, 1);
}

TEST_F(Topmost, CanvasSortOrderComesFirstThenTheLaterCanvas) {
    // The counters do not follow the object names: `later` belongs to the button named "low" on
    // the later canvas, and `low` to the one named "first" on the fixture's canvas.
    int low = 0, high = 0, later = 0;
    GameObject& highCanvas = MakeCanvas("high", 5);
    GameObject& lowCanvas = MakeCanvas("low", 0);  // after `canvas`, same sort order
    MakeButton("high", highCanvas, At({100, 100}, {200, 200}), &high);
    MakeButton("low", lowCanvas, At({100, 100}, {400, 400}), &later);
    // Created last yet reached last, because canvas order outranks the order in which the buttons
    // were made. The three squares share a corner at (100, 100) and end at 300, 500 and 700.
    MakeButton("first", *canvas, At({100, 100}, {600, 600}), &low);

    Tap({150, 150});  // all three: the highest sort order
    Tap({450, 450});  // the two of sort order 0: the later canvas
    Tap({650, 650});  // only the first canvas
    EXPECT_EQ(high, 1);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(low, 1);

    // A cover on the high canvas blocks everything below it.
    MakeImage("cover", highCanvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // The same point clicked the first canvas's button a moment ago, so the unchanged count is due
    // to the cover, which itself counts as a widget under the pointer.
    Tap({650, 650});
    EXPECT_EQ(low, 1);
    EXPECT_TRUE(ui.IsPointerOverWidget());
}

// The cover spans 50 to 350 and the button 100 to 300, so the tap at (200, 200) is inside both and
// the cover, as later sibling, gets the first say.
TEST_F(Topmost, WhatCoversAButtonDecidesWhetherItIsClicked) {
    struct Cover {
        const char* Name;
        bool Raycast;
        bool Enabled;
        bool Active;
        bool Blocks;
    };
    const std::vector<Cover> covers = {
        {"raycast target", true, true, true, true},
        {"not a raycast target", false, true, true, false},
        {"disabled", true, false, true, false},
        {"inactive", true, true, false, false},
    };
    int clicks = 0;
    MakeButton("button", *canvas, At({100, 100}, {200, 200}), &clicks);
    for (const Cover& c : covers) {
        SCOPED_TRACE(c.Name);
        clicks = 0;
        Image& cover = MakeImage(c.Name, *canvas, At({50, 50}, {300, 300}));
        cover.raycastTarget = c.Raycast;
        cover.enabled = c.Enabled;
        cover.gameObject().SetActive(c.Active);
        Tap({200, 200});
        EXPECT_EQ(clicks, c.Blocks ? 0 : 1);
        GameObject::Destroy(cover.gameObject());
        // A frame passes before the next cover is made. The blocking cover comes first in the
        // list, and if it were still there the following cases could not get their click.
        runtime.Frame(Dt);
    }
}

// A press on a button's label or icon is the button's press.
TEST_F(Topmost, APressBubblesUpToTheButton) {
    int clicks = 0;
    Button& button = MakeButton("button", *canvas, At({100, 100}, {300, 100}), &clicks);
    Text& label =
        MakeRect("label", button.gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).AddComponent<Text>();
    // Makes the label a possible hit, so that the walk from a text up to its button is tested as
    // well as that from an image.
    label.raycastTarget = true;
    Image& icon = MakeImage("icon", button.gameObject(), At({10, 10}, {40, 40}));

    EXPECT_EQ(ui.Raycast({20, 20}).Target, nullptr);
    const UiModule::Hit onIcon = ui.Raycast({120, 120});
    // The point (120, 120) is inside both the stretched label and the icon, which spans 110 to
    // 150; the icon is the later sibling and wins. The hit names the graphic and the button
    // separately.
    EXPECT_EQ(onIcon.Target, &icon);
    EXPECT_EQ(onIcon.TargetButton, &button);
    EXPECT_EQ(ui.Raycast({300, 150}).Target, &label);

    Tap({120, 120});
    Tap({300, 150});
    EXPECT_EQ(clicks, 2);

    // A disabled button passes the press on to the next button up.
    int outerClicks = 0;
    Button& outer = MakeButton("outer", *canvas, At({600, 600}, {300, 300}), &outerClicks);
    // Shares `clicks` with the first button, so the final count of two also shows that the
    // disabled inner button did not fire.
    Button& inner = MakeButton("inner", outer.gameObject(), At({0, 0}, {100, 100}), &clicks);
    inner.enabled = false;
    Tap({650, 650});
    EXPECT_EQ(outerClicks, 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Topmost, PointerOverWidgetFollowsThePointerNotTheGame) {
    MakeButton("button", *canvas, At({100, 100}, {200, 200}));
    Pointer(false, {150, 150});
    EXPECT_TRUE(ui.IsPointerOverWidget());
    Down({150, 150});
    EXPECT_TRUE(ui.IsPointerOverWidget());
    EXPECT_TRUE(runtime.input().PointerDown()) << "the raw pointer stays visible to the game";
    // Still held, but moved off: the answer depends on where the pointer is now, not on where the
    // press began.
    Pointer(true, {900, 900});
    EXPECT_FALSE(ui.IsPointerOverWidget());
}

// A button copied from a template keeps its authored fields but none of the
// original's listeners, and its picture is the copy's own image.
TEST_F(ButtonClick, ACopiedButtonStartsWithoutListeners) {
    // Built in the template scene, away from the canvas, so that only the copy can be tapped.
    GameObject& prefab = GameObject::Create("prefab", &runtime.Scenes().TemplateScene());
    prefab.AddComponent<RectTransform>().sizeDelta = {200, 100};
    Image& prefabImage = prefab.AddComponent<Image>();
    prefabImage.sprite = Sprite::Solid("mute", {1, 0, 0, 1});
    Button& prefabButton = prefab.AddComponent<Button>();
    prefabButton.targetGraphic = &prefabImage;
    // Set to false so that the copy has a value to carry over that a tap would notice.
    prefabButton.interactable = false;
    int prefabClicks = 0;
    prefabButton.onClick.AddListener([&] { ++prefabClicks; });

    GameObject& copy = GameObject::Instantiate(prefab, &canvas->transform());
    Button* button = copy.GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(button->onClick.ListenerCount(), 0u);
    // The graphic reference has to be redirected to the copy's image; one still pointing at the
    // prefab would tint the wrong picture.
    EXPECT_EQ(button->image(), copy.GetComponent<Image>());
    EXPECT_EQ(WidgetState::Of(copy).SpriteName, "mute");

    button->interactable = true;
    int copyClicks = 0;
    button->onClick.AddListener([&] { ++copyClicks; });
    // The copy was given no position of its own, and the middle of the 1080 x 1920 screen falls on
    // it.
    Tap({540, 960});
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(prefabClicks, 0);
}

TEST_F(ButtonClick, WidgetStateReportsWhatTheSnapshotShows) {
    a.image()->sprite = Sprite::Solid("pause", {1, 1, 1, 1});
    // One flag turned off makes Clickable false too, while the object remains active and still has
    // its button.
    a.interactable = false;
    WidgetState state = WidgetState::Of(a.gameObject());
    EXPECT_TRUE(state.Active);
    EXPECT_TRUE(state.HasButton);
    EXPECT_FALSE(state.Interactable);
    EXPECT_FALSE(state.Clickable);
    EXPECT_EQ(state.SpriteName, "pause");
    EXPECT_EQ(state.ScreenRect, (Rect{{100, 100}, {300, 200}}));

    Text& money = MakeRect("money", *canvas, At({0, 0}, {10, 10})).AddComponent<Text>();
    money.text = "500$";
    // Switches off the component and not the object, so Enabled and Active must differ in the
    // state read below.
    money.enabled = false;
    state = WidgetState::Of(money.gameObject());
    EXPECT_TRUE(state.HasText);
    EXPECT_EQ(state.TextValue, "500$");
    EXPECT_TRUE(state.Active);
    EXPECT_FALSE(state.Enabled);
}

// Keys press the button they are bound to, through its listeners, only while a
// tap could reach it and its picture shows.
class ButtonKeys : public ButtonClick {
protected:
    // Holds the keys for a single frame and then restores an empty sample, so a later frame does
    // not see them again. The pointer rests on empty screen, so a click can come only from the
    // key.
    void Key(std::uint32_t keys) {
        runtime.input().SetSample({false, Empty, keys});
        runtime.Frame(Dt);
        runtime.input().SetSample({false, Empty, 0});
    }
    // Each constant is a bit mask, so keys combine with | both in a sample and in a button's
    // shortcutKeys.
    static constexpr std::uint32_t Esc = KeyBit(Platform::Key::Escape);
    static constexpr std::uint32_t P = KeyBit(Platform::Key::P);
    static constexpr std::uint32_t M = KeyBit(Platform::Key::M);
};

TEST_F(ButtonKeys, AKeyPressesItsShowingButtonOnly) {
    a.shortcutKeys = Esc | P;
    b.shortcutKeys = M;
    struct Mode {
        const char* Name;
        std::function<void(bool spoiled)> Apply;
    };
    // The last mode is specific to keys: the button remains enabled and interactable, but its
    // picture is off.
    const std::vector<Mode> modes = {
        {"not interactable", [&](bool s) { a.interactable = !s; }},
        {"button disabled", [&](bool s) { a.enabled = !s; }},
        {"object inactive", [&](bool s) { a.gameObject().SetActive(!s); }},
        {"canvas inactive", [&](bool s) { canvas->SetActive(!s); }},
        {"picture switched off", [&](bool s) { a.image()->enabled = !s; }},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.Name);
        aClicks = bClicks = 0;
        mode.Apply(true);
        Key(P);
        Key(Esc);
        EXPECT_EQ(aClicks, 0) << "a hidden or unusable button takes no key";
        mode.Apply(false);
        Key(P);
        Key(Esc);
        // Two clicks, one for each of the two keys bound to a, which were pressed in separate
        // frames.
        EXPECT_EQ(aClicks, 2);
        EXPECT_EQ(bClicks, 0) << "each key to its own button";
    }
    aClicks = bClicks = 0;
    Key(Esc | P | M);
    EXPECT_EQ(aClicks, 1) << "two keys of one button in one frame: one press";
    EXPECT_EQ(bClicks, 1);
    // Runs a step without keys; the total stays at 2, so the presses are not repeated.
    Pointer(false, Empty);
    EXPECT_EQ(aClicks + bClicks, 2) << "a key presses in its own frame only";
    EXPECT_TRUE(EventLog::Instance().Contains("key", "a", 0));
}

TEST_F(ButtonKeys, TheTopmostBoundButtonTakesTheKey) {
    int topClicks = 0;
    GameObject& top = MakeCanvas("top", 5);
    // Same rectangle as a but on a canvas of sort order 5, so both are bound to the key and only
    // their stacking tells them apart.
    Button& over = MakeButton("over", top, At({100, 100}, {200, 100}), &topClicks);
    a.shortcutKeys = P;
    over.shortcutKeys = P;
    Key(P);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(aClicks, 0);
    over.gameObject().SetActive(false);
    Key(P);
    EXPECT_EQ(aClicks, 1) << "the next one down, once the top one is hidden";

    // A panel over the button: a tap could not reach it, and neither can its key.
    GameObject& panel = MakeCanvas("panel", 9);
    // Covers the full screen from sort order 9. The covered button is still active and bound, yet
    // the key must not get through.
    MakeImage("cover", panel, At({0, 0}, {1080, 1920}));
    Key(P);
    EXPECT_EQ(aClicks, 1) << "covered";
    panel.SetActive(false);
    Key(P);
    EXPECT_EQ(aClicks, 2);
}

}  // namespace
}  // namespace Platform::UiTesting
