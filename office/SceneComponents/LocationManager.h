#pragma once
// The office as the player has upgraded it. Three tracks: furniture and decor
// (lists of piece swaps: an old piece hidden, a new one shown) and the interior
// (material sets of the room shell). The levels come from GameManager's stored
// indices; the start step applies them, RefreshRoom reveals a purchase at once,
// and the Get*Info calls tell the office HUD the next upgrade of each track.
//
// Stored levels are clamped to the lists when read: a store written by a build
// with longer lists (or edited by hand) never indexes past a list's end, and a
// read never rewrites what is stored.

#include <array>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/Ref.h"
#include "shell/Extension/SingletonDestroy.h"

namespace SceneComponents {

class LocationManager final : public Extension::SingletonDestroy<LocationManager> {
public:
    static constexpr int MaterialSlots = 5;  // floor, ceiling, right wall, left wall, corner

    using MaterialPtr = std::shared_ptr<Platform::Material>;
    using MaterialsArray = std::array<MaterialPtr, MaterialSlots>;

    // One upgrade of a piece track.
    struct ReplaceStruct {
        Platform::Ref<Platform::GameObject> hideGameObject;  // the piece replaced; scaled to zero once bought
        Platform::Ref<Platform::GameObject> showGameObject;  // the new piece; authored at scale zero
        glm::vec3 cameraPosition{0.0f};                      // where the office camera flies to show it
        glm::vec3 cameraRotation{0.0f};                      // Euler degrees there
        int cost = 0;
    };

    // One interior set. Entry 0 of the list is the room before any interior upgrade.
    struct RoomMaterialsStruct {
        MaterialPtr floorMaterial;
        MaterialPtr roofMaterial;
        MaterialPtr leftWallMaterial;
        MaterialPtr rightWallMaterial;
        MaterialPtr cornerMaterial;
        int cost = 0;  // unused for entry 0

        // In the room renderer's slot order. Careful: the right wall comes before the
        // left wall (slots 2 and 3), the reverse of the field order.
        MaterialsArray GetMaterialsArray() const {
            return {floorMaterial, roofMaterial, rightWallMaterial, leftWallMaterial, cornerMaterial};
        }
    };

    // The next upgrade of a track; zero cost and pose at the maximum, where
    // maxLevel is set once the level is past the list's last index.
    struct UpgradeInfo {
        int cost = 0;
        int level = 0;  // furniture and decor: upgrades bought; interior: the 1-based set in use
        bool maxLevel = false;
        glm::vec3 cameraPosition{0.0f};
        glm::vec3 cameraRotation{0.0f};
    };

    // Authored in the office scene (private in spirit: nothing but the scene sets them).
    Platform::Ref<Platform::MeshRenderer> roomMeshRenderer;  // the room shell, five material slots
    std::vector<ReplaceStruct> furnitureSettings;            // in the order they are bought
    std::vector<ReplaceStruct> decorSettings;
    std::vector<RoomMaterialsStruct> roomMaterials;

    // The service's start step: the stored levels are applied once.
    void Start() override { SetupRoom(); }

    // Hides every replaced piece and shows every bought one at full size; applies the interior set.
    void SetupRoom();
    // After a purchase: bought pieces not yet at full size grow in (ShowObjectUc);
    // the interior set is applied again. Replaced pieces are left to the caller.
    void RefreshRoom();

    // The next upgrade of each track, for the office HUD's buttons.
    UpgradeInfo GetFurnitureInfo() const { return PieceInfo(furnitureSettings, FurnitureLevel()); }
    UpgradeInfo GetDecorInfo() const { return PieceInfo(decorSettings, DecorLevel()); }
    UpgradeInfo GetRoomInfo() const;  // no camera pose: the interior moves no camera

    // The stored levels as this scene's lists allow them: furniture and decor in
    // 0..list size, the interior in 1..max(1, list size).
    int FurnitureLevel() const;
    int DecorLevel() const;
    int RoomLevel() const;

private:
    static UpgradeInfo PieceInfo(const std::vector<ReplaceStruct>& list, int level);
    static void ShowBought(const std::vector<ReplaceStruct>& list, int level);
    static void RevealBought(const std::vector<ReplaceStruct>& list, int level);
    void ApplyInterior();
};

}  // namespace SceneComponents
