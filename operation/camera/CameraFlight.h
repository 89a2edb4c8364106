#pragma once
// The camera flights of the operation scenes: every frame the camera glides a
// step toward the pose of the current phase. There is no arrival test and no
// queue: a new phase simply redirects the camera from wherever it is.

#include <glm/glm.hpp>

#include "operation/components/Glide.h"
#include "platform/scene/Transform.h"

namespace Operation {

struct CameraPose {
    glm::vec3 Position{0.0f};  // world
    glm::vec3 Rotation{0.0f};  // Euler angles, degrees
};

// Which orientation the flight turns: the teeth camera turns its local one.
enum class OrientationSpace { Local, World };

inline void FlyCamera(Platform::Transform& camera, const CameraPose& pose, float rate, float deltaTime,
                      OrientationSpace space) {
    const float t = GlideFactor(rate, deltaTime);
    camera.SetPosition(GlideTowards(camera.Position(), pose.Position, t));
    const glm::quat target = Platform::QuatFromEuler(pose.Rotation);
    if (space == OrientationSpace::Local) {
        camera.SetLocalRotation(TurnTowards(camera.LocalRotation(), target, t));
    } else {
        camera.SetRotation(TurnTowards(camera.Rotation(), target, t));
    }
}

// Holds the camera still for the first seconds of a scene (teeth and limb: 0.5 s).
class StartDelay {
public:
    static constexpr float DefaultSeconds = 0.5f;

    explicit StartDelay(float seconds = DefaultSeconds) : _delay(seconds) {}
    // Counts the frame; true once the delay has run out (in this frame or before).
    bool Elapsed(float deltaTime) {
        _delay -= deltaTime;
        return _delay <= 0.0f;
    }
    float Remaining() const { return _delay; }

private:
    float _delay;
};

}  // namespace Operation
