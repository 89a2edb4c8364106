#pragma once
// Sits on each spare tooth set of the teeth tray: the teeth the patient wears
// once this set is chosen.

#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace SceneComponents {

class TeethIformation final : public Platform::Cloneable<TeethIformation, Platform::Behaviour> {
public:
    struct TeethStruct {
        Platform::Ref<Platform::GameObject> teethTop;     // upper teeth template
        Platform::Ref<Platform::GameObject> teethBottom;  // lower teeth template

        // True when teethTop refers to a live object, i.e. a pair IS set. The name
        // says the opposite, and the zombie setups rely on this meaning: keep it.
        bool IsEmpty() const { return teethTop.IsAlive(); }
    };

    TeethStruct teethStruct;
};

}  // namespace SceneComponents
