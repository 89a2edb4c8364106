#include "office/Systems/AnimateSystem.h"

#include <algorithm>

#include "platform/ecs/World.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace Office::Systems {
namespace {

// A piece that is gone counts as already shrunk away, or as already grown in.
float ScaleOf(const Platform::Ref<Platform::GameObject>& piece, float whenGone) {
    const Platform::GameObject* object = piece.Get();
    return object ? object->transform().LocalScale().x : whenGone;
}

void SetScale(const Platform::Ref<Platform::GameObject>& piece, float scale) {
    if (Platform::GameObject* object = piece.Get()) object->transform().SetLocalScale(glm::vec3(scale));
}

}  // namespace

void AnimateSystem::Init() {
    _officeData = &Require<Data::OfficeData>();
    _animateFilter = GetWorld().Filter<Components::ReadyToAnimateEvent, Components::AnimateEvent>();
}

void AnimateSystem::Run() {
    const float step = _officeData->scaleSpeed * Platform::Time::DeltaTime();
    Platform::Ecs::World& world = GetWorld();
    for (auto [entity, swap, animate] : _animateFilter) {
        const float hidden = ScaleOf(swap.HideGameObject, 0.0f);
        if (hidden > 0.0f) {
            // Clamped: the last step lands on nothing rather than on a mirrored sliver.
            SetScale(swap.HideGameObject, std::max(0.0f, hidden - step));
            return;
        }
        SetScale(swap.HideGameObject, 0.0f);
        const float shown = ScaleOf(swap.ShowGameObject, 1.0f);
        if (shown < 1.0f) {
            SetScale(swap.ShowGameObject, std::min(1.0f, shown + step));
            return;
        }
        SetScale(swap.ShowGameObject, 1.0f);
        world.Destroy(entity);
    }
}

}  // namespace Office::Systems
