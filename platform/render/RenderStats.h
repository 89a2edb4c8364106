#pragma once
// What the last rendered frame cost and held, for logs, tests and benchmarks.

#include <array>
#include <cstdint>

namespace Platform {

// The passes of a frame, in the order they run.
enum class RenderPass { Shadow, Scene, Post, Hud, Count };

struct RenderStats {
    int Width = 0;  // pixels of the frame
    int Height = 0;
    int MeshesDrawn = 0;        // mesh parts drawn in the main pass (after culling): one a renderer, five a room
    int MeshesCulled = 0;       // outside the camera's view
    int ShadowCasters = 0;      // renderers drawn into the shadow map
    int DarkReceivers = 0;      // drawn wholly in a big box's shadow (no shadow map read)
    int PartialReceivers = 0;   // drawn reading the shadow map
    int Triangles = 0;          // triangles sent by the main pass
    int ShadowTriangles = 0;    // triangles sent into the shadow map (none when it was kept)
    int DrawCalls = 0;          // GL draws of the main pass (copies of one mesh in one state share one)
    int ShadowDrawCalls = 0;    // GL draws into the shadow map
    int HudItems = 0;           // HUD pictures and texts drawn
    int HudBatches = 0;         // draw calls of the HUD
    int Glyphs = 0;             // text quads
    int ShapeTextures = 0;      // generated HUD shapes kept as textures
    int PictureTextures = 0;    // HUD pictures and texts kept at their pixel size
    bool HasCamera = false;     // a main camera was found
    float CpuMilliseconds = 0;  // time spent in Render() on the CPU side (GL calls included)

    // The shadow map already held this frame's casters as they are: it was kept, not drawn again.
    bool ShadowMapReused = false;
    // The sky was wholly covered last frame and nothing in view moved: it was not drawn.
    bool SkyHidden = false;

    // Only while the renderer counts its work (SetCountWork); -1 where the driver cannot count.
    std::int64_t FragmentRuns = -1;  // fragment shader runs of the whole frame
    std::int64_t Primitives = -1;    // primitives the frame's draws made
    std::array<std::int64_t, static_cast<int>(RenderPass::Count)> PassFragmentRuns{-1, -1, -1, -1};
    std::array<std::int64_t, static_cast<int>(RenderPass::Count)> PassPrimitives{-1, -1, -1, -1};
    // Only while the renderer times its passes (SetTimePasses): the wall time of
    // each pass, waited for on both sides (0 for a pass the frame did not run).
    std::array<float, static_cast<int>(RenderPass::Count)> PassMilliseconds{};
};

}  // namespace Platform
