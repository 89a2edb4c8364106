#pragma once
// Puts `shader` on a renderer's own material at start, then drives the
// material's fade property with the time since.

#include <string>
#include <string_view>

#include "platform/scene/Behaviour.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunState.h"

namespace SceneComponents {

class ShaderTest final : public Platform::Cloneable<ShaderTest, Platform::Behaviour> {
public:
    static constexpr std::string_view TransparencyProperty = "Vector1_4DA184CF";

    std::string shader;                                  // authored shader name
    Platform::Ref<Platform::MeshRenderer> meshRenderer;  // authored

    void Start() override;
    void Update() override;

private:
    Platform::RunState<float> _transparent;  // the fade: seconds of play so far
};

}  // namespace SceneComponents
