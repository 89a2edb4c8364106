#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/SceneShaders.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Light.h"
#include "platform/scene/Runtime.h"

namespace Platform {
namespace {

constexpr PrimitiveMesh AllMeshes[] = {PrimitiveMesh::Cube,     PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                                       PrimitiveMesh::Cylinder, PrimitiveMesh::Plane,  PrimitiveMesh::Quad,
                                       PrimitiveMesh::Room};

bool IsUnlit(const Material& material) {
    return material.shader.find("Unlit") != std::string::npos || material.shader.find("unlit") != std::string::npos;
}

// The six planes of a view-projection matrix (GL depth -1..1), pointing inwards.
struct Frustum {
    glm::vec4 Planes[6];
    explicit Frustum(const glm::mat4& m) {
        const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Planes[0] = row(3) + row(0);
        Planes[1] = row(3) - row(0);
        Planes[2] = row(3) + row(1);
        Planes[3] = row(3) - row(1);
        Planes[4] = row(3) + row(2);
        Planes[5] = row(3) - row(2);
        for (glm::vec4& p : Planes) p /= glm::length(glm::vec3(p));
    }
    bool Touches(glm::vec3 centre, float radius) const {
        for (const glm::vec4& p : Planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

float MaxScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

void SetMatrix(GLint location, const glm::mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }

template <class Part>
void DrawPart(const Part& part) {
    glDrawElements(GL_TRIANGLES, part.IndexCount, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(part.FirstIndex) * sizeof(std::uint16_t)));
}

}  // namespace

bool SceneRenderer::Initialise(std::string& error) {
    if (!_lit.Build("mesh", SceneShaders::MeshVertex, SceneShaders::MeshFragment, error)) return false;
    if (!_depth.Build("shadow", SceneShaders::DepthVertex, SceneShaders::DepthFragment, error)) return false;
    if (!_background.Build("background", SceneShaders::BackgroundVertex, SceneShaders::BackgroundFragment, error))
        return false;
    const GlProgram& p = _lit;
    _u = {p.Uniform("uModel"),
          p.Uniform("uNormalMatrix"),
          p.Uniform("uViewProjection"),
          p.Uniform("uCameraPosition"),
          p.Uniform("uToLight"),
          p.Uniform("uLightColor"),
          p.Uniform("uAmbient"),
          p.Uniform("uColor"),
          p.Uniform("uEmission"),
          p.Uniform("uSmoothness"),
          p.Uniform("uUnlit"),
          p.Uniform("uDoubleSided"),
          p.Uniform("uShadows"),
          p.Uniform("uLightViewProjection"),
          p.Uniform("uShadowNormalOffset"),
          p.Uniform("uShadowMap"),
          p.Uniform("uShadowTexel")};
    _depthModel = _depth.Uniform("uModel");
    _depthLightViewProjection = _depth.Uniform("uLightViewProjection");
    _backgroundColor = _background.Uniform("uBackground");

    for (std::size_t i = 0; i < _meshes.size(); ++i) {
        const MeshData data = BuildPrimitiveMesh(AllMeshes[i]);
        GpuMesh& mesh = _meshes[i];
        glGenVertexArrays(1, &mesh.Vao);
        glGenBuffers(1, &mesh.Vertices);
        glGenBuffers(1, &mesh.Indices);
        glBindVertexArray(mesh.Vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.Vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
                     data.Vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Indices.size() * sizeof(std::uint16_t)),
                     data.Indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, Normal)));
        mesh.PartCount = std::min(data.Parts.size(), MaxParts);
        for (std::size_t part = 0; part < mesh.PartCount; ++part)
            mesh.Parts[part] = {static_cast<GLsizei>(data.Parts[part].FirstIndex),
                                static_cast<GLsizei>(data.Parts[part].IndexCount)};
        mesh.Radius = data.BoundingRadius;
        mesh.DoubleSided = data.DoubleSided;
    }
    glBindVertexArray(0);
    glGenVertexArrays(1, &_emptyVao);

    glGenTextures(1, &_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowMapSize, ShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Shadows are a nicety: without them the scene still draws.
        glDeleteFramebuffers(1, &_shadowFramebuffer);
        _shadowFramebuffer = 0;
    }

    // A few hundred renderers is a busy scene; more grow the lists once.
    for (auto* list : {&_all, &_opaque, &_transparent, &_casters}) list->reserve(1024);
    return true;
}

void SceneRenderer::Release() {
    for (GpuMesh& mesh : _meshes) {
        if (mesh.Vao) glDeleteVertexArrays(1, &mesh.Vao);
        if (mesh.Vertices) glDeleteBuffers(1, &mesh.Vertices);
        if (mesh.Indices) glDeleteBuffers(1, &mesh.Indices);
        mesh = GpuMesh{};
    }
    if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
    if (_shadowFramebuffer) glDeleteFramebuffers(1, &_shadowFramebuffer);
    if (_shadowTexture) glDeleteTextures(1, &_shadowTexture);
    _emptyVao = _shadowFramebuffer = _shadowTexture = 0;
    _lit.Release();
    _depth.Release();
    _background.Release();
}

void SceneRenderer::Collect(const Camera& camera, const glm::mat4& viewProjection, LightSetup& light,
                            RenderStats& stats) {
    _all.clear();
    _opaque.clear();
    _transparent.clear();
    bool haveLight = false;
    const glm::vec3 eye = camera.transform().Position();
    const glm::vec3 forward = camera.transform().Forward();
    const Frustum frustum(viewProjection);
    for (const auto& object : Runtime::Current().Objects()) {
        if (!object || !object->IsInPlay() || object->IsDestroyPending() || !object->ActiveInHierarchy()) continue;
        if (!haveLight)
            if (const Light* sun = object->GetComponent<Light>()) {
                light.Direction = glm::normalize(object->transform().Forward());
                light.ToLight = -light.Direction;
                light.Color = sun->color * sun->intensity;
                light.Ambient = sun->ambient;
                haveLight = true;
            }
        const MeshRenderer* renderer = object->GetComponent<MeshRenderer>();
        if (!renderer || !renderer->enabled) continue;
        const auto meshIndex = static_cast<std::size_t>(renderer->mesh);
        if (meshIndex >= _meshes.size()) continue;
        const GpuMesh& mesh = _meshes[meshIndex];
        const glm::mat4 model = object->transform().LocalToWorldMatrix();
        // Scaled to nothing (pieces that grow in later): nothing to see.
        const float radius = mesh.Radius * MaxScale(model);
        if (radius <= 0.0f) continue;
        for (std::size_t part = 0; part < mesh.PartCount; ++part) {
            DrawRecord record;
            record.Mesh = &mesh;
            record.Part = mesh.Parts[part];
            // Part i draws with slot i; a part without a slot of its own takes slot 0.
            const std::size_t slot = part < renderer->materials.size() ? part : 0;
            record.Surface = slot < renderer->materials.size() && renderer->materials[slot]
                                 ? renderer->materials[slot].get()
                                 : &_defaultSurface;
            if (record.Part.IndexCount == 0 || record.Surface->color.a <= 0.0f) continue;  // fully transparent
            record.Model = model;
            record.Center = glm::vec3(model[3]);
            record.Radius = radius;
            record.Depth = glm::dot(record.Center - eye, forward);
            record.Mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
            _all.push_back(record);
            if (!frustum.Touches(record.Center, record.Radius)) {
                ++stats.MeshesCulled;
                continue;
            }
            if (record.Surface->color.a < 0.999f) _transparent.push_back(record);
            else _opaque.push_back(record);
        }
    }
    // Front to back by the far side of each bound, so that the big things at the
    // back (floor, walls) come last and most of their hidden pixels fail the depth test.
    std::sort(_opaque.begin(), _opaque.end(),
              [](const DrawRecord& a, const DrawRecord& b) { return a.Depth + a.Radius < b.Depth + b.Radius; });
    std::sort(_transparent.begin(), _transparent.end(),
              [](const DrawRecord& a, const DrawRecord& b) { return a.Depth > b.Depth; });
    stats.MeshesDrawn = static_cast<int>(_opaque.size() + _transparent.size());
}

bool SceneRenderer::FitShadow(const Camera& camera, const LightSetup& light, glm::mat4& lightViewProjection,
                              float& texelWorld) {
    _casters.clear();
    if (_shadowFramebuffer == 0 || _opaque.empty()) return false;
    const glm::vec3 up = std::abs(light.Direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), light.Direction, up);
    const glm::vec3 eye = camera.transform().Position();

    // What the camera sees within the shadow range, in light space.
    const float range = std::min(camera.farClipPlane, ShadowRange);
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float aspect = camera.Aspect();
    glm::vec3 viewMin(std::numeric_limits<float>::max()), viewMax(-std::numeric_limits<float>::max());
    for (float depth : {camera.nearClipPlane, range})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const glm::vec3 local(sx * tanHalf * aspect * depth, sy * tanHalf * depth, depth);
                const glm::vec3 world = eye + camera.transform().Rotation() * local;
                const glm::vec3 p = glm::vec3(lightView * glm::vec4(world, 1.0f));
                viewMin = glm::min(viewMin, p);
                viewMax = glm::max(viewMax, p);
            }
    // What receives shadow: the opaque renderers in view, within the range.
    glm::vec3 receiveMin(std::numeric_limits<float>::max()), receiveMax(-std::numeric_limits<float>::max());
    for (const DrawRecord& r : _opaque) {
        if (r.Depth - r.Radius > range) continue;
        const glm::vec3 p = glm::vec3(lightView * glm::vec4(r.Center, 1.0f));
        receiveMin = glm::min(receiveMin, p - r.Radius);
        receiveMax = glm::max(receiveMax, p + r.Radius);
    }
    glm::vec2 boxMin = glm::max(glm::vec2(viewMin), glm::vec2(receiveMin));
    glm::vec2 boxMax = glm::min(glm::vec2(viewMax), glm::vec2(receiveMax));
    if (boxMin.x >= boxMax.x || boxMin.y >= boxMax.y) return false;

    // Casters: anything in range whose light-space disc overlaps the box, in front of it or not.
    float nearZ = receiveMin.z, farZ = receiveMax.z;
    for (const DrawRecord& r : _all) {
        if (glm::length(r.Center - eye) - r.Radius > range * 1.5f) continue;
        if (r.Surface->color.a < 0.5f) continue;
        const glm::vec3 p = glm::vec3(lightView * glm::vec4(r.Center, 1.0f));
        if (p.x + r.Radius < boxMin.x || p.x - r.Radius > boxMax.x || p.y + r.Radius < boxMin.y ||
            p.y - r.Radius > boxMax.y)
            continue;
        nearZ = std::min(nearZ, p.z - r.Radius);
        farZ = std::max(farZ, p.z + r.Radius);
        _casters.push_back(r);
    }
    // Square texels, snapped to the texel grid so that shadow edges stay put while the camera moves.
    const float extent = std::max(boxMax.x - boxMin.x, boxMax.y - boxMin.y);
    texelWorld = extent / static_cast<float>(ShadowMapSize);
    const glm::vec2 centre = glm::floor((boxMin + boxMax) * 0.5f / texelWorld) * texelWorld;
    const float half = extent * 0.5f + texelWorld * 2.0f;
    const glm::mat4 projection =
        glm::orthoLH_NO(centre.x - half, centre.x + half, centre.y - half, centre.y + half, nearZ - 0.5f, farZ + 0.5f);
    texelWorld = 2.0f * half / static_cast<float>(ShadowMapSize);
    lightViewProjection = projection * lightView;
    return !_casters.empty();
}

void SceneRenderer::DrawShadows(const glm::mat4& lightViewProjection, RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glViewport(0, 0, ShadowMapSize, ShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // thin sheets cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    _depth.Use();
    SetMatrix(_depthLightViewProjection, lightViewProjection);
    for (const DrawRecord& r : _casters) {
        SetMatrix(_depthModel, r.Model);
        glBindVertexArray(r.Mesh->Vao);
        DrawPart(r.Part);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats.ShadowCasters = static_cast<int>(_casters.size());
}

void SceneRenderer::DrawBackground(const Camera* camera) {
    const glm::vec4 background = camera ? camera->backgroundColor : glm::vec4(0.19f, 0.30f, 0.47f, 1.0f);
    // Drawn after the opaque meshes at the far plane, so that it fills only the
    // pixels they left empty.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _background.Use();
    glUniform3f(_backgroundColor, background.r, background.g, background.b);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneRenderer::DrawList(const std::vector<DrawRecord>& list) {
    const GpuMesh* bound = nullptr;
    for (const DrawRecord& r : list) {
        const Material& m = *r.Surface;
        SetMatrix(_u.Model, r.Model);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(r.Model)));
        glUniformMatrix3fv(_u.NormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(_u.Color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3f(_u.Emission, m.emission.r, m.emission.g, m.emission.b);
        glUniform1f(_u.Smoothness, std::clamp(m.smoothness, 0.0f, 1.0f));
        glUniform1i(_u.Unlit, IsUnlit(m) ? 1 : 0);
        glUniform1i(_u.DoubleSided, r.Mesh->DoubleSided ? 1 : 0);
        if (r.Mesh->DoubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        // Outward-facing triangles are clockwise on screen; a mirroring scale turns them round.
        glFrontFace(r.Mirrored ? GL_CCW : GL_CW);
        if (bound != r.Mesh) {
            glBindVertexArray(r.Mesh->Vao);
            bound = r.Mesh;
        }
        DrawPart(r.Part);
    }
}

void SceneRenderer::Draw(const Camera* camera, int width, int height, GLuint target, RenderStats& stats) {
    stats.HasCamera = camera != nullptr;
    if (!camera) {
        DrawBackground(nullptr);
        return;
    }
    const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    LightSetup light;
    light.Direction = glm::normalize(glm::vec3(-0.3f, -0.8f, 0.5f));
    light.ToLight = -light.Direction;
    Collect(*camera, viewProjection, light, stats);

    glm::mat4 lightViewProjection(1.0f);
    float texelWorld = 0.0f;
    const bool shadows = FitShadow(*camera, light, lightViewProjection, texelWorld);
    if (shadows) DrawShadows(lightViewProjection, stats);

    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    _lit.Use();
    SetMatrix(_u.ViewProjection, viewProjection);
    const glm::vec3 eye = camera->transform().Position();
    glUniform3f(_u.CameraPosition, eye.x, eye.y, eye.z);
    glUniform3f(_u.ToLight, light.ToLight.x, light.ToLight.y, light.ToLight.z);
    glUniform3f(_u.LightColor, light.Color.r, light.Color.g, light.Color.b);
    glUniform3f(_u.Ambient, light.Ambient.r, light.Ambient.g, light.Ambient.b);
    glUniform1i(_u.Shadows, shadows ? 1 : 0);
    glUniform1i(_u.ShadowMap, 2);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    SetMatrix(_u.LightViewProjection, lightViewProjection);
    glUniform1f(_u.ShadowNormalOffset, texelWorld * 1.5f);
    glUniform2f(_u.ShadowTexel, 1.0f / ShadowMapSize, 1.0f / ShadowMapSize);

    DrawList(_opaque);
    DrawBackground(camera);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    if (!_transparent.empty()) {
        _lit.Use();
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawList(_transparent);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
}

}  // namespace Platform
