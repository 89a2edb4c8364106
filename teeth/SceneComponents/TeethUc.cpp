#include "teeth/SceneComponents/TeethUc.h"

#include "platform/scene/GameObject.h"

namespace Teeth::SceneComponents {

void TeethUc::Awake() {
    _rigidbody = Platform::Ref<Platform::Rigidbody>(gameObject().GetComponent<Platform::Rigidbody>());
}

void TeethUc::Kick() {
    toothStrength -= 1;
    // Only the blow that reaches exactly 0 frees it; later blows change nothing.
    if (toothStrength != 0) return;
    if (Platform::Rigidbody* body = _rigidbody->Get()) body->SetIsKinematic(false);
    StartRoutine(LifeTimeRoutine, LifeTime());
}

Platform::Routine TeethUc::LifeTime() {
    co_await Platform::WaitSeconds{lifetime};
    Platform::GameObject::Destroy(gameObject());
}

}  // namespace Teeth::SceneComponents
