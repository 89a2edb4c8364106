#pragma once
// A small scene built in code for the harness tests: a camera looking at a box
// that follows the pointer while held (like a dragged spare part), a goal point,
// an object that moves on its own, and a HUD canvas whose EmitterUc holds a
// button, a panel and a label. Dropping the box right of x = 2 makes the button
// interactable; pressing it shows the panel, writes the label, records an event
// and creates a DoneEvent marker in the scene's ecs world.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/harness/FieldReflection.h"
#include "app/harness/ScriptParser.h"
#include "app/harness/ScriptRunner.h"
#include "app/harness/Session.h"
#include "platform/ecs/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/random/Random.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "tests/app/harness/ListedReflection.h"

namespace HarnessTest {

using namespace Platform;

struct DoneEvent {};
struct CountComponent {
    int Value = 0;
};

// The scene's ecs world, as an operation's startup would own it.
class StartupUc final : public Cloneable<StartupUc, Behaviour> {
public:
    std::shared_ptr<Ecs::World> world;
    StartupUc() = default;
    StartupUc(const StartupUc& other) : Cloneable(other) {}
    void Awake() override {
        world = std::make_shared<Ecs::World>();
        world->Add<CountComponent>(world->NewEntity());  // data, not a marker
    }
    void OnDestroy() override { world.reset(); }
};

class EmitterUc final : public Cloneable<EmitterUc, Behaviour> {
public:
    Ref<Button> okButton;
    Ref<GameObject> panel;
    Ref<Text> label;
    Ref<Image> hiddenImage;  // a widget that is never shown

    void Start() override {
        Button* button = okButton.Get();
        if (!button) return;
        button->onClick.AddListener([this] {
            if (GameObject* shown = panel.Get()) shown->SetActive(true);
            if (Text* text = label.Get()) text->text = "pressed";
            EventLog::Instance().Record("test", "ok pressed");
            if (auto* startup = Runtime::Current().FindObjectOfType<StartupUc>())
                startup->world->Add<DoneEvent>(startup->world->NewEntity());
        });
        GameObject* free = GameObject::Find("FreeButton");
        if (Button* freeButton = free ? free->GetComponent<Button>() : nullptr)
            freeButton->onClick.AddListener([] {
                EventLog::Instance().Record("test", "free pressed");
                Runtime::Current().Scenes().LoadScene(1);
            });
    }
};

// Follows the pointer in the z = 0 plane while the pointer is held on it.
class DragUc final : public Cloneable<DragUc, Behaviour> {
public:
    void Update() override {
        Input& input = Input::Get();
        Camera* camera = Camera::Main();
        if (input.PointerDown()) {
            RaycastHit hit;
            const Ray ray = camera->ScreenPointToRay(input.PointerPosition());
            if (Physics::Raycast(ray, 100.0f, hit) && hit.transform == &transform()) {
                _dragging = true;
                EventLog::Instance().Record("test", "grab");
            }
        }
        if (_dragging && input.PointerHeld()) {
            const float depth = -camera->transform().Position().z;
            transform().SetPosition(camera->ScreenToWorldPoint({input.PointerPosition(), depth}));
        }
        if (_dragging && input.PointerUp()) {
            _dragging = false;
            EventLog::Instance().Record("test", "drop", transform().Position().x);
            if (transform().Position().x > 2.0f)
                if (auto* hud = Runtime::Current().FindObjectOfType<EmitterUc>())
                    if (Button* button = hud->okButton.Get()) button->interactable = true;
        }
    }

private:
    bool _dragging = false;
};

// Moves right at `speed`; counts the frames in which the held pointer is on it.
class MoverUc final : public Cloneable<MoverUc, Behaviour> {
public:
    float speed = 1.0f;  // world units per second; the moving one varies with the seed
    int heldOnMe = 0;
    int held = 0;
    void Awake() override {
        if (speed > 0.0f) speed = Random::Range(0.8f, 1.2f);
    }
    void Update() override {
        transform().Translate({speed * Time::DeltaTime(), 0.0f, 0.0f});
        Input& input = Input::Get();
        if (!input.PointerHeld() || input.PointerUp()) return;
        ++held;
        RaycastHit hit;
        if (Physics::Raycast(Camera::Main()->ScreenPointToRay(input.PointerPosition()), 100.0f, hit) &&
            hit.transform == &transform())
            ++heldOnMe;
    }
};

// Points of the scene, reached as @:PointsUc.goal.
class PointsUc final : public Cloneable<PointsUc, Behaviour> {
public:
    Ref<Transform> goal;
    Ref<GameObject> nothing;  // never set
};

// Records the pointer as game code sees it, one entry per frame.
struct PointerFrame {
    std::int64_t frame;
    bool down, held, up;
    glm::vec2 position;
};
class PointerLogUc final : public Cloneable<PointerLogUc, Behaviour> {
public:
    static inline std::vector<PointerFrame>* log = nullptr;
    void Update() override {
        Input& input = Input::Get();
        if (log)
            log->push_back({Runtime::Current().FrameCount(), input.PointerDown(), input.PointerHeld(),
                            input.PointerUp(), input.PointerPosition()});
    }
};

// Field access for the test types, standing in for the content registry.
class TestReflection final : public HarnessTest::ListedReflection {
public:
    std::string_view RegisteredName(const Component& component) const override {
        if (dynamic_cast<const EmitterUc*>(&component)) return "Test.Hud.EmitterUc";
        return {};
    }
    void References(const Component& component, std::vector<App::Harness::FieldReference>& out) const override {
        if (const auto* hud = dynamic_cast<const EmitterUc*>(&component)) {
            out.push_back({"okButton", hud->okButton.Get()});
            out.push_back({"panel", hud->panel.Get()});
            out.push_back({"label", hud->label.Get()});
            out.push_back({"hiddenImage", hud->hiddenImage.Get()});
        } else if (const auto* points = dynamic_cast<const PointsUc*>(&component)) {
            out.push_back({"goal", points->goal.Get()});
            out.push_back({"nothing", points->nothing.Get()});
        }
    }
};

inline GameObject& Widget(const char* name, Transform& parent, glm::vec2 position, glm::vec2 size) {
    GameObject& object = GameObject::Create(name);
    object.transform().SetParent(&parent, false);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

inline void BuildScene(Scene&) {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.0f, 0.0f, -10.0f});
    cameraObject.AddComponent<Camera>();

    GameObject& startup = GameObject::Create("Startup");
    startup.AddComponent<StartupUc>();
    startup.AddComponent<PointerLogUc>();

    GameObject& box = GameObject::Create("Box");
    box.AddComponent<BoxCollider>();
    box.AddComponent<DragUc>();

    GameObject& goal = GameObject::Create("Goal");
    goal.transform().SetPosition({3.0f, -1.0f, 0.0f});
    GameObject& points = GameObject::Create("Points");
    points.AddComponent<PointsUc>().goal = Ref<Transform>(goal.transform());

    GameObject& mover = GameObject::Create("Mover");
    mover.transform().SetPosition({-3.0f, 3.0f, 0.0f});
    mover.AddComponent<BoxCollider>();
    mover.AddComponent<MoverUc>();
    GameObject& second = GameObject::Create("Mover");  // a second one, parked far away
    second.transform().SetPosition({-3.0f, -6.0f, 0.0f});
    second.AddComponent<MoverUc>().speed = 0.0f;

    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    GameObject& ok = Widget("OkButton", canvas.transform(), {0.0f, -700.0f}, {400.0f, 150.0f});
    ok.AddComponent<Image>().sprite = Sprite::Solid("button-ok", glm::vec4(1.0f));
    auto& button = ok.AddComponent<Button>();
    button.interactable = false;
    GameObject& panel = Widget("Panel", canvas.transform(), {0.0f, 400.0f}, {600.0f, 300.0f});
    auto& label = panel.AddComponent<Text>();
    label.text = "waiting";
    panel.SetActive(false);
    GameObject& hidden = Widget("Hidden", canvas.transform(), {-300.0f, 0.0f}, {100.0f, 100.0f});
    auto& image = hidden.AddComponent<Image>();
    image.SetFillAmount(0.25f);
    hidden.SetActive(false);
    GameObject& free = Widget("FreeButton", canvas.transform(), {300.0f, 0.0f}, {100.0f, 100.0f});
    free.AddComponent<Image>();
    free.AddComponent<Button>();

    GameObject& hudObject = GameObject::Create("Hud");
    auto& hud = hudObject.AddComponent<EmitterUc>();
    hud.okButton = Ref<Button>(button);
    hud.panel = Ref<GameObject>(panel);
    hud.label = Ref<Text>(label);
    hud.hiddenImage = Ref<Image>(image);
}

// One runtime with the HUD and physics modules, the test scene as build index 0
// and an empty scene as index 1.
struct Game {
    Runtime runtime;
    std::uint64_t eventsFrom = 0;
    explicit Game(std::uint64_t seed = 1) {
        Random::Seed(seed);
        Prefs::SetInt("Money", 0);
        eventsFrom = EventLog::Instance().NextSequence();
        runtime.AddModule<UiModule>();
        runtime.AddModule<PhysicsWorld>();
        runtime.Scenes().SetBuildEntry(0, "Test", BuildScene);
        runtime.Scenes().SetBuildEntry(1, "Empty", [](Scene&) {});
        runtime.Scenes().LoadSceneNow(0);
    }
};

struct ScriptResult {
    int exitCode = -1;
    std::string message;
    std::vector<std::string> snapshots;  // one JSON line each
};

// The scene played through the pointer: drag the box over the goal, wait for the
// button to become usable, press it, hold on an object that moves.
inline const char* const PlayScript = "expect inactive panel\n"
                                      "expect no marker DoneEvent\n"
                                      "expect objects :MoverUc == 2\n"
                                      "expect objects :Test.Hud.EmitterUc == 1\n"  // the registered name works too
                                      "drag @Box @:PointsUc.goal 0.5\n"
                                      "until event drop within 1\n"
                                      "until interactable okButton within 1\n"
                                      "click okButton\n"
                                      "until active panel within 1\n"
                                      "expect marker DoneEvent\n"
                                      "expect marker HarnessTest::DoneEvent\n"
                                      "expect event ok pressed\n"
                                      "dump pressed\n"
                                      "hold @Mover 1\n";

// Parses `text` (which must parse) and runs it over a fresh test scene.
inline ScriptResult RunScript(const std::string& text, std::vector<std::string> tracks = {}, std::uint64_t seed = 1,
                              std::vector<PointerFrame>* pointerLog = nullptr, std::function<void(Runtime&)> after = {},
                              const App::Harness::FieldReflection* fields = nullptr) {
    ScriptResult result;
    App::Harness::Script script;
    std::string error;
    if (!App::Harness::ScriptParser::Parse(text, "test.zcs", script, error)) {
        ADD_FAILURE() << error;
        return result;
    }
    Game game(seed);
    TestReflection reflection;
    std::ostringstream out;
    App::Harness::SessionOptions options;
    options.tracks = std::move(tracks);
    options.reflection = fields ? fields : &reflection;
    options.eventsFrom = game.eventsFrom;
    options.out = &out;
    App::Harness::Session session(game.runtime, options);
    if (!session.Prepare(error)) {
        ADD_FAILURE() << error;
        return result;
    }
    PointerLogUc::log = pointerLog;
    const App::Harness::RunOutcome outcome = App::Harness::ScriptRunner(session, script).Run();
    PointerLogUc::log = nullptr;
    if (after) after(game.runtime);
    result.exitCode = outcome.exitCode;
    result.message = outcome.message;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) result.snapshots.push_back(line);
    return result;
}

}  // namespace HarnessTest
