#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>

#include <stb_image_write.h>

#include "platform/log/Log.h"
#include "platform/render/HudRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Camera.h"
#include "platform/ui/UiModule.h"

namespace Platform {
namespace {

constexpr int WantedSamples = 4;

// The off-screen frame: multisampled colour and depth, resolved into a plain
// colour buffer that stays readable until the next frame.
struct FrameTarget {
    GLuint Multisampled = 0, MultisampledColor = 0, MultisampledDepth = 0;
    GLuint Resolved = 0, ResolvedColor = 0;
    int Width = 0, Height = 0, Samples = 1;

    void Release() {
        if (Multisampled) glDeleteFramebuffers(1, &Multisampled);
        if (Resolved) glDeleteFramebuffers(1, &Resolved);
        GLuint buffers[] = {MultisampledColor, MultisampledDepth, ResolvedColor};
        glDeleteRenderbuffers(3, buffers);
        const int samples = Samples;
        *this = FrameTarget{};
        Samples = samples;
    }

    bool Build(int width, int height, int samples) {
        Release();
        Width = width;
        Height = height;
        Samples = samples;
        const GLsizei storageSamples = samples > 1 ? samples : 0;  // 0: a plain buffer
        glGenFramebuffers(1, &Multisampled);
        glGenRenderbuffers(1, &MultisampledColor);
        glGenRenderbuffers(1, &MultisampledDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, Multisampled);
        glBindRenderbuffer(GL_RENDERBUFFER, MultisampledColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, storageSamples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, MultisampledColor);
        glBindRenderbuffer(GL_RENDERBUFFER, MultisampledDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, storageSamples, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, MultisampledDepth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

        glGenFramebuffers(1, &Resolved);
        glGenRenderbuffers(1, &ResolvedColor);
        glBindFramebuffer(GL_FRAMEBUFFER, Resolved);
        glBindRenderbuffer(GL_RENDERBUFFER, ResolvedColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ResolvedColor);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }
};

}  // namespace

struct Renderer::Gpu {
    SceneRenderer Scene;
    HudRenderer Hud;
    FrameTarget Target;
    int MaxSamples = 1;
    bool HasFrame = false;
    bool TargetReady = false;  // the frame buffers of the current size are complete
    std::vector<UiDrawItem> Items;
};

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Not shut down: the context may be gone already, and GL calls into a dead
    // context crash. The objects went with the context, or leak with the process.
    if (_gpu) static_cast<void>(_gpu.release());
}

bool Renderer::Initialise(std::string& error) {
    Shutdown();
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    auto gpu = std::make_unique<Gpu>();
    if (!gpu->Scene.Initialise(error) || !gpu->Hud.Initialise(error)) {
        gpu->Scene.Release();
        gpu->Hud.Release();
        return false;
    }
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    gpu->MaxSamples = std::max(1, static_cast<int>(maxSamples));
    gpu->Items.reserve(1024);
    _gpu = std::move(gpu);
    Log::Info("renderer: " + DeviceName() + ", up to " + std::to_string(std::min(WantedSamples, _gpu->MaxSamples)) +
              "x multisampling");
    return true;
}

void Renderer::Shutdown() {
    if (!_gpu) return;
    _gpu->Target.Release();
    _gpu->Scene.Release();
    _gpu->Hud.Release();
    _gpu.reset();
}

int Renderer::MsaaSamples() const { return _gpu ? _gpu->Target.Samples : 1; }

std::string Renderer::DeviceName() const {
    if (!_gpu) return {};
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown GL renderer";
}

void Renderer::Render() {
    if (!_gpu) return;
    const auto start = std::chrono::steady_clock::now();
    const Input& input = Runtime::Current().input();
    const int width = input.ScreenWidth();
    const int height = input.ScreenHeight();
    if (width <= 0 || height <= 0) return;
    _stats = RenderStats{};
    _stats.Width = width;
    _stats.Height = height;

    FrameTarget& target = _gpu->Target;
    if (target.Width != width || target.Height != height || target.Multisampled == 0) {
        int samples = std::min(WantedSamples, _gpu->MaxSamples);
        // Fall back to fewer samples where the driver refuses the first choice.
        bool built = target.Build(width, height, samples);
        while (!built && samples > 1) {
            samples /= 2;
            built = target.Build(width, height, samples);
        }
        _gpu->TargetReady = built;
        if (!built)
            Log::Error("renderer: cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " frame");
    }
    if (!_gpu->TargetReady) return;

    glBindFramebuffer(GL_FRAMEBUFFER, target.Multisampled);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _gpu->Scene.Draw(Camera::Main(), width, height, target.Multisampled, _stats);

    if (const UiModule* ui = Runtime::Current().FindModule<UiModule>()) {
        ui->CollectDrawItems(_gpu->Items);
        _gpu->Hud.Draw(_gpu->Items, width, height, target.Multisampled, _stats);
    }

    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Multisampled);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.Resolved);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Resolved);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _presentFramebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _presentFramebuffer);
    _gpu->HasFrame = true;

    _stats.CpuMilliseconds = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool Renderer::ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!_gpu || !_gpu->HasFrame) return false;
    const FrameTarget& target = _gpu->Target;
    width = target.Width;
    height = target.Height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Resolved);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _presentFramebuffer);
    // GL reads bottom row first; images store the top row first.
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy_n(a, row, swap.data());
        std::copy_n(b, row, a);
        std::copy_n(swap.data(), row, b);
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Renderer::WriteScreenshot(const std::filesystem::path& file, std::string& error) const {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadFrame(rgba, width, height)) {
        error = "no frame has been rendered";
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace Platform
