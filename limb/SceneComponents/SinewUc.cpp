#include "limb/SceneComponents/SinewUc.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/GameObject.h"

namespace Limb::SceneComponents {
namespace {

// The turn that takes +Y onto the unit vector `direction`.
glm::quat FromUp(glm::vec3 direction) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const float cosine = glm::dot(up, direction);
    if (cosine < -0.9999f) return glm::quat(0.0f, 1.0f, 0.0f, 0.0f);  // straight down: half a turn about x
    const glm::vec3 axis = glm::cross(up, direction);
    return glm::normalize(glm::quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

}  // namespace

void SinewUc::Update() {
    const SpringHandUc* hand = springHand.Get();
    const Platform::Transform* start = from.Get();
    const Platform::Transform* end = to.Get();
    if (hand == nullptr || start == nullptr || end == nullptr || hand->Separated()) {
        gameObject().SetActive(false);
        return;
    }
    const glm::vec3 a = start->Position();
    const glm::vec3 b = end->Position();
    const glm::vec3 along = b - a;
    const float length = glm::length(along);
    Platform::Transform& self = transform();
    self.SetPosition((a + b) * 0.5f);
    if (length > 1e-4f) self.SetRotation(FromUp(along / length));
    // Thinner the further it is pulled, as stretched skin is.
    const float across = thickness / (1.0f + length * 2.0f);
    const glm::vec3 parentScale = self.Parent() ? self.Parent()->LossyScale() : glm::vec3(1.0f);
    self.SetLocalScale(glm::vec3(across, length * 0.5f, across) / parentScale);
}

}  // namespace Limb::SceneComponents
