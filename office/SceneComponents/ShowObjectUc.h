#pragma once
// Grows a newly bought office piece into view: added to the piece at run time,
// it leaves the piece as it is for 0.2 s, grows it from nothing to full size in
// the next 0.2 s, then removes itself.
//
// A second one added while the first still grows (a quick second purchase
// refreshes the room before the piece is at full size) starts again from -1, so
// once the first is done the piece drops back to the second's size and grows again.

#include "platform/scene/Behaviour.h"
#include "platform/scene/RunState.h"

namespace SceneComponents {

class ShowObjectUc final : public Platform::Cloneable<ShowObjectUc, Platform::Behaviour> {
public:
    static constexpr float StartScale = -1.0f;
    static constexpr float GrowRate = 5.0f;  // scale per second

    void Update() override;

    float Scale() const { return *_scale; }

private:
    Platform::RunState<float> _scale{StartScale};  // below zero: still waiting
};

}  // namespace SceneComponents
