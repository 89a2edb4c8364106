// The primitive meshes have the usual engine sizes and face outwards (the room
// inwards), in parts that cover every triangle once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/PrimitiveMeshes.h"

namespace Platform {
namespace {

// Solid: every triangle faces away from the centre; Shell: towards it (seen from
// inside); Sheet: flat, seen from both sides.
enum class Facing { Solid, Shell, Sheet };

struct Expected {
    PrimitiveMesh Mesh;
    glm::vec3 Min, Max;
    Facing Faces;
    std::size_t Parts;
};

const Expected AllMeshes[] = {
    {PrimitiveMesh::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, Facing::Solid, 1},
    {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, Facing::Solid, 1},
    {PrimitiveMesh::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, Facing::Solid, 1},
    {PrimitiveMesh::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, Facing::Solid, 1},
    {PrimitiveMesh::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, Facing::Sheet, 1},
    {PrimitiveMesh::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, Facing::Sheet, 1},
    {PrimitiveMesh::Room, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, Facing::Shell, 5},
};

// Every detail level of every primitive: same size, outward faces.
TEST(PrimitiveMeshes, SizesNormalsAndWinding) {
    for (const Expected& e : AllMeshes)
        for (int segments : DetailSegments) {
            SCOPED_TRACE(std::to_string(static_cast<int>(e.Mesh)) + " at " + std::to_string(segments) + " segments");
            const MeshData mesh = BuildPrimitiveMesh(e.Mesh, segments);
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
            EXPECT_EQ(mesh.DoubleSided, e.Faces == Facing::Sheet);
            ASSERT_EQ(mesh.Parts.size(), e.Parts);
            std::uint32_t covered = 0;
            for (const MeshPart& part : mesh.Parts) {
                EXPECT_EQ(part.FirstIndex, covered) << "parts follow one another";
                EXPECT_GT(part.IndexCount, 0u);
                covered += part.IndexCount;
            }
            EXPECT_EQ(covered, mesh.Indices.size());
            for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
                const MeshVertex& a = mesh.Vertices[mesh.Indices[i]];
                const MeshVertex& b = mesh.Vertices[mesh.Indices[i + 1]];
                const MeshVertex& c = mesh.Vertices[mesh.Indices[i + 2]];
                const glm::vec3 face = glm::cross(b.Position - a.Position, c.Position - a.Position);
                ASSERT_GT(glm::length(face), 0.0f) << "triangle " << i / 3 << " has no area";
                EXPECT_GT(glm::dot(face, a.Normal + b.Normal + c.Normal), 0.0f) << "triangle " << i / 3;
                const glm::vec3 centroid = (a.Position + b.Position + c.Position) / 3.0f;
                if (e.Faces == Facing::Solid) {
                    EXPECT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << i / 3 << " faces inwards";
                } else if (e.Faces == Facing::Shell) {
                    EXPECT_LT(glm::dot(face, centroid), 0.0f) << "triangle " << i / 3 << " faces outwards";
                }
            }
        }
}

TEST(PrimitiveMeshes, RoundShapesGetFewerTrianglesAtCoarserLevels) {
    for (PrimitiveMesh round : {PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder}) {
        std::size_t previous = 0;
        for (int segments : DetailSegments) {
            const std::size_t triangles = BuildPrimitiveMesh(round, segments).Indices.size() / 3;
            EXPECT_GT(triangles, previous) << static_cast<int>(round) << " at " << segments;
            previous = triangles;
        }
    }
    EXPECT_EQ(BuildPrimitiveMesh(PrimitiveMesh::Cube, DetailSegments[0]).Indices.size(), 36u);
}

// The coarsest level whose outline stays within the error of the circle.
TEST(PrimitiveMeshes, DetailLevelFitsTheOutlineError) {
    EXPECT_EQ(DetailLevelFor(0.0f, 1.0f), 0);
    EXPECT_EQ(DetailLevelFor(5.0f, 0.0f), 0);
    EXPECT_EQ(DetailLevelFor(1.0f, 2.0f), 0);  // smaller than the error: anything will do
    EXPECT_EQ(DetailLevelFor(1e6f, 0.5f), DetailLevels - 1);
    int previous = 0;
    for (float radius = 1.0f; radius < 2000.0f; radius *= 1.3f) {
        const int level = DetailLevelFor(radius, 0.5f);
        EXPECT_GE(level, previous) << radius;  // bigger needs at least as fine
        previous = level;
        const float segments = static_cast<float>(DetailSegments[level]);
        const float error = radius * (1.0f - std::cos(3.14159265f / segments));
        if (level < DetailLevels - 1) {
            EXPECT_LE(error, 0.5f + 1e-4f) << radius;
        }
        if (level > 0) {
            const float coarser = static_cast<float>(DetailSegments[level - 1]);
            EXPECT_GT(radius * (1.0f - std::cos(3.14159265f / coarser)), 0.5f)
                << radius << ": a coarser level would do";
        }
        EXPECT_LE(DetailLevelFor(radius, 2.0f), level);  // a larger error allows coarser
    }
}

// Detail follows the curves of the outline, not the bounding sphere: a long
// capsule or a thin rod is no rounder than its girth.
TEST(PrimitiveMeshes, OutlineRadiusFollowsTheCurvesOfTheScaledShape) {
    struct Case {
        PrimitiveMesh Mesh;
        glm::vec3 Scale;
        float Expected;
    };
    const Case cases[] = {
        {PrimitiveMesh::Sphere, {1, 1, 1}, 0.5f},
        {PrimitiveMesh::Sphere, {2, 0.5f, 1}, 1.0f},
        {PrimitiveMesh::Capsule, {1, 1, 1}, 0.5f},
        {PrimitiveMesh::Capsule, {0.2f, 3, 0.2f}, 1.5f},
        {PrimitiveMesh::Cylinder, {0.1f, 4, 0.1f}, 0.05f},
        {PrimitiveMesh::Cylinder, {1, 1, 3}, 1.5f},
        {PrimitiveMesh::Cube, {5, 5, 5}, 0.0f},
    };
    for (const Case& c : cases) {
        const glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1.0f), {3, -2, 7}), 0.7f, glm::vec3(0, 1, 1)) *
                                glm::scale(glm::mat4(1.0f), c.Scale);
        const float outline = OutlineRadius(c.Mesh, model);
        EXPECT_NEAR(outline, c.Expected, 1e-4f) << static_cast<int>(c.Mesh);
        // Never more than the bounding sphere, which every vertex lies in.
        const float bounding = BuildPrimitiveMesh(c.Mesh).BoundingRadius * std::max({c.Scale.x, c.Scale.y, c.Scale.z});
        EXPECT_LE(outline, bounding + 1e-4f);
    }
}

// Each slot of a room renderer colours one kind of surface: the floor faces up,
// the ceiling down, the right walls across X, the left walls across Z.
TEST(PrimitiveMeshes, TheRoomsPartsAreItsFloorCeilingWallsAndTrim) {
    const MeshData room = BuildPrimitiveMesh(PrimitiveMesh::Room);
    ASSERT_EQ(room.Parts.size(), 5u);
    const glm::vec3 normals[4][2] = {
        {{0, 1, 0}, {0, 1, 0}}, {{0, -1, 0}, {0, -1, 0}}, {{1, 0, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, 0, -1}}};
    for (std::size_t part = 0; part < 4; ++part) {
        const MeshPart& range = room.Parts[part];
        for (std::uint32_t i = range.FirstIndex; i < range.FirstIndex + range.IndexCount; ++i) {
            const glm::vec3 n = room.Vertices[room.Indices[i]].Normal;
            EXPECT_TRUE(n == normals[part][0] || n == normals[part][1]) << "part " << part << " index " << i;
        }
    }
    // The trim stands inside the shell, low and high on the walls and in the corners.
    const MeshPart& trim = room.Parts[4];
    for (std::uint32_t i = trim.FirstIndex; i < trim.FirstIndex + trim.IndexCount; ++i) {
        const glm::vec3 p = room.Vertices[room.Indices[i]].Position;
        EXPECT_LE(glm::max(glm::abs(p.x), glm::abs(p.z)), 0.5f + 1e-6f);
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
