/*
 * Builds a complete teeth scene from code and gives tests the means to drive and inspect it.
 * StartScene stores the options, makes the templates and data assets, registers the scene builder
 * and boots; the startup component then creates the ECS world from the references BuildScene gave
 * it. Accessors look up entities and components afresh in that world, so they need the pipeline to
 * exist. The pointer helpers turn world positions into screen points through the scene camera, and
 * the drag helpers share dragOrigin, which PressOn must set before HoldAt or ReleaseAt is used.
 */
#pragma once
// A teeth scene built in code: a small patient with its anchors, knock-out teeth
// and mouth collider, a hammer, a tray with three spawn points and four spare
// sets, the HUD, the sound manager and the entry behaviour, all loaded as scene 1
// after the boot, as in the game.
//
// Layout (world units): camera at (0, 0, -5) looking along +Z; a backdrop behind
// everything at z = 3; the patient at the origin with its mouth collider at
// y = 2, the knock-out teeth behind it, and the teeth socket at (0, 1, 1.5); the
// tray slides from (0, -6, 1.5) to (0, -1, 1.5), its points 0.6 apart along x.

#include <memory>
#include <string>
#include <vector>

#include "operation/components/Glide.h"
#include "platform/physics/Rigidbody.h"
#include "shell/Data/ZombieData.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/TeethIformation.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "teeth/Components/CompletedEvent.h"
#include "teeth/Components/HammerComponent.h"
#include "teeth/Components/ToothComponent.h"
#include "teeth/Components/ToothlessEvent.h"
#include "teeth/Components/TrayComponent.h"
#include "teeth/Components/ZombieComponent.h"
#include "teeth/Data/TeethData.h"
#include "teeth/EcsTeethStartup.h"
#include "teeth/SceneComponents/EmitterUc.h"
#include "teeth/SceneComponents/HammerUc.h"
#include "teeth/SceneComponents/SoundManager.h"
#include "teeth/SceneComponents/TeethProgressUc.h"
#include "teeth/SceneComponents/TeethUc.h"
#include "teeth/SceneComponents/ZombiePointsUc.h"
#include "tests/operation/OperationFixture.h"

namespace TeethTest {

using namespace OperationTest;
using Teeth::Components::CompletedEvent;
using Teeth::Components::HammerComponent;
using Teeth::Components::ToothComponent;
using Teeth::Components::ToothlessEvent;
using Teeth::Components::TrayComponent;
using Teeth::Components::ZombieComponent;

// Choices that must be known before the scene is built. Teeth beyond 20 are what has to be knocked
// out, so the default 24 needs four losses to complete the phase.
struct TeethSceneOptions {
    int knockOutTeeth = 24;
    int toothStrength = 1;
    bool tutorial = false;
    bool movingCamera = false;  // distinct camera poses; otherwise the camera stays put
    float breathSeconds = 0.5f;
};

class TeethSceneFixture : public OperationFixture {
protected:
    using Options = TeethSceneOptions;

    static constexpr glm::vec3 CameraPosition{0.0f, 0.0f, -5.0f};
    static constexpr glm::vec3 TeethPointLocal{0.0f, 1.0f, 1.5f};
    static constexpr float MouthY = 2.0f;
    // The collider is 0.1 deep and centred at z = -0.30, so its face is at -0.30 - 0.05 = -0.35.
    // BuildTemplates derives the centre from this value, which keeps MouthPoint on the surface.
    static constexpr float MouthFrontZ = -0.35f;  // the mouth collider's face toward the camera
    // BuildScene centres a box 0.2 deep 0.1 behind this, at z = 3. BackdropHit solves for the same
    // plane, so the box and that plane have to move together.
    static constexpr float BackdropFrontZ = 2.9f;

    void StartScene(Options chosen = {}) {
        // Stored first because BuildTemplates reads the tooth count, strength and camera choice
        // from it, and the scene builder reads the breath length later, during the load.
        options = chosen;
        BuildTemplates();
        SceneComponents::ZombieManager::Instance().tutorial = options.tutorial;
        // Captures the fixture, so the builder works on its current fields whenever a load of
        // scene 1 calls it.
        sceneContent[1] = [this](Platform::Scene&) { BuildScene(); };
        Boot();
        Frames();  // the startup's Start builds the pipeline; the systems run once
    }

    // --- the world -------------------------------------------------------
    Teeth::EcsTeethStartup& Startup() { return Must(startup); }
    Platform::Ecs::World& World() { return Must(Startup().world()); }
    template <class C>
    std::size_t Count() {
        return World().Filter<C>().Count();
    }
    // Collects the pointers anew on each call, in the filter's order; that order is what the index
    // in Tooth, PressOn and DropIntoMouth refers to.
    std::vector<ToothComponent*> Teeth() {
        std::vector<ToothComponent*> teeth;
        for (auto [entity, tooth] : World().Filter<ToothComponent>()) teeth.push_back(&tooth);
        return teeth;
    }
    // An index past the last spare throws from at() instead of reading beyond the list, for
    // example when the tray has not been filled yet.
    ToothComponent& Tooth(std::size_t index) { return Must(Teeth().at(index)); }
    // Returns the first match, as the scene has one patient, and throws when there is none, so a
    // missing entity ends the test with a message.
    ZombieComponent& Zombie() {
        for (auto [entity, zombie] : World().Filter<ZombieComponent>()) return zombie;
        throw std::logic_error("no patient");
    }
    HammerComponent& Hammer() {
        for (auto [entity, hammer] : World().Filter<HammerComponent>()) return hammer;
        throw std::logic_error("no hammer");
    }
    Teeth::SceneComponents::ZombiePointsUc& Points() { return Must(Zombie().ZombiePointsUc); }
    Platform::Transform& TeethPoint() { return Must(Points().teethPoint); }
    Teeth::SceneComponents::TeethProgressUc& Progress() { return Must(Points().teethProgress); }
    Platform::Animator& PatientAnimator() { return Must(Zombie().Animator); }
    Platform::Animator& HammerAnimator() { return Must(Hammer().Animator); }
    template <class S>
    S& System() {
        for (Platform::Ecs::System* system : Startup().Pipeline())
            if (auto* typed = dynamic_cast<S*>(system)) return *typed;
        throw std::logic_error("no such system in the pipeline");
    }

    glm::vec2 Screen(glm::vec3 point) const { return glm::vec2(Must(camera).WorldToScreenPoint(point)); }
    // A point on the mouth collider's face, `dx` to the side and `dy` up from its centre.
    glm::vec2 MouthPoint(float dx, float dy = 0.0f) const { return Screen({dx, MouthY + dy, MouthFrontZ}); }

    // The teeth progress reports completion: the hammer opens the inserting phase.
    void OpenInsertPhase(float settleSeconds = 1.5f) {
        // Sets the flag directly, without destroying any teeth, so a test can skip the
        // knocking-out. The frame after it lets the systems see the flag, and the settle time lets
        // the tray and camera move before a test touches the spares.
        Progress().completed = true;
        Frames();
        Seconds(settleSeconds);
    }

    // --- drags of spare sets -------------------------------------------
    // Press on spare `index`; afterwards `dragOrigin` is where the drag began on the backdrop.
    void PressOn(std::size_t index) {
        Pointer(true, Screen(Must(Tooth(index).Transform).Position()));
        Frames();
        // Taken after the frame, so the origin matches where the spare stands once the press has
        // been handled. It lies on the backdrop, not on the spare, because the offsets of HoldAt
        // and ReleaseAt are measured there.
        dragOrigin = BackdropHit(Screen(Must(Tooth(index).Transform).Position()));
    }
    // Hold the pointer where its ray meets the backdrop at dragOrigin + offset.
    void HoldAt(glm::vec2 offset) {
        // The offset is in world units on the backdrop and covers less at the spare's depth. With
        // the camera at z = -5, a spare at z = 1.5 is 6.5 away and the backdrop 7.9, so an offset
        // of 1 there spans about 0.82 at the spare.
        Pointer(true, Screen(dragOrigin + glm::vec3(offset, 0.0f)));
        Frames();
    }
    void ReleaseAt(glm::vec2 offset) {
        Pointer(false, Screen(dragOrigin + glm::vec3(offset, 0.0f)));
        Frames();
    }
    // Where the ray through a screen point meets the backdrop's face.
    glm::vec3 BackdropHit(glm::vec2 screen) const {
        const Platform::Ray ray = Must(camera).ScreenPointToRay(screen);
        // Ray and plane meet where origin.z + distance * direction.z equals the face's z. From z =
        // -5 with direction.z = 0.8 that is 7.9 / 0.8 = 9.875. The ray must lean toward the
        // backdrop: with a direction.z of zero there is no meeting point.
        const float distance = (BackdropFrontZ - ray.Origin.z) / ray.Direction.z;
        return ray.GetPoint(distance);
    }
    // Drag spare `index` into the mouth and let go: the upward offset that reaches
    // the snap line with a margin.
    void DropIntoMouth(std::size_t index, float settleSeconds = 1.0f) {
        PressOn(index);
        // Measured after the press, from the spare's present height. With the socket at y = 1 and
        // the spare at y = -1 it is 1 + 0.3 + 1 = 2.3.
        const float rise = TeethPoint().Position().y + 0.3f - Must(Tooth(index).Transform).Position().y;
        HoldAt({0.0f, rise});
        ReleaseAt({0.0f, rise});
        Seconds(settleSeconds);
    }

    Options options;
    // Templates.
    GameObject* patientTemplate = nullptr;
    GameObject* handTemplate = nullptr;
    GameObject* hammerTemplate = nullptr;
    GameObject* trayTemplate = nullptr;
    std::vector<GameObject*> sets;      // the spare sets offered (TeethData.teeth)
    std::vector<GameObject*> topTeeth;  // each set's teethStruct.teethTop
    std::shared_ptr<Data::ZombieData> zombieData;
    std::shared_ptr<Teeth::Data::TeethData> teethData;
    // Scene objects.
    Platform::Camera* camera = nullptr;
    Teeth::SceneComponents::EmitterUc* hud = nullptr;
    Hud hudParts;
    Platform::Image* barForeground = nullptr;
    Teeth::SceneComponents::SoundManager* sound = nullptr;
    Teeth::EcsTeethStartup* startup = nullptr;
    glm::vec3 dragOrigin{0.0f};

    void BuildTemplates() {
        // A test may start a second scene on the same fixture. Without clearing, the new sets
        // would be appended behind pointers to the earlier templates, and the low indices would
        // name the old ones.
        sets.clear();
        topTeeth.clear();
        const auto patientController = Controller({"Kick", "Insert"}, {"Idle"});
        handTemplate = &Template("Hand");
        handTemplate->transform().SetLocalScale(glm::vec3(3.0f));

        patientTemplate = &Template("Zombie");
        patientTemplate->AddComponent<Platform::Animator>().controller = patientController;
        auto& points = patientTemplate->AddComponent<Teeth::SceneComponents::ZombiePointsUc>();
        GameObject& teethPoint = Template("TeethPoint", &patientTemplate->transform());
        teethPoint.transform().SetLocalPosition(TeethPointLocal);
        GameObject& handPoint = Template("HandPoint", &patientTemplate->transform());
        handPoint.transform().SetLocalPosition({2.0f, 0.0f, 0.0f});
        GameObject& teeth = Template("Teeth", &patientTemplate->transform());
        teeth.transform().SetLocalPosition({0.0f, MouthY, 0.0f});
        auto& progress = teeth.AddComponent<Teeth::SceneComponents::TeethProgressUc>();
        for (int i = 0; i < options.knockOutTeeth; ++i) {
            GameObject& tooth = Template("Tooth" + std::to_string(i), &teeth.transform());
            // Teeth stand 0.05 apart with boxes 0.04 wide, so neighbours leave a gap of 0.01. The
            // default 24 run from x = -0.6 to 0.55.
            tooth.transform().SetLocalPosition({-0.6f + 0.05f * static_cast<float>(i), 0.0f, 0.0f});
            tooth.SetTag("Teeth");
            Box(tooth, glm::vec3(0.04f));
            // Kinematic until the blow that frees it, so gravity does not pull the row down at the
            // start.
            tooth.AddComponent<Platform::Rigidbody>().SetIsKinematic(true);
            tooth.AddComponent<Teeth::SceneComponents::TeethUc>().toothStrength = options.toothStrength;
        }
        GameObject& mouth = Template("teethCollider", &patientTemplate->transform());
        mouth.transform().SetLocalPosition({0.0f, MouthY, MouthFrontZ + 0.05f});
        Box(mouth, {1.6f, 0.5f, 0.1f});
        GameObject& eyeLeft = Template("EyeLeft", &patientTemplate->transform());
        eyeLeft.transform().SetLocalPosition({-0.2f, 2.6f, -0.3f});
        GameObject& eyeRight = Template("EyeRight", &patientTemplate->transform());
        eyeRight.transform().SetLocalPosition({0.2f, 2.6f, -0.3f});
        points.teethPoint = teethPoint.transform();
        points.handPoint = handPoint.transform();
        points.teethProgress = progress;
        points.animator = patientTemplate->GetComponent<Platform::Animator>();
        points.eyeLeft = eyeLeft;
        points.eyeRight = eyeRight;

        hammerTemplate = &Template("Hammer");
        hammerTemplate->AddComponent<Platform::Animator>().controller = Controller({"Kick"}, {"Idle"});
        hammerTemplate->AddComponent<Platform::Rigidbody>().SetIsKinematic(true);
        GameObject& head = Template("Head", &hammerTemplate->transform());
        // Pointer rays pass through the head, so a hammer in front of the mouth does not take the
        // tap meant for the mouth collider.
        Box(head, glm::vec3(0.2f), true).SetIgnoreRaycast(true);
        head.AddComponent<Teeth::SceneComponents::HammerUc>();

        trayTemplate = &Template("Tray");
        auto& trayPoints = trayTemplate->AddComponent<SceneComponents::TrayPointsUc>();
        for (int i = 0; i < 3; ++i) {
            GameObject& point = Template("Point" + std::to_string(i), &trayTemplate->transform());
            point.transform().SetLocalPosition({-0.6f + 0.6f * static_cast<float>(i), 0.0f, 0.0f});
            trayPoints.spawnPoints.emplace_back(point.transform());
        }
        for (int i = 0; i < 4; ++i) {
            GameObject& set = Template("Set" + std::to_string(i));
            Box(set, {0.4f, 0.3f, 0.3f});
            auto& information = set.AddComponent<SceneComponents::TeethIformation>();
            topTeeth.push_back(&Template("Top" + std::to_string(i)));
            information.teethStruct.teethTop = *topTeeth.back();
            information.teethStruct.teethBottom = Template("Bottom" + std::to_string(i));
            sets.push_back(&set);
        }

        zombieData = std::make_shared<Data::ZombieData>();
        zombieData->zombieSettings.resize(5);
        // The five entries are identical, so the scene does not depend on which of them is used
        // for the patient.
        for (auto& patient : zombieData->zombieSettings) {
            patient.zombieTeethPrefab = *patientTemplate;
            patient.hand = *handTemplate;
            patient.zombieAvatar = Platform::Sprite::Solid("avatar", glm::vec4(1.0f));
        }

        teethData = std::make_shared<Teeth::Data::TeethData>();
        teethData->hammerPrefab = *hammerTemplate;
        teethData->hammerPosition = {0.0f, 3.0f, -0.6f};
        teethData->hammerSpeed = 20.0f;
        teethData->xRange = 0.5f;
        teethData->trayPrefab = *trayTemplate;
        teethData->trayStartPosition = {0.0f, -6.0f, 1.5f};
        teethData->trayPosition = {0.0f, -1.0f, 1.5f};
        // With one shared pose, a screen point worked out before a frame still meets the same
        // world point after it.
        teethData->cameraStartPosition = teethData->cameraTeethPosition = teethData->cameraInsertPosition =
            CameraPosition;
        // Replaces the shared pose assigned just above, so this block has to come after it; a test
        // can then tell the phases apart by where the camera stands.
        if (options.movingCamera) {
            teethData->cameraStartPosition = {0.0f, 1.0f, -6.0f};
            teethData->cameraStartRotation = {10.0f, 0.0f, 0.0f};
            teethData->cameraTeethPosition = {0.0f, 2.0f, -2.0f};
            teethData->cameraTeethRotation = {5.0f, 0.0f, 0.0f};
            teethData->cameraInsertPosition = {0.0f, -0.5f, -3.0f};
            teethData->cameraInsertRotation = {20.0f, 0.0f, 0.0f};
        }
        teethData->cameraSpeed = 5.0f;
        for (GameObject* set : sets) teethData->teeth.emplace_back(*set);
    }

    // Builds the scene's objects; the scene fields point at the newest build.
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
        sound = &soundObject.AddComponent<Teeth::SceneComponents::SoundManager>();
        sound->muteSprite = Platform::Sprite::Solid("muted", glm::vec4(1.0f));
        sound->unmuteSprite = Platform::Sprite::Solid("unmuted", glm::vec4(1.0f));
        sound->breathClips = {Clip("breath", options.breathSeconds)};
        sound->hammerClips = {Clip("hammer")};
        sound->brokenTeethClips = {Clip("broken")};
        sound->zombieReactionClips = {Clip("reaction")};
        sound->winClips = {Clip("win")};

        GameObject& canvas = MakeCanvas();
        hud = &canvas.AddComponent<Teeth::SceneComponents::EmitterUc>();
        hudParts = FillHud(*hud, canvas);
        hud->chooseThisButton = MakeButton("ChooseThisButton", canvas);
        Must(hud->chooseThisButton).gameObject().SetActive(false);
        hud->nextButton = MakeButton("NextButton", canvas);
        GameObject& barParent = Child("TeethBar", canvas);
        barForeground = &MakeImage("Foreground", barParent);

        // Made last because it needs the camera and HUD created above. Its Start runs in a later
        // frame, so the fields assigned after AddComponent are filled by the time the pipeline is
        // built.
        startup = &GameObject::Create("Startup").AddComponent<Teeth::EcsTeethStartup>();
        startup->zombieData = zombieData;
        startup->mainCamera = *camera;
        startup->teethData = teethData;
        startup->emitterUc = *hud;
    }
};

}  // namespace TeethTest
