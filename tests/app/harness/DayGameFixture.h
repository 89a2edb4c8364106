/*
 * Builds a five-scene game in code and lets the built-in player loose on it. Play constructs a
 * Game, which resets the shared state, registers the scenes and loads the boot scene; the player
 * then presses buttons whose listeners change the balance and load the next scene. Progress lives
 * in the static members of Flow and the balance in Prefs, both outside the scenes, so they carry
 * over from one scene to the next. For the same reason two games must not run at once.
 */
#pragma once
// A tiny stand-in for the game's day cycle, for the built-in player's tests: a
// boot scene that moves on by itself, three operation scenes that are empty
// placeholders with only a finish screen's next button, and an office whose
// upgrade buttons cost 100 and are usable while the price is below the
// balance. A day pays 300 when its third operation ends; the scene that opens
// the day moves on by one each day, as in the game.

#include <memory>
#include <sstream>
#include <string>

#include "app/harness/AutoPlayer.h"
#include "app/harness/FieldReflection.h"
#include "app/harness/Session.h"
#include "platform/log/Log.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace DayGame {

using namespace Platform;

// Three operations make a day, starting at opening and wrapping after 3. Day 1 plays 1, 2, 3, day
// 2 plays 2, 3, 1 and day 3 plays 3, 1, 2, after which opening is 1 again.
struct Flow {
    static inline int opening = 1;  // operation scene that opens the day
    static inline int done = 0;     // operations finished today
    static inline int next = 1;
    // Static members survive a finished game, so each new Game has to call this before its first
    // scene.
    static void Reset() {
        opening = next = 1;
        done = 0;
    }
    static void OperationFinished() {
        // Gives 1 -> 2, 2 -> 3, 3 -> 1, so it never lands on the boot scene 0 or the office 4.
        next = next % 3 + 1;
        if (++done == 3) {
            done = 0;
            opening = opening % 3 + 1;
            // Keeps next in step with the scene that the office's leave button loads. After day 1
            // it would otherwise be 1 while scene 2 opens, and finishing scene 2 would load scene
            // 2 again.
            next = opening;
            // Paid before the office loads, because the office sets its buy button from the
            // balance as it starts.
            Prefs::SetInt("Money", Prefs::GetInt("Money") + 300);
            Runtime::Current().Scenes().LoadScene(4);
            // Without this return the next operation would be requested on top of the office.
            return;
        }
        Runtime::Current().Scenes().LoadScene(next);
    }
};

class BootUc final : public Cloneable<BootUc, Behaviour> {
public:
    void Update() override {
        // Scene 1 is fixed here and has to match the opening that Reset sets.
        if (Time::Now() - _started > 0.2) Runtime::Current().Scenes().LoadScene(1);
    }
    void Start() override { _started = Time::Now(); }

private:
    double _started = 0.0;
};

// The operation HUD: a next button that shows after a second.
class EmitterUc final : public Cloneable<EmitterUc, Behaviour> {
public:
    Ref<Button> nextButton;
    Ref<Button> furnitureButton;  // office only: reached as "furnitureUpgrade.button"
    Ref<Button> nextDayButton;    // office only
    // One class serves both the operations and the office, so each reference may be empty and only
    // the buttons that are there get a listener.
    void Start() override {
        _shown = Time::Now();
        if (Button* next = nextButton.Get()) next->onClick.AddListener([] { Flow::OperationFinished(); });
        if (Button* buy = furnitureButton.Get())
            buy->onClick.AddListener([this] {
                // The balance is not checked here; the button's interactable flag, kept by
                // Refresh, is what holds back a purchase that is too dear.
                Prefs::SetInt("Money", Prefs::GetInt("Money") - 100);
                Prefs::SetInt("FurnitureIndex", Prefs::GetInt("FurnitureIndex") + 1);
                // The flag must follow the new balance at once: buying at 200 leaves 100, and 100
                // < 100 turns the button off.
                Refresh();
            });
        if (Button* leave = nextDayButton.Get())
            leave->onClick.AddListener([] { Runtime::Current().Scenes().LoadScene(Flow::opening); });
        Refresh();
    }
    void Update() override {
        // The button is created inactive, so the player has nothing to press during the first
        // second of an operation.
        if (Button* next = nextButton.Get())
            if (Time::Now() - _shown > 1.0) next->gameObject().SetActive(true);
    }
    void Refresh() {
        if (Button* buy = furnitureButton.Get()) buy->interactable = 100 < Prefs::GetInt("Money");
    }

private:
    double _shown = 0.0;
};

// The office's entry behaviour, recognised by the player by its name.
class EcsOfficeStartup final : public Cloneable<EcsOfficeStartup, Behaviour> {};

class Reflection final : public App::Harness::FieldReflection {
public:
    // No type has a registered name here, so the office behaviour has to be recognised without
    // one.
    std::string_view RegisteredName(const Component&) const override { return {}; }
    bool HasReference(const Component& component, std::string_view path) const override {
        return Find(component, path, nullptr);
    }
    Object* Reference(const Component& component, std::string_view path) const override {
        Object* target = nullptr;
        // Null means either an unknown path or an empty reference; HasReference is true for the
        // second.
        return Find(component, path, &target) ? target : nullptr;
    }
    // Appends to out without clearing it. An EmitterUc lists its three paths even when they are
    // empty, and other components add nothing. The furniture path is made up to look like a field
    // inside a struct, though the member is a plain reference.
    void References(const Component& component, std::vector<App::Harness::FieldReference>& out) const override {
        if (const auto* hud = dynamic_cast<const EmitterUc*>(&component)) {
            out.push_back({"nextButton", hud->nextButton.Get()});
            out.push_back({"furnitureUpgrade.button", hud->furnitureButton.Get()});
            out.push_back({"nextDayButton", hud->nextDayButton.Get()});
        }
    }

private:
    // A null target asks only whether the path exists.
    bool Find(const Component& component, std::string_view path, Object** target) const {
        std::vector<App::Harness::FieldReference> fields;
        References(component, fields);
        for (const auto& field : fields) {
            if (field.path != path) continue;
            if (target) *target = field.target;
            return true;
        }
        return false;
    }
};

inline Button& AddButton(const char* name, Transform& canvas, glm::vec2 position, bool active) {
    GameObject& object = GameObject::Create(name);
    object.transform().SetParent(&canvas, false);
    object.AddComponent<RectTransform>().anchoredPosition = position;
    object.AddComponent<Image>();
    Button& button = object.AddComponent<Button>();
    object.SetActive(active);
    return button;
}

inline Transform& AddCanvas() {
    GameObject& camera = GameObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    return canvas.transform();
}

struct Options {
    bool officeBuilt = true;
    // 0 matches none of the operation scenes 1 to 3, so by default each has its button.
    int sceneWithoutButton = 0;  // an operation scene that offers no way on
};

struct Game {
    Runtime runtime;
    std::uint64_t eventsFrom = 0;
    explicit Game(Options options = {}) {
        Flow::Reset();
        Prefs::SetInt("Money", 0);
        Prefs::SetInt("FurnitureIndex", 0);
        // Taken before any scene loads, so the session starts from this game's events and not
        // those of an earlier game in the process.
        eventsFrom = EventLog::Instance().NextSequence();
        runtime.AddModule<UiModule>();
        runtime.Scenes().SetBuildEntry(0, "Boot", [](Scene&) { GameObject::Create("Boot").AddComponent<BootUc>(); });
        for (int index = 1; index <= 3; ++index) {
            // Captured by value, because the scene builder runs again at later loads, long after
            // this loop variable is gone.
            const bool withButton = index != options.sceneWithoutButton;
            runtime.Scenes().SetBuildEntry(index, "Op" + std::to_string(index), [withButton](Scene&) {
                Transform& canvas = AddCanvas();
                auto& hud = GameObject::Create("Hud").AddComponent<EmitterUc>();
                if (withButton) hud.nextButton = Ref<Button>(AddButton("Next", canvas, {0, -600}, false));
            });
        }
        const bool officeBuilt = options.officeBuilt;
        runtime.Scenes().SetBuildEntry(4, "Office", [officeBuilt](Scene&) {
            Transform& canvas = AddCanvas();
            GameObject& office = GameObject::Create("Office");
            // Leaves a canvas and a bare Office object: the scene can be reached but offers no way
            // out.
            if (!officeBuilt) return;
            office.AddComponent<EcsOfficeStartup>();
            auto& hud = office.AddComponent<EmitterUc>();
            hud.furnitureButton = Ref<Button>(AddButton("Furniture", canvas, {-200, 0}, true));
            hud.nextDayButton = Ref<Button>(AddButton("NextDay", canvas, {0, -600}, true));
        });
        // Comes last, since the scenes and the UI module must be in place before play begins.
        runtime.Scenes().LoadSceneNow(0);
    }
};

struct PlayResult {
    int exitCode = -1;
    App::Harness::Json summary;
    std::string snapshot;
};

// A frame limit of 0 lets the run go on until the player ends it.
inline PlayResult Play(int days, Options gameOptions = {}, bool buy = true, std::int64_t frameLimit = 0,
                       bool endSnapshot = true) {
    // Declared first and so destroyed last: the session and the player work on its runtime until
    // they are gone.
    Game game(gameOptions);
    Reflection reflection;
    std::ostringstream out;
    App::Harness::SessionOptions options;
    options.reflection = &reflection;
    options.eventsFrom = game.eventsFrom;
    options.frameLimit = frameLimit;
    options.out = &out;
    App::Harness::Session session(game.runtime, options);
    std::string why;
    session.Prepare(why);
    App::Harness::AutoplayOptions play;
    play.days = days;
    play.buy = buy;
    App::Harness::AutoPlayer player(session, play);
    player.AddBuiltInStrategies();
    PlayResult result;
    result.exitCode = player.Run(result.summary);
    // Has to come before out is copied below, or the end snapshot would be missing from the
    // result.
    if (endSnapshot) session.Snapshots().Dump("end");
    result.snapshot = out.str();
    return result;
}

}  // namespace DayGame
