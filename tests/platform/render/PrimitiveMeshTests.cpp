// The primitive meshes have the usual engine sizes and face outwards.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/render/PrimitiveMeshes.h"

namespace Platform {
namespace {

struct Expected {
    PrimitiveMesh Mesh;
    glm::vec3 Min, Max;
    bool Closed;  // a solid: every triangle faces away from the centre
};

const Expected AllMeshes[] = {
    {PrimitiveMesh::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveMesh::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveMesh::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
    {PrimitiveMesh::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false},
};

TEST(PrimitiveMeshes, SizesNormalsAndWinding) {
    for (const Expected& e : AllMeshes) {
        SCOPED_TRACE(static_cast<int>(e.Mesh));
        const MeshData mesh = BuildPrimitiveMesh(e.Mesh);
        ASSERT_FALSE(mesh.Indices.empty());
        ASSERT_EQ(mesh.Indices.size() % 3, 0u);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : mesh.Vertices) {
            lo = glm::min(lo, v.Position);
            hi = glm::max(hi, v.Position);
            EXPECT_NEAR(glm::length(v.Normal), 1.0f, 1e-4f);
            EXPECT_LE(glm::length(v.Position), mesh.BoundingRadius + 1e-5f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], e.Min[axis], 1e-4f);
            EXPECT_NEAR(hi[axis], e.Max[axis], 1e-4f);
        }
        EXPECT_EQ(mesh.DoubleSided, !e.Closed);
        for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
            const MeshVertex& a = mesh.Vertices[mesh.Indices[i]];
            const MeshVertex& b = mesh.Vertices[mesh.Indices[i + 1]];
            const MeshVertex& c = mesh.Vertices[mesh.Indices[i + 2]];
            const glm::vec3 face = glm::cross(b.Position - a.Position, c.Position - a.Position);
            ASSERT_GT(glm::length(face), 0.0f) << "triangle " << i / 3 << " has no area";
            EXPECT_GT(glm::dot(face, a.Normal + b.Normal + c.Normal), 0.0f) << "triangle " << i / 3;
            if (e.Closed) {
                const glm::vec3 centroid = (a.Position + b.Position + c.Position) / 3.0f;
                EXPECT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << i / 3 << " faces inwards";
            }
        }
    }
}

TEST(PrimitiveMeshes, SheetsFaceTheirSide) {
    for (const MeshVertex& v : BuildPrimitiveMesh(PrimitiveMesh::Plane).Vertices)
        EXPECT_EQ(v.Normal, glm::vec3(0, 1, 0));
    for (const MeshVertex& v : BuildPrimitiveMesh(PrimitiveMesh::Quad).Vertices)
        EXPECT_EQ(v.Normal, glm::vec3(0, 0, -1));
}

}  // namespace
}  // namespace Platform
