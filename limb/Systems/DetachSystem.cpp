/*
 * Turns pointer input into a pull on the old hand and decides when it comes off. Run casts one ray
 * per frame: a press stores what was grabbed, and held frames hand a force to SpringHandUc, which
 * applies it in its own physics steps. The stretch that results is read back from the hand and
 * drives the countdown kept here.
 */
#include "limb/Systems/DetachSystem.h"

#include <glm/glm.hpp>

#include "limb/SceneComponents/SoundManager.h"
#include "operation/components/Markers.h"
#include "platform/ecs/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace Limb::Systems {

void DetachSystem::Init() {
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _world = &GetWorld();
    _limbData = &Require<Data::LimbData>();
    _detachEvent = _world->Filter<Components::DetachedEvent>();
    _currentHandSeparateTime = HandSeparateTime;
}

void DetachSystem::SeparateHand() { Operation::AddMarker<Components::DetachedEvent>(*_world); }

void DetachSystem::Run() {
    // Tested before any input is read, so a torn hand cannot be pulled or torn a second time.
    if (!_detachEvent.IsEmpty()) return;
    const Platform::Input& input = Platform::Input::Get();
    const Platform::Camera* camera = _camera.Get();
    Platform::RaycastHit hit;
    const bool hitSomething =
        camera != nullptr &&
        Platform::Physics::Raycast(camera->ScreenPointToRay(input.PointerPosition()), RayLength, hit);
    if (hitSomething) {
        if (input.PointerDown()) {
            auto* hand =
                hit.collider ? hit.collider->gameObject().GetComponent<SceneComponents::SpringHandUc>() : nullptr;
            // A press on anything else stores null here, which blocks the pull below even if
            // _collider still holds an earlier grab.
            _springHandUc = Platform::Ref<SceneComponents::SpringHandUc>(hand);
            if (hand != nullptr) {
                _collider = Platform::Ref<Platform::Collider>(hit.collider);
                _yPosition = hit.point.y;
            }
        }
        Platform::Collider* grabbed = _collider.Get();
        SceneComponents::SpringHandUc* hand = _springHandUc.Get();
        if (grabbed != nullptr && hand != nullptr && input.PointerHeld()) {
            // While dragging, the ray may strike any collider; only its x and z count. A hand
            // grabbed at height 1.2 with the ray now hitting (0.5, 0.8, 2) is pulled toward (0.5,
            // 1.2, 2).
            const glm::vec3 target(hit.point.x, _yPosition, hit.point.z);
            const glm::vec3 towards = target - grabbed->transform().Position();
            // Dividing by the length makes the pull equally strong at any distance: an offset of
            // (3, 0, 4) has length 5 and gives a force of (1800, 0, 2400).
            const float length = glm::length(towards);
            // Right on the target there is no direction to pull in.
            hand->AddForce(length > 0.0f ? towards / length * ForceMagnitude : glm::vec3(0.0f));
            if (hand->GetSpringDistance() > TearDistance) {
                // At 0.02 s a frame, the 0.5 s run out after about 25 stretched frames.
                _currentHandSeparateTime -= Platform::Time::DeltaTime();
                if (_currentHandSeparateTime < 0.0f) {
                    SceneComponents::SoundManager& sound = SceneComponents::SoundManager::Instance();
                    sound.PlayDetach(0.0f);
                    sound.PlayZombieScream(0.0f);
                    hand->SeparateHand();
                    SeparateHand();
                }
            } else {
                _currentHandSeparateTime = HandSeparateTime;
            }
        }
    }
    // Kept outside the hit test so that letting go over empty space also ends the grab.
    if (input.PointerUp()) {
        _collider = nullptr;
        _springHandUc = nullptr;
    }
}

}  // namespace Limb::Systems
