/*
 * Sets staples in a cycle of two states. While hovering, the target follows the head each frame;
 * during a dip _animateStapler keeps the aiming code from running, until arrival sets the staple
 * and hovering resumes. Each frame first moves toward the target chosen earlier and only then
 * picks the next one. FastenEvent lets the work begin, and the ZombieRotateAngleEvent added with a
 * staple holds back the next dip for as long as it exists.
 */
#include "trepanation/Systems/StaplerSystem.h"

#include "operation/components/Glide.h"
#include "operation/components/Markers.h"
#include "operation/components/RequireRef.h"
#include "platform/ecs/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "trepanation/SceneComponents/SoundManager.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"
#include "trepanation/Systems/HeadAim.h"

namespace Trepanation::Systems {

void StaplerSystem::Init() {
    _world = &GetWorld();
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _trepanationData = &Require<Data::TrepanationData>();
    _zombieFilter = _world->Filter<Components::ZombieComponent>();
    _fastenFilter = _world->Filter<Components::FastenEvent>();
    _completedFilter = _world->Filter<Components::CompletedEvent>();
    _zombieRotateAngleFilter = _world->Filter<Components::ZombieRotateAngleEvent>();

    const Data::TrepanationData& data = *_trepanationData;
    // glm's quaternion takes w first, so this is the identity. It matches the zero _newRotation,
    // and the stapler does not turn before its first aim.
    Platform::GameObject& stapler = Platform::GameObject::Instantiate(
        Operation::RequireRef(data.staplerGameObject, "TrepanationData.staplerGameObject"), data.staplerStartPosition,
        glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _staplerTransform = Platform::Ref<Platform::Transform>(stapler.transform());
    // Where it is, so that nothing moves it before its first aim.
    _newPosition = data.staplerStartPosition;
}

// Compares with whatever _newPosition holds now, the hover point or the use point, so the answer
// depends on when it is asked. Being 0.02 off on a single axis is enough for false.
bool StaplerSystem::CompletedPosition() const {
    const Platform::Transform* stapler = _staplerTransform.Get();
    return stapler != nullptr && Operation::Arrived(stapler->Position(), _newPosition, Tolerance);
}

void StaplerSystem::Run() {
    if (_fastenFilter.IsEmpty()) return;
    const Data::TrepanationData& data = *_trepanationData;
    // Written every frame ahead of the move, because the hover code below may have put a head aim
    // into the target in the previous frame.
    if (!_completedFilter.IsEmpty()) _newPosition = data.staplerEndPosition;

    Platform::Transform* stapler = _staplerTransform.Get();
    if (stapler == nullptr) return;
    HeadAim::Move(*stapler, _newPosition, _newRotation, Platform::Time::DeltaTime());

    if (_animateStapler) {
        // Tested after the move, so the staple is set in the same frame in which the stapler
        // arrives.
        if (CompletedPosition()) SetStaple();
        return;
    }
    const Platform::Camera* camera = _camera.Get();
    if (camera == nullptr) return;
    for (auto [entity, zombie] : _zombieFilter) {
        // Looked up again only when the kept reference is no longer alive; SetStaple uses the same
        // one as the staple's parent.
        if (!_headPoint.IsAlive())
            if (const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get())
                _headPoint = points->headPoint;
        const Platform::Transform* headPoint = _headPoint.Get();
        if (headPoint == nullptr) continue;
        glm::vec3 hit(0.0f);
        if (!HeadAim::Cast(*camera, *headPoint, hit)) return;
        // Must be set before the test below, which measures against it: after a dip the stapler
        // has to rise back to the hover point before another can start.
        _newPosition = hit + data.staplerShiftPosition;
        _newRotation = data.staplerRotation;
        // Settled at the hover point, the last turn over, and the pointer held.
        if (!CompletedPosition() || !_zombieRotateAngleFilter.IsEmpty() || !Platform::Input::GetPointer()) return;
        // The use point stays fixed until the staple is set, even while the head moves.
        _newPosition = hit + data.staplerUseShiftPosition;
        _newRotation = data.staplerUseRotation;
        _animateStapler = true;
    }
}

void StaplerSystem::SetStaple() {
    const Data::TrepanationData& data = *_trepanationData;
    Platform::Transform& stapler = Operation::RequireRef(_staplerTransform, "the stapler");
    const glm::vec3 angles = stapler.LocalEulerAngles();
    const float tilt = data.stapleShiftRotation.z;
    // The x and y shifts are fixed, while z is drawn at random around the stapler's own angle: a
    // shift of 5 gives anything from 5 degrees less to 5 more.
    const glm::vec3 euler(angles.x + data.stapleShiftRotation.x, angles.y + data.stapleShiftRotation.y,
                          angles.z + Platform::Random::Range(-tilt, tilt));
    Platform::GameObject& staple = Platform::GameObject::Instantiate(
        Operation::RequireRef(data.stapleGameObject, "TrepanationData.stapleGameObject"),
        stapler.Position() + data.stapleShiftPosition, Platform::QuatFromEuler(euler));
    // It turns with the head from now on.
    if (Platform::Transform* headPoint = _headPoint.Get()) staple.transform().SetParent(headPoint, true);

    Operation::AddMarker<Components::ZombieRotateAngleEvent>(*_world);
    SceneComponents::SoundManager::Instance().PlayStapler(0.0f);
    Platform::Haptics::HeavyImpact();
    // The next frame takes the hover branch again and aims afresh.
    _animateStapler = false;
}

}  // namespace Trepanation::Systems
