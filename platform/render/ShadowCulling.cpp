#include "platform/render/ShadowCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform {
namespace {

constexpr float Tiny = 1e-6f;

using Slab = OrientedBox::Slab;

}  // namespace

OrientedBox OrientedBox::Of(const glm::mat4& model, glm::vec3 halfExtents) {
    return Of(model, glm::vec3(0.0f), halfExtents);
}

OrientedBox OrientedBox::Of(const glm::mat4& model, glm::vec3 centre, glm::vec3 halfExtents) {
    OrientedBox box;
    box.Centre = glm::vec3(model * glm::vec4(centre, 1.0f));
    for (int i = 0; i < 3; ++i) box.Axes[static_cast<std::size_t>(i)] = glm::vec3(model[i]) * halfExtents[i];
    for (std::size_t i = 0; i < 3; ++i) {
        const glm::vec3& a = box.Axes[i];
        glm::vec3 n = glm::cross(box.Axes[(i + 1) % 3], box.Axes[(i + 2) % 3]);
        if (glm::dot(n, n) < Tiny * Tiny) n = a;  // a sheet or a line: its own axis bounds it
        const float length = glm::length(n);
        if (length < Tiny) continue;
        n /= length;
        if (glm::dot(n, a) < 0.0f) n = -n;
        box.Slabs[i] = {n, box.Reach(n), true};
    }
    return box;
}

std::array<glm::vec3, 8> OrientedBox::Corners() const {
    std::array<glm::vec3, 8> corners{};
    for (std::size_t i = 0; i < 8; ++i)
        corners[i] = Centre + Axes[0] * ((i & 1) ? 1.0f : -1.0f) + Axes[1] * ((i & 2) ? 1.0f : -1.0f) +
                     Axes[2] * ((i & 4) ? 1.0f : -1.0f);
    return corners;
}

float OrientedBox::Reach(glm::vec3 n) const {
    return std::abs(glm::dot(n, Axes[0])) + std::abs(glm::dot(n, Axes[1])) + std::abs(glm::dot(n, Axes[2]));
}

bool CanShadow(const OrientedBox& caster, const OrientedBox& receiver, glm::vec3 lightDirection, bool closed) {
    // The caster's shadow is the box swept along the light, less the box itself
    // (what is inside the caster is not seen). Every face that the light meets
    // head-on or grazes still bounds the sweep: a receiver wholly beyond one of
    // them is out of reach. And a point of the sweep outside the box lies beyond
    // one of the faces turned away from the light: a receiver that reaches past
    // none of them lies only inside the caster, or on its lit side.
    bool reachesBehind = false;
    for (const Slab& slab : caster.Slabs) {
        if (!slab.Valid) continue;
        for (const float side : {1.0f, -1.0f}) {
            const glm::vec3 outward = slab.Normal * side;
            const float face = glm::dot(outward, caster.Centre) + slab.HalfWidth;
            const float centre = glm::dot(outward, receiver.Centre);
            const float reach = receiver.Reach(outward);
            if (glm::dot(outward, lightDirection) > Tiny) {
                // Beyond the face; or a sheet lying on it, like a floor under a ball resting on it.
                const bool beyond = centre + reach > face + 1e-4f;
                const bool sheetOnIt = reach < 1e-3f && std::abs(centre - face) < 1e-3f;
                if (beyond || sheetOnIt) reachesBehind = true;
            } else if (centre - reach > face + 1e-4f) {
                return false;
            }
        }
    }
    return reachesBehind || !closed;
}

bool InShadowOf(const OrientedBox& box, const OrientedBox& occluder, glm::vec3 lightDirection) {
    const std::array<Slab, 3>& slabs = occluder.Slabs;
    // A box is convex, and so is the occluder's shadow: the box is inside it when
    // every corner is, that is when the ray from each corner towards the light
    // passes through the occluder.
    for (const glm::vec3& corner : box.Corners()) {
        float enter = 0.0f, leave = std::numeric_limits<float>::max();
        for (const Slab& slab : slabs) {
            if (!slab.Valid) return false;
            const float centre = glm::dot(slab.Normal, occluder.Centre);
            const float start = glm::dot(slab.Normal, corner) - centre;
            const float speed = -glm::dot(slab.Normal, lightDirection);  // the ray goes against the light
            if (std::abs(speed) < Tiny) {
                if (std::abs(start) > slab.HalfWidth) return false;
                continue;
            }
            float t0 = (-slab.HalfWidth - start) / speed, t1 = (slab.HalfWidth - start) / speed;
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave + 1e-5f) return false;
        }
    }
    return true;
}

}  // namespace Platform
