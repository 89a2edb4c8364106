#pragma once
// The 3D pass: every active MeshRenderer lit by the scene's directional light,
// with a shadow map fitted to what the camera sees. Private to the render module.

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/GlProgram.h"
#include "platform/render/RenderStats.h"
#include "platform/scene/MeshRenderer.h"

namespace Platform {

class Camera;

class SceneRenderer {
public:
    static constexpr int ShadowMapSize = 1024;
    static constexpr float ShadowRange = 40.0f;  // world units from the camera that cast and receive shadows

    bool Initialise(std::string& error);
    void Release();

    // Draws into `target` (already bound and cleared of depth), `width` x `height` pixels.
    void Draw(const Camera* camera, int width, int height, GLuint target, RenderStats& stats);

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
        float Radius = 0.0f;
        bool DoubleSided = false;
    };
    struct DrawRecord {
        const GpuMesh* Mesh = nullptr;
        GpuPart Part;  // the triangles this record draws
        const Material* Surface = nullptr;
        glm::mat4 Model{1.0f};
        glm::vec3 Center{0.0f};  // world bounding sphere
        float Radius = 0.0f;
        float Depth = 0.0f;     // along the camera's forward
        bool Mirrored = false;  // negative scale: the winding flips
    };
    struct LightSetup {
        glm::vec3 ToLight{0.3f, 0.8f, -0.5f};
        glm::vec3 Color{1.0f};
        glm::vec3 Ambient{0.35f, 0.37f, 0.42f};
        glm::vec3 Direction{0.0f, -1.0f, 0.0f};  // the way the light travels
    };

    void Collect(const Camera& camera, const glm::mat4& viewProjection, LightSetup& light, RenderStats& stats);
    bool FitShadow(const Camera& camera, const LightSetup& light, glm::mat4& lightViewProjection, float& texelWorld);
    void DrawShadows(const glm::mat4& lightViewProjection, RenderStats& stats);
    void DrawBackground(const Camera* camera);
    void DrawList(const std::vector<DrawRecord>& list);

    std::array<GpuMesh, 7> _meshes{};
    GlProgram _lit, _depth, _background;
    struct LitUniforms {
        GLint Model, NormalMatrix, ViewProjection, CameraPosition, ToLight, LightColor, Ambient, Color, Emission,
            Smoothness, Unlit, DoubleSided, Shadows, LightViewProjection, ShadowNormalOffset, ShadowMap, ShadowTexel;
    } _u{};
    GLint _depthModel = -1, _depthLightViewProjection = -1, _backgroundColor = -1;
    GLuint _emptyVao = 0;
    GLuint _shadowFramebuffer = 0, _shadowTexture = 0;

    std::vector<DrawRecord> _all;          // every active renderer this frame
    std::vector<DrawRecord> _opaque;       // in view, front to back
    std::vector<DrawRecord> _transparent;  // in view, back to front
    std::vector<DrawRecord> _casters;      // in the shadow box
    Material _defaultSurface;
};

}  // namespace Platform
