#pragma once
// What the last rendered frame cost and held, for logs, tests and benchmarks.

namespace Platform {

struct RenderStats {
    int Width = 0;  // pixels of the frame
    int Height = 0;
    int MeshesDrawn = 0;        // mesh parts drawn in the main pass (after culling): one a renderer, five a room
    int MeshesCulled = 0;       // outside the camera's view
    int ShadowCasters = 0;      // renderers drawn into the shadow map
    int HudItems = 0;           // HUD pictures and texts drawn
    int HudBatches = 0;         // draw calls of the HUD
    int Glyphs = 0;             // text quads
    int ShapeTextures = 0;      // generated HUD shapes kept as textures
    bool HasCamera = false;     // a main camera was found
    float CpuMilliseconds = 0;  // time spent in Render() on the CPU side (GL calls included)
};

}  // namespace Platform
