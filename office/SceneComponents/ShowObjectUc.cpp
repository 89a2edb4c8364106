/*
 * Raises a scale every frame and applies it only once positive, so the climb from below zero
 * serves as the delay.
 */
#include "office/SceneComponents/ShowObjectUc.h"

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace SceneComponents {

void ShowObjectUc::Update() {
    _scale = *_scale + GrowRate * Platform::Time::DeltaTime();
    Platform::Transform& piece = transform();
    if (*_scale > 0.0f) piece.SetLocalScale(glm::vec3(*_scale));
    if (*_scale >= 1.0f) {
        // Removes any overshoot, as RevealBought tests for exactly 1.
        piece.SetLocalScale(glm::vec3(1.0f));
        Platform::GameObject::Destroy(*this);
    }
}

}  // namespace SceneComponents
