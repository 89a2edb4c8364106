#pragma once
// The glide rule shared by everything that moves toward a target (camera, trays,
// spare parts, tools): each frame it covers the fraction rate × frame time, at
// most 1, of the way that is left. Positions and scales interpolate linearly,
// orientations by normalised linear interpolation of unit quaternions. Because the
// fraction applies to what is left, a glide slows down near its target and never
// overshoots it.

#include <algorithm>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Operation {

// Per-axis distance under which a position counts as arrived.
inline constexpr float ArrivalTolerance = 0.01f;

// The fraction of the remaining way covered this frame.
inline float GlideFactor(float rate, float deltaTime) { return std::clamp(rate * deltaTime, 0.0f, 1.0f); }

// t = 1 lands exactly on `to` (no rounding left over), as a whole-way glide must.
inline glm::vec3 GlideTowards(glm::vec3 from, glm::vec3 to, float t) { return t >= 1.0f ? to : from + (to - from) * t; }

// Normalised linear interpolation along the shorter arc; t = 1 lands exactly on `to`.
inline glm::quat TurnTowards(glm::quat from, glm::quat to, float t) {
    if (t >= 1.0f) return to;
    if (glm::dot(from, to) < 0.0f) to = -to;
    const glm::quat mixed(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                          from.z + (to.z - from.z) * t);
    const float length = glm::length(mixed);
    return length > 0.0f ? mixed / length : to;
}

// Strictly closer than `tolerance` on each of x, y and z.
inline bool Arrived(glm::vec3 position, glm::vec3 target, float tolerance = ArrivalTolerance) {
    const glm::vec3 d = glm::abs(position - target);
    return d.x < tolerance && d.y < tolerance && d.z < tolerance;
}

}  // namespace Operation
