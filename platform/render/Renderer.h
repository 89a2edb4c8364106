#pragma once
// The windowed renderer, a runtime module. In the frame's render step it draws
// the scene through Camera::Main() (every active MeshRenderer, lit by the first
// active Light, with shadows), smooths its edges, then draws the HUD of
// UiModule on top, into an off-screen frame, and presents that frame to the
// window's default framebuffer (or draws straight into it, see
// SetPresentDirect). The frame stays readable afterwards (screenshots, tests).
//
// Materials: a primitive has one surface, drawn with the renderer's first
// material (colour, emission, smoothness; alpha below 1 blends, sorted back to
// front). A shader name containing "Unlit" skips lighting. Named floats are
// kept for game code and not read here. Planes and quads show both sides.
// Generated HUD sprites are drawn as the shapes of SpriteShape.h.
//
// How much work a frame does follows the quality level (RenderQuality.h);
// changing it takes effect with the next frame.
//
// The frame's size is the runtime's screen size (Input::ScreenWidth/Height):
// the window sets it to its drawable size before each frame, so the camera, the
// HUD layout and the picture always agree.
//
// GL lives only between Initialise() and Shutdown(), with the context current;
// outside of that Render() does nothing, so a headless runtime may carry the
// module. Shut it down before its GL context goes away.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderQuality.h"
#include "platform/render/RenderStats.h"
#include "platform/scene/Runtime.h"

namespace Platform {

class Renderer final : public RuntimeModule {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current OpenGL 3.3 core context. False, with a message, when the
    // context cannot run the renderer.
    bool Initialise(std::string& error);
    void Shutdown();
    bool IsReady() const { return _gpu != nullptr; }

    void Render() override;

    void SetQuality(RenderQuality quality) {
        _quality = quality;
        _settings = SettingsFor(quality);
    }
    RenderQuality Quality() const { return _quality; }  // the level last set
    // Settings beyond the levels' (benchmarks weigh each part of a frame this way).
    void SetSettings(const RenderSettings& settings) { _settings = settings; }
    const RenderSettings& Settings() const { return _settings; }

    // The floor the renderer is measured against: the scene's visible objects in
    // one flat colour with depth, and nothing else (no light, shadow, edges or HUD).
    void SetFloorPass(bool floor) { _floorPass = floor; }
    // Counts each pass's fragment shader runs and primitives into Stats(); the
    // frame then waits for the GPU. For benchmarks and tests.
    void SetCountWork(bool count);
    // Benchmarks: wait for the GPU around each pass and time it (Stats().PassMilliseconds).
    void SetTimePasses(bool time);
    // Waits until the GPU has finished every frame asked for (benchmarks).
    void Finish();
    // A shadow map that would come out as it is is kept rather than drawn again;
    // off, it is drawn every frame (benchmarks weigh the pass this way).
    void SetReuseShadowMap(bool reuse);
    // Off: round shapes hand GL every triangle, also those facing away (the
    // picture is the same; tests and benchmarks compare the two).
    void SetDrawOnlyFacing(bool only);
    // Off: every mesh part is a GL draw of its own, where copies of one mesh in
    // one state would share one (the picture is the same; tests and benchmarks compare).
    void SetBatchDraws(bool batch);

    // The last rendered frame as RGBA8, rows from the top; false before the first frame.
    bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // The last rendered frame as a PNG file.
    bool WriteScreenshot(const std::filesystem::path& file, std::string& error) const;

    const RenderStats& Stats() const { return _stats; }
    int MsaaSamples() const;         // samples of the 3D pass's frame (1: none)
    std::string DeviceName() const;  // the GL renderer string

    // Presents to this framebuffer of the window (0, the default one, normally).
    // Set it before Initialise, which looks at its depth buffer.
    void SetPresentFramebuffer(unsigned framebuffer) { _presentFramebuffer = framebuffer; }
    // Without presenting, the frame stays off-screen only (benchmarks).
    void SetPresent(bool present) { _present = present; }
    // Draws the finished frame straight into the present framebuffer rather than
    // copying it there: the window's frame is then readable only until it is
    // shown, unless frames are kept.
    void SetPresentDirect(bool direct) { _presentDirect = direct; }
    // Keeps a copy of every finished frame for ReadFrame (screenshots after the
    // frame was shown). It costs a read-back a frame.
    void SetKeepFrames(bool keep) { _keepFrames = keep; }

private:
    struct Gpu;
    std::unique_ptr<Gpu> _gpu;
    RenderStats _stats;
    RenderQuality _quality = HighestQuality;
    RenderSettings _settings = SettingsFor(HighestQuality);
    unsigned _presentFramebuffer = 0;
    bool _present = true;
    bool _presentDirect = false;
    bool _keepFrames = false;
    bool _floorPass = false;
    bool _reuseShadowMap = true;
    bool _onlyFacing = true;
    bool _batchDraws = true;
};

}  // namespace Platform
