#pragma once
// A trepanation scene built in code: a small patient with its anchors (head point,
// skull cap, brain in its trigger, insert socket, teeth and hand mounts, face
// controller, eyes), a grinder, a stapler and staple, a tray with three spawn
// points and four spare items, the HUD, the sound manager and the entry
// behaviour, loaded as the first scene after the boot (the roster already holds
// the patient list, as the teeth scene leaves it).
//
// Layout (world units): camera at (0, 1, -3) looking along +Z; a backdrop at
// z = 3; the patient's root at the origin, its head centred at (0, 1, 0) with the
// head point there and the cap's box (a trigger rays hit) around it; the brain at
// (0, 0.4, 0) in its trigger, well below the cap; the insert socket at (0.6, 0.1, 0).
// The tray slides from (-3, 0, 0) to (-1.5, 0, 0), its points 0.5 apart along x.

#include <memory>
#include <string>
#include <vector>

#include "operation/components/Glide.h"
#include "operation/components/Markers.h"
#include "platform/animation/AnimatorController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "shell/Data/ZombieData.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/operation/OperationFixture.h"
#include "trepanation/Components/CompletedEvent.h"
#include "trepanation/Components/ExtractionEvent.h"
#include "trepanation/Components/FastenEvent.h"
#include "trepanation/Components/InsertEvent.h"
#include "trepanation/Components/ItemComponent.h"
#include "trepanation/Components/TrayComponent.h"
#include "trepanation/Components/ZombieComponent.h"
#include "trepanation/Components/ZombieRotateAngleEvent.h"
#include "trepanation/Components/ZombieRotateEvent.h"
#include "trepanation/Data/TrepanationData.h"
#include "trepanation/EcsTrepanationStartup.h"
#include "trepanation/SceneComponents/BrainTriggerUc.h"
#include "trepanation/SceneComponents/EmitterUc.h"
#include "trepanation/SceneComponents/GrinderToolUc.h"
#include "trepanation/SceneComponents/SoundManager.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"

namespace TrepanationTest {

using namespace OperationTest;
using Trepanation::Components::CompletedEvent;
using Trepanation::Components::ExtractionEvent;
using Trepanation::Components::FastenEvent;
using Trepanation::Components::InsertEvent;
using Trepanation::Components::ItemComponent;
using Trepanation::Components::TrayComponent;
using Trepanation::Components::ZombieComponent;
using Trepanation::Components::ZombieRotateAngleEvent;
using Trepanation::Components::ZombieRotateEvent;

struct TrepanationSceneOptions {
    bool tutorial = false;
    bool movingCamera = false;  // distinct camera poses; otherwise the camera stays put
    int staplesCount = 4;
    float rotateSpeed = 90.0f;            // degrees per second
    glm::vec3 zombieRotation{0.0f};       // the patient's pose
    glm::vec3 grinderRotation{30, 0, 0};  // hover; the working pose has x = 0, inside the band
    glm::vec3 grinderUseRotation{0, 0, 0};
    float breathSeconds = 0.5f;
};

class TrepanationSceneFixture : public OperationFixture {
protected:
    using Options = TrepanationSceneOptions;

    static constexpr glm::vec3 CameraPosition{0.0f, 1.0f, -3.0f};
    static constexpr glm::vec3 HeadLocal{0.0f, 1.0f, 0.0f};
    static constexpr glm::vec3 BrainLocal{0.0f, -0.6f, 0.0f};   // in the head
    static constexpr glm::vec3 SocketLocal{0.6f, -0.9f, 0.0f};  // in the head
    static constexpr float CapScale = 0.02f;                    // of the cap's parent: 15 units lift 0.3
    static constexpr float BackdropFrontZ = 2.9f;

    void StartScene(Options chosen = {}) {
        options = chosen;
        BuildTemplates();
        auto& roster = SceneComponents::ZombieManager::Instance();
        roster.tutorial = options.tutorial;
        roster.zombieData = zombieData;
        sceneContent[1] = [this](Platform::Scene&) { BuildScene(); };
        Boot();
        Frames();  // the startup's Start builds the pipeline; the systems run once
    }

    // --- the world -------------------------------------------------------
    Trepanation::EcsTrepanationStartup& Startup() { return Must(startup); }
    Platform::Ecs::World& World() { return Must(Startup().world()); }
    template <class C>
    std::size_t Count() {
        return World().Filter<C>().Count();
    }
    std::vector<ItemComponent*> Items() {
        std::vector<ItemComponent*> items;
        for (auto [entity, item] : World().Filter<ItemComponent>()) items.push_back(&item);
        return items;
    }
    ItemComponent& Item(std::size_t index) { return Must(Items().at(index)); }
    ZombieComponent& Zombie() {
        for (auto [entity, zombie] : World().Filter<ZombieComponent>()) return zombie;
        throw std::logic_error("no patient");
    }
    Trepanation::SceneComponents::ZombiePointsUc& Points() { return Must(Zombie().ZombiePointsUc); }
    Platform::Transform& PatientRoot() { return Must(Zombie().Transform); }
    Platform::Transform& Cap() { return Must(Points().cupOfHeadTransform); }
    Platform::Transform& Socket() { return Must(Points().headInsertPoint); }
    Platform::Transform& HeadPoint() { return Must(Points().headPoint); }
    Trepanation::SceneComponents::BrainTriggerUc& BrainTrigger() { return Must(Points().brainTriggerUc); }
    Platform::Rigidbody& Brain() { return Must(Must(GameObject::Find("Brain")).GetComponent<Platform::Rigidbody>()); }
    Platform::Animator& Face() { return Must(Points().animator); }
    template <class S>
    S& System() {
        for (Platform::Ecs::System* system : Startup().Pipeline())
            if (auto* typed = dynamic_cast<S*>(system)) return *typed;
        throw std::logic_error("no such system in the pipeline");
    }
    // The patient's turn about its up axis, in degrees [0, 360).
    float Heading() { return PatientRoot().EulerAngles().y; }

    glm::vec2 Screen(glm::vec3 point) const { return glm::vec2(Must(camera).WorldToScreenPoint(point)); }
    // Somewhere on the screen that is not the HUD's buttons.
    static constexpr glm::vec2 Anywhere{300.0f, 1500.0f};

    // Holds the pointer down for `seconds`, then lets go (a frame).
    void Hold(float seconds) {
        Pointer(true, Anywhere);
        Seconds(seconds);
        Pointer(false, Anywhere);
        Frames();
    }

    // Skull open: the marker as the turning would make it, and the cap lifted.
    void OpenSkull(float settleSeconds = 1.0f) {
        Operation::AddMarker<ExtractionEvent>(World());
        Seconds(settleSeconds);
    }
    // The brain out of its trigger (and out of every ray's way): the next phase
    // opens, the tray slides in.
    void TakeBrainOut(float settleSeconds = 1.5f) {
        Brain().transform().SetPosition({4.0f, 4.0f, 0.0f});
        Seconds(settleSeconds);
    }

    // --- drags of spare items --------------------------------------------
    void PressOn(std::size_t index) {
        Pointer(true, Screen(Must(Item(index).Transform).Position()));
        Frames();
        dragOrigin = BackdropHit(Screen(Must(Item(index).Transform).Position()));
    }
    void HoldAt(glm::vec2 offset) {
        Pointer(true, Screen(dragOrigin + glm::vec3(offset, 0.0f)));
        Frames();
    }
    void ReleaseAt(glm::vec2 offset) {
        Pointer(false, Screen(dragOrigin + glm::vec3(offset, 0.0f)));
        Frames();
    }
    glm::vec3 BackdropHit(glm::vec2 screen) const {
        const Platform::Ray ray = Must(camera).ScreenPointToRay(screen);
        const float distance = (BackdropFrontZ - ray.Origin.z) / ray.Direction.z;
        return ray.GetPoint(distance);
    }
    // The sideways drag offset (on the backdrop) that brings item `index` to `past` of
    // the socket's x (negative: short of it).
    // (The drag moves the item by the pointer's offset on the backdrop.)
    float ReachX(std::size_t index, float past) {
        return Socket().Position().x + past - Item(index).StartMovePosition.x;
    }
    // Drag item `index` into the head and let go.
    void DropIntoHead(std::size_t index, float settleSeconds = 1.0f) {
        PressOn(index);
        const float dx = ReachX(index, 0.05f);
        HoldAt({dx, 0.0f});
        ReleaseAt({dx, 0.0f});
        Seconds(settleSeconds);
    }

    Options options;
    // Templates.
    GameObject* patientTemplate = nullptr;
    GameObject* handTemplate = nullptr;
    GameObject* teethTop = nullptr;
    GameObject* teethBottom = nullptr;
    GameObject* grinderTemplate = nullptr;
    GameObject* staplerTemplate = nullptr;
    GameObject* stapleTemplate = nullptr;
    GameObject* trayTemplate = nullptr;
    std::vector<GameObject*> itemTemplates;
    std::shared_ptr<Data::ZombieData> zombieData;
    std::shared_ptr<Trepanation::Data::TrepanationData> data;
    // Scene objects.
    Platform::Camera* camera = nullptr;
    Trepanation::SceneComponents::EmitterUc* hud = nullptr;
    Hud hudParts;
    Trepanation::SceneComponents::SoundManager* sound = nullptr;
    Trepanation::EcsTrepanationStartup* startup = nullptr;
    glm::vec3 dragOrigin{0.0f};

private:
    static std::shared_ptr<const Platform::AnimatorController> FaceController() {
        auto controller = std::make_shared<Platform::AnimatorController>("face");
        for (const char* trigger : {"Auch", "Surprised", "Happy"}) controller->AddTrigger(trigger);
        for (const char* state : {"Idle", "Auch", "Surprised", "Happy"}) controller->AddState(state);
        // Happy ends the operation and stays; the others come from the working states.
        controller->AddAnyStateTransition("Happy").When("Happy");
        controller->AddTransition("Idle", "Auch").When("Auch");
        controller->AddTransition("Surprised", "Auch").When("Auch");
        controller->AddTransition("Idle", "Surprised").When("Surprised");
        controller->AddTransition("Auch", "Idle").AtExitTime(1.0f);
        EXPECT_TRUE(controller->Compile().empty());
        return controller;
    }

    void BuildTemplates() {
        itemTemplates.clear();
        handTemplate = &Template("Hand");
        teethTop = &Template("TeethTop");
        teethBottom = &Template("TeethBottom");

        patientTemplate = &Template("Zombie");
        patientTemplate->AddComponent<Platform::Animator>().controller = FaceController();
        auto& points = patientTemplate->AddComponent<Trepanation::SceneComponents::ZombiePointsUc>();
        GameObject& head = Template("Head", &patientTemplate->transform());
        head.transform().SetLocalPosition(HeadLocal);
        GameObject& headPoint = Template("HeadPoint", &head.transform());
        // The cap's parent turns its z axis up and scales it down.
        GameObject& capMount = Template("CapMount", &head.transform());
        capMount.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        capMount.transform().SetLocalScale(glm::vec3(CapScale));
        GameObject& cap = Template("Cap", &capMount.transform());
        cap.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        cap.transform().SetLocalScale(glm::vec3(1.0f / CapScale));
        Box(cap, glm::vec3(0.5f), true);  // what the grinder and the stapler aim at
        GameObject& trigger = Template("BrainTrigger", &head.transform());
        trigger.transform().SetLocalPosition(BrainLocal);
        Box(trigger, glm::vec3(0.1f), true).SetIgnoreRaycast(true);
        auto& brainTrigger = trigger.AddComponent<Trepanation::SceneComponents::BrainTriggerUc>();
        GameObject& brain = Template("Brain", &head.transform());
        brain.transform().SetLocalPosition(BrainLocal);
        brain.SetTag("Brain");
        Box(brain, glm::vec3(0.2f));
        auto& body = brain.AddComponent<Platform::Rigidbody>();
        body.SetUseGravity(false);
        GameObject& socket = Template("InsertPoint", &head.transform());
        socket.transform().SetLocalPosition(SocketLocal);
        GameObject& top = Template("TeethPointTop", &head.transform());
        top.transform().SetLocalPosition({0.0f, -0.2f, -0.2f});
        GameObject& bottom = Template("TeethPointBottom", &head.transform());
        bottom.transform().SetLocalPosition({0.0f, -0.3f, -0.2f});
        GameObject& handPoint = Template("HandPoint", &patientTemplate->transform());
        handPoint.transform().SetLocalPosition({0.8f, 0.5f, 0.0f});
        GameObject& eyeLeft = Template("EyeLeft", &head.transform());
        eyeLeft.transform().SetLocalPosition({-0.1f, 0.05f, -0.3f});
        GameObject& eyeRight = Template("EyeRight", &head.transform());
        eyeRight.transform().SetLocalPosition({0.1f, 0.05f, -0.3f});
        points.headPoint = headPoint.transform();
        points.cupOfHeadTransform = cap.transform();
        points.brainTriggerUc = brainTrigger;
        points.headInsertPoint = socket.transform();
        points.teethPointTop = top.transform();
        points.teethPointBottom = bottom.transform();
        points.handPoint = handPoint.transform();
        points.animator = patientTemplate->GetComponent<Platform::Animator>();
        points.eyeLeft = eyeLeft;
        points.eyeRight = eyeRight;

        grinderTemplate = &Template("Grinder");
        grinderTemplate->AddComponent<Trepanation::SceneComponents::GrinderToolUc>();
        staplerTemplate = &Template("Stapler");
        stapleTemplate = &Template("Staple");

        trayTemplate = &Template("Tray");
        auto& trayPoints = trayTemplate->AddComponent<SceneComponents::TrayPointsUc>();
        for (int i = 0; i < 3; ++i) {
            GameObject& point = Template("Point" + std::to_string(i), &trayTemplate->transform());
            point.transform().SetLocalPosition({-0.5f + 0.5f * static_cast<float>(i), 0.0f, 0.0f});
            trayPoints.spawnPoints.emplace_back(point.transform());
        }
        for (int i = 0; i < 4; ++i) {
            GameObject& item = Template("Item" + std::to_string(i));
            Box(item, glm::vec3(0.2f));
            itemTemplates.push_back(&item);
        }

        zombieData = std::make_shared<Data::ZombieData>();
        zombieData->zombieSettings.resize(5);
        for (auto& patient : zombieData->zombieSettings) {
            patient.zombieTrepanationPrefab = *patientTemplate;
            patient.hand = *handTemplate;
            patient.zombieAvatar = Platform::Sprite::Solid("avatar", glm::vec4(1.0f));
        }

        data = std::make_shared<Trepanation::Data::TrepanationData>();
        data->teethPrefabTop = *teethTop;
        data->teethPrefabBottom = *teethBottom;
        data->zombieRotateSpeed = options.rotateSpeed;
        data->zombieRotation = options.zombieRotation;
        data->cameraStartPosition = data->cameraTrepanationPosition = data->cameraExtractionPosition =
            data->cameraInsertPosition = CameraPosition;
        if (options.movingCamera) {
            data->cameraStartPosition = {0.0f, 2.0f, -4.0f};
            data->cameraStartRotation = {15.0f, 0.0f, 0.0f};
            data->cameraTrepanationRotation = {2.0f, 0.0f, 0.0f};
            data->cameraExtractionPosition = {0.0f, 1.5f, -2.5f};
            data->cameraExtractionRotation = {20.0f, 0.0f, 0.0f};
            data->cameraInsertPosition = {-0.5f, 1.2f, -3.2f};
            data->cameraInsertRotation = {10.0f, 5.0f, 0.0f};
        }
        data->cameraSpeed = 5.0f;
        data->grinderGameObject = *grinderTemplate;
        data->grinderStartPosition = {2.0f, 1.0f, -1.0f};
        data->grinderEndPosition = {3.0f, 2.0f, 0.0f};
        data->grinderRotation = options.grinderRotation;
        data->grinderUseRotation = options.grinderUseRotation;
        data->grinderShiftPosition = {0.0f, 0.3f, -0.3f};
        data->grinderUseShiftPosition = {0.0f, 0.0f, -0.05f};
        data->trayGameObject = *trayTemplate;
        data->trayStartPosition = {-3.0f, 0.0f, 0.0f};
        data->trayInsertPosition = {-1.5f, 0.0f, 0.0f};
        for (GameObject* item : itemTemplates) data->trayItems.emplace_back(*item);
        data->staplerGameObject = *staplerTemplate;
        data->staplerStartPosition = {-2.0f, 2.0f, -1.0f};
        data->staplerEndPosition = {-3.0f, 3.0f, 0.0f};
        data->staplerRotation = {20.0f, 0.0f, 0.0f};
        data->staplerUseRotation = {0.0f, 0.0f, 0.0f};
        data->staplerShiftPosition = {0.0f, 0.3f, -0.2f};
        data->staplerUseShiftPosition = {0.0f, 0.0f, -0.02f};
        data->staplesCount = options.staplesCount;
        data->stapleGameObject = *stapleTemplate;
        data->stapleShiftPosition = {0.0f, -0.05f, 0.0f};
        data->stapleShiftRotation = {5.0f, 10.0f, 8.0f};
    }

    void BuildScene() {
        GameObject& eye = GameObject::Create("Camera");
        eye.SetTag("MainCamera");
        eye.transform().SetPosition(CameraPosition);
        camera = &eye.AddComponent<Platform::Camera>();
        GameObject& backdrop = GameObject::Create("Backdrop");
        backdrop.transform().SetPosition({0.0f, 0.0f, BackdropFrontZ + 0.1f});
        Box(backdrop, {40.0f, 40.0f, 0.2f});

        GameObject& soundObject = GameObject::Create("SoundManager");
        soundObject.AddComponent<Platform::AudioSource>().playOnAwake = false;
        sound = &soundObject.AddComponent<Trepanation::SceneComponents::SoundManager>();
        sound->muteSprite = Platform::Sprite::Solid("muted", glm::vec4(1.0f));
        sound->unmuteSprite = Platform::Sprite::Solid("unmuted", glm::vec4(1.0f));
        sound->breathClips = {Clip("breath", options.breathSeconds)};
        sound->grinderToolClips = {Clip("grinder", 1.0f)};
        sound->cupOfHeadClips = {Clip("cup")};
        sound->staplerClips = {Clip("stapler")};
        sound->zombieReactionClips = {Clip("reaction")};
        sound->winClips = {Clip("win")};

        GameObject& canvas = MakeCanvas();
        hud = &canvas.AddComponent<Trepanation::SceneComponents::EmitterUc>();
        hudParts = FillHud(*hud, canvas);
        hud->chooseThisButton = MakeButton("ChooseThisButton", canvas);
        Must(hud->chooseThisButton).gameObject().SetActive(false);
        hud->finishButton = MakeButton("FinishButton", canvas);

        startup = &GameObject::Create("Startup").AddComponent<Trepanation::EcsTrepanationStartup>();
        startup->zombieData = zombieData;
        startup->trepanationCamera = *camera;
        startup->trepanationData = data;
        startup->emitterUc = *hud;
    }
};

}  // namespace TrepanationTest
