/*
 * Builds keyframe curves, samples them and checks them. Each Add method finds or creates the curve
 * for a path, inserts the key in time order and stretches the clip's length to cover it. For
 * playback, SampleInto turns a time into clip time, samples each curve and writes the results to
 * the transform found by the curve's path. Sampling relies on sorted keys, an order the Add
 * methods keep and Validate checks for curves filled some other way.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace Platform {
namespace {

template <class Key>
void InsertKey(std::vector<Key>& keys, Key key) {
    // After equal times, so a repeated time makes a step in the curve.
    auto at = std::upper_bound(keys.begin(), keys.end(), key.time, [](float t, const Key& k) { return t < k.time; });
    keys.insert(at, key);
}

// The two keys around `t` and the fraction between them. Callers handle the
// empty list; one key or a time outside the keys gives that end's key twice.
template <class Key>
void Bracket(const std::vector<Key>& keys, float t, const Key*& a, const Key*& b, float& u) {
    if (t <= keys.front().time) {
        a = b = &keys.front();
        u = 0.0f;
        return;
    }
    if (t >= keys.back().time) {
        a = b = &keys.back();
        u = 0.0f;
        return;
    }
    // The two end tests leave a time strictly inside the keys, so this search can return neither
    // the first key nor the end, and stepping back by one stays in range.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Key& k) { return time < k.time; });
    b = &*next;
    a = &*(next - 1);
    const float span = b->time - a->time;
    // With keys at 0, 1, 1 and 2, time 0.5 gives u 0.5 towards the first key at 1, while time 1
    // starts from the second one with u 0, so the later value of a step wins.
    u = span > 0.0f ? (t - a->time) / span : 1.0f;
}

glm::vec3 SampleVector(const std::vector<Vector3Key>& keys, float t) {
    const Vector3Key* a = nullptr;
    const Vector3Key* b = nullptr;
    float u = 0.0f;
    Bracket(keys, t, a, b, u);
    return glm::mix(a->value, b->value, u);
}

glm::quat SampleQuaternion(const std::vector<QuaternionKey>& keys, float t) {
    const QuaternionKey* a = nullptr;
    const QuaternionKey* b = nullptr;
    float u = 0.0f;
    Bracket(keys, t, a, b, u);
    if (a == b) return glm::normalize(a->value);
    // Keys need not have unit length, so both ends are normalised before the blend.
    return glm::normalize(glm::slerp(glm::normalize(a->value), glm::normalize(b->value), u));
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

template <class Key, class ValueCheck>
void CheckKeys(const std::vector<Key>& keys, float length, const std::string& path, ValueCheck valueOk,
               std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string at = path + "/" + std::to_string(i);
        const float t = keys[i].time;
        if (!std::isfinite(t) || t < 0.0f) {
            problems.push_back(at + "/time: expected a time of 0 or more");
        } else if (t > length) {
            problems.push_back(at + "/time: key after the end of the clip (length " + std::to_string(length) + ")");
        } else if (i > 0 && t < keys[i - 1].time) {
            problems.push_back(at + "/time: keys must be in time order");
        }
        if (!valueOk(keys[i].value)) problems.push_back(at + "/value: not a usable value");
    }
}

}  // namespace

TransformCurve& AnimationClip::Curve(std::string_view path) {
    for (TransformCurve& curve : curves)
        if (curve.path == path) return curve;
    TransformCurve& added = curves.emplace_back();
    added.path = std::string(path);
    return added;
}

AnimationClip& AnimationClip::AddPositionKey(std::string_view path, float time, glm::vec3 value) {
    InsertKey(Curve(path).position, Vector3Key{time, value});
    // The length only grows: a key at 3 extends a clip of 2 to 3, and one at 1 leaves it alone.
    length = std::max(length, time);
    return *this;
}

AnimationClip& AnimationClip::AddRotationKey(std::string_view path, float time, glm::quat value) {
    InsertKey(Curve(path).rotation, QuaternionKey{time, value});
    length = std::max(length, time);
    return *this;
}

AnimationClip& AnimationClip::AddEulerKey(std::string_view path, float time, glm::vec3 degrees) {
    InsertKey(Curve(path).euler, Vector3Key{time, degrees});
    length = std::max(length, time);
    return *this;
}

AnimationClip& AnimationClip::AddScaleKey(std::string_view path, float time, glm::vec3 value) {
    InsertKey(Curve(path).scale, Vector3Key{time, value});
    length = std::max(length, time);
    return *this;
}

float AnimationClip::ClipTime(float time, bool looping) const {
    // Written as a negation so that a NaN length also ends here, before it could reach clamp or
    // fmod.
    if (!(length > 0.0f)) return 0.0f;
    if (!looping) return std::clamp(time, 0.0f, length);
    float wrapped = std::fmod(time, length);
    // fmod keeps the sign of the time: with length 2, a time of 5 wraps to 1, while -0.5 stays
    // -0.5 and becomes 1.5 here. A looping time of exactly 2 wraps to 0.
    if (wrapped < 0.0f) wrapped += length;
    return wrapped;
}

TransformSample AnimationClip::Sample(std::size_t curve, float clipTime) const {
    const TransformCurve& c = curves[curve];
    TransformSample sample;
    // An empty list is skipped: Bracket reads the first key, and without the flag SampleInto
    // leaves that part of the target alone.
    if (!c.position.empty()) {
        sample.hasPosition = true;
        sample.position = SampleVector(c.position, clipTime);
    }
    if (!c.rotation.empty()) {
        sample.hasRotation = true;
        sample.rotation = SampleQuaternion(c.rotation, clipTime);
    } else if (!c.euler.empty()) {
        sample.hasRotation = true;
        // The angles are blended as plain numbers before conversion, so keys of 0 and 360 degrees
        // make a full turn, passing 180 halfway.
        sample.rotation = QuatFromEuler(SampleVector(c.euler, clipTime));
    }
    if (!c.scale.empty()) {
        sample.hasScale = true;
        sample.scale = SampleVector(c.scale, clipTime);
    }
    return sample;
}

void AnimationClip::SampleInto(Transform& root, float time) const {
    const float t = ClipTime(time, loop);
    for (std::size_t i = 0; i < curves.size(); ++i) {
        // An empty path means the root itself; a path that finds nothing is skipped and the other
        // curves still apply.
        Transform* target = curves[i].path.empty() ? &root : root.Find(curves[i].path);
        if (!target) continue;
        const TransformSample s = Sample(i, t);
        if (s.hasPosition) target->SetLocalPosition(s.position);
        if (s.hasRotation) target->SetLocalRotation(s.rotation);
        if (s.hasScale) target->SetLocalScale(s.scale);
    }
}

std::vector<std::string> AnimationClip::Validate() const {
    std::vector<std::string> problems;
    if (!std::isfinite(length) || length < 0.0f) problems.push_back("/length: expected a length of 0 or more seconds");
    // A length that is not finite counts as 0 here, so keys after 0 are then reported as well.
    const float end = std::isfinite(length) ? length : 0.0f;
    auto vectorOk = [](glm::vec3 v) { return Finite(v); };
    auto quatOk = [](glm::quat q) {
        return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
               glm::dot(q, q) > 1e-12f;
    };
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const TransformCurve& c = curves[i];
        const std::string at = "/curves/" + std::to_string(i);
        // Looks only at earlier curves, so a pair sharing a path is reported once, at the later
        // one.
        for (std::size_t j = 0; j < i; ++j)
            if (curves[j].path == c.path)
                problems.push_back(at + "/path: \"" + c.path + "\" already has a curve (/curves/" + std::to_string(j) +
                                   ")");
        if (!c.rotation.empty() && !c.euler.empty())
            problems.push_back(at + ": rotation and euler keys on one curve; use one of them");
        CheckKeys(c.position, end, at + "/position", vectorOk, problems);
        CheckKeys(c.rotation, end, at + "/rotation", quatOk, problems);
        CheckKeys(c.euler, end, at + "/euler", vectorOk, problems);
        CheckKeys(c.scale, end, at + "/scale", vectorOk, problems);
    }
    return problems;
}

}  // namespace Platform
