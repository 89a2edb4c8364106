/*
 * Builds a complete limb scene from templates and lets tests jump to a chosen phase of it.
 * StartScene stores the options, builds the templates, registers BuildScene as the content of
 * scene 1, boots and runs the first frames. From then on the accessors reach the entity world and
 * pipeline through the startup pointer, while the phase helpers combine pointer input, marker
 * components and elapsed time. StartScene has to come first, because the scene pointers are null
 * until BuildScene has run.
 */
#pragma once
// A limb scene built in code: a small patient with its anchors and face, the old
// hand on a real spring (hand part, wrist body, fixed joint to the body bone), a
// tray with three spawn points and three spare hands, screw and screwdriver, the
// HUD with the attach button and the screw bar, the sound manager and the entry
// behaviour, all loaded as scene 1 after the boot, as in the game.
//
// Layout (world units): camera at (0, 3, -4) looking down at 30 degrees toward +Z;
// a horizontal board under everything at y = 0 that the pointer's rays hit; the
// patient at the origin. The old hand's mount (startHandPoint) and the arm socket
// (handPoint) are at (0, 0.5, 0); the tray slides from (0, 0.5, -6) to
// (0, 0.5, -1.5), its points 0.6 apart along x; screw and screwdriver work at
// (0, 1, 0.5) with their forward axis up.

#include <memory>
#include <string>
#include <vector>

#include "limb/Components/CompletedEvent.h"
#include "limb/Components/DetachedEvent.h"
#include "limb/Components/HandComponent.h"
#include "limb/Components/HandSelectedEvent.h"
#include "limb/Components/ScrewComponent.h"
#include "limb/Components/ScrewdriverComponent.h"
#include "limb/Components/ZombieComponent.h"
#include "limb/Data/LimbData.h"
#include "limb/EcsLimbStartup.h"
#include "limb/SceneComponents/EmitterUc.h"
#include "limb/SceneComponents/ScrewUc.h"
#include "limb/SceneComponents/ScrewdriverUc.h"
#include "limb/SceneComponents/SoundManager.h"
#include "limb/SceneComponents/SpringHandUc.h"
#include "limb/SceneComponents/ZombiePointsUc.h"
#include "operation/components/Markers.h"
#include "operation/tray/TrayPointsUc.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "shell/Data/ZombieData.h"
#include "shell/SceneComponents/HandIndexUc.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/operation/OperationFixture.h"

namespace LimbTest {

using namespace OperationTest;
using Limb::Components::CompletedEvent;
using Limb::Components::DetachedEvent;
using Limb::Components::HandComponent;
using Limb::Components::HandSelectedEvent;
using Limb::Components::ScrewComponent;
using Limb::Components::ScrewdriverComponent;
using Limb::Components::ZombieComponent;

// Kept at namespace scope because GCC and Clang reject a nested struct with default member
// initialisers as an "= {}" default argument inside its enclosing class. It stays an aggregate, so
// tests can name just the fields they change, as in {.breathSeconds = 30.0f}.
struct LimbSceneOptions {
    bool tutorial = false;
    bool kinematicHand = false;  // the old hand stays where a test puts it
    float breathSeconds = 0.5f;
};

class LimbSceneFixture : public OperationFixture {
protected:
    using Options = LimbSceneOptions;

    static constexpr glm::vec3 CameraPosition{0.0f, 3.0f, -4.0f};
    static constexpr glm::vec3 CameraRotation{30.0f, 0.0f, 0.0f};
    // Serves as both the old hand's mount and the new hand's socket, and HoldStretched measures
    // from it. Moving it also changes where the drag in AttachHand passes the socket.
    static constexpr glm::vec3 MountPoint{0.0f, 0.5f, 0.0f};
    static constexpr glm::vec3 ToolPoint{0.0f, 1.0f, 0.5f};
    static constexpr float SpinDistance = 0.2f;
    static constexpr int RotationSpeed = 90;

    // The order is fixed: BuildTemplates reads options.kinematicHand, BuildScene later reads
    // options.breathSeconds, and the roster and scene content must be in place before Boot.
    void StartScene(Options chosen = {}) {
        options = chosen;
        BuildTemplates();
        SceneComponents::ZombieManager::Instance().tutorial = options.tutorial;
        // The lambda captures this and runs only when scene 1 loads, so it sees the members as
        // they are at that moment.
        sceneContent[1] = [this](Platform::Scene&) { BuildScene(); };
        Boot();
        Frames();  // the startup's Start builds the pipeline; the systems run once
    }

    // --- the world -------------------------------------------------------
    Limb::EcsLimbStartup& Startup() { return Must(startup); }
    Platform::Ecs::World& World() { return Must(Startup().world()); }
    template <class C>
    std::size_t Count() {
        return World().Filter<C>().Count();
    }
    // Returns a reference to the first match in filter order, which identifies an entity reliably
    // only when there is one of that kind. With no match it throws, so the test stops instead of
    // going on with a null.
    template <class C>
    C& First() {
        for (auto [entity, component] : World().Filter<C>()) return component;
        throw std::logic_error("no such component in the world");
    }
    // The order is that of the world's filter, not necessarily left to right on the tray.
    // AttachHand uses the same order for its index.
    std::vector<HandComponent*> Hands() {
        std::vector<HandComponent*> hands;
        for (auto [entity, hand] : World().Filter<HandComponent>()) hands.push_back(&hand);
        return hands;
    }
    template <class S>
    S& System() {
        // Finds a system by its dynamic type, so a test can reach the very instance that the
        // pipeline runs. The first match wins and a missing system throws.
        for (Platform::Ecs::System* system : Startup().Pipeline())
            if (auto* typed = dynamic_cast<S*>(system)) return *typed;
        throw std::logic_error("no such system in the pipeline");
    }
    // Adds a marker component straight to the world, as if the phase it announces had just been
    // reached. The phase helpers use it to skip the play that would normally lead there.
    template <class Marker>
    void Mark() {
        Operation::AddMarker<Marker>(World());
    }
    Limb::SceneComponents::ZombiePointsUc& Points() { return Must(First<ZombieComponent>().ZombiePointsUc); }
    // Searches the running scene because the fixture stores just the template, not the hand made
    // from it.
    Limb::SceneComponents::SpringHandUc& OldHand() {
        return Must(runtime->FindObjectOfType<Limb::SceneComponents::SpringHandUc>());
    }

    // Drops the depth from the projected point, leaving pixel coordinates that Pointer accepts.
    // The result depends on the camera's pose at the time of the call.
    glm::vec2 Screen(glm::vec3 point) const { return glm::vec2(Must(camera).WorldToScreenPoint(point)); }
    // The screen point whose ray meets the board at (x, 0, z).
    glm::vec2 OnBoard(float x, float z) const { return Screen({x, BoardTop, z}); }
    // A screen point whose ray meets nothing (straight up into the sky).
    glm::vec2 Sky() const { return Screen(CameraPosition + glm::vec3(0.0f, 40.0f, 30.0f)); }

    // --- the old hand ----------------------------------------------------
    // Press on the old hand where it hangs.
    void GrabOldHand(float frameTime = FrameTime) {
        // Aims at where the hand is now, not at the mount, since the spring may have moved it. The
        // pointer stays down after the frame, so a caller can go on to drag with another
        // Pointer(true, ...).
        Pointer(true, Screen(OldHand().transform().Position()));
        Frames(1, frameTime);
    }
    // A kinematic old hand put `stretch` from its mount along +x, the pointer held over the board.
    void HoldStretched(float stretch, glm::vec2 pointer, float frameTime = FrameTime) {
        // Meant for scenes started with kinematicHand, as otherwise the spring would pull the hand
        // away from here. A stretch of 0.4 puts it at (0.4, 0.5, 0).
        OldHand().transform().SetPosition(MountPoint + glm::vec3(stretch, 0.0f, 0.0f));
        Pointer(true, pointer);
        Frames(1, frameTime);
    }

    // --- after the old hand -----------------------------------------------
    // The old hand gone (as after its tear and slide), the tray slid in and still.
    void OpenChoosingPhase() {
        // SpringHandUc sits on a child, so the root is reached through mainTransform; destroying
        // just the component's own object would leave the wrist behind.
        GameObject::Destroy(Must(OldHand().mainTransform).gameObject());
        Mark<DetachedEvent>();
        // Gives the tray time to cover the 4.5 units from z = -6 to z = -1.5 and come to rest.
        Seconds(2.0f);
    }
    // Drag spare `index` to the arm and let go: the hand snaps to the socket and settles.
    void AttachHand(std::size_t index) {
        // Copied before the drag starts, because the hand moves with the pointer. An index beyond
        // the existing hands throws from at().
        const glm::vec3 at = Must(Hands().at(index)->Transform).Position();
        Pointer(true, Screen(at));
        Frames();
        // Aims beyond the socket because the pointer's ray slopes down. From the camera at (0, 3,
        // -4) to the board at (0, 0, 0.6), it crosses the socket's height of 0.5 at z = -0.17,
        // close to the socket at z = 0.
        const glm::vec3 to(at.x, BoardTop, MountPoint.z + 0.6f);
        Pointer(true, Screen(to));
        Frames(3);
        // Released at the same screen point as the drag's end, so letting go adds no movement of
        // its own.
        Pointer(false, Screen(to));
        Frames();
        Seconds(1.0f);
    }
    // The new hand confirmed and the screwdriver arrived and latched.
    void ReadyToScrew() {
        // Both markers are added before any frame runs, so no spare is dragged and the old hand is
        // not destroyed here. Tests that need it gone should go through OpenChoosingPhase.
        Mark<DetachedEvent>();
        Mark<HandSelectedEvent>();
        Seconds(1.5f);
    }

    Options options;
    // Templates.
    GameObject* patientTemplate = nullptr;
    // Used for both the springHand and the hand prefab of every patient.
    GameObject* springHandTemplate = nullptr;
    GameObject* trayTemplate = nullptr;
    // Pointers to templates, in creation order; the hands placed in the scene are reached through
    // Hands().
    std::vector<GameObject*> trayHands;
    std::vector<GameObject*> newHands;
    GameObject* screwTemplate = nullptr;
    GameObject* screwdriverTemplate = nullptr;
    std::shared_ptr<Data::ZombieData> zombieData;
    std::shared_ptr<Limb::Data::LimbData> limbData;
    // Scene objects.
    Platform::Camera* camera = nullptr;
    Limb::SceneComponents::EmitterUc* hud = nullptr;
    Hud hudParts;
    Limb::SceneComponents::SoundManager* sound = nullptr;
    Limb::EcsLimbStartup* startup = nullptr;

    // Height of the board's upper face. OnBoard, AttachHand and the board's placement all rely on
    // it, so they stay in step.
    static constexpr float BoardTop = 0.0f;

private:
    void BuildTemplates() {
        // Both lists are appended to below, so without clearing, a second StartScene in one test
        // would keep the earlier templates and give each patient six entries instead of three.
        trayHands.clear();
        newHands.clear();
        patientTemplate = &Template("Zombie");
        patientTemplate->AddComponent<Platform::Animator>().controller = Controller({"End"}, {"Idle"});
        auto& points = patientTemplate->AddComponent<Limb::SceneComponents::ZombiePointsUc>();
        // Makes a child of the patient and returns a reference to its transform. Positions are
        // local, but they equal the world positions of the layout while the patient stands at the
        // origin without rotation.
        auto point = [this](const std::string& name, glm::vec3 at, glm::vec3 euler = glm::vec3(0.0f)) {
            GameObject& object = Template(name, &patientTemplate->transform());
            object.transform().SetLocalPosition(at);
            object.transform().SetLocalEulerAngles(euler);
            return Platform::Ref<Platform::Transform>(object.transform());
        };
        points.startHandPoint = point("StartHandPoint", MountPoint);
        points.handPoint = point("HandPoint", MountPoint);
        // Turning -90 degrees about x points the forward axis straight up, just as the camera's
        // +30 tilts it down.
        points.screwPoint = point("ScrewPoint", ToolPoint, {-90.0f, 0.0f, 0.0f});
        points.screwdriverPoint = point("ScrewdriverPoint", ToolPoint, {-90.0f, 0.0f, 0.0f});
        points.teethPointTop = point("TeethTop", {0.0f, 2.0f, 0.0f});
        points.teethPointBottom = point("TeethBottom", {0.0f, 1.9f, 0.0f});
        GameObject& face = Template("Face", &patientTemplate->transform());
        face.AddComponent<Platform::Animator>().controller = Controller({}, {"Idle"});
        points.animator = face.GetComponent<Platform::Animator>();
        GameObject& bone = Template("BodyBone", &patientTemplate->transform());
        // Sits 0.3 behind the mount, at (0, 0.5, 0.3).
        bone.transform().SetLocalPosition(MountPoint + glm::vec3(0.0f, 0.0f, 0.3f));
        points.rigidbodyBodyBone = bone.AddComponent<Platform::Rigidbody>();
        // Kinematic, so forces passed on through a joint cannot move the body.
        Must(points.rigidbodyBodyBone).SetIsKinematic(true);
        GameObject& eyeLeft = Template("EyeLeft", &patientTemplate->transform());
        GameObject& eyeRight = Template("EyeRight", &patientTemplate->transform());
        eyeLeft.transform().SetLocalPosition({-0.2f, 2.2f, -0.3f});
        eyeRight.transform().SetLocalPosition({0.2f, 2.2f, -0.3f});
        points.eyeLeft = eyeLeft;
        points.eyeRight = eyeRight;

        // The old hand: wrist body held by a fixed joint, hand part on a spring to it.
        springHandTemplate = &Template("OldHand");
        GameObject& wrist = Template("Wrist", &springHandTemplate->transform());
        wrist.transform().SetLocalPosition({0.0f, 0.0f, 0.1f});
        auto& wristBody = wrist.AddComponent<Platform::Rigidbody>();
        wristBody.SetIsKinematic(true);
        wristBody.SetUseGravity(false);
        // No connected body is set here, since the body bone belongs to the patient, which is a
        // separate template.
        auto& fixed = wrist.AddComponent<Platform::FixedJoint>();
        auto& wristCapsule = wrist.AddComponent<Platform::CapsuleCollider>();
        wristCapsule.SetRadius(0.05f);
        wristCapsule.SetHeight(0.12f);
        // Both capsules are triggers because they overlap: the wrist is centred just 0.1 from the
        // hand, whose radius is already 0.1. As solid colliders they could push each other apart
        // and disturb the spring.
        wristCapsule.SetIsTrigger(true);
        GameObject& hand = Template("Hand", &springHandTemplate->transform());
        auto& handBody = hand.AddComponent<Platform::Rigidbody>();
        handBody.SetMass(100.0f);
        handBody.SetDrag(10.0f);
        handBody.SetAngularDrag(20.0f);
        handBody.SetUseGravity(false);
        // Read while the template is built, so changing the option after StartScene has no effect
        // on the hand.
        handBody.SetIsKinematic(options.kinematicHand);
        auto& spring = hand.AddComponent<Platform::SpringJoint>();
        // The spring ends at the wrist rather than the body, so the hand is linked to the patient
        // through the wrist and its fixed joint.
        spring.SetConnectedBody(&wristBody);
        // For a linear spring, 1500 on a mass of 100 gives an acceleration of 15 per unit of
        // stretch, or 3 at a stretch of 0.2. Change mass and spring together to keep the pull the
        // same.
        spring.SetSpring(1500.0f);
        spring.SetDamper(40.0f);
        auto& handCapsule = hand.AddComponent<Platform::CapsuleCollider>();
        handCapsule.SetRadius(0.1f);
        handCapsule.SetHeight(0.3f);
        handCapsule.SetIsTrigger(true);
        auto& springHand = hand.AddComponent<Limb::SceneComponents::SpringHandUc>();
        // Points at the root of the whole old hand, which OpenChoosingPhase relies on to remove
        // wrist and hand together.
        springHand.mainTransform = springHandTemplate->transform();
        springHand.springRigidbody = wristBody;
        springHand.fixedJoint = fixed;

        trayTemplate = &Template("Tray");
        auto& trayPoints = trayTemplate->AddComponent<SceneComponents::TrayPointsUc>();
        for (int i = 0; i < 3; ++i) {
            GameObject& spawn = Template("Point" + std::to_string(i), &trayTemplate->transform());
            // Gives x = -0.6, 0 and 0.6 for i = 0, 1 and 2.
            spawn.transform().SetLocalPosition({-0.6f + 0.6f * static_cast<float>(i), 0.0f, 0.0f});
            trayPoints.spawnPoints.emplace_back(spawn.transform());
        }
        for (int i = 0; i < 3; ++i) {
            newHands.push_back(&Template("NewHand" + std::to_string(i)));
            GameObject& spare = Template("TrayHand" + std::to_string(i));
            Box(spare, {0.3f, 0.2f, 0.3f});
            // The ids run against the creation order: TrayHand0 carries 2, TrayHand1 carries 1 and
            // TrayHand2 carries 0. Mixing up list position and handId therefore picks a different
            // hand, except for the middle one.
            spare.AddComponent<SceneComponents::HandIndexUc>().handId = 2 - i;
            trayHands.push_back(&spare);
        }

        screwTemplate = &Template("Screw");
        GameObject& screwSpin = Template("Spin", &screwTemplate->transform());
        // The spinning part is a child, so it can turn while the root keeps its own orientation.
        screwTemplate->AddComponent<Limb::SceneComponents::ScrewUc>().spinTransform = screwSpin.transform();
        screwdriverTemplate = &Template("Screwdriver");
        GameObject& driverSpin = Template("Spin", &screwdriverTemplate->transform());
        screwdriverTemplate->AddComponent<Limb::SceneComponents::ScrewdriverUc>().spinTransform =
            driverSpin.transform();

        zombieData = std::make_shared<Data::ZombieData>();
        // Five patients with identical contents, so the scene is the same whichever index from 0
        // to 4 is current.
        zombieData->zombieSettings.resize(5);
        for (auto& patient : zombieData->zombieSettings) {
            patient.zombieLimbPrefab = *patientTemplate;
            patient.springHand = *springHandTemplate;
            patient.hand = *springHandTemplate;
            for (GameObject* spare : trayHands) patient.trayHandPrefabs.emplace_back(*spare);
            for (GameObject* newHand : newHands) patient.handPrefab.emplace_back(*newHand);
            patient.zombieAvatar = Platform::Sprite::Solid("avatar", glm::vec4(1.0f));
        }
        // The roster and the startup share this one object, so a change made through either is
        // seen by both.
        SceneComponents::ZombieManager::Instance().zombieData = zombieData;

        limbData = std::make_shared<Limb::Data::LimbData>();
        limbData->teethTop = Template("DefaultTop");
        limbData->teethBottom = Template("DefaultBottom");
        // All four phases use the pose that BuildScene gives the camera. It thus has nowhere to
        // travel, and screen points computed in one phase stay valid in the next.
        limbData->cameraStartPosition = limbData->cameraDetachPosition = limbData->cameraSelectPosition =
            limbData->cameraScrewPosition = CameraPosition;
        limbData->cameraStartRotation = limbData->cameraDetachRotation = limbData->cameraSelectRotation =
            limbData->cameraScrewRotation = CameraRotation;
        limbData->cameraSpeed = 5.0f;
        limbData->tray = *trayTemplate;
        limbData->traySpeed = 10.0f;
        limbData->trayStartPosition = {0.0f, 0.5f, -6.0f};
        limbData->trayPosition = {0.0f, 0.5f, -1.5f};
        limbData->screwPrefab = *screwTemplate;
        // Screw and screwdriver are placed 3 units to either side of the tool point and 2 above
        // it, so reaching it takes a real movement that tests have to wait for.
        limbData->screwPosition = {3.0f, 3.0f, 0.5f};
        limbData->screwdriverPrefab = *screwdriverTemplate;
        limbData->screwdriverPosition = {-3.0f, 3.0f, 0.5f};
        limbData->rotationSpeed = RotationSpeed;
        limbData->spinDistance = SpinDistance;
    }

    // Runs while scene 1 loads and fills the scene pointers. It needs zombieData and limbData from
    // BuildTemplates, which is why the templates are built before the boot.
    void BuildScene() {
        GameObject& eye = GameObject::Create("Camera");
        eye.SetTag("MainCamera");
        eye.transform().SetPosition(CameraPosition);
        eye.transform().SetEulerAngles(CameraRotation);
        camera = &eye.AddComponent<Platform::Camera>();
        GameObject& board = GameObject::Create("Board");
        // The box is 0.1 thick and placed by its centre, so lowering it by 0.05 puts its upper
        // face exactly at BoardTop.
        board.transform().SetPosition({0.0f, BoardTop - 0.05f, 0.0f});
        Box(board, {40.0f, 0.1f, 40.0f}, true);

        GameObject& soundObject = GameObject::Create("SoundManager");
        soundObject.AddComponent<Platform::AudioSource>().playOnAwake = false;
        sound = &soundObject.AddComponent<Limb::SceneComponents::SoundManager>();
        sound->muteSprite = Platform::Sprite::Solid("muted", glm::vec4(1.0f));
        sound->unmuteSprite = Platform::Sprite::Solid("unmuted", glm::vec4(1.0f));
        // Each list holds a single clip, so whichever way one is chosen, a test knows which clip
        // will play.
        sound->breathClips = {Clip("breath", options.breathSeconds)};
        sound->detachClips = {Clip("detach")};
        sound->screamClips = {Clip("scream")};
        sound->screwdriverClips = {Clip("screwdriver")};
        sound->winClips = {Clip("win")};
        sound->zombieReactionClips = {Clip("reaction")};

        GameObject& canvas = MakeCanvas();
        hud = &canvas.AddComponent<Limb::SceneComponents::EmitterUc>();
        hudParts = FillHud(*hud, canvas);
        hud->attachButton = MakeButton("AttachButton", canvas);
        // Hidden from the start, as is the screw bar below, so a test can tell when play makes
        // them appear.
        Must(hud->attachButton).gameObject().SetActive(false);
        hud->nextButton = MakeButton("NextButton", canvas);
        GameObject& bar = Child("ScrewBar", canvas);
        bar.AddComponent<Platform::RectTransform>();
        hud->barForeground = MakeImage("ScrewFill", bar);
        bar.SetActive(false);
        // The fill image is a child of this object, so switching the parent on or off shows or
        // hides both.
        hud->barParent = bar;

        // Created last, when the camera, HUD and sound manager already exist. Its fields are set
        // right after the component is added and must all be in place before its Start builds the
        // pipeline.
        startup = &GameObject::Create("Startup").AddComponent<Limb::EcsLimbStartup>();
        startup->zombieData = zombieData;
        startup->mainCamera = *camera;
        startup->limbData = limbData;
        startup->emitterUc = *hud;
    }
};

}  // namespace LimbTest
