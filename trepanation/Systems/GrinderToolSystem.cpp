/*
 * Turns one hold gesture into the grinder's pose, sound, vibration and the marker that makes the
 * patient turn. Each frame picks a target pose from the pointer state and the head's hit point,
 * then glides one step toward it, so the target jumps while the tool moves smoothly.
 * ZombieRotateEvent is added here during a hold and removed on release; ExtractionEvent, once
 * present, takes over before any of this. Init has to come first, as it makes the grinder and
 * fills the filters.
 */
#include "trepanation/Systems/GrinderToolSystem.h"

#include "operation/components/Glide.h"
#include "operation/components/Markers.h"
#include "operation/components/RequireRef.h"
#include "platform/ecs/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "trepanation/SceneComponents/SoundManager.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"
#include "trepanation/Systems/HeadAim.h"
#include "trepanation/Systems/TransientMarkers.h"

namespace Trepanation::Systems {

void GrinderToolSystem::Init() {
    _world = &GetWorld();
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _trepanationData = &Require<Data::TrepanationData>();
    _zombieFilter = _world->Filter<Components::ZombieComponent>();
    _zombieRotateFilter = _world->Filter<Components::ZombieRotateEvent>();
    _extractionFilter = _world->Filter<Components::ExtractionEvent>();

    const Data::TrepanationData& data = *_trepanationData;
    Platform::GameObject& grinder = Platform::GameObject::Instantiate(
        Operation::RequireRef(data.grinderGameObject, "TrepanationData.grinderGameObject"), data.grinderStartPosition,
        Platform::QuatFromEuler(data.grinderRotation));
    _grinderToolTransform = Platform::Ref<Platform::Transform>(grinder.transform());
}

void GrinderToolSystem::Run() {
    if (_trepanationData == nullptr) return;  // the start-up failed and said so
    Platform::Transform* grinder = _grinderToolTransform.Get();
    const float dt = Platform::Time::DeltaTime();
    const Data::TrepanationData& data = *_trepanationData;

    // The skull is open: the grinder leaves and stays silent. A vibration still
    // running ends by itself within its duration.
    if (!_extractionFilter.IsEmpty()) {
        // Only the position glides here, at the same rate as HeadAim::Move; the rotation stays as
        // the last hold or release left it. The branch stands before the camera check, so the
        // grinder leaves without a camera too.
        if (grinder != nullptr)
            grinder->SetPosition(Operation::GlideTowards(grinder->Position(), data.grinderEndPosition,
                                                         Operation::GlideFactor(HeadAim::ToolRate, dt)));
        SceneComponents::SoundManager::Instance().GrinderToolPlay(false);
        return;
    }

    const Platform::Camera* camera = _camera.Get();
    if (camera == nullptr || grinder == nullptr) return;
    for (auto [entity, zombie] : _zombieFilter) {
        const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get();
        const Platform::Transform* headPoint = points ? points->headPoint.Get() : nullptr;
        // A patient whose points or headPoint are gone is skipped, while a missed ray below ends
        // the whole frame.
        if (headPoint == nullptr) continue;
        // Out of reach (the camera is still flying in): nothing moves, nothing changes.
        glm::vec3 hit(0.0f);
        if (!HeadAim::Cast(*camera, *headPoint, hit)) return;

        SceneComponents::SoundManager& sound = SceneComponents::SoundManager::Instance();
        if (Platform::Input::GetPointer()) {
            sound.GrinderToolPlay(true);
            Platform::Haptics::Continuous(HapticIntensity, HapticSharpness, HapticSeconds,
                                          Platform::HapticFallback::LightImpact);
            // Each pulse lasts only HapticSeconds and is renewed every held frame; the flag lets
            // the release stop it without waiting for it to run out.
            _vibrating = true;
            _newPosition = hit + data.grinderUseShiftPosition;
            _newRotation = data.grinderUseRotation;
            // The angle is read before this frame's Move, so it is the pose reached so far, not
            // the target. The band wraps around zero, hence 355 and 0.5 count as inside, 350 and 1
            // do not. The empty check keeps a long hold from adding a second marker.
            if (InWorkingBand(grinder->LocalEulerAngles().x) && _zombieRotateFilter.IsEmpty())
                Operation::AddMarker<Components::ZombieRotateEvent>(*_world);
        } else {
            sound.GrinderToolPlay(false);
            StopVibration();
            _newPosition = hit + data.grinderShiftPosition;
            _newRotation = data.grinderRotation;
            // Runs on every frame without a hold; with no marker present it does nothing.
            RemoveMarkers(*_world, _zombieRotateFilter);
        }
        HeadAim::Move(*grinder, _newPosition, _newRotation, dt);
    }
}

// Asked once per release: a vibration that was never started, or was stopped
// already, needs no second stop.
void GrinderToolSystem::StopVibration() {
    if (!_vibrating) return;
    Platform::Haptics::Stop();
    _vibrating = false;
}

}  // namespace Trepanation::Systems
