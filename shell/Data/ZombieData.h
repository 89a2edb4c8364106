#pragma once
// The patient list. Authored; the roster reads it through ZombieManager and the
// operation scenes through their own hand-over of the same asset.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/DataAsset.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Sprite.h"

namespace Data {

class ZombieData : public Platform::DataAsset {
public:
    // One patient. The templates are objects of the template scene.
    struct ZombieSettingsStruct {
        std::string name;                                                  // editor label only
        Platform::Ref<Platform::GameObject> zombieTeethPrefab;             // the patient in the teeth scene
        Platform::Ref<Platform::GameObject> zombieLimbPrefab;              // ... in the limb scene
        Platform::Ref<Platform::GameObject> zombieTrepanationPrefab;       // ... in the trepanation scene
        std::vector<Platform::Ref<Platform::GameObject>> trayHandPrefabs;  // limb tray offers; each has a HandIndexUc
        std::vector<Platform::Ref<Platform::GameObject>> handPrefab;       // attached new hands, by HandIndexUc.handId
        std::shared_ptr<const Platform::Sprite> zombieAvatar;              // portrait on the finish screens
        Platform::Ref<Platform::GameObject> springHand;                    // the old hand on its spring (limb scene)
        Platform::Ref<Platform::GameObject> hand;  // the patient's own hand until a new one is chosen
    };

    // Indices 0 to ZombieManager::MaxZombieIndex are used: at least 5 entries.
    std::vector<ZombieSettingsStruct> zombieSettings;
};

}  // namespace Data
