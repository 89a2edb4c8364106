#pragma once
// Sits on each spare hand of the limb tray: which entry of the patient's
// handPrefab list this tray hand stands for.

#include "platform/scene/Behaviour.h"

namespace SceneComponents {

class HandIndexUc final : public Platform::Cloneable<HandIndexUc, Platform::Behaviour> {
public:
    int handId = 0;  // index into ZombieSettingsStruct::handPrefab
};

}  // namespace SceneComponents
