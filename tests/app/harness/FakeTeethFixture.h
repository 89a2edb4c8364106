/*
 * Builds and plays a self-contained teeth operation so that a test can check how the auto player
 * gets through it. PlayOneDay stores the settings, registers the scenes and runs the player;
 * BuildTeethScene creates the objects and wires their references into EcsTeethStartup. That
 * component's Update then runs the operation frame by frame, with marker entities in its ecs world
 * telling it which stage it is in. Reflection gives the harness named access to the references it
 * needs. The settings are shared through one global, so they must be stored before the teeth scene
 * loads.
 */
#pragma once
// A small teeth operation built in code, for the built-in player's teeth
// strategy: the same things on the screen and the same rules in short.
//  - Taps whose ray hits the mouth ("teethCollider") bring a blow 0.3 s later
//    (logged as a heavy haptic pulse); it takes one point off the tooth nearest
//    the tapped spot. A tooth at 0 drops and is gone a second later.
//  - Once no more than TeethMayStay teeth are left: ToothlessEvent, the rest go,
//    and the tray with three spare sets slides in.
//  - A spare picked up follows the pointer's hit on a wall behind it; raised past
//    the socket + 0.2 it snaps into the mouth, and on release it glides to where it
//    belongs. While one sits in the mouth the choose button shows; pressing it
//    makes CompletedEvent, and the finish screen's next button loads the office.
// The types sit in namespaces ending in Teeth::... so that they carry the names
// the strategy looks for (EcsTeethStartup, TeethUc, Teeth.SceneComponents.ZombiePointsUc).

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/harness/AutoPlayer.h"
#include "app/harness/FieldReflection.h"
#include "app/harness/Session.h"
#include "platform/ecs/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "tests/app/harness/ListedReflection.h"

namespace FakeGame::Teeth {

using namespace Platform;

namespace Components {
// The entity carrying this is never removed, so its presence works as a lasting switch: Update
// runs the pulling half without it and the spare half with it.
struct ToothlessEvent {};
struct CompletedEvent {};
}  // namespace Components

namespace SceneComponents {
// A tooth to be knocked out; the spare sets are ToothUc.
class TeethUc final : public Cloneable<TeethUc, Behaviour> {
public:
    // Blows left before the tooth comes loose: 2 becomes 1 on the first and 0 on the second.
    int toothStrength = 2;
    // Negative while the tooth stands, otherwise the time at which it came loose.
    double looseSince = -1.0;
};
class ToothUc final : public Cloneable<ToothUc, Behaviour> {
public:
    // Where the spare glides when it isn't seated; without it the glide loop leaves the spare
    // where it is.
    Ref<Transform> trayPoint;
};
// Exposes the socket through Reflection. Update reads its own socket reference instead, and
// BuildTeethScene points both at the same transform.
class ZombiePointsUc final : public Cloneable<ZombiePointsUc, Behaviour> {
public:
    Ref<Transform> teethPoint;
};
class EmitterUc final : public Cloneable<EmitterUc, Behaviour> {
public:
    Ref<Button> chooseThisButton;
    Ref<Button> nextButton;
};
}  // namespace SceneComponents

struct Settings {
    // Only names the object that gets built. The tap test compares with a fixed name, so any other
    // value here gives a mouth that ignores taps.
    const char* mouthName = "teethCollider";  // what the scene names its mouth collider
    float snapAbove = 0.2f;                   // how far past the socket a spare must be raised
};
// Read while the scene is built and again during drags. PlayOneDay overwrites it on each call, so
// one run's values don't leak into the next.
inline Settings settings;

class EcsTeethStartup final : public Cloneable<EcsTeethStartup, Behaviour> {
public:
    static constexpr int TeethMayStay = 2;
    static constexpr float WallZ = 5.0f;  // the surface behind the spares that drags are measured on

    std::shared_ptr<Ecs::World> world;
    Ref<SceneComponents::EmitterUc> hud;
    Ref<GameObject> chooseThis;  // the objects of the HUD's two buttons
    Ref<GameObject> continueButton;
    Ref<Transform> socket;

    EcsTeethStartup() = default;
    // Copies the base only. A clone starts with default members, so it neither shares the world
    // nor carries the scene references.
    EcsTeethStartup(const EcsTeethStartup& other) : Cloneable(other) {}

    void Start() override {
        world = std::make_shared<Ecs::World>();
        SceneComponents::EmitterUc* emitter = hud.Get();
        if (!emitter) return;
        if (Button* choose = emitter->chooseThisButton.Get())
            choose->onClick.AddListener([this] {
                // A press counts only while a spare is seated.
                if (!_inMouth.Get()) return;
                world->Add<Components::CompletedEvent>(world->NewEntity());
                EventLog::Instance().Record("test", "teeth chosen");
                // Update stops setting this button's state once CompletedEvent exists, so hiding
                // it here lasts.
                if (GameObject* button = chooseThis.Get()) button->SetActive(false);
                _completedAt = Time::Now();
            });
        if (Button* next = emitter->nextButton.Get())
            next->onClick.AddListener([] { Runtime::Current().Scenes().LoadScene(4); });
    }
    void OnDestroy() override { world.reset(); }

    void Update() override {
        const double now = Time::Now();
        Input& input = Input::Get();
        Camera* camera = Camera::Main();
        SceneComponents::EmitterUc* emitter = hud.Get();
        Transform* mouthPoint = socket.Get();
        GameObject* chooseObject = chooseThis.Get();
        GameObject* nextObject = continueButton.Get();
        if (!camera || !emitter || !mouthPoint || !chooseObject || !nextObject) return;
        const bool toothless = !world->Filter<Components::ToothlessEvent>().IsEmpty();
        const bool completed = !world->Filter<Components::CompletedEvent>().IsEmpty();
        std::vector<SceneComponents::TeethUc*> teeth;
        Runtime::Current().FindObjectsOfType(teeth);

        if (!toothless) {
            RaycastHit hit;
            // Only the mouth collider of this name takes taps, whatever the scene calls its mouth.
            if (input.PointerDown() &&
                Physics::Raycast(camera->ScreenPointToRay(input.PointerPosition()), 100.0f, hit) && hit.collider &&
                hit.collider->HasGameObject() && hit.collider->gameObject().name() == "teethCollider") {
                // One blow can be pending at a time: a further tap within the 0.3 s replaces both
                // its time and its spot.
                _strikeAt = now + 0.3;
                _strikePoint = hit.point;
            }
            if (_strikeAt >= 0.0 && now >= _strikeAt) {
                _strikeAt = -1.0;
                // Recorded for each blow that lands, even when no tooth is close enough to lose a
                // point.
                EventLog::Instance().Record("haptic", "heavy", 1.0);
                SceneComponents::TeethUc* nearest = nullptr;
                // Reach of a blow in x and y. A tap at (1.5, -0.75), a corner of the mouth, is
                // about 0.87 from the closest tooth at (0.75, -0.3) and so hurts none.
                float best = 0.6f;
                for (auto* tooth : teeth) {
                    // Depth is dropped because the hit point lies on the collider's surface, not
                    // at the teeth's z.
                    const glm::vec3 d = tooth->transform().Position() - _strikePoint;
                    const float distance = glm::length(glm::vec2(d.x, d.y));
                    // Loose teeth can't be struck again, and on a tie the tooth found first wins.
                    if (tooth->looseSince < 0.0 && distance < best) {
                        best = distance;
                        nearest = tooth;
                    }
                }
                if (nearest && --nearest->toothStrength == 0) nearest->looseSince = now;
            }
            int left = 0;
            for (auto* tooth : teeth) {
                if (tooth->looseSince < 0.0) {
                    ++left;
                    continue;
                }
                tooth->transform().Translate({0.0f, -2.0f * Time::DeltaTime(), 0.0f});
                if (now - tooth->looseSince > 1.0) GameObject::Destroy(tooth->gameObject());
            }
            // The list was gathered at the top of Update and still includes falling teeth. With
            // six teeth, four must have dropped and been removed, unless all that remain are loose
            // at once.
            if (static_cast<int>(teeth.size()) <= TeethMayStay || left == 0) {
                world->Add<Components::ToothlessEvent>(world->NewEntity());
                for (auto* tooth : teeth) GameObject::Destroy(tooth->gameObject());
                _trayFrom = now;
            }
            return;
        }

        std::vector<SceneComponents::ToothUc*> spares;
        Runtime::Current().FindObjectsOfType(spares);
        // The tray slides in over a second.
        const float slide = static_cast<float>(std::min(1.0, (now - _trayFrom) / 1.0));
        if (!completed && input.PointerDown()) {
            RaycastHit hit;
            // The outer spares lie about 9.7 from the camera, just within this reach of 10.
            if (Physics::Raycast(camera->ScreenPointToRay(input.PointerPosition()), 10.0f, hit))
                for (auto* spare : spares)
                    if (hit.transform == &spare->transform()) {
                        _dragged = Ref<SceneComponents::ToothUc>(spare);
                        // The drag is measured from these two anchors, so the spare doesn't jump
                        // to the pointer when it is picked up.
                        _startMove = spare->transform().Position();
                        _startHit = OnWall(input.PointerPosition());
                    }
        }
        SceneComponents::ToothUc* dragged = _dragged.Get();
        if (dragged && input.PointerHeld() && !input.PointerUp()) {
            const glm::vec3 p = OnWall(input.PointerPosition());
            const glm::vec3 moved = _startMove + glm::vec3(p.x - _startHit.x, p.y - _startHit.y, 0.0f);
            // With the socket at y 0.2 and the default margin, the spare snaps once the drag would
            // take it to 0.4.
            if (moved.y >= mouthPoint->Position().y + settings.snapAbove) {
                // Seats the spare while it is still held, displacing any other one, which then
                // glides back to the tray. The position isn't set here; the glide loop below does
                // that.
                _inMouth = _dragged;
            } else {
                // Pulling the seated spare back down frees the socket; dragging a different one
                // leaves the seated one alone.
                if (_inMouth == _dragged) _inMouth = nullptr;
                dragged->transform().SetPosition(moved);
            }
        }
        // Cleared before the glide loop, so a released spare starts moving home in this same
        // frame.
        if (dragged && input.PointerUp()) _dragged = nullptr;
        for (auto* spare : spares) {
            // A held spare follows the pointer, not the glide, unless it has snapped into the
            // mouth.
            if (spare == _dragged.Get() && _inMouth.Get() != spare) continue;
            const Transform* trayPoint = spare->trayPoint.Get();
            if (!trayPoint) continue;
            const glm::vec3 home = spare == _inMouth.Get()
                                       ? mouthPoint->Position()
                                       : trayPoint->Position() + glm::vec3(8.0f * (1.0f - slide), 0, 0);
            const glm::vec3 at = spare->transform().Position();
            // Covers a share of the remaining distance each frame: 20% at a 0.02 s step. The cap
            // at 1 prevents overshoot when a frame takes longer than 0.1 s.
            spare->transform().SetPosition(at + (home - at) * std::min(1.0f, 10.0f * Time::DeltaTime()));
        }
        const SceneComponents::ToothUc* seated = _inMouth.Get();
        // The glide only approaches its target, hence the tolerance. From 1 unit away at 0.02 s
        // steps it takes 21 frames to get within 0.01.
        const bool atSocket = seated && glm::length(seated->transform().Position() - mouthPoint->Position()) < 0.01f;
        if (!completed) chooseObject->SetActive(atSocket && !_dragged.Get());
        if (completed && now - _completedAt > 0.5) nextObject->SetActive(true);
    }

private:
    // Extends the pointer's ray to z = WallZ; from a camera at z = -10 that is 15 units of depth.
    // It needs a main camera, which Update has checked, and a ray that isn't parallel to the wall.
    static glm::vec3 OnWall(glm::vec2 screen) {
        const Ray ray = Camera::Main()->ScreenPointToRay(screen);
        return ray.GetPoint((WallZ - ray.Origin.z) / ray.Direction.z);
    }

    // Negative means no blow is pending.
    double _strikeAt = -1.0;
    glm::vec3 _strikePoint{0.0f};
    double _trayFrom = 0.0;
    Ref<SceneComponents::ToothUc> _dragged;
    // May be the same spare as _dragged while the pointer is still down.
    Ref<SceneComponents::ToothUc> _inMouth;
    glm::vec3 _startMove{0.0f};
    glm::vec3 _startHit{0.0f};
    // Meaningful only once CompletedEvent exists.
    double _completedAt = 0.0;
};

class Reflection final : public HarnessTest::ListedReflection {
public:
    std::string_view RegisteredName(const Component&) const override { return {}; }
    // The names are plain strings, so they must be kept in step with the members by hand. Other
    // component types add nothing to the list.
    void References(const Component& component, std::vector<App::Harness::FieldReference>& out) const override {
        if (const auto* hud = dynamic_cast<const SceneComponents::EmitterUc*>(&component)) {
            out.push_back({"chooseThisButton", hud->chooseThisButton.Get()});
            out.push_back({"nextButton", hud->nextButton.Get()});
        } else if (const auto* points = dynamic_cast<const SceneComponents::ZombiePointsUc*>(&component)) {
            out.push_back({"teethPoint", points->teethPoint.Get()});
        }
    }
};

inline Button& HudButton(const char* name, Transform& canvas, glm::vec2 position) {
    GameObject& object = GameObject::Create(name);
    object.transform().SetParent(&canvas, false);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchoredPosition = position;
    rect.sizeDelta = {300.0f, 120.0f};
    object.AddComponent<Image>();
    Button& button = object.AddComponent<Button>();
    // Starts hidden; Update shows each button when its stage is reached.
    object.SetActive(false);
    return button;
}

inline void BuildTeethScene(Scene&) {
    GameObject& camera = GameObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0.0f, 0.0f, -10.0f});
    camera.AddComponent<Camera>();

    GameObject& mouth = GameObject::Create(settings.mouthName);
    // Spans x from -1.5 to 1.5 and y from -0.75 to 0.75, covering all the tooth positions. The
    // teeth have no colliders of their own, so taps on them reach the mouth.
    mouth.AddComponent<BoxCollider>().SetSize({3.0f, 1.5f, 1.0f});
    for (int i = 0; i < 6; ++i) {
        GameObject& tooth = GameObject::Create("Tooth");
        // Places the teeth from x = -1.25 to 1.25, alternating between y = -0.3 and 0.3.
        tooth.transform().SetPosition({-1.25f + 0.5f * static_cast<float>(i), i % 2 ? 0.3f : -0.3f, 0.0f});
        tooth.AddComponent<SceneComponents::TeethUc>();
    }
    GameObject& socket = GameObject::Create("TeethPoint");
    socket.transform().SetPosition({0.0f, 0.2f, -1.0f});
    GameObject& patient = GameObject::Create("Zombie");
    patient.AddComponent<SceneComponents::ZombiePointsUc>().teethPoint = Ref<Transform>(socket.transform());

    for (int i = 0; i < 3; ++i) {
        GameObject& point = GameObject::Create("TrayPoint");
        point.transform().SetPosition({-2.0f + 2.0f * static_cast<float>(i), -3.0f, -1.0f});
        GameObject& spare = GameObject::Create("Spare");
        // The same offset of 8 that Update uses at the start of the slide, so the spares don't
        // jump when the tray comes in.
        spare.transform().SetPosition(point.transform().Position() + glm::vec3(8.0f, 0.0f, 0.0f));
        spare.AddComponent<BoxCollider>().SetSize({1.0f, 0.6f, 0.4f});
        spare.AddComponent<SceneComponents::ToothUc>().trayPoint = Ref<Transform>(point.transform());
    }

    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    GameObject& hudObject = GameObject::Create("Hud");
    auto& hud = hudObject.AddComponent<SceneComponents::EmitterUc>();
    Button& choose = HudButton("ChooseThis", canvas.transform(), {0.0f, -800.0f});
    Button& next = HudButton("Next", canvas.transform(), {0.0f, 0.0f});
    hud.chooseThisButton = Ref<Button>(choose);
    hud.nextButton = Ref<Button>(next);

    GameObject& startup = GameObject::Create("Startup");
    auto& pipeline = startup.AddComponent<EcsTeethStartup>();
    // Must be set before Start runs, as Start adds no button listeners without it.
    pipeline.hud = Ref<SceneComponents::EmitterUc>(hud);
    pipeline.socket = Ref<Transform>(socket.transform());
    pipeline.chooseThis = Ref<GameObject>(choose.gameObject());
    pipeline.continueButton = Ref<GameObject>(next.gameObject());
}

class BootUc final : public Cloneable<BootUc, Behaviour> {
public:
    void Update() override {
        if (Time::Now() > 0.2) Runtime::Current().Scenes().LoadScene(1);
    }
};

struct Result {
    // Stays -1 until the player's run has returned.
    int exitCode = -1;
    App::Harness::Json summary;
    App::Harness::Json end;  // the end snapshot
};

// Boot (0) -> the teeth scene (1) -> an office that is not built (4), played for one day.
inline Result PlayOneDay(Settings given = {}) {
    settings = given;
    Runtime runtime;
    runtime.AddModule<UiModule>();
    runtime.AddModule<PhysicsWorld>();
    runtime.Scenes().SetBuildEntry(0, "Boot", [](Scene&) { GameObject::Create("Boot").AddComponent<BootUc>(); });
    runtime.Scenes().SetBuildEntry(1, "Teeth", BuildTeethScene);
    runtime.Scenes().SetBuildEntry(4, "Office", [](Scene&) {});
    // Taken before the first scene loads, so this run's events count and those already in the
    // shared log do not.
    const std::uint64_t eventsFrom = EventLog::Instance().NextSequence();
    runtime.Scenes().LoadSceneNow(0);

    // The session is given pointers to this and to the stream, so both are declared before it and
    // outlive it.
    Reflection reflection;
    std::ostringstream out;
    App::Harness::SessionOptions options;
    options.reflection = &reflection;
    options.eventsFrom = eventsFrom;
    options.out = &out;
    App::Harness::Session session(runtime, options);
    std::string why;
    session.Prepare(why);
    App::Harness::AutoPlayer player(session, App::Harness::AutoplayOptions{});
    player.AddBuiltInStrategies();
    Result result;
    result.exitCode = player.Run(result.summary);
    session.Snapshots().Dump("end");
    result.end = App::Harness::Json::parse(out.str());
    return result;
}

}  // namespace FakeGame::Teeth
