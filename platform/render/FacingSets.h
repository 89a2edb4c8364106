#pragma once
// The triangles of a closed convex shape that can face an eye in a given
// direction. Seen from outside, at most about half of a round shape faces the
// eye; the software rasteriser shades and sets up every triangle it is given
// before it drops those facing away, on the thread that issues the draws. So
// each round shape carries, for every bin of eye directions (the cells of a
// cube map), the triangles that can face an eye anywhere in that bin, and a
// draw hands over only those: the picture is the same, triangle for triangle.
//
// Which side of a triangle's plane the eye is on does not change under any
// invertible affine map, so the bin is chosen in the shape's own space, with
// the eye brought there by the inverse of its model matrix: scaled, squashed
// and mirrored shapes are covered alike.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/PrimitiveMeshes.h"

namespace Platform {

struct FacingSets {
    static constexpr int Cells = 3;  // a side of each face of the cube map
    static constexpr int Bins = 6 * Cells * Cells;
    std::vector<std::uint16_t> Indices;   // every bin's triangles, one bin after another
    std::array<MeshPart, Bins> Ranges{};  // each bin's run of Indices
};

// For a closed convex mesh holding its origin inside (sphere, capsule, cylinder).
FacingSets BuildFacingSets(const MeshData& mesh);

// The bin of the eye at `eye` in the shape's own space (any length; the origin gives bin 0).
int FacingBin(glm::vec3 eye);

}  // namespace Platform
