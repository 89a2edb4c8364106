// A round shape's facing sets hold every triangle that faces an eye in their
// bin, and leave out a good part of the rest.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <tuple>

#include <glm/geometric.hpp>

#include "platform/render/FacingSets.h"
#include "platform/render/PrimitiveMeshes.h"

namespace Platform {
namespace {

using Triangle = std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>;

// Checks the sets against a direct search: for each round shape and detail level it places up to
// 400 eyes, tests every triangle of the mesh against each eye, and requires those facing it to be
// in the range of that eye's bin. The fixed seed gives the same eyes on every run.
TEST(FacingSets, EveryTriangleFacingTheEyeIsInItsBin) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (PrimitiveMesh shape : {PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder})
        for (int segments : DetailSegments) {
            SCOPED_TRACE(static_cast<int>(shape) * 100 + segments);
            const MeshData mesh = BuildPrimitiveMesh(shape, segments);
            const FacingSets sets = BuildFacingSets(mesh);
            std::size_t kept = 0;
            // A triangle held by several bins counts once for each, so the limit below is four
            // fifths of the mesh's indices times the number of bins.
            for (const MeshPart& range : sets.Ranges) kept += range.IndexCount;
            // About two thirds of the triangles for each bin (half face any one eye).
            EXPECT_LT(kept, mesh.Indices.size() * sets.Bins * 4 / 5);
            // Eyes just outside the shape and far away, on cube edges and corners too.
            for (int trial = 0; trial < 400; ++trial) {
                glm::vec3 direction(unit(random), unit(random), unit(random));
                if (trial % 8 == 0) direction = glm::sign(direction);  // a corner
                // Two components of size 1 tie here, and three at a corner.
                if (trial % 8 == 1) direction = glm::vec3(glm::sign(direction.x), direction.y, glm::sign(direction.z));
                // Too short to normalise reliably.
                if (glm::length(direction) < 1e-3f) continue;
                // Even trials stay at 1.01 to 1.09 bounding radii, outside the shape but close,
                // where perspective hides the most triangles; odd trials are at 50.
                const float distance = trial % 2 == 0 ? 1.05f + unit(random) * 0.04f : 50.0f;
                const glm::vec3 eye = glm::normalize(direction) * distance * mesh.BoundingRadius;
                const MeshPart& range = sets.Ranges[static_cast<std::size_t>(FacingBin(eye))];
                std::set<Triangle> inBin;
                for (std::uint32_t i = range.FirstIndex; i < range.FirstIndex + range.IndexCount; i += 3)
                    inBin.insert({sets.Indices[i], sets.Indices[i + 1], sets.Indices[i + 2]});
                for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
                    const glm::vec3 a = mesh.Vertices[mesh.Indices[i]].Position;
                    const glm::vec3 b = mesh.Vertices[mesh.Indices[i + 1]].Position;
                    const glm::vec3 c = mesh.Vertices[mesh.Indices[i + 2]].Position;
                    // Only the sign matters, so the normal is not normalised. An edge-on triangle
                    // gives 0 and is skipped as well.
                    if (glm::dot(glm::cross(b - a, c - a), eye - a) <= 0.0f) continue;  // faces away
                    // The three indices must match in order, so a set that rotated a triangle's
                    // corners would fail here.
                    ASSERT_TRUE(inBin.count({mesh.Indices[i], mesh.Indices[i + 1], mesh.Indices[i + 2]}))
                        << "triangle " << i / 3 << " faces the eye at " << eye.x << ", " << eye.y << ", " << eye.z;
                }
            }
        }
}

TEST(FacingSets, BinsFollowTheDirectionNotTheDistance) {
    // The centre has no direction, yet must still give a valid bin.
    EXPECT_EQ(FacingBin({0.0f, 0.0f, 0.0f}), 0);
    for (glm::vec3 eye : {glm::vec3(2, 0.3f, -0.1f), glm::vec3(-0.2f, -5, 0.4f), glm::vec3(0.1f, 0.9f, 3)}) {
        EXPECT_EQ(FacingBin(eye), FacingBin(eye * 40.0f));
        EXPECT_NE(FacingBin(eye), FacingBin(-eye));
        EXPECT_GE(FacingBin(eye), 0);
        // The bin is used as an index into the ranges, so it must stay below their count.
        EXPECT_LT(FacingBin(eye), FacingSets::Bins);
    }
}

}  // namespace
}  // namespace Platform
