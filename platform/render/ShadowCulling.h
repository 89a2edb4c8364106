#pragma once
// Which objects need to go into the shadow map. An object casts a shadow that
// someone can see only if a receiver lies where its shadow falls, and only if
// no larger caster already keeps the light off it. Both are answered
// conservatively (when in doubt, the object casts) from oriented bounding boxes.
// No GL here.

#include <array>

#include <glm/glm.hpp>

namespace Platform {

struct OrientedBox {
    // A pair of opposite faces: their unit normal and the centre's distance to each.
    // A sheared box (a parent's uneven scale) has face normals that are not its
    // axes, so they come from the other two axes.
    struct Slab {
        glm::vec3 Normal{0.0f};
        float HalfWidth = 0.0f;
        bool Valid = false;
    };

    glm::vec3 Centre{0.0f};
    std::array<glm::vec3, 3> Axes{};  // from the centre to the middle of a face, in world units; may be zero (sheets)
    std::array<Slab, 3> Slabs{};      // made by Of()

    // The box of a mesh centred on its origin, with `halfExtents` in its own units.
    static OrientedBox Of(const glm::mat4& model, glm::vec3 halfExtents);
    // A box about `centre` in the mesh's own units.
    static OrientedBox Of(const glm::mat4& model, glm::vec3 centre, glm::vec3 halfExtents);
    std::array<glm::vec3, 8> Corners() const;
    // How far the box reaches from its centre along the unit vector `n`.
    float Reach(glm::vec3 n) const;
};

// False when `receiver` lies wholly outside the space that `caster` can darken
// under light travelling along `lightDirection` (a unit vector): on its lit side,
// or inside it. True otherwise. The floor under everything, or a wall with
// everything on its lit side, darkens nothing. `closed`: nothing inside the
// caster's box is seen (a solid, a sheet); not so for a room seen from inside.
bool CanShadow(const OrientedBox& caster, const OrientedBox& receiver, glm::vec3 lightDirection, bool closed = true);

// True when the light cannot reach any point of `box` past `occluder`: then
// whatever `box` would shadow lies in `occluder`'s shadow already.
bool InShadowOf(const OrientedBox& box, const OrientedBox& occluder, glm::vec3 lightDirection);

}  // namespace Platform
