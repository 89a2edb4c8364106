/*
 * Puts the office tests on a known scene and keeps handles into it. StartOffice stores the balance
 * and the three levels, then LoadOffice registers the builder for scene 4 and loads it. BuildScene
 * creates the objects and fills the fixture's pointers, and one frame follows so that the game's
 * own code can act on the stored values. Tests take their expected prices and camera poses from
 * the static formulas, which agree with what BuildScene writes into the upgrade lists.
 */
#pragma once
// An office scene built in code, loaded as scene 4: a camera, a room renderer
// with five material slots, furniture and decor upgrades (each an old piece at
// full size and a new one at scale zero, with its own camera pose and price),
// interior material sets, the HUD rows and the entry behaviour, as the game
// authors them.
//
// Prices: furniture i costs 100 (i + 1), decor i 150 (i + 1), interior set k
// 120 k. Camera poses: furniture i at (i, 1, 1) turned (15, 10 i, 0), decor i at
// (-i, 2, 1) turned (20, 5 i, 0).

#include <memory>
#include <string>
#include <vector>

#include "office/Components/AnimateEvent.h"
#include "office/Components/CameraPositionEvent.h"
#include "office/Components/ReadyToAnimateEvent.h"
#include "office/Data/OfficeData.h"
#include "office/EcsOfficeStartup.h"
#include "office/SceneComponents/EmitterUc.h"
#include "office/SceneComponents/LocationManager.h"
#include "office/SceneComponents/ShowObjectUc.h"
#include "office/Systems/CameraSystem.h"
#include "office/Systems/EmitterSystem.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/store/Prefs.h"
#include "shell/SceneComponents/GameManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/MoneyManager.h"
#include "tests/operation/OperationFixture.h"

namespace OfficeTest {

using namespace OperationTest;
using Office::Components::AnimateEvent;
using Office::Components::CameraPositionEvent;
using Office::Components::ReadyToAnimateEvent;
using SceneComponents::GameManager;
using SceneComponents::LocationManager;
using SceneComponents::MoneyManager;
using SceneComponents::ShowObjectUc;

// How many upgrades each track of the built scene offers. A count of 0 leaves that list empty, and
// with no interior sets the room renderer keeps its authored materials.
struct OfficeSceneOptions {
    int furniture = 4;
    int decor = 4;
    int interiorSets = 3;
};

class OfficeSceneFixture : public OperationFixture {
protected:
    using Options = OfficeSceneOptions;
    using Row = Office::SceneComponents::EmitterUc::UpgradeButtonStruct;

    // Goes into the office data as the camera's start position, so a test can compare the camera
    // with it.
    static constexpr glm::vec3 RestPosition{0.0f, 1.6f, -4.0f};

    // The steps of 100 here and 150 for decor are passed to Pieces as separate numbers in
    // BuildScene, so a change must be made in both places. Furniture 3 costs 100 * 4 = 400.
    static int FurnitureCost(int i) { return 100 * (i + 1); }
    static int DecorCost(int i) { return 150 * (i + 1); }
    // Set 0 is the one in use at room level 1 and costs 0. The first set to buy is set 1, at 120,
    // which is the price reported at level 1.
    static int InteriorCost(int set) { return 120 * set; }
    // Furniture poses have y = 1 and decor poses y = 2, so a pose taken from the wrong track can't
    // match by chance. Furniture 3 is at (3, 1, 1) turned (15, 30, 0), decor 3 at (-3, 2, 1)
    // turned (20, 15, 0).
    static glm::vec3 FurniturePosition(int i) { return {static_cast<float>(i), 1.0f, 1.0f}; }
    static glm::vec3 FurnitureRotation(int i) { return {15.0f, 10.0f * static_cast<float>(i), 0.0f}; }
    static glm::vec3 DecorPosition(int i) { return {-static_cast<float>(i), 2.0f, 1.0f}; }
    static glm::vec3 DecorRotation(int i) { return {20.0f, 5.0f * static_cast<float>(i), 0.0f}; }

    // Stores the levels and the balance, then loads the office.
    void StartOffice(Options chosen = {}, int money = 500, int furniture = 0, int decor = 0, int roomIndex = 1) {
        Platform::Prefs::SetInt(MoneyManager::StartedMoneyKey, 1);
        MoneyManager::SetMoney(money);
        // The levels must be stored before the load, because they are applied as the office
        // starts. Furniture and decor count bought pieces from 0, while the room index counts sets
        // from 1, hence the default of 1. Values outside the lists are stored as given, which the
        // clamping tests rely on.
        GameManager::SetFurnitureIndex(furniture);
        GameManager::SetDecorIndex(decor);
        GameManager::SetRoomIndex(roomIndex);
        LoadOffice(chosen);
    }
    void LoadOffice(Options chosen = {}) {
        // Set before the load, since BuildScene reads the counts from this field and not from an
        // argument.
        options = chosen;
        // The builder captures the fixture and reads its options when it runs, so a later load of
        // scene 4 builds with whatever options are set then.
        sceneContent[4] = [this](Platform::Scene&) { BuildScene(); };
        runtime->Scenes().LoadSceneNow(4);
        Frames();  // the startup builds the pipeline; the location applies the levels
    }
    // For scene 4's builder when the game itself loads the office.
    void LoadOfficeContent() { BuildScene(); }

    // --- the world -------------------------------------------------------
    Office::EcsOfficeStartup& Startup() { return Must(startup); }
    // To be used after LoadOffice, whose single frame lets the startup build its pipeline.
    Platform::Ecs::World& World() { return Must(Startup().world()); }
    template <class C>
    std::size_t Count() {
        return World().Filter<C>().Count();
    }
    // Walks the pipeline in order and returns the first system whose dynamic type is S or derives
    // from it. A missing system throws, which fails the test at once instead of handing back a
    // null.
    template <class S>
    S& System() {
        for (Platform::Ecs::System* system : Startup().Pipeline())
            if (auto* typed = dynamic_cast<S*>(system)) return *typed;
        throw std::logic_error("no such system in the pipeline");
    }
    Platform::Transform& CameraTransform() { return Must(camera).transform(); }
    // Every active ShowObjectUc on `piece`.
    static int Growers(const GameObject& piece) {
        std::vector<ShowObjectUc*> growers;
        piece.GetComponents(growers);
        return static_cast<int>(growers.size());
    }
    // Reads x alone, which is enough because the fixture scales its pieces evenly on all three
    // axes.
    static float ScaleOf(const GameObject* piece) { return Must(piece).transform().LocalScale().x; }

    // --- the HUD ---------------------------------------------------------
    Office::SceneComponents::EmitterUc& Hud() { return Must(hud); }
    static std::string TextOf(const Platform::Ref<Platform::Text>& text) { return Must(text).text; }
    static bool Interactable(const Row& row) { return Must(row.button).interactable; }
    // Presses the row's button as a tap on it would, if it is clickable.
    static bool Press(const Row& row) { return Must(row.button).Click(); }

    Options options;
    // These pointers own nothing: they are null until BuildScene runs and then point into the
    // scene built last. After another StartOffice, as in a loop over cases, references taken
    // earlier must be fetched again.
    Platform::Camera* camera = nullptr;
    Office::SceneComponents::EmitterUc* hud = nullptr;
    LocationManager* location = nullptr;
    Platform::MeshRenderer* room = nullptr;
    std::vector<GameObject*> oldFurniture, newFurniture, oldDecor, newDecor;
    // interiorMaterials[k] is set k in field order: floor, roof, left wall, right wall, corner.
    std::vector<std::vector<std::shared_ptr<Platform::Material>>> interiorMaterials;
    // Shared with the startup, so a test that reads the scale speed here sees the same object the
    // startup was given.
    std::shared_ptr<Office::Data::OfficeData> officeData;
    Office::EcsOfficeStartup* startup = nullptr;

private:
    static Platform::Text& MakeText(const std::string& name, GameObject& parent) {
        GameObject& object = Child(name, parent);
        object.AddComponent<Platform::RectTransform>();
        return object.AddComponent<Platform::Text>();
    }
    // Both texts are children of the button's object, so they belong to the row's button in the
    // hierarchy. The row itself only refers to the three components.
    static Row MakeRow(const std::string& name, GameObject& canvas) {
        Row row;
        Platform::Button& button = MakeButton(name + "Button", canvas);
        row.button = button;
        row.costText = MakeText(name + "Cost", button.gameObject());
        row.levelText = MakeText(name + "Level", button.gameObject());
        return row;
    }
    static std::shared_ptr<Platform::Material> Material(const std::string& name) {
        auto material = std::make_shared<Platform::Material>();
        material->name = name;
        return material;
    }
    // Pairs of an old piece at full size and a new one waiting at scale zero.
    static std::vector<LocationManager::ReplaceStruct> Pieces(const std::string& track, int count, int costStep,
                                                              std::vector<GameObject*>& olds,
                                                              std::vector<GameObject*>& news, bool decor) {
        std::vector<LocationManager::ReplaceStruct> list;
        // A test may load the office more than once. Without clearing, the lists would still begin
        // with pieces of the previous scene, and index i would no longer mean upgrade i.
        olds.clear();
        news.clear();
        for (int i = 0; i < count; ++i) {
            GameObject& old = GameObject::Create(track + std::to_string(i) + "Old");
            GameObject& fresh = GameObject::Create(track + std::to_string(i) + "New");
            // The old piece keeps its default scale, and only the new one is set to zero, so the
            // scales alone tell which of the two is on show.
            fresh.transform().SetLocalScale(glm::vec3(0.0f));
            olds.push_back(&old);
            news.push_back(&fresh);
            LocationManager::ReplaceStruct upgrade;
            upgrade.hideGameObject = old;
            upgrade.showGameObject = fresh;
            upgrade.cameraPosition = decor ? DecorPosition(i) : FurniturePosition(i);
            upgrade.cameraRotation = decor ? DecorRotation(i) : FurnitureRotation(i);
            // With a step of 150, the piece at i = 2 costs 150 * 3 = 450, the same as
            // DecorCost(2).
            upgrade.cost = costStep * (i + 1);
            list.push_back(upgrade);
        }
        return list;
    }

    void BuildScene() {
        GameObject& eye = GameObject::Create("OfficeCamera");
        eye.SetTag("MainCamera");
        eye.transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
        camera = &eye.AddComponent<Platform::Camera>();

        GameObject& shell = GameObject::Create("Room");
        room = &shell.AddComponent<Platform::MeshRenderer>();
        room->mesh = Platform::PrimitiveMesh::Room;
        // The names authored0, authored1 and so on let a test tell that no interior set has
        // replaced the renderer's own materials.
        for (int slot = 0; slot < LocationManager::MaterialSlots; ++slot)
            room->materials.push_back(Material("authored" + std::to_string(slot)));

        GameObject& locationObject = GameObject::Create("Location");
        location = &locationObject.AddComponent<LocationManager>();
        location->roomMeshRenderer = *room;
        location->furnitureSettings = Pieces("Furniture", options.furniture, 100, oldFurniture, newFurniture, false);
        location->decorSettings = Pieces("Decor", options.decor, 150, oldDecor, newDecor, true);
        // Emptied for the same reason as the piece lists. The location's own list needs no
        // clearing, as the component has just been created.
        interiorMaterials.clear();
        for (int set = 0; set < options.interiorSets; ++set) {
            const std::string prefix = "set" + std::to_string(set) + "-";
            std::vector<std::shared_ptr<Platform::Material>> materials;
            for (const char* part : {"floor", "roof", "left", "right", "corner"})
                materials.push_back(Material(prefix + part));
            LocationManager::RoomMaterialsStruct entry;
            // The indices follow the order of the part names above, left wall before right wall.
            // The renderer's slots hold the right wall first, so tests must swap entries 2 and 3
            // before comparing.
            entry.floorMaterial = materials[0];
            entry.roofMaterial = materials[1];
            entry.leftWallMaterial = materials[2];
            entry.rightWallMaterial = materials[3];
            entry.cornerMaterial = materials[4];
            entry.cost = InteriorCost(set);
            location->roomMaterials.push_back(entry);
            // Keeps the same shared materials as the entry, so tests can compare pointers and not
            // just names.
            interiorMaterials.push_back(materials);
        }

        GameObject& canvas = MakeCanvas();
        hud = &canvas.AddComponent<Office::SceneComponents::EmitterUc>();
        hud->moneyText = MakeText("MoneyText", canvas);
        hud->nextDayButton = MakeButton("NextDayButton", canvas);
        hud->furnitureUpgrade = MakeRow("Furniture", canvas);
        hud->decorUpgrade = MakeRow("Decor", canvas);
        hud->interiorUpgrade = MakeRow("Interior", canvas);

        officeData = std::make_shared<Office::Data::OfficeData>();
        officeData->cameraStartPosition = RestPosition;
        officeData->cameraStartAngle = 12.0f;
        officeData->minAngle = -10.0f;
        officeData->maxAngle = 10.0f;
        officeData->cameraSpeed = 2.0f;
        // At 5 per second a full change of scale takes 1 / 5 = 0.2 s, or 12 frames at 60 Hz, with
        // 5 / 60 per frame. The reveal tests count their frames by this.
        officeData->scaleSpeed = 5.0f;

        // Built last because it refers to the camera, the data and the HUD made above. The
        // references are set before LoadOffice runs its frame.
        startup = &GameObject::Create("Startup").AddComponent<Office::EcsOfficeStartup>();
        startup->officeCamera = *camera;
        startup->officeData = officeData;
        startup->emitterUc = *hud;
    }
};

}  // namespace OfficeTest
