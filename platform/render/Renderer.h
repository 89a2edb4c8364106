#pragma once
// The windowed renderer, a runtime module. In the frame's render step it draws
// the scene through Camera::Main() (every active MeshRenderer, lit by the first
// active Light, with shadows) and then the HUD of UiModule on top, into an
// off-screen multisampled frame, and presents that frame to the window's
// default framebuffer. The frame stays readable afterwards (screenshots, tests).
//
// Materials: a primitive has one surface, drawn with the renderer's first
// material (colour, emission, smoothness; alpha below 1 blends, sorted back to
// front). A shader name containing "Unlit" skips lighting. Named floats are
// kept for game code and not read here. Planes and quads show both sides.
// Generated HUD sprites are drawn as the shapes of SpriteShape.h.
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

    // The last rendered frame as RGBA8, rows from the top; false before the first frame.
    bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // The last rendered frame as a PNG file.
    bool WriteScreenshot(const std::filesystem::path& file, std::string& error) const;

    const RenderStats& Stats() const { return _stats; }
    int MsaaSamples() const;         // samples of the off-screen frame (1: none)
    std::string DeviceName() const;  // the GL renderer string

    // Presents to this framebuffer of the window (0, the default one, normally).
    void SetPresentFramebuffer(unsigned framebuffer) { _presentFramebuffer = framebuffer; }

private:
    struct Gpu;
    std::unique_ptr<Gpu> _gpu;
    RenderStats _stats;
    unsigned _presentFramebuffer = 0;
};

}  // namespace Platform
