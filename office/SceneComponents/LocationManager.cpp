/*
 * Turns the stored upgrade levels into what the room shows and what each track offers next. Levels
 * are read from GameManager and clamped on every call, so nothing is cached here and a new level
 * takes effect at the next call. SetupRoom jumps straight to the bought state, while RefreshRoom
 * lets pieces grow in; both end with the interior.
 */
#include "office/SceneComponents/LocationManager.h"

#include <algorithm>

#include "office/SceneComponents/ShowObjectUc.h"
#include "shell/SceneComponents/GameManager.h"

namespace SceneComponents {
namespace {

// With four entries, a stored 7 reads as 4 and a stored -1 as 0.
int PieceLevel(int stored, std::size_t listSize) { return std::clamp(stored, 0, static_cast<int>(listSize)); }

void SetScale(const Platform::Ref<Platform::GameObject>& object, float scale) {
    if (Platform::GameObject* target = object.Get()) target->transform().SetLocalScale(glm::vec3(scale));
}

}  // namespace

int LocationManager::FurnitureLevel() const {
    return PieceLevel(GameManager::FurnitureIndex(), furnitureSettings.size());
}

int LocationManager::DecorLevel() const { return PieceLevel(GameManager::DecorIndex(), decorSettings.size()); }

int LocationManager::RoomLevel() const {
    // The inner max keeps the upper bound at 1 for an empty list; std::clamp is undefined when its
    // upper bound is below its lower one.
    return std::clamp(GameManager::RoomIndex(), 1, std::max(1, static_cast<int>(roomMaterials.size())));
}

void LocationManager::ShowBought(const std::vector<ReplaceStruct>& list, int level) {
    for (int i = 0; i < level; ++i) {
        // Upgrades are replayed in buying order, so a piece shown by one and replaced by a later
        // one ends up hidden.
        const ReplaceStruct& upgrade = list[static_cast<std::size_t>(i)];
        SetScale(upgrade.hideGameObject, 0.0f);
        SetScale(upgrade.showGameObject, 1.0f);
    }
}

void LocationManager::RevealBought(const std::vector<ReplaceStruct>& list, int level) {
    for (int i = 0; i < level; ++i) {
        Platform::GameObject* piece = list[static_cast<std::size_t>(i)].showGameObject.Get();
        // Still growing from an earlier purchase: a second grower joins it, as the first has not finished.
        if (piece && piece->transform().LocalScale() != glm::vec3(1.0f)) piece->AddComponent<ShowObjectUc>();
    }
}

void LocationManager::ApplyInterior() {
    const int level = RoomLevel();
    if (static_cast<int>(roomMaterials.size()) < level) return;  // no sets: the authored materials stay
    Platform::MeshRenderer* renderer = roomMeshRenderer.Get();
    if (!renderer) return;
    // The level is 1-based: level 2 uses entry 1.
    const MaterialsArray materials = roomMaterials[static_cast<std::size_t>(level - 1)].GetMaterialsArray();
    renderer->materials.assign(materials.begin(), materials.end());
}

void LocationManager::SetupRoom() {
    ShowBought(furnitureSettings, FurnitureLevel());
    ShowBought(decorSettings, DecorLevel());
    ApplyInterior();
}

void LocationManager::RefreshRoom() {
    RevealBought(furnitureSettings, FurnitureLevel());
    RevealBought(decorSettings, DecorLevel());
    ApplyInterior();
}

LocationManager::UpgradeInfo LocationManager::PieceInfo(const std::vector<ReplaceStruct>& list, int level) {
    UpgradeInfo info;
    info.level = level;
    // The cast comes before the subtraction because an unsigned size of 0 would wrap; as int, an
    // empty list gives 0 > -1, the maximum. With three entries, level 2 still offers entry 2 and
    // level 3 is the maximum.
    info.maxLevel = level > static_cast<int>(list.size()) - 1;
    if (info.maxLevel) return info;
    const ReplaceStruct& next = list[static_cast<std::size_t>(level)];
    info.cost = next.cost;
    info.cameraPosition = next.cameraPosition;
    info.cameraRotation = next.cameraRotation;
    return info;
}

LocationManager::UpgradeInfo LocationManager::GetRoomInfo() const {
    UpgradeInfo info;
    info.level = RoomLevel();
    info.maxLevel = info.level > static_cast<int>(roomMaterials.size()) - 1;
    // The 1-based level is also the index of the next set: at level 1 the offer is entry 1.
    if (!info.maxLevel) info.cost = roomMaterials[static_cast<std::size_t>(info.level)].cost;
    return info;
}

}  // namespace SceneComponents
