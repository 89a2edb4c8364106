#include "platform/render/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Platform {
namespace {

constexpr float Pi = 3.14159265358979f;

struct Builder {
    MeshData Mesh;
    int Segments = MaxSegments;  // around Y

    std::uint16_t Vertex(glm::vec3 position, glm::vec3 normal) {
        Mesh.Vertices.push_back({position, glm::normalize(normal)});
        return static_cast<std::uint16_t>(Mesh.Vertices.size() - 1);
    }
    // Adds the triangle wound so that its face normal agrees with the vertex
    // normals; skips triangles without area (the poles of a lathe).
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const MeshVertex& va = Mesh.Vertices[a];
        const MeshVertex& vb = Mesh.Vertices[b];
        const MeshVertex& vc = Mesh.Vertices[c];
        const glm::vec3 face = glm::cross(vb.Position - va.Position, vc.Position - va.Position);
        if (glm::dot(face, face) < 1e-14f) return;
        if (glm::dot(face, va.Normal + vb.Normal + vc.Normal) < 0.0f) std::swap(b, c);
        Mesh.Indices.insert(Mesh.Indices.end(), {a, b, c});
    }
    void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Closes the part begun after the previous one.
    void EndPart() {
        const std::uint32_t first =
            Mesh.Parts.empty() ? 0 : Mesh.Parts.back().FirstIndex + Mesh.Parts.back().IndexCount;
        Mesh.Parts.push_back({first, static_cast<std::uint32_t>(Mesh.Indices.size()) - first});
    }

    // A flat rectangle: centre, two half-extent axes, normal.
    void Face(glm::vec3 centre, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
        const auto a = Vertex(centre - u - v, normal);
        const auto b = Vertex(centre + u - v, normal);
        const auto c = Vertex(centre + u + v, normal);
        const auto d = Vertex(centre - u + v, normal);
        Quad(a, b, c, d);
    }

    struct ProfilePoint {
        float Radius;
        float Y;
        glm::vec2 Normal;  // (outward, up)
    };
    // Turns a profile about Y; rows of vertices joined by quads.
    void Lathe(const std::vector<ProfilePoint>& profile) {
        const auto first = static_cast<std::uint16_t>(Mesh.Vertices.size());
        for (const ProfilePoint& p : profile) {
            for (int j = 0; j <= Segments; ++j) {
                const float phi = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(Segments);
                const float s = std::sin(phi), c = std::cos(phi);
                Vertex({p.Radius * s, p.Y, p.Radius * c}, {p.Normal.x * s, p.Normal.y, p.Normal.x * c});
            }
        }
        const int row = Segments + 1;
        for (std::size_t i = 0; i + 1 < profile.size(); ++i)
            for (int j = 0; j < Segments; ++j) {
                const auto at = [&](std::size_t r, int k) {
                    return static_cast<std::uint16_t>(first + static_cast<int>(r) * row + k);
                };
                Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
            }
    }

    // A flat disc at height y facing `up` (+1 or -1).
    void Cap(float y, float radius, float up) {
        const glm::vec3 normal(0.0f, up, 0.0f);
        const auto centre = Vertex({0.0f, y, 0.0f}, normal);
        const auto first = static_cast<std::uint16_t>(Mesh.Vertices.size());
        for (int j = 0; j <= Segments; ++j) {
            const float phi = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(Segments);
            Vertex({radius * std::sin(phi), y, radius * std::cos(phi)}, normal);
        }
        for (int j = 0; j < Segments; ++j)
            Triangle(centre, static_cast<std::uint16_t>(first + j), static_cast<std::uint16_t>(first + j + 1));
    }
};

// The room's walls: the unit box's side faces, facing inwards. Walls across X
// (at x = +-0.5) or across Z.
void RoomWalls(Builder& b, int axis) {
    const float h = 0.5f;
    for (float side : {1.0f, -1.0f}) {
        if (axis == 0) b.Face({side * h, 0, 0}, {0, 0, h}, {0, h, 0}, {-side, 0, 0});
        else b.Face({0, 0, side * h}, {h, 0, 0}, {0, h, 0}, {0, 0, -side});
    }
}

// The trim: a skirting board along the foot of every wall and a cornice along its
// top (each a strip standing `depth` proud of the wall with a lip facing the room),
// and a post in each vertical corner. Sizes are fractions of the unit room.
void RoomTrim(Builder& b) {
    const float h = 0.5f;
    const float skirting = 0.035f, cornice = 0.02f, depth = 0.006f, post = 0.008f;
    for (int axis = 0; axis < 2; ++axis)
        for (float side : {1.0f, -1.0f}) {
            // n: into the room from this wall; u: along the wall.
            const glm::vec3 n = axis == 0 ? glm::vec3(-side, 0, 0) : glm::vec3(0, 0, -side);
            const glm::vec3 u = axis == 0 ? glm::vec3(0, 0, h) : glm::vec3(h, 0, 0);
            const glm::vec3 wall = -n * h;
            const glm::vec3 front = wall + n * depth;
            for (float y : {-h + skirting * 0.5f, h - cornice * 0.5f}) {
                const float half = (y < 0.0f ? skirting : cornice) * 0.5f;
                b.Face(front + glm::vec3(0, y, 0), u, {0, half, 0}, n);
                // The lip: the skirting's top faces up, the cornice's underside down.
                const float lipY = y < 0.0f ? y + half : y - half;
                b.Face(wall + n * (depth * 0.5f) + glm::vec3(0, lipY, 0), u, n * (depth * 0.5f),
                       {0, y < 0.0f ? 1.0f : -1.0f, 0});
            }
        }
    for (float sx : {1.0f, -1.0f})
        for (float sz : {1.0f, -1.0f}) {
            // Two faces of a square post standing in the corner, both facing the room.
            const glm::vec3 corner(sx * (h - post), 0, sz * (h - post));
            b.Face(corner + glm::vec3(-sx * post, 0, 0), {0, 0, sz * post}, {0, h, 0}, {-sx, 0, 0});
            b.Face(corner + glm::vec3(0, 0, -sz * post), {sx * post, 0, 0}, {0, h, 0}, {0, 0, -sz});
        }
}

// A half sphere of radius r centred at height cy, from its pole (top when up > 0) to its equator.
void AppendHemisphere(std::vector<Builder::ProfilePoint>& profile, float cy, float r, float up, int rings) {
    for (int i = 0; i <= rings; ++i) {
        const float theta = 0.5f * Pi * static_cast<float>(i) / static_cast<float>(rings);  // 0 at the pole
        const float ny = std::cos(theta) * up;
        const float nr = std::sin(theta);
        profile.push_back({r * nr, cy + r * ny, {nr, ny}});
    }
}

}  // namespace

int DetailLevelFor(float radius, float edgeError) {
    if (!(radius > 0.0f) || !(edgeError > 0.0f)) return 0;
    // A circle of radius r drawn as n chords strays r (1 - cos(pi / n)) from the curve at most.
    const float ratio = 1.0f - edgeError / radius;
    const float needed = ratio <= 0.0f ? 0.0f : Pi / std::acos(std::max(-1.0f, ratio));
    for (int level = 0; level < DetailLevels; ++level)
        if (static_cast<float>(DetailSegments[level]) >= needed) return level;
    return DetailLevels - 1;
}

float OutlineRadius(PrimitiveMesh mesh, const glm::mat4& model) {
    const float x = glm::length(glm::vec3(model[0])), y = glm::length(glm::vec3(model[1])),
                z = glm::length(glm::vec3(model[2]));
    switch (mesh) {
        case PrimitiveMesh::Sphere:
        case PrimitiveMesh::Capsule: return 0.5f * std::max({x, y, z});
        case PrimitiveMesh::Cylinder: return 0.5f * std::max(x, z);
        default: return 0.0f;
    }
}

MeshData BuildPrimitiveMesh(PrimitiveMesh mesh, int segments) {
    Builder b;
    b.Segments = std::clamp(segments, DetailSegments[0], MaxSegments);
    // Rings keep the quads about square (a quarter turn has a quarter of the
    // segments); coarse levels get one more so that their profile stays round.
    const int rings = std::max(2, b.Segments / 4 + (b.Segments < 16 ? 1 : 0));
    switch (mesh) {
        case PrimitiveMesh::Cube: {
            const float h = 0.5f;
            b.Face({h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
            b.Face({-h, 0, 0}, {0, 0, h}, {0, h, 0}, {-1, 0, 0});
            b.Face({0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
            b.Face({0, -h, 0}, {h, 0, 0}, {0, 0, h}, {0, -1, 0});
            b.Face({0, 0, h}, {h, 0, 0}, {0, h, 0}, {0, 0, 1});
            b.Face({0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
            break;
        }
        case PrimitiveMesh::Sphere: {
            std::vector<Builder::ProfilePoint> profile;
            AppendHemisphere(profile, 0.0f, 0.5f, 1.0f, rings + b.Segments / 16);
            std::vector<Builder::ProfilePoint> lower;
            AppendHemisphere(lower, 0.0f, 0.5f, -1.0f, rings + b.Segments / 16);
            profile.insert(profile.end(), lower.rbegin() + 1, lower.rend());
            b.Lathe(profile);
            break;
        }
        case PrimitiveMesh::Capsule: {
            std::vector<Builder::ProfilePoint> profile;
            AppendHemisphere(profile, 0.5f, 0.5f, 1.0f, rings);
            std::vector<Builder::ProfilePoint> lower;
            AppendHemisphere(lower, -0.5f, 0.5f, -1.0f, rings);
            profile.insert(profile.end(), lower.rbegin(), lower.rend());  // the equators join by the straight side
            b.Lathe(profile);
            break;
        }
        case PrimitiveMesh::Cylinder: {
            b.Lathe({{0.5f, 1.0f, {1, 0}}, {0.5f, -1.0f, {1, 0}}});
            b.Cap(1.0f, 0.5f, 1.0f);
            b.Cap(-1.0f, 0.5f, -1.0f);
            break;
        }
        case PrimitiveMesh::Plane: {
            b.Face({0, 0, 0}, {5.0f, 0, 0}, {0, 0, 5.0f}, {0, 1, 0});
            b.Mesh.DoubleSided = true;
            break;
        }
        case PrimitiveMesh::Quad: {
            b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
            b.Mesh.DoubleSided = true;
            break;
        }
        case PrimitiveMesh::Room: {
            const float h = 0.5f;
            b.Face({0, -h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});  // floor
            b.EndPart();
            b.Face({0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, -1, 0});  // ceiling
            b.EndPart();
            RoomWalls(b, 0);  // right
            b.EndPart();
            RoomWalls(b, 2);  // left
            b.EndPart();
            RoomTrim(b);
            break;
        }
    }
    b.EndPart();
    float radius = 0.0f;
    for (const MeshVertex& v : b.Mesh.Vertices) radius = std::max(radius, glm::length(v.Position));
    b.Mesh.BoundingRadius = radius;
    return b.Mesh;
}

}  // namespace Platform
