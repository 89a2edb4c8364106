#pragma once
// The triangle meshes of the primitive shapes, built once on the CPU. Sizes are
// the usual engine units: cube 1 x 1 x 1, sphere of diameter 1, capsule and
// cylinder 2 high and 1 across along Y, plane 10 x 10 facing +Y, quad 1 x 1
// facing -Z, room 1 x 1 x 1 facing inwards. Every mesh is centred on its origin.
//
// Winding: for each triangle (a, b, c), cross(b - a, c - a) points out of the
// surface, which on screen (left-handed world, GL clip space) is clockwise
// seen from the front.

#include <cstdint>
#include <iterator>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/MeshRenderer.h"

namespace Platform {

struct MeshVertex {
    glm::vec3 Position{0.0f};
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};  // unit length
};

// A run of triangles drawn with one material slot.
struct MeshPart {
    std::uint32_t FirstIndex = 0;
    std::uint32_t IndexCount = 0;
};

struct MeshData {
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint16_t> Indices;  // three per triangle
    std::vector<MeshPart> Parts;         // in slot order; together they cover Indices
    float BoundingRadius = 0.0f;         // of a sphere about the origin holding every vertex
    bool DoubleSided = false;            // flat sheets are seen from both sides
};

// Round shapes come in detail levels: this many segments around their axis.
// Boxes and sheets are the same at every level.
inline constexpr int DetailSegments[] = {8, 12, 16, 24, 32};  // multiples of 4: a vertex at each side
inline constexpr int DetailLevels = static_cast<int>(std::size(DetailSegments));
inline constexpr int MaxSegments = DetailSegments[DetailLevels - 1];

MeshData BuildPrimitiveMesh(PrimitiveMesh mesh, int segments = MaxSegments);

// The coarsest detail level whose outline strays at most `edgeError` from a
// circle of `radius` (both in the same units, pixels on screen, say).
int DetailLevelFor(float radius, float edgeError);

// The radius of the curves a round shape's outline follows once `model` places
// it, in world units: what its detail level is chosen for. The bounding radius
// would overstate it for anything longer than it is round (a capsule's is twice
// its girth). A capsule's caps bend as much as the largest scale lets them; a
// cylinder bends only around its axis. 0 for shapes without curves.
float OutlineRadius(PrimitiveMesh mesh, const glm::mat4& model);

}  // namespace Platform
