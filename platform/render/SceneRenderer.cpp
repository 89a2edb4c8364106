/*
 * Draws the 3D part of a frame. Collect turns the runtime's objects into draw records, one per
 * mesh part; FitShadowOrKeep marks the records in view as lit, dark or partly shadowed and picks
 * the shadow casters; DrawShadows fills the map, and DrawList batches and draws the opaque and
 * then the transparent records. The passes share one instance buffer, each at an offset of its
 * own, and the same scratch lists, so a pass uploads its instances before the next one plans. GL
 * calls run throughout, so the context must be current from Initialise to Release.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/log/Log.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/SceneShaders.h"
#include "platform/render/ShadowCulling.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Light.h"
#include "platform/scene/Runtime.h"

namespace Platform {
namespace {

// Position matters: Initialise builds _meshes[i] from entry i, and Collect looks a mesh up by the
// number of its enum value. An entry out of step with the enum would draw the wrong shape.
constexpr PrimitiveMesh AllMeshes[] = {PrimitiveMesh::Cube,     PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                                       PrimitiveMesh::Cylinder, PrimitiveMesh::Plane,  PrimitiveMesh::Quad,
                                       PrimitiveMesh::Room};

// Just these two spellings count, anywhere in the name: "My/UnlitColor" is unlit, "UNLIT" is lit.
bool IsUnlit(const Material& material) {
    return material.shader.find("Unlit") != std::string::npos || material.shader.find("unlit") != std::string::npos;
}

// The six planes of a view-projection matrix (GL depth -1..1), pointing inwards.
struct Frustum {
    glm::vec4 Planes[6];
    // glm stores columns, so row() gathers one component from each. A point is inside when -w <= x
    // <= w in clip space; row(3) + row(0) dotted with the point gives x + w, which is then zero or
    // more, and the other planes follow in the same way for each axis and sign.
    explicit Frustum(const glm::mat4& m) {
        const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Planes[0] = row(3) + row(0);
        Planes[1] = row(3) - row(0);
        Planes[2] = row(3) + row(1);
        Planes[3] = row(3) - row(1);
        Planes[4] = row(3) + row(2);
        Planes[5] = row(3) - row(2);
        // With normals of length one, a plane's value at a point is a distance in world units,
        // which Touches can compare with a radius.
        for (glm::vec4& p : Planes) p /= glm::length(glm::vec3(p));
    }
    // Errs towards drawing: a sphere past a corner of the view may pass all six tests, but one
    // that reaches into the view is not turned away. With radius 2, a centre 1.5 outside a plane
    // stays and one 2.5 outside goes.
    bool Touches(glm::vec3 centre, float radius) const {
        for (const glm::vec4& p : Planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

// These shapes are built at several detail levels, as their outline shows its segments; the others
// have one level.
bool IsRound(PrimitiveMesh mesh) {
    return mesh == PrimitiveMesh::Sphere || mesh == PrimitiveMesh::Capsule || mesh == PrimitiveMesh::Cylinder;
}

// The length of the longest axis, so that a bounding radius scaled by it still covers an unevenly
// scaled object. Scale (1, 3, 2) gives squares 1, 9 and 4, hence 3; comparing squares needs a
// single root.
float MaxScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

void SetMatrix(GLint location, const glm::mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }

// Attribute slots a mesh instance takes: four columns of its model matrix, three of its normal matrix,
// its albedo, emission and broad highlight.
constexpr GLuint InstanceAttributes = 10;

// With a buffer bound, GL takes these pointer arguments as byte offsets into it, not as addresses.
const void* ByteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes)); }

}  // namespace

// Index 0 is the unlit program; above it, index - 1 holds taps * 2 + highlight. Index 4 thus has 3
// / 2 = 1 tap and 3 % 2 = 1, a sharp highlight. VariantIndex must pack the same way, or StateOf
// picks a program with other defines.
bool SceneRenderer::BuildVariant(int index, std::string& error) {
    const int unlit = index == 0 ? 1 : 0;
    const int taps = unlit ? 0 : (index - 1) / 2;
    const int highlight = unlit ? 0 : (index - 1) % 2;
    const std::string defines = "#version 330 core\n#define UNLIT " + std::to_string(unlit) + "\n#define SHADOW_TAPS " +
                                std::to_string(taps) + "\n#define SPECULAR " + std::to_string(highlight) + "\n";
    const std::string vertex = defines + SceneShaders::MeshVertexBody;
    const std::string fragment = defines + SceneShaders::MeshFragmentBody;
    LitVariant& v = _variants[static_cast<std::size_t>(index)];
    if (!v.Program.Build("mesh", vertex.c_str(), fragment.c_str(), error)) return false;
    const GlProgram& p = v.Program;
    // Filled by position: the names here must stay in the order of the fields of LitUniforms.
    v.U = {p.Uniform("uViewProjection"),
           p.Uniform("uCameraPosition"),
           p.Uniform("uToLight"),
           p.Uniform("uLightColor"),
           p.Uniform("uAmbient"),
           p.Uniform("uColor"),
           p.Uniform("uDoubleSided"),
           p.Uniform("uLightViewProjection"),
           p.Uniform("uShadowNormalOffset"),
           p.Uniform("uShadowMap"),
           p.Uniform("uShadowTexel"),
           p.Uniform("uSpecularColor"),
           p.Uniform("uShininess"),
           p.Uniform("uShadowLevel")};
    // The held values must differ from what the first draw wants, so that it sends them all.
    // SetFrameUniforms counts _frame up before drawing, which makes 0 stale, and no draw asks for
    // a negative alpha, shadow level, shininess or strength.
    v.Frame = 0;
    v.Alpha = v.ShadowLevel = v.SharpShininess = -1.0f;
    v.SharpStrength = glm::vec3(-1.0f);
    v.DoubleSided = -1;
    return true;
}

// Gives the program ready for this frame, or null when it cannot be built. A failure is
// remembered, so it is logged once and not compiled again with every draw. Call it after
// SetFrameUniforms, or it sends the last frame's values. It binds the program only when it has
// values to send, so DrawList binds for itself.
const SceneRenderer::LitVariant* SceneRenderer::Variant(int index) {
    LitVariant& v = _variants[static_cast<std::size_t>(index)];
    if (v.Program.Id() == 0) {
        if (v.Failed) return nullptr;
        // Built when first drawn with: a level uses only a few of them, and
        // software GL spends time and memory on every program it compiles.
        std::string error;
        if (!BuildVariant(index, error)) {
            Log::Error("renderer: " + error);
            v.Failed = true;
            return nullptr;
        }
    }
    // Uniforms stay with their program in GL, so one upload per variant and frame is enough, and
    // variants that a frame does not use cost nothing.
    if (v.Frame != _frame) {
        // What every draw of the frame shares.
        const FrameValues& f = _frameValues;
        const LitUniforms& u = v.U;
        v.Program.Use();
        SetMatrix(u.ViewProjection, f.ViewProjection);
        glUniform3f(u.CameraPosition, f.Eye.x, f.Eye.y, f.Eye.z);
        glUniform3f(u.ToLight, f.ToLight.x, f.ToLight.y, f.ToLight.z);
        glUniform3f(u.LightColor, f.LightColor.r, f.LightColor.g, f.LightColor.b);
        glUniform3f(u.Ambient, f.Ambient.r, f.Ambient.g, f.Ambient.b);
        // Texture unit 2, where Draw binds the shadow texture before the first list is drawn.
        glUniform1i(u.ShadowMap, 2);
        SetMatrix(u.LightViewProjection, f.LightViewProjection);
        glUniform1f(u.ShadowNormalOffset, f.ShadowNormalOffset);
        glUniform2f(u.ShadowTexel, f.ShadowTexel, f.ShadowTexel);
        v.Frame = _frame;
    }
    return &v;
}

// A failed start returns before any buffer or vertex array is made; programs built by then stay
// until Release.
bool SceneRenderer::Initialise(std::string& error) {
    // One variant now, so that a shader this GL cannot take stops the start; the others when first used.
    if (!BuildVariant(VariantIndex(false, 0, false), error)) return false;
    if (!_depth.Build("shadow", SceneShaders::DepthVertex, SceneShaders::DepthFragment, error)) return false;
    if (!_background.Build("background", SceneShaders::BackgroundVertex, SceneShaders::BackgroundFragment, error))
        return false;
    _depthLightViewProjection = _depth.Uniform("uLightViewProjection");
    _backgroundColor = _background.Uniform("uBackground");

    // Drawing from a first instance is core from GL 4.2; without it each draw points the attributes there.
    _baseInstance = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
    // Made before the meshes, because PointInstances(0) below records this buffer in each mesh's
    // vertex array.
    glGenBuffers(1, &_instanceBuffer);
    _instanceCapacity = 1024;
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    for (std::size_t i = 0; i < _meshes.size(); ++i) {
        MeshLevels& levels = _meshes[i];
        levels.Count = IsRound(AllMeshes[i]) ? DetailLevels : 1;
        // FitShadow hands Closed to CanShadow as part of its test. Box marks the shape that its
        // bounding box describes exactly, which lets it stand as an occluder that darkens whole
        // objects.
        levels.Closed = AllMeshes[i] != PrimitiveMesh::Room;
        levels.Box = AllMeshes[i] == PrimitiveMesh::Cube;
        for (int level = 0; level < levels.Count; ++level) {
            const int segments = levels.Count > 1 ? DetailSegments[level] : MaxSegments;
            MeshData data = BuildPrimitiveMesh(AllMeshes[i], segments);
            GpuMesh& mesh = levels.Levels[static_cast<std::size_t>(level)];
            glGenVertexArrays(1, &mesh.Vao);
            glGenBuffers(1, &mesh.Vertices);
            glGenBuffers(1, &mesh.Indices);
            // Bound before the index buffer, as a vertex array records the GL_ELEMENT_ARRAY_BUFFER
            // binding made while it is bound. DrawInstances relies on that and binds no index
            // buffer.
            glBindVertexArray(mesh.Vao);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.Vertices);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
                         data.Vertices.data(), GL_STATIC_DRAW);
            // A round shape's facing sets follow its own triangles in the same index buffer.
            FacingSets facing;
            // For shapes of a single part only, since DrawnPart puts a facing set in place of the
            // part without looking at which part it is.
            if (levels.Count > 1 && data.Parts.size() == 1) facing = BuildFacingSets(data);
            const auto own = static_cast<std::uint32_t>(data.Indices.size());
            data.Indices.insert(data.Indices.end(), facing.Indices.begin(), facing.Indices.end());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Indices.size() * sizeof(std::uint16_t)),
                         data.Indices.data(), GL_STATIC_DRAW);
            mesh.HasFacing = !facing.Indices.empty();
            // The sets count from the start of their own list, so they move up by the shape's own
            // indices: with 600 of those, a set that starts at 30 starts at 630 in the shared
            // buffer.
            for (std::size_t bin = 0; mesh.HasFacing && bin < mesh.Facing.size(); ++bin)
                mesh.Facing[bin] = {static_cast<GLsizei>(own + facing.Ranges[bin].FirstIndex),
                                    static_cast<GLsizei>(facing.Ranges[bin].IndexCount)};
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, Position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, Normal)));
            // Slots 2 to 11 advance once per instance rather than once per vertex; slots 0 and 1
            // above stay per vertex.
            for (GLuint a = 2; a < 2 + InstanceAttributes; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            PointInstances(0);
            mesh.PartCount = std::min(data.Parts.size(), MaxParts);
            for (std::size_t part = 0; part < mesh.PartCount; ++part) {
                const MeshPart& p = data.Parts[part];
                mesh.Parts[part] = {static_cast<GLsizei>(p.FirstIndex), static_cast<GLsizei>(p.IndexCount)};
                // The bounds below belong to the part, not to a level: they are measured once, on
                // level 0, and FitShadow uses them whatever level is drawn.
                if (level > 0) continue;
                glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
                for (std::uint32_t k = p.FirstIndex; k < p.FirstIndex + p.IndexCount; ++k) {
                    lo = glm::min(lo, data.Vertices[data.Indices[k]].Position);
                    hi = glm::max(hi, data.Vertices[data.Indices[k]].Position);
                }
                // Without an index, lo and hi would keep their start values, and their difference
                // would overflow to infinity.
                if (p.IndexCount == 0) lo = hi = glm::vec3(0.0f);
                levels.PartCentres[part] = (lo + hi) * 0.5f;
                levels.PartHalfExtents[part] = (hi - lo) * 0.5f;
                // Flat in the mesh's own units, before any scale: a sheet of 1 x 1 x 0 has a
                // thinnest side of 0. Like boxes, flat parts may become occluders in FitShadow.
                levels.PartFlat[part] = glm::min(glm::min(hi.x - lo.x, hi.y - lo.y), hi.z - lo.z) < 1e-5f;
            }
            mesh.Radius = data.BoundingRadius;
            mesh.DoubleSided = data.DoubleSided;
        }
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The core profile draws nothing without a vertex array bound, even when no attribute is read,
    // as in DrawBackground.
    glGenVertexArrays(1, &_emptyVao);

    // A few hundred renderers is a busy scene; more grow the lists once.
    for (auto* list : {&_all, &_opaque, &_transparent, &_casters}) list->reserve(1024);
    _shadowHeld.reserve(1024);
    _shadowWanted.reserve(1024);
    glGenQueries(1, &_skyQuery);
    _fitInputs.reserve(1024);
    _fitWanted.reserve(1024);
    _fitShades.reserve(1024);
    _receivers.reserve(1024);
    _instanceData.reserve(_instanceCapacity);
    _recordStates.reserve(1024);
    _recordInstances.reserve(1024);
    _batches.reserve(1024);
    _taken.reserve(1024);
    _order.reserve(1024);
    _candidates.reserve(1024);
    _occluders.reserve(1024);
    // Makes the shadow map for the settings held so far. Its failure does not fail the start: the
    // scene then draws without a map.
    Apply(_settings);
    return true;
}

// Replaces the map and its depth buffer, or just removes them when size is 0 or less.
// _shadowMapSize is set last, once all is complete, so until then FitShadow sees no map. The
// default framebuffer is bound afterwards, so the caller must bind its own target again.
bool SceneRenderer::MakeShadowMap(int size) {
    if (_shadowFramebuffer) glDeleteFramebuffers(1, &_shadowFramebuffer);
    if (_shadowDepth) glDeleteRenderbuffers(1, &_shadowDepth);
    if (_shadowTexture) glDeleteTextures(1, &_shadowTexture);
    _shadowFramebuffer = _shadowDepth = _shadowTexture = 0;
    _shadowMapSize = 0;
    // The new texture is empty. Were the held casters still valid, DrawShadows could find them
    // unchanged and keep a map that was never drawn.
    _shadowHeldValid = false;
    _fit.Valid = false;
    if (size <= 0) return true;
    glGenTextures(1, &_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the map reads as far from the light: not in shadow.
    const float far[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
    // Sampling now returns the outcome of a comparison, 1 where the fragment is no farther from
    // the light than the stored depth. The linear filter can then blend outcomes rather than
    // depths, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The casters go into a depth buffer of their own, copied into the texture
    // the 3D pass reads. Mesa's software rasteriser finishes everything queued,
    // and waits for it, whenever a draw starts reading a texture that was ever
    // drawn into (even frames ago); one only ever copied into costs nothing.
    glGenRenderbuffers(1, &_shadowDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _shadowDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &_shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _shadowDepth);
    // There is no colour attachment; with a colour buffer still chosen for drawing or reading, GL
    // 3.3 would call the framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Shadows are a nicety: without them the scene still draws.
        glDeleteFramebuffers(1, &_shadowFramebuffer);
        // _shadowMapSize is still 0 here, so FitShadow gives up early and the next Apply with a
        // size above 0 tries again.
        _shadowFramebuffer = 0;
        return false;
    }
    _shadowMapSize = size;
    return true;
}

// Rebuilds the map only when its size changes or an earlier attempt failed, so other settings can
// change without losing it.
void SceneRenderer::Apply(const RenderSettings& settings) {
    _skyHidden = false;
    if (settings.ShadowMapSize != _shadowMapSize || (_shadowFramebuffer == 0 && settings.ShadowMapSize > 0))
        MakeShadowMap(settings.ShadowMapSize);
    _settings = settings;
}

// Needs the context these objects were made in. Handles go back to 0 so that a second call does
// not delete names GL may have given out again, and _shadowMapSize goes to 0 so that Apply, in a
// later Initialise, makes a new map.
void SceneRenderer::Release() {
    for (MeshLevels& levels : _meshes) {
        for (GpuMesh& mesh : levels.Levels) {
            if (mesh.Vao) glDeleteVertexArrays(1, &mesh.Vao);
            if (mesh.Vertices) glDeleteBuffers(1, &mesh.Vertices);
            if (mesh.Indices) glDeleteBuffers(1, &mesh.Indices);
            mesh = GpuMesh{};
        }
        levels.Count = 0;
    }
    if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
    if (_shadowFramebuffer) glDeleteFramebuffers(1, &_shadowFramebuffer);
    if (_shadowDepth) glDeleteRenderbuffers(1, &_shadowDepth);
    if (_shadowTexture) glDeleteTextures(1, &_shadowTexture);
    if (_skyQuery) glDeleteQueries(1, &_skyQuery);
    if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
    _instanceBuffer = 0;
    _instanceCapacity = 0;
    _skyQuery = 0;
    _skyAsked = _skyHidden = false;
    _emptyVao = _shadowFramebuffer = _shadowDepth = _shadowTexture = 0;
    _shadowMapSize = 0;
    for (LitVariant& v : _variants) v.Program.Release();
    _depth.Release();
    _background.Release();
    _flat.Release();
}

// Rebuilds the record lists for this frame. Records hold plain pointers to materials and mesh
// levels, so they are good only while the objects behind them stay as they are. The light keeps
// the caller's values when no object has a Light.
void SceneRenderer::Collect(const Camera& camera, const glm::mat4& viewProjection, int height, LightSetup& light,
                            RenderStats& stats) {
    _all.clear();
    _opaque.clear();
    _transparent.clear();
    bool haveLight = false;
    const glm::vec3 eye = camera.transform().Position();
    const glm::vec3 forward = camera.transform().Forward();
    const Frustum frustum(viewProjection);
    // Pixels a unit of world spans one unit in front of the camera.
    const float pixelsPerUnit =
        static_cast<float>(height) * 0.5f / std::tan(glm::radians(std::max(camera.fieldOfView, 1.0f)) * 0.5f);
    for (const auto& object : Runtime::Current().Objects()) {
        if (!object || !object->IsInPlay() || object->IsDestroyPending() || !object->ActiveInHierarchy()) continue;
        if (!haveLight)
            if (const Light* sun = object->GetComponent<Light>()) {
                // The first Light in object order wins. It may come after objects already
                // collected, which does no harm, as the light is read only once the loop is over.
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
        const MeshLevels& levels = _meshes[meshIndex];
        const glm::mat4 model = object->transform().LocalToWorldMatrix();
        // Scaled to nothing (pieces that grow in later): nothing to see.
        const float radius = levels.At(0).Radius * MaxScale(model);
        if (radius <= 0.0f) continue;
        const glm::vec3 centre(model[3]);
        const float depth = glm::dot(centre - eye, forward);
        // Round shapes at the detail their outline needs on screen; right in front
        // of the camera, the finest.
        const float outline = levels.Count > 1 ? OutlineRadius(AllMeshes[meshIndex], model) : radius;
        // Distance to the near side of the bound, where the outline looks largest. At 1080 pixels
        // and a field of view of 60 degrees, one unit at distance 1 spans 540 / tan(30°), about
        // 935 pixels, so an outline radius of 0.5 with its near side 10 away is about 47 pixels.
        const float nearest = depth - radius;
        const int level = nearest <= camera.nearClipPlane
                              ? DetailLevels - 1
                              : DetailLevelFor(outline * pixelsPerUnit / nearest, _settings.EdgeError);
        // An odd number of negative scales turns triangles inside out: (-1, 1, 1) is mirrored,
        // (-1, -1, 1) is only a rotation.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        const bool inView = frustum.Touches(centre, radius);
        const GpuMesh& mesh = levels.At(level);
        // Only what the 3D pass draws picks its facing triangles; the shadow map draws whole parts.
        const int facingBin =
            inView && mesh.HasFacing ? FacingBin(glm::vec3(glm::inverse(model) * glm::vec4(eye, 1.0f))) : -1;
        for (std::size_t part = 0; part < mesh.PartCount; ++part) {
            DrawRecord record;
            record.Mesh = &levels;
            record.PartIndex = static_cast<int>(part);
            // Part i draws with slot i; a part without a slot of its own takes slot 0.
            const std::size_t slot = part < renderer->materials.size() ? part : 0;
            // An object without materials, or with an empty slot, draws with the default surface,
            // so Surface can be read without a null test from here on.
            record.Surface = slot < renderer->materials.size() && renderer->materials[slot]
                                 ? renderer->materials[slot].get()
                                 : &_defaultSurface;
            if (mesh.Parts[part].IndexCount == 0 || record.Surface->color.a <= 0.0f) continue;  // fully transparent
            record.Model = model;
            record.Center = centre;
            record.Radius = radius;
            record.Outline = outline;
            record.Depth = depth;
            record.Level = level;
            record.Mirrored = mirrored;
            // Chosen from the eye's position in the mesh's own space, where the facing sets were
            // built; -1 makes DrawnPart use the whole part.
            record.FacingBin = facingBin;
            // Stored before the view test: an object outside the picture may still throw its
            // shadow into it.
            _all.push_back(record);
            if (!inView) {
                ++stats.MeshesCulled;
                continue;
            }
            // FitShadowOrKeep sorts alphas with the same 0.999 limit. The two must agree, or a
            // record could change lists while the kept fit still counts as valid.
            if (record.Surface->color.a < 0.999f) _transparent.push_back(record);
            else _opaque.push_back(record);
        }
    }
    // Front to back by the far side of each bound, so that the big things at the
    // back (floor, walls) come last and most of their hidden pixels fail the depth test.
    std::sort(_opaque.begin(), _opaque.end(),
              [](const DrawRecord& a, const DrawRecord& b) { return a.Depth + a.Radius < b.Depth + b.Radius; });
    // Farthest first, by centre: blending needs what lies behind to be in the frame already.
    std::sort(_transparent.begin(), _transparent.end(),
              [](const DrawRecord& a, const DrawRecord& b) { return a.Depth > b.Depth; });
    stats.MeshesDrawn = static_cast<int>(_opaque.size() + _transparent.size());
}

// Sets Shade on the records in view and, when it returns true, leaves the casters, the light's
// matrix and the texel size for DrawShadows. On false there is no map to draw, but receivers may
// still be marked Dark; none is left Partial. Light space has x and y across the map and z growing
// away from the light.
bool SceneRenderer::FitShadow(const Camera& camera, const LightSetup& light, glm::mat4& lightViewProjection,
                              float& texelWorld) {
    _casters.clear();
    _candidates.clear();
    _receivers.clear();
    _occluders.clear();
    for (auto* list : {&_opaque, &_transparent})
        for (DrawRecord& r : *list) r.Shade = Shading::Lit;
    if (_shadowMapSize <= 0 || (_opaque.empty() && _transparent.empty())) return false;
    // A light pointing nearly straight up or down is parallel to the usual up vector, and lookAt
    // could not build its axes from the two; z takes over there.
    const glm::vec3 up = std::abs(light.Direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye is at the origin, so this is a pure rotation and its 3x3 part is enough to bring
    // points into light space.
    const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), light.Direction, up);
    const glm::mat3 lightRotation(lightView);
    const glm::vec3 eye = camera.transform().Position();
    // The light-space box of an object's oriented bounding box: tight for boxes
    // and sheets, where a bounding sphere would make every wall overlap everything.
    const auto lightBounds = [&](DrawRecord& r) {
        const auto part = static_cast<std::size_t>(r.PartIndex);
        r.Box = OrientedBox::Of(r.Model, r.Mesh->PartCentres[part], r.Mesh->PartHalfExtents[part]);
        const glm::vec3 centre = lightRotation * r.Box.Centre;
        glm::vec3 half(0.0f);
        // Each axis is a half side of the box, and the sum of their absolute parts is how far the
        // box reaches. A square with half sides of 1, turned by 45 degrees, reaches 0.707 + 0.707
        // = 1.414.
        for (const glm::vec3& axis : r.Box.Axes) half += glm::abs(lightRotation * axis);
        r.Light = {centre - half, centre + half};
    };
    // Compares x and y only, where touching counts; which of the two is nearer to the light is
    // tested on z by the callers.
    const auto overlap = [](const Bounds& a, const Bounds& b) {
        return a.Max.x >= b.Min.x && a.Min.x <= b.Max.x && a.Max.y >= b.Min.y && a.Min.y <= b.Max.y;
    };
    // Candidates are copies of records, so addresses cannot tell whether two belong to one object.
    // Parts of one object share matrix and mesh, and so are not tested for shadowing one another.
    const auto same = [](const DrawRecord& a, const DrawRecord& b) { return a.Model == b.Model && a.Mesh == b.Mesh; };

    // What the camera sees within the shadow range, in light space.
    const float range = std::min(camera.farClipPlane, ShadowRange);
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float aspect = camera.Aspect();
    Bounds view{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(-std::numeric_limits<float>::max())};
    // The eight corners of the visible volume, four at the near plane and four at the range. With
    // a field of view of 60 degrees and an aspect of 16:9, those at depth 10 lie at x = ±10.26 and
    // y = ±5.77.
    for (float depth : {camera.nearClipPlane, range})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const glm::vec3 local(sx * tanHalf * aspect * depth, sy * tanHalf * depth, depth);
                const glm::vec3 p = lightRotation * (eye + camera.transform().Rotation() * local);
                view.Min = glm::min(view.Min, p);
                view.Max = glm::max(view.Max, p);
            }
    // What receives shadow: the renderers in view, within the range.
    for (auto* list : {&_opaque, &_transparent})
        for (DrawRecord& r : *list) {
            if (r.Depth - r.Radius > range) continue;
            // Fills Box and Light, which hold nothing useful for a record before this. The later
            // steps read them from receivers and candidates alone.
            lightBounds(r);
            if (overlap(r.Light, view)) _receivers.push_back(&r);
        }
    if (_receivers.empty()) return false;

    // What can darken a receiver it overlaps, seen from the light. The floor
    // under everything and the walls behind it darken nothing and stay out.
    for (DrawRecord& r : _all) {
        // Casters may stand somewhat beyond the range that receives shadow, since theirs can fall
        // back into it.
        if (glm::length(r.Center - eye) - r.Radius > range * 1.5f) continue;
        if (r.Surface->color.a < 0.5f) continue;
        lightBounds(r);
        for (const DrawRecord* receiver : _receivers) {
            if (same(*receiver, r) || !overlap(receiver->Light, r.Light)) continue;
            if (receiver->Light.Max.z <= r.Light.Min.z) continue;  // wholly between the light and the caster
            if (!CanShadow(r.Box, receiver->Box, light.Direction, r.Mesh->Closed)) continue;
            _candidates.push_back(r);
            break;
        }
    }
    // The biggest boxes among them (a ceiling, a wall) may keep the light off
    // whole objects: those are dark all over, need no shadow map, and what they
    // would shadow is in the box's shadow already.
    for (std::size_t i = 0; i < _candidates.size(); ++i)
        if (_candidates[i].Mesh->Box ||
            _candidates[i].Mesh->PartFlat[static_cast<std::size_t>(_candidates[i].PartIndex)])
            _occluders.push_back(i);
    // Size across the light's direction. The largest come first, so the cut to MaxOccluders, which
    // bounds the work of darkened(), keeps those likeliest to cover others.
    const auto lightArea = [&](std::size_t i) {
        const Bounds& b = _candidates[i].Light;
        return (b.Max.x - b.Min.x) * (b.Max.y - b.Min.y);
    };
    std::sort(_occluders.begin(), _occluders.end(),
              [&](std::size_t a, std::size_t b) { return lightArea(a) > lightArea(b); });
    if (_occluders.size() > MaxOccluders) _occluders.resize(MaxOccluders);
    // Asks for one occluder that covers the whole box. An object darkened by two of them together
    // is not found here; it then reads the shadow map, which costs more but gives the same
    // darkness.
    const auto darkened = [&](const DrawRecord& r) {
        for (std::size_t k : _occluders) {
            const DrawRecord& occluder = _candidates[k];
            if (!same(occluder, r) && InShadowOf(r.Box, occluder.Box, light.Direction)) return true;
        }
        return false;
    };

    // Each receiver is dark all over, lit all over (nothing can shadow it), or
    // partly shadowed: only those last read the shadow map.
    Bounds partial{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(-std::numeric_limits<float>::max())};
    bool anyPartial = false;
    // Receivers that reach the end of this loop without a match keep the Lit set at the top of the
    // method.
    for (DrawRecord* receiver : _receivers) {
        if (darkened(*receiver)) {
            receiver->Shade = Shading::Dark;
            continue;
        }
        for (const DrawRecord& caster : _candidates) {
            if (same(caster, *receiver) || !overlap(caster.Light, receiver->Light)) continue;
            if (receiver->Light.Max.z <= caster.Light.Min.z) continue;
            if (!CanShadow(caster.Box, receiver->Box, light.Direction, caster.Mesh->Closed)) continue;
            receiver->Shade = Shading::Partial;
            partial.Min = glm::min(partial.Min, receiver->Light.Min);
            partial.Max = glm::max(partial.Max, receiver->Light.Max);
            anyPartial = true;
            break;
        }
    }
    // Dark receivers need no map: StateOf gives them a shadow level of 0.
    if (!anyPartial) return false;
    // The map covers only what is both in view and partly shadowed, as fewer units across mean
    // finer texels. A view from x = -20 to 20 and receivers from 5 to 30 leave 5 to 20.
    glm::vec2 boxMin = glm::max(glm::vec2(view.Min), glm::vec2(partial.Min));
    glm::vec2 boxMax = glm::min(glm::vec2(view.Max), glm::vec2(partial.Max));

    // Into the map go the casters of the partly shadowed receivers, less those
    // wholly in an occluder's shadow (the occluder's shadow covers theirs).
    glm::vec2 castMin(std::numeric_limits<float>::max()), castMax(-std::numeric_limits<float>::max());
    // Depth starts at the caster nearest to the light and reaches at least the far side of the
    // partly shadowed receivers, so that both ends of each shadow fit.
    float nearZ = std::numeric_limits<float>::max(), farZ = partial.Max.z;
    for (std::size_t i = 0; i < _candidates.size(); ++i) {
        const DrawRecord& caster = _candidates[i];
        bool needed = false;
        for (const DrawRecord* receiver : _receivers) {
            if (receiver->Shade != Shading::Partial || same(caster, *receiver)) continue;
            if (!overlap(caster.Light, receiver->Light) || receiver->Light.Max.z <= caster.Light.Min.z) continue;
            if (!CanShadow(caster.Box, receiver->Box, light.Direction, caster.Mesh->Closed)) continue;
            needed = true;
            break;
        }
        if (!needed) continue;
        // An occluder stays in even when another one covers it, because the casters left out here
        // count on its shadow.
        const bool isOccluder = std::find(_occluders.begin(), _occluders.end(), i) != _occluders.end();
        if (!isOccluder && darkened(caster)) continue;
        castMin = glm::min(castMin, glm::vec2(caster.Light.Min));
        castMax = glm::max(castMax, glm::vec2(caster.Light.Max));
        nearZ = std::min(nearZ, caster.Light.Min.z);
        farZ = std::max(farZ, caster.Light.Max.z);
        _casters.push_back(caster);
    }
    // Shadows fall inside their casters' outline as the light sees it: the map
    // need not reach further.
    boxMin = glm::max(boxMin, castMin);
    boxMax = glm::min(boxMax, castMax);
    if (_casters.empty() || _shadowFramebuffer == 0 || boxMin.x >= boxMax.x || boxMin.y >= boxMax.y) {
        // Nothing to draw into a map after all: the partly shadowed are lit.
        for (DrawRecord* receiver : _receivers)
            if (receiver->Shade == Shading::Partial) receiver->Shade = Shading::Lit;
        _casters.clear();
        return false;
    }

    // Square texels, snapped to the texel grid so that shadow edges stay put while the camera moves.
    const float size = static_cast<float>(_shadowMapSize);
    // The longer side sets the scale for both axes. An extent of 20 on a map of 2048 gives texels
    // of about 0.0098 units.
    const float extent = std::max(boxMax.x - boxMin.x, boxMax.y - boxMin.y);
    texelWorld = extent / size;
    // Rounding down moves the centre by up to one texel; the margin of two texels on each side
    // keeps the edges covered all the same.
    const glm::vec2 centre = glm::floor((boxMin + boxMax) * 0.5f / texelWorld) * texelWorld;
    const float half = extent * 0.5f + texelWorld * 2.0f;
    // The left-handed form goes with lookAtLH, and _NO with GL's depth of -1 to 1. The half unit
    // at either end keeps casters and receivers off the clip planes.
    const glm::mat4 projection =
        glm::orthoLH_NO(centre.x - half, centre.x + half, centre.y - half, centre.y + half, nearZ - 0.5f, farZ + 0.5f);
    // Worked out again, since the margin has made the texels slightly larger. DrawShadows and the
    // normal offset depend on this final size.
    texelWorld = 2.0f * half / size;
    lightViewProjection = projection * lightView;
    return true;
}

// Runs FitShadow only when something it depends on has changed. Otherwise _casters still holds the
// last fit's list, as FitShadow alone clears it, and just the shades are copied onto the new
// records. _fitKept also tells DrawSky that nothing has moved.
bool SceneRenderer::FitShadowOrKeep(const Camera& camera, const glm::mat4& viewProjection, const LightSetup& light,
                                    glm::mat4& lightViewProjection, float& texelWorld) {
    _fitWanted.clear();
    for (const DrawRecord& r : _all) {
        const float alpha = r.Surface->color.a;
        // Only the class of an alpha matters to the fit: 0.3 gives 0 and casts no shadow, 0.7
        // gives 1 and casts but blends, 1 gives 2. A fade within one class therefore keeps the
        // fit.
        _fitWanted.push_back({r.Mesh, r.PartIndex, r.Model, alpha < 0.5f ? 0 : (alpha < 0.999f ? 1 : 2)});
    }
    const std::size_t drawn = _opaque.size() + _transparent.size();
    if (_fit.Valid && _fit.ViewProjection == viewProjection && _fit.LightDirection == light.Direction &&
        _fit.MapSize == _shadowMapSize && _fitShades.size() == drawn && _fitWanted == _fitInputs) {
        // The same records in the same order: they take the shading found for them last frame.
        std::size_t i = 0;
        for (auto* list : {&_opaque, &_transparent})
            for (DrawRecord& r : *list) r.Shade = _fitShades[i++];
        lightViewProjection = _fit.LightViewProjection;
        texelWorld = _fit.TexelWorld;
        _fitKept = true;
        return _fit.Shadows;
    }
    _fitKept = false;
    _fit.Shadows = FitShadow(camera, light, lightViewProjection, texelWorld);
    _fit.ViewProjection = viewProjection;
    _fit.LightViewProjection = lightViewProjection;
    _fit.LightDirection = light.Direction;
    _fit.TexelWorld = texelWorld;
    _fit.MapSize = _shadowMapSize;
    _fit.Valid = true;
    _fitInputs.swap(_fitWanted);
    // Stored opaque first, then transparent, the order in which the branch above hands them back.
    _fitShades.clear();
    for (const auto* list : {&_opaque, &_transparent})
        for (const DrawRecord& r : *list) _fitShades.push_back(r.Shade);
    return _fit.Shadows;
}

// Uses the casters FitShadow left. An outline radius is divided by the texel size to get it in
// texels, the shadow map's pixels: 0.5 units at 0.01 a texel is 50.
void SceneRenderer::DrawShadows(const glm::mat4& lightViewProjection, float texelWorld, RenderStats& stats) {
    stats.ShadowCasters = static_cast<int>(_casters.size());
    // Soft shadow edges hide a coarser outline than the screen does.
    const float shadowError = 2.0f * _settings.EdgeError;
    _shadowWanted.clear();
    for (const DrawRecord& r : _casters)
        _shadowWanted.push_back({r.Mesh, r.PartIndex, DetailLevelFor(r.Outline / texelWorld, shadowError), r.Model});
    // The same parts, at the same levels and places, through the same matrix give the same depths,
    // so the texture can stay.
    if (_reuseShadowMap && _shadowHeldValid && _shadowHeldView == lightViewProjection && _shadowHeld == _shadowWanted) {
        stats.ShadowMapReused = true;
        return;
    }
    _shadowHeld.swap(_shadowWanted);
    _shadowHeldView = lightViewProjection;
    _shadowHeldValid = true;

    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glViewport(0, 0, _shadowMapSize, _shadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // thin sheets cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more so on slopes, so that a lit surface does
    // not shadow itself through rounding.
    glPolygonOffset(1.5f, 3.0f);
    _depth.Use();
    SetMatrix(_depthLightViewProjection, lightViewProjection);
    // Copies of one mesh part go in one draw, after the main pass's instances.
    const auto geometry = [&](std::size_t i) {
        const ShadowDraw& d = _shadowHeld[i];
        return std::tuple(&d.Mesh->At(d.Level), d.PartIndex);
    };
    OrderByGeometry(_shadowHeld.size(), geometry);
    _instanceData.clear();
    for (std::size_t i : _order) _instanceData.push_back({_shadowHeld[i].Model, glm::mat3(1.0f)});
    // Leaves the front of the buffer to the main pass: with 300 opaque and 20 transparent records,
    // casters start at instance 320, and DrawList's uploads do not overwrite them.
    const std::size_t firstInstance = _opaque.size() + _transparent.size();
    UploadInstances(firstInstance);
    for (std::size_t run = 0; run < _order.size();) {
        std::size_t end = run + 1;
        while (_batching && end < _order.size() && geometry(_order[end]) == geometry(_order[run])) ++end;
        const auto [mesh, partIndex] = geometry(_order[run]);
        const GpuPart& part = mesh->Parts[static_cast<std::size_t>(partIndex)];
        glBindVertexArray(mesh->Vao);
        const auto count = static_cast<GLsizei>(end - run);
        DrawInstances(part.FirstIndex, part.IndexCount, firstInstance + run, count);
        stats.ShadowTriangles += part.IndexCount / 3 * count;
        ++stats.ShadowDrawCalls;
        run = end;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    // Reads from the framebuffer still bound above, so this must come before Draw binds its
    // target.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, _shadowMapSize, _shadowMapSize);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A clear does not pass through a shader, so the shade and the sRGB curve are applied here. A
// shaded value of 0.5 becomes about 0.735; below 0.0031308 the curve is a straight line.
glm::vec4 SceneRenderer::BackgroundDisplayColor(glm::vec4 linear) {
    const auto encode = [](float c) {
        c = std::clamp(c * FlatSkyShade, 0.0f, 1.0f);
        return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    };
    return {encode(linear.r), encode(linear.g), encode(linear.b), 1.0f};
}

// Leaves depth writes off and the depth test at GL_LEQUAL; Draw sets both back before the
// transparent list.
void SceneRenderer::DrawBackground(const Camera* camera) {
    const glm::vec4 background = camera ? camera->backgroundColor : glm::vec4(0.19f, 0.30f, 0.47f, 1.0f);
    // Drawn after the opaque meshes at the far plane, so that it fills only the
    // pixels they left empty.
    glEnable(GL_DEPTH_TEST);
    // Empty pixels hold the cleared depth of 1, the same as the far plane: GL_LESS would reject
    // the background everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _background.Use();
    glUniform3f(_backgroundColor, background.r, background.g, background.b);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Learns from a GPU query whether the sky showed at all, and leaves it out while the answer must
// still hold. A skipped frame asks no new query, so the sky stays out until the fit or the frame
// size changes.
void SceneRenderer::DrawSky(const Camera* camera, int width, int height, RenderStats& stats) {
    if (_skyAsked) {
        GLuint ready = 0;
        glGetQueryObjectuiv(_skyQuery, GL_QUERY_RESULT_AVAILABLE, &ready);
        // A result that is not ready is not waited for: the sky then counts as visible, which at
        // worst draws it once more.
        GLuint shown = 1;
        if (ready) glGetQueryObjectuiv(_skyQuery, GL_QUERY_RESULT, &shown);
        _skyHidden = shown == 0;
        _skyAsked = false;
    }
    // Hidden when last drawn, and nothing in view has moved since: hidden now.
    if (_fitKept && _skyHidden && _skyWidth == width && _skyHeight == height) {
        stats.SkyHidden = true;
        return;
    }
    _skyWidth = width;
    _skyHeight = height;
    if (_skyQuery) glBeginQuery(GL_ANY_SAMPLES_PASSED, _skyQuery);
    DrawBackground(camera);
    if (_skyQuery) {
        glEndQuery(GL_ANY_SAMPLES_PASSED);
        _skyAsked = true;
    }
}

// Picks the index range to draw: the facing set for the eye's side of a round shape, or the whole
// part when there is no set or no bin.
const SceneRenderer::GpuPart& SceneRenderer::DrawnPart(const DrawRecord& r, const GpuMesh& mesh) const {
    if (_onlyFacing && mesh.HasFacing && r.FacingBin >= 0) return mesh.Facing[static_cast<std::size_t>(r.FacingBin)];
    return mesh.Parts[static_cast<std::size_t>(r.PartIndex)];
}

// Splits a record into the state a whole batch must share and the data each instance carries. It
// calls Variant for every record, so the program is built and has this frame's values before
// DrawList uses it. False means that the program could not be built, and the record is left out.
bool SceneRenderer::StateOf(const DrawRecord& r, DrawState& state, Instance& instance) {
    const Material& m = *r.Surface;
    const GpuMesh& mesh = r.Mesh->At(r.Level);
    const bool unlit = IsUnlit(m);
    // Blinn-Phong, tighter and brighter as the surface gets smoother (energy
    // kept about even); matte surfaces have none. Broad highlights are lit
    // per vertex, sharp ones per pixel.
    // In the dark all over, a surface has no highlight and reads no shadow map.
    const float smoothness = std::clamp(m.smoothness, 0.0f, 1.0f);
    const bool highlight = !unlit && smoothness > 0.02f && r.Shade != Shading::Dark;
    const bool sharp = highlight && smoothness >= _settings.SharpHighlights;
    const int taps = r.Shade == Shading::Partial ? _shadowTaps : 0;
    state.Variant = VariantIndex(unlit, taps, sharp);
    if (!Variant(state.Variant)) return false;
    state.Mesh = &mesh;
    const GpuPart& part = DrawnPart(r, mesh);
    state.FirstIndex = part.FirstIndex;
    state.IndexCount = part.IndexCount;
    state.Alpha = m.color.a;
    state.ShadowLevel = r.Shade == Shading::Dark && !unlit ? 0.0f : 1.0f;  // unlit: not read
    state.Sharp = sharp;
    state.Mirrored = r.Mirrored;
    // Runs from 4 for a matte surface to 2048 for a perfectly smooth one. Smoothness 0.5 gives
    // 2^6.5, about 90.5, and a strength of 0.165 * 98.5 / 24, about 0.68 of the light's colour.
    const float shininess = std::exp2(2.0f + 9.0f * smoothness);
    const glm::vec3 strength =
        highlight ? _lightColor * ((0.04f + 0.5f * smoothness * smoothness) * (shininess + 8.0f) / 24.0f)
                  : glm::vec3(0.0f);
    // Zero unless sharp: a broad highlight travels with the instance, so surfaces that differ only
    // in that still compare equal and share a draw.
    state.SharpStrength = sharp ? strength : glm::vec3(0.0f);
    state.SharpShininess = sharp ? shininess : 0.0f;
    instance.Model = r.Model;
    // The inverse transpose keeps normals at right angles to a surface under uneven scale: scale
    // (2, 1, 1) turns into (0.5, 1, 1).
    instance.Normal = glm::transpose(glm::inverse(glm::mat3(r.Model)));
    instance.Albedo = glm::vec3(m.color);
    instance.Emission = m.emission;
    instance.VertexSpecular = glm::vec4(sharp ? glm::vec3(0.0f) : strength, shininess);
    return true;
}

// Each record not yet taken opens a batch and gathers later ones of equal state. States A, B, A
// become A twice and then B when any order will do; otherwise the search stops at the first
// difference and three batches keep the order blending needs. _taken also marks records that
// cannot be drawn.
void SceneRenderer::PlanBatches(const std::vector<DrawRecord>& list, bool anyOrder) {
    _batches.clear();
    _instanceData.clear();
    _recordStates.resize(list.size());
    _recordInstances.resize(list.size());
    _taken.assign(list.size(), 0);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!StateOf(list[i], _recordStates[i], _recordInstances[i])) _taken[i] = 1;
    const auto add = [&](std::size_t i) {
        _instanceData.push_back(_recordInstances[i]);
        ++_batches.back().InstanceCount;
        _taken[i] = 1;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (_taken[i]) continue;
        const DrawState& state = _recordStates[i];
        // FirstInstance counts from the start of this list; DrawList adds the list's own offset in
        // the buffer. The count starts at 0 because add() raises it for the first record too.
        _batches.push_back({i, static_cast<GLint>(_instanceData.size()), 0});
        add(i);
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            if (_taken[j]) continue;
            if (_batching && _recordStates[j] == state) add(j);
            else if (!anyOrder || !_batching) break;
        }
    }
}

// Writes into the vertex array now bound, so the mesh's own must be bound first. The slots are 2
// to 5 for the model matrix, 6 to 8 for the normal matrix, then albedo, emission and highlight,
// and must match the mesh shader's inputs.
void SceneRenderer::PointInstances(std::size_t firstInstance) const {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const std::size_t base = firstInstance * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              ByteOffset(base + offsetof(Instance, Model) + column * sizeof(glm::vec4)));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              ByteOffset(base + offsetof(Instance, Normal) + column * sizeof(glm::vec3)));
    glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), ByteOffset(base + offsetof(Instance, Albedo)));
    glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), ByteOffset(base + offsetof(Instance, Emission)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          ByteOffset(base + offsetof(Instance, VertexSpecular)));
}

void SceneRenderer::UploadInstances(std::size_t firstInstance) {
    if (_instanceData.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const std::size_t needed = firstInstance + _instanceData.size();
    // At least doubles, so that a slowly growing scene does not reallocate each frame: from 1024,
    // a need of 1500 gives 2048 and a need of 3000 gives 3000.
    if (needed > _instanceCapacity) {
        // A bigger scene than any before: the buffer grows once. What this
        // frame's earlier passes drew from it is theirs already.
        _instanceCapacity = std::max(needed, _instanceCapacity * 2);
        // New storage under the same buffer name, so the vertex arrays that point at it remain
        // valid.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    // GL keeps this in order with the draws: those already issued see the old contents, even where
    // the range overlaps.
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(firstInstance * sizeof(Instance)),
                    static_cast<GLsizeiptr>(_instanceData.size() * sizeof(Instance)), _instanceData.data());
}

// The mesh's vertex array must be bound. Offsets are in bytes and indices take two each, so first
// index 630 is byte 1260. Without base instances, the attributes are moved to the first instance
// before each draw, which gives the same picture.
void SceneRenderer::DrawInstances(GLsizei firstIndex, GLsizei indexCount, std::size_t firstInstance,
                                  GLsizei count) const {
    const void* indices = ByteOffset(static_cast<std::size_t>(firstIndex) * sizeof(std::uint16_t));
    if (_baseInstance) {
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices, count,
                                            static_cast<GLuint>(firstInstance));
        return;
    }
    PointInstances(firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices, count);
}

// Lists the indices 0 to count - 1 in _order with equal keys next to each other, so callers can
// draw each run at once. Keys A, B, A, B give 0, 2, 1, 3. With batching off the order is left as
// it was.
template <class Key>
void SceneRenderer::OrderByGeometry(std::size_t count, Key key) {
    // Each key's draws follow its first one, in the order the keys first come:
    // what was drawn front to back mostly still is.
    _order.clear();
    _taken.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (_taken[i]) continue;
        const auto first = key(i);
        _order.push_back(i);
        for (std::size_t j = i + 1; _batching && j < count; ++j)
            if (!_taken[j] && key(j) == first) {
                _order.push_back(j);
                _taken[j] = 1;
            }
    }
}

// Draws one list from its own stretch of the instance buffer. Planning comes first because StateOf
// may bind programs along the way; the loop then sends only the values that differ from what each
// program already holds.
void SceneRenderer::DrawList(const std::vector<DrawRecord>& list, bool anyOrder, std::size_t firstInstance,
                             RenderStats& stats) {
    PlanBatches(list, anyOrder);
    UploadInstances(firstInstance);
    const GpuMesh* bound = nullptr;
    const LitVariant* current = nullptr;
    // Updates the held copy and says whether GL needs the new value. The copies live in the
    // variant, as the uniforms live in its program, so they also hold from one list or frame to
    // the next.
    const auto set = [](auto& held, auto value) {
        if (held == value) return false;
        held = value;
        return true;
    };
    for (const Batch& batch : _batches) {
        const DrawState& d = _recordStates[batch.State];
        LitVariant* variant = &_variants[static_cast<std::size_t>(d.Variant)];
        if (variant != current) {
            variant->Program.Use();
            current = variant;
        }
        const LitUniforms& u = variant->U;
        // The colour, emission and broad highlight come with each instance; the
        // coverage and a sharp highlight are the draw's.
        if (set(variant->Alpha, d.Alpha)) glUniform4f(u.Color, 1.0f, 1.0f, 1.0f, d.Alpha);
        if (d.Sharp) {
            if (set(variant->SharpShininess, d.SharpShininess)) glUniform1f(u.Shininess, d.SharpShininess);
            if (set(variant->SharpStrength, d.SharpStrength))
                glUniform3f(u.SpecularColor, d.SharpStrength.r, d.SharpStrength.g, d.SharpStrength.b);
        }
        if (set(variant->ShadowLevel, d.ShadowLevel)) glUniform1f(u.ShadowLevel, d.ShadowLevel);
        if (set(variant->DoubleSided, d.Mesh->DoubleSided ? 1 : 0)) glUniform1i(u.DoubleSided, variant->DoubleSided);
        if (d.Mesh->DoubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        // Outward-facing triangles are clockwise on screen; a mirroring scale turns them round.
        glFrontFace(d.Mirrored ? GL_CCW : GL_CW);
        if (bound != d.Mesh) {
            glBindVertexArray(d.Mesh->Vao);
            bound = d.Mesh;
        }
        DrawInstances(d.FirstIndex, d.IndexCount, firstInstance + static_cast<std::size_t>(batch.FirstInstance),
                      batch.InstanceCount);
        stats.Triangles += d.IndexCount / 3 * batch.InstanceCount;
        ++stats.DrawCalls;
    }
}

// Keeps the shared values on the CPU; Variant sends them to each program the frame uses. Raising
// _frame is what marks all programs as out of date, so this must run before DrawList, which also
// reads _lightColor through StateOf.
void SceneRenderer::SetFrameUniforms(const Camera& camera, const glm::mat4& viewProjection, const LightSetup& light,
                                     const glm::mat4& lightViewProjection, float texelWorld) {
    ++_frame;
    FrameValues& f = _frameValues;
    f.ViewProjection = viewProjection;
    f.Eye = camera.transform().Position();
    f.ToLight = light.ToLight;
    f.LightColor = light.Color;
    f.Ambient = light.Ambient;
    f.LightViewProjection = lightViewProjection;
    // One and a half texels, in world units, so that the shift along the normal grows with a
    // coarser map. Without a map texelWorld is 0, and so is the shift.
    f.ShadowNormalOffset = texelWorld * 1.5f;
    f.ShadowTexel = _shadowMapSize > 0 ? 1.0f / static_cast<float>(_shadowMapSize) : 0.0f;
    _lightColor = light.Color;
}

// Draws a whole 3D frame into target. Detail follows shownHeight, while the viewport takes width
// and height, so the two sizes may differ. Opaque parts go first, then the sky in the pixels left
// over, then the transparent parts on top of both.
void SceneRenderer::Draw(const Camera* camera, int width, int height, int shownHeight, GLuint target,
                         RenderStats& stats, WorkCounter& counter) {
    stats.HasCamera = camera != nullptr;
    // Cleared only once the shadow map is drawn: a clear followed by a switch to
    // the map's framebuffer would go to the rasteriser as a pass of its own.
    const auto bindAndClear = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        // A clear obeys the depth mask: with writes still off, the old depths would stay.
        glDepthMask(GL_TRUE);
        const glm::vec4 clear =
            camera ? BackgroundDisplayColor(camera->backgroundColor) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    if (!camera) {
        bindAndClear();
        counter.BeginPass(RenderPass::Scene);
        DrawBackground(nullptr);
        counter.EndPass(RenderPass::Scene);
        return;
    }
    const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    LightSetup light;
    // Used when no active object has a Light: slanting down, so that surfaces still differ in
    // brightness.
    light.Direction = glm::normalize(glm::vec3(-0.3f, -0.8f, 0.5f));
    light.ToLight = -light.Direction;
    Collect(*camera, viewProjection, shownHeight, light, stats);

    glm::mat4 lightViewProjection(1.0f);
    float texelWorld = 0.0f;
    const bool shadows = FitShadowOrKeep(*camera, viewProjection, light, lightViewProjection, texelWorld);
    for (const auto* list : {&_opaque, &_transparent})
        for (const DrawRecord& r : *list) {
            stats.DarkReceivers += r.Shade == Shading::Dark ? 1 : 0;
            stats.PartialReceivers += r.Shade == Shading::Partial ? 1 : 0;
        }
    if (shadows) {
        counter.BeginPass(RenderPass::Shadow);
        DrawShadows(lightViewProjection, texelWorld, stats);
        counter.EndPass(RenderPass::Shadow);
    }

    bindAndClear();

    counter.BeginPass(RenderPass::Scene);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Set before DrawList, as StateOf reads it to choose variants: 2 for soft edges, 1 for hard
    // ones, 0 without a map.
    _shadowTaps = shadows ? (_settings.SoftShadows ? 2 : 1) : 0;
    SetFrameUniforms(*camera, viewProjection, light, lightViewProjection, texelWorld);
    // Unit 2 is the one Variant gave to uShadowMap. Unit 0 is made active again so that later
    // texture binds do not replace the map.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glActiveTexture(GL_TEXTURE0);

    DrawList(_opaque, true, 0, stats);
    // Without the gradient, the frame's clear colour is the background.
    if (_settings.SkyGradient) DrawSky(camera, width, height, stats);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    if (!_transparent.empty()) {
        glEnable(GL_BLEND);
        // Alpha has factors of its own to keep the frame opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 =
        // 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent parts are still hidden by opaque ones, but write no depth, so they cannot
        // cut holes in each other.
        glDepthMask(GL_FALSE);
        DrawList(_transparent, false, _opaque.size(), stats);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    counter.EndPass(RenderPass::Scene);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
}

// Draws the records in view in one flat colour, into the framebuffer the caller has bound; unlike
// Draw it neither binds nor clears one. Without a camera, or when the program cannot be built, it
// draws nothing.
void SceneRenderer::DrawFloor(const Camera* camera, int width, int height, int shownHeight, RenderStats& stats,
                              WorkCounter& counter) {
    stats.HasCamera = camera != nullptr;
    if (!camera) return;
    if (_flat.Id() == 0) {
        // Only benchmarks draw the floor: built when first asked for.
        std::string error;
        if (!_flat.Build("floor", SceneShaders::FlatVertex, SceneShaders::FlatFragment, error)) {
            Log::Error("renderer: " + error);
            return;
        }
        _flatViewProjection = _flat.Uniform("uViewProjection");
    }
    const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    LightSetup light;
    Collect(*camera, viewProjection, shownHeight, light, stats);
    glViewport(0, 0, width, height);
    counter.BeginPass(RenderPass::Scene);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    _flat.Use();
    SetMatrix(_flatViewProjection, viewProjection);
    // One colour everywhere: copies of one mesh part with the same culling go in one draw.
    const auto record = [&](std::size_t i) -> const DrawRecord& {
        // Joins both lists under one index: with 300 opaque records, 305 is transparent record 5.
        return i < _opaque.size() ? _opaque[i] : _transparent[i - _opaque.size()];
    };
    const auto geometry = [&](std::size_t i) {
        const DrawRecord& r = record(i);
        const GpuMesh* mesh = &r.Mesh->At(r.Level);
        const GpuPart& part = DrawnPart(r, *mesh);
        // Everything that must be equal within one draw: the index range, since facing sets differ
        // with the eye's side, and mirroring, since the front face is set once per draw.
        return std::tuple(mesh, part.FirstIndex, part.IndexCount, r.Mirrored);
    };
    OrderByGeometry(_opaque.size() + _transparent.size(), geometry);
    _instanceData.clear();
    for (std::size_t i : _order) _instanceData.push_back({record(i).Model, glm::mat3(1.0f)});
    // Starts at 0, as no other pass shares the buffer in this method.
    UploadInstances(0);
    for (std::size_t run = 0; run < _order.size();) {
        std::size_t end = run + 1;
        while (_batching && end < _order.size() && geometry(_order[end]) == geometry(_order[run])) ++end;
        const auto [mesh, firstIndex, indexCount, mirrored] = geometry(_order[run]);
        if (mesh->DoubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(mesh->Vao);
        const auto count = static_cast<GLsizei>(end - run);
        DrawInstances(firstIndex, indexCount, run, count);
        stats.Triangles += indexCount / 3 * count;
        ++stats.DrawCalls;
        run = end;
    }
    counter.EndPass(RenderPass::Scene);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
}

}  // namespace Platform
