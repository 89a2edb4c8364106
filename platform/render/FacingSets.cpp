#include "platform/render/FacingSets.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Platform {
namespace {

// The direction through a point (u, v) in -1..1 of face `face` (+x, -x, +y, -y, +z, -z).
glm::vec3 FaceDirection(int face, float u, float v) {
    const float sign = face % 2 == 0 ? 1.0f : -1.0f;
    switch (face / 2) {
        case 0: return {sign, u, v};
        case 1: return {u, sign, v};
        default: return {u, v, sign};
    }
}

int Cell(float t) {
    return std::clamp(static_cast<int>(std::floor((t + 1.0f) * 0.5f * FacingSets::Cells)), 0, FacingSets::Cells - 1);
}

}  // namespace

int FacingBin(glm::vec3 eye) {
    const glm::vec3 a = glm::abs(eye);
    int axis = 2;
    if (a.x >= a.y && a.x >= a.z) axis = 0;
    else if (a.y >= a.z) axis = 1;
    const float major = a[axis];
    if (!(major > 0.0f)) return 0;
    const int face = axis * 2 + (eye[axis] < 0.0f ? 1 : 0);
    const float u = eye[axis == 0 ? 1 : 0] / major;
    const float v = eye[axis == 2 ? 1 : 2] / major;
    return (face * FacingSets::Cells + Cell(u)) * FacingSets::Cells + Cell(v);
}

FacingSets BuildFacingSets(const MeshData& mesh) {
    FacingSets sets;
    const std::size_t triangles = mesh.Indices.size() / 3;
    std::vector<glm::vec3> normals(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const glm::vec3 a = mesh.Vertices[mesh.Indices[t * 3]].Position;
        const glm::vec3 b = mesh.Vertices[mesh.Indices[t * 3 + 1]].Position;
        const glm::vec3 c = mesh.Vertices[mesh.Indices[t * 3 + 2]].Position;
        normals[t] = glm::normalize(glm::cross(b - a, c - a));
    }
    sets.Indices.reserve(mesh.Indices.size() * FacingSets::Bins * 3 / 4);  // about what the bins keep
    constexpr float step = 2.0f / static_cast<float>(FacingSets::Cells);
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < FacingSets::Cells; ++i)
            for (int j = 0; j < FacingSets::Cells; ++j) {
                // The cell lies within the cone about its centre's direction that
                // reaches its farthest corner. An eye in that cone, on the outer
                // side of a triangle's plane (which does not hold the origin),
                // needs a normal less than a right angle plus the cone's half
                // angle from the axis: every other triangle faces away from it.
                const float u0 = -1.0f + step * static_cast<float>(i), v0 = -1.0f + step * static_cast<float>(j);
                const glm::vec3 axis = glm::normalize(FaceDirection(face, u0 + step * 0.5f, v0 + step * 0.5f));
                float cosHalf = 1.0f;
                for (float u : {u0, u0 + step})
                    for (float v : {v0, v0 + step})
                        cosHalf = std::min(cosHalf, glm::dot(axis, glm::normalize(FaceDirection(face, u, v))));
                const float sinHalf = std::sqrt(std::max(0.0f, 1.0f - cosHalf * cosHalf));
                const float least = -sinHalf - 1e-3f;  // a margin for rounding
                MeshPart& range =
                    sets.Ranges[static_cast<std::size_t>((face * FacingSets::Cells + i) * FacingSets::Cells + j)];
                range.FirstIndex = static_cast<std::uint32_t>(sets.Indices.size());
                for (std::size_t t = 0; t < triangles; ++t)
                    if (glm::dot(normals[t], axis) >= least)
                        sets.Indices.insert(sets.Indices.end(),
                                            mesh.Indices.begin() + static_cast<std::ptrdiff_t>(t * 3),
                                            mesh.Indices.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
                range.IndexCount = static_cast<std::uint32_t>(sets.Indices.size()) - range.FirstIndex;
            }
    return sets;
}

}  // namespace Platform
