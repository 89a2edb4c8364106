#pragma once
// A keyframed animation of transforms: local position, rotation and scale of
// the animated object itself (path "") or of a descendant found by path
// ("Head/Jaw", as Transform::Find reads it). Values between keys are linear:
// lerp for vectors and Euler angles, slerp for quaternions. Before the first
// key a curve holds the first value, after the last key the last value.
//
// Clips are immutable once shared (std::shared_ptr<const AnimationClip>): many
// animators and controllers sample the same clip.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

class Transform;

struct Vector3Key {
    float time = 0.0f;  // seconds from the start of the clip
    glm::vec3 value{0.0f};
};

struct QuaternionKey {
    float time = 0.0f;                        // seconds from the start of the clip
    glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};  // need not be unit length; normalised when sampled
};

// The keys of one transform. An empty key list leaves that property alone.
struct TransformCurve {
    std::string path;                     // "" = the animated object, else a descendant "a/b"
    std::vector<Vector3Key> position;     // local position
    std::vector<QuaternionKey> rotation;  // local rotation, slerped (shortest way)
    std::vector<Vector3Key> euler;        // local rotation as Euler degrees, lerped per axis,
                                          // so a key at 0 and one at 360 make a full turn
    std::vector<Vector3Key> scale;        // local scale

    bool AnimatesRotation() const { return !rotation.empty() || !euler.empty(); }
};

// The value of one curve at one time; only the properties the curve animates are set.
struct TransformSample {
    bool hasPosition = false;
    bool hasRotation = false;
    bool hasScale = false;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

class AnimationClip {
public:
    std::string name;
    float length = 0.0f;  // seconds; the Add*Key helpers stretch it to their last key
    bool loop = false;    // wraps at `length` when set, else holds the end pose
    std::vector<TransformCurve> curves;

    AnimationClip() = default;
    AnimationClip(std::string clipName, float clipLength, bool looping)
        : name(std::move(clipName)), length(clipLength), loop(looping) {}

    // Builder helpers. Keys may be added in any order; each lands in time order.
    // The returned curve reference is invalidated by adding a curve for another path.
    TransformCurve& Curve(std::string_view path);  // finds or adds
    AnimationClip& AddPositionKey(std::string_view path, float time, glm::vec3 value);
    AnimationClip& AddRotationKey(std::string_view path, float time, glm::quat value);
    AnimationClip& AddEulerKey(std::string_view path, float time, glm::vec3 degrees);
    AnimationClip& AddScaleKey(std::string_view path, float time, glm::vec3 value);

    // A state's running time mapped into [0, length]: wrapped when `looping`,
    // else clamped. Negative times (a state played backwards) wrap or clamp too.
    float ClipTime(float time, bool looping) const;
    // Curve `curve` at `clipTime` (already inside [0, length]).
    TransformSample Sample(std::size_t curve, float clipTime) const;
    // Poses `root` and its descendants at `time` (wrapped or clamped by `loop`).
    // Resolves paths on every call; the animator keeps them resolved instead.
    void SampleInto(Transform& root, float time) const;

    // Problems that would make the clip misbehave, each as "<json path>: <rule>",
    // e.g. "/curves/1/position/2/time: keys must be in time order". Empty when sound.
    std::vector<std::string> Validate() const;
};

}  // namespace Platform
