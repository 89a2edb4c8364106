#pragma once
// The 3D pass: every active MeshRenderer lit by the scene's directional light,
// with a shadow map fitted to what the camera sees. Round shapes are drawn at
// the detail their size on screen needs, and only the objects whose shadow
// falls on something visible go into the shadow map. Private to the render module.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/FacingSets.h"
#include "platform/render/GlProgram.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShadowCulling.h"
#include "platform/render/WorkCounter.h"
#include "platform/scene/MeshRenderer.h"

namespace Platform {

class Camera;

class SceneRenderer {
public:
    static constexpr float ShadowRange = 40.0f;     // world units from the camera that cast and receive shadows
    static constexpr std::size_t MaxOccluders = 6;  // the biggest boxes whose shadow may hide other casters

    // The background colour as the frame stores it, for clearing: the sky
    // gradient's middle when it is drawn flat.
    static glm::vec4 BackgroundDisplayColor(glm::vec4 linear);
    static constexpr float FlatSkyShade = 0.95f;

    bool Initialise(std::string& error);
    void Release();
    // The shadow map size, soft shadows and the detail of round shapes.
    void Apply(const RenderSettings& settings);
    // Off: the shadow map is drawn every frame, even when it would come out the same (benchmarks).
    void SetReuseShadowMap(bool reuse) {
        _reuseShadowMap = reuse;
        _shadowHeldValid = false;
    }
    // Off: round shapes hand every triangle to GL, the ones facing away too (tests, benchmarks).
    void SetDrawOnlyFacing(bool only) { _onlyFacing = only; }
    // Off: each mesh part is a draw of its own (tests, benchmarks).
    void SetBatching(bool batch) { _batching = batch; }

    // Draws into `target`, `width` x `height` pixels, which it clears to the camera's background.
    // Round shapes get the detail their outline needs on a screen `shownHeight`
    // pixels high (the frame's, when this pass is filtered up to it).
    void Draw(const Camera* camera, int width, int height, int shownHeight, GLuint target, RenderStats& stats,
              WorkCounter& counter);
    // The floor the renderer is measured against: the same objects at the same
    // detail, depth tested, in one flat colour; no light, shadow or background.
    void DrawFloor(const Camera* camera, int width, int height, int shownHeight, RenderStats& stats,
                   WorkCounter& counter);

private:
    static constexpr std::size_t MaxParts = 5;  // the room's five material slots
    struct GpuPart {
        GLsizei FirstIndex = 0;
        GLsizei IndexCount = 0;
    };
    struct GpuMesh {
        GLuint Vao = 0, Vertices = 0, Indices = 0;
        std::array<GpuPart, MaxParts> Parts{};
        std::size_t PartCount = 0;
        // A round shape's triangles that can face an eye in each bin of directions (FacingSets).
        std::array<GpuPart, FacingSets::Bins> Facing{};
        bool HasFacing = false;
        float Radius = 0.0f;
        bool DoubleSided = false;
    };
    struct Bounds {
        glm::vec3 Min{0.0f}, Max{0.0f};
    };
    // One primitive at each of its detail levels (boxes, sheets and the room have one).
    struct MeshLevels {
        std::array<GpuMesh, DetailLevels> Levels{};
        int Count = 0;
        // Each part's local bounding box, as its centre and half size, and whether
        // the part is flat. The parts are the same at every level.
        std::array<glm::vec3, MaxParts> PartCentres{}, PartHalfExtents{};
        std::array<bool, MaxParts> PartFlat{};
        // A closed solid or a sheet: nothing inside its bounding box is seen. Not
        // the room, which is seen from inside.
        bool Closed = true;
        bool Box = false;  // the cube: its bounding box is the shape itself
        const GpuMesh& At(int level) const { return Levels[static_cast<std::size_t>(std::min(level, Count - 1))]; }
    };
    // How the shadow falls on a receiver this frame.
    enum class Shading {
        Lit,      // nothing can shadow it
        Dark,     // wholly in the shadow of a big box: no light, no highlight
        Partial,  // reads the shadow map
    };
    struct DrawRecord {
        const MeshLevels* Mesh = nullptr;
        int PartIndex = 0;  // the part of the mesh this record draws (with the material slot of that number)
        const Material* Surface = nullptr;
        glm::mat4 Model{1.0f};
        glm::vec3 Center{0.0f};  // world bounding sphere
        float Radius = 0.0f;
        float Outline = 0.0f;   // radius of the outline's curves (detail levels)
        float Depth = 0.0f;     // along the camera's forward
        int Level = 0;          // detail level on screen
        bool Mirrored = false;  // negative scale: the winding flips
        int FacingBin = -1;     // of the eye in the shape's own space; -1: draw every triangle
        Bounds Light;           // bounding box in light space (shadow fitting)
        OrientedBox Box;        // world bounding box (shadow fitting)
        Shading Shade = Shading::Lit;
    };
    struct LightSetup {
        glm::vec3 ToLight{0.3f, 0.8f, -0.5f};
        glm::vec3 Color{1.0f};
        glm::vec3 Ambient{0.35f, 0.37f, 0.42f};
        glm::vec3 Direction{0.0f, -1.0f, 0.0f};  // the way the light travels
    };

    void Collect(const Camera& camera, const glm::mat4& viewProjection, int height, LightSetup& light,
                 RenderStats& stats);
    bool FitShadow(const Camera& camera, const LightSetup& light, glm::mat4& lightViewProjection, float& texelWorld);
    // FitShadow, or what it found last frame when the view, the light and every
    // renderer are as they were then (a still scene: the same shading and casters).
    bool FitShadowOrKeep(const Camera& camera, const glm::mat4& viewProjection, const LightSetup& light,
                         glm::mat4& lightViewProjection, float& texelWorld);
    // Draws the casters into the shadow map, unless the map already holds them
    // as they are now (same light, same casters at the same pose and detail).
    void DrawShadows(const glm::mat4& lightViewProjection, float texelWorld, RenderStats& stats);
    void DrawBackground(const Camera* camera);
    // The sky gradient behind the opaque meshes, left out while it is known to be wholly covered.
    void DrawSky(const Camera* camera, int width, int height, RenderStats& stats);
    // Each copy of a mesh a draw shows: where it is and what the vertex stage
    // lights it with, fed to it as per-instance attributes.
    struct Instance {
        glm::mat4 Model{1.0f};
        glm::mat3 Normal{1.0f};  // the matrix its normals take
        glm::vec3 Albedo{1.0f}, Emission{0.0f};
        glm::vec4 VertexSpecular{0.0f};  // a broad highlight's colour and strength, and its shininess
    };
    // What a lit draw hands GL besides its instances: records that agree on all
    // of it are drawn together, as one instanced draw.
    struct DrawState {
        int Variant = 0;
        const GpuMesh* Mesh = nullptr;
        GLsizei FirstIndex = 0, IndexCount = 0;
        float Alpha = 1.0f, ShadowLevel = 1.0f;
        bool Sharp = false, Mirrored = false;
        glm::vec3 SharpStrength{0.0f};  // a sharp highlight's colour and strength (per pixel)
        float SharpShininess = 0.0f;
        bool operator==(const DrawState&) const = default;
    };
    struct Batch {
        std::size_t State = 0;    // its first record, into _recordStates
        GLint FirstInstance = 0;  // into _instanceData
        GLsizei InstanceCount = 0;
    };
    // Draws `list` in as few instanced draws as its states allow, its instances
    // copied into the instance buffer from `firstInstance` on (each pass of a
    // frame has a range of its own). Opaque records (`anyOrder`) join the first
    // record of their state, since the depth test keeps the nearest whatever the
    // order; blended ones only the one right before them, so that they still
    // blend back to front.
    void DrawList(const std::vector<DrawRecord>& list, bool anyOrder, std::size_t firstInstance, RenderStats& stats);
    // The state `r` draws with; false when its program cannot be built.
    bool StateOf(const DrawRecord& r, DrawState& state, Instance& instance);
    void PlanBatches(const std::vector<DrawRecord>& list, bool anyOrder);
    // Copies _instanceData into the instance buffer from `firstInstance` on, growing it first if needed.
    void UploadInstances(std::size_t firstInstance);
    // One instanced draw from the bound vertex array, its instances from `firstInstance` on.
    void DrawInstances(GLsizei firstIndex, GLsizei indexCount, std::size_t firstInstance, GLsizei count) const;
    // Points a vertex array's per-instance attributes at the instance buffer, `firstInstance` on.
    void PointInstances(std::size_t firstInstance) const;
    // Shadow and floor draws: depth alone comes out the same in any order, so
    // _order groups `count` draws by `key` and each run of one key is one draw.
    template <class Key>
    void OrderByGeometry(std::size_t count, Key key);
    // What a record hands to GL: its part, or of a round shape only what can face the eye.
    const GpuPart& DrawnPart(const DrawRecord& r, const GpuMesh& mesh) const;
    bool MakeShadowMap(int size);

    // The lit program in its variants (see SceneShaders.h): unlit, then lit with
    // 0, 1 or 2 shadow taps, each without and with a per-pixel highlight.
    struct LitUniforms {
        GLint ViewProjection, CameraPosition, ToLight, LightColor, Ambient, Color, DoubleSided, LightViewProjection,
            ShadowNormalOffset, ShadowMap, ShadowTexel, SpecularColor, Shininess, ShadowLevel;
    };
    struct LitVariant {
        GlProgram Program;
        LitUniforms U{};
        std::int64_t Frame = 0;  // the frame whose shared uniforms it holds
        bool Failed = false;     // did not build: not tried again
        // The per-draw uniforms it holds: a uniform set again to the value it has
        // still costs software GL a copy of all of them.
        float Alpha = -1.0f, ShadowLevel = -1.0f, SharpShininess = -1.0f;
        glm::vec3 SharpStrength{-1.0f};
        int DoubleSided = -1;
    };
    // What every draw of a frame shares, set on each variant as it is first used.
    struct FrameValues {
        glm::mat4 ViewProjection{1.0f}, LightViewProjection{1.0f};
        glm::vec3 Eye{0.0f}, ToLight{0.0f, 1.0f, 0.0f}, LightColor{1.0f}, Ambient{0.0f};
        float ShadowNormalOffset = 0.0f, ShadowTexel = 0.0f;
    };
    static constexpr int VariantCount = 7;
    static int VariantIndex(bool unlit, int shadowTaps, bool pixelHighlight) {
        return unlit ? 0 : 1 + shadowTaps * 2 + (pixelHighlight ? 1 : 0);
    }
    bool BuildVariant(int index, std::string& error);
    // The variant, built on first use and given this frame's shared uniforms; null when it cannot be built.
    const LitVariant* Variant(int index);
    // Starts a frame: what its draws share.
    void SetFrameUniforms(const Camera& camera, const glm::mat4& viewProjection, const LightSetup& light,
                          const glm::mat4& lightViewProjection, float texelWorld);

    std::array<MeshLevels, 7> _meshes{};
    std::array<LitVariant, VariantCount> _variants;
    GlProgram _depth, _background, _flat;
    glm::vec3 _lightColor{1.0f};
    FrameValues _frameValues;
    std::int64_t _frame = 0;
    int _shadowTaps = 0;  // of this frame
    GLint _depthLightViewProjection = -1, _backgroundColor = -1;
    GLint _flatViewProjection = -1;
    // Per-instance attributes: one buffer for the frame's shadow and main draws.
    GLuint _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;  // instances the buffer holds
    bool _baseInstance = false;         // GL draws from a first instance; else the attributes are pointed there
    std::vector<Instance> _instanceData;
    std::vector<DrawState> _recordStates;  // of the list being planned
    std::vector<Instance> _recordInstances;
    std::vector<Batch> _batches;
    std::vector<std::uint8_t> _taken;  // of the list being planned
    std::vector<std::size_t> _order;   // shadow and floor draws grouped by geometry
    GLuint _emptyVao = 0;
    GLuint _shadowFramebuffer = 0, _shadowDepth = 0, _shadowTexture = 0;  // drawn into, copied into the read one
    int _shadowMapSize = 0;
    RenderSettings _settings;

    std::vector<DrawRecord> _all;          // every active renderer this frame
    std::vector<DrawRecord> _opaque;       // in view, front to back
    std::vector<DrawRecord> _transparent;  // in view, back to front
    std::vector<DrawRecord> _candidates;   // can shadow something in view
    std::vector<DrawRecord> _casters;      // drawn into the shadow map
    std::vector<DrawRecord*> _receivers;
    std::vector<std::size_t> _occluders;  // into _candidates
    // What the shadow map holds: drawing it again when nothing in it changed is
    // the most a still scene can save on a software rasteriser.
    struct ShadowDraw {
        const MeshLevels* Mesh = nullptr;
        int PartIndex = 0;
        int Level = 0;
        glm::mat4 Model{1.0f};
        bool operator==(const ShadowDraw&) const = default;
    };
    std::vector<ShadowDraw> _shadowHeld, _shadowWanted;
    // What the last shadow fit was made from, and what it found.
    struct FitInput {
        const MeshLevels* Mesh = nullptr;
        int PartIndex = 0;
        glm::mat4 Model{1.0f};
        int Coverage = 0;  // 0: let through by half or more (casts no shadow), 1: see-through, 2: opaque
        bool operator==(const FitInput&) const = default;
    };
    struct FitResult {
        glm::mat4 ViewProjection{0.0f}, LightViewProjection{1.0f};
        glm::vec3 LightDirection{0.0f};
        float TexelWorld = 0.0f;
        int MapSize = 0;
        bool Shadows = false;
        bool Valid = false;
    };
    bool _fitKept = false;  // this frame's fit is last frame's: nothing in view moved
    // Whether the sky showed at all last time it was drawn (a room seen from
    // inside hides it): asked of the GPU then, read a frame later without waiting.
    GLuint _skyQuery = 0;
    bool _skyAsked = false;
    bool _skyHidden = false;
    int _skyWidth = 0, _skyHeight = 0;
    std::vector<FitInput> _fitInputs, _fitWanted;
    std::vector<Shading> _fitShades;  // of _opaque, then _transparent
    FitResult _fit;
    glm::mat4 _shadowHeldView{0.0f};
    bool _shadowHeldValid = false;
    bool _reuseShadowMap = true;
    bool _onlyFacing = true;
    bool _batching = true;
    Material _defaultSurface;
};

}  // namespace Platform
