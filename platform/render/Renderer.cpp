#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>

#include <stb_image_write.h>

#include "platform/log/Log.h"
#include "platform/render/EdgePass.h"
#include "platform/render/HudRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/WorkCounter.h"
#include "platform/scene/Camera.h"
#include "platform/ui/UiModule.h"

namespace Platform {
namespace {

// The off-screen frame. The 3D pass draws into the scene buffers: multisampled,
// or with a colour texture that the edge pass reads. The finished frame, HUD
// included, is in the final buffer, which stays readable until the next frame.
// Without multisampling or edge smoothing the two are one.
struct FrameTarget {
    GLuint SceneFramebuffer = 0, SceneColor = 0, SceneDepth = 0;
    bool SceneColorIsTexture = false;
    GLuint FinalFramebuffer = 0, FinalColor = 0;  // 0: the scene buffers are final
    int Width = 0, Height = 0, Samples = 1;
    bool Smoothing = false;

    GLuint Final() const { return FinalFramebuffer ? FinalFramebuffer : SceneFramebuffer; }

    void Release() {
        if (SceneFramebuffer) glDeleteFramebuffers(1, &SceneFramebuffer);
        if (FinalFramebuffer) glDeleteFramebuffers(1, &FinalFramebuffer);
        if (SceneColorIsTexture) glDeleteTextures(1, &SceneColor);
        else if (SceneColor) glDeleteRenderbuffers(1, &SceneColor);
        if (SceneDepth) glDeleteRenderbuffers(1, &SceneDepth);
        if (FinalColor) glDeleteRenderbuffers(1, &FinalColor);
        *this = FrameTarget{};
    }

    bool Matches(int width, int height, int samples, bool smoothing) const {
        return SceneFramebuffer != 0 && Width == width && Height == height && Samples == samples &&
               Smoothing == smoothing;
    }

    bool Build(int width, int height, int samples, bool smoothing) {
        Release();
        Width = width;
        Height = height;
        Samples = samples;
        Smoothing = smoothing;
        const GLsizei storageSamples = samples > 1 ? samples : 0;  // 0: a plain buffer
        glGenFramebuffers(1, &SceneFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer);
        if (smoothing && samples <= 1) {
            SceneColorIsTexture = true;
            glGenTextures(1, &SceneColor);
            glBindTexture(GL_TEXTURE_2D, SceneColor);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, SceneColor, 0);
        } else {
            glGenRenderbuffers(1, &SceneColor);
            glBindRenderbuffer(GL_RENDERBUFFER, SceneColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, storageSamples, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, SceneColor);
        }
        glGenRenderbuffers(1, &SceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, SceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, storageSamples, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, SceneDepth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

        if (samples > 1 || smoothing) {
            glGenFramebuffers(1, &FinalFramebuffer);
            glGenRenderbuffers(1, &FinalColor);
            glBindFramebuffer(GL_FRAMEBUFFER, FinalFramebuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, FinalColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, FinalColor);
            ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }
};

}  // namespace

struct Renderer::Gpu {
    SceneRenderer Scene;
    HudRenderer Hud;
    EdgePass Edges;
    WorkCounter Counter;
    FrameTarget Target;
    RenderSettings Applied;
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
    if (!gpu->Scene.Initialise(error) || !gpu->Hud.Initialise(error) || !gpu->Edges.Initialise(error)) {
        gpu->Scene.Release();
        gpu->Hud.Release();
        gpu->Edges.Release();
        return false;
    }
    gpu->Counter.Initialise();
    gpu->Scene.Apply(_settings);
    gpu->Applied = _settings;
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    gpu->MaxSamples = std::max(1, static_cast<int>(maxSamples));
    gpu->Items.reserve(1024);
    _gpu = std::move(gpu);
    Log::Info("renderer: " + DeviceName() + ", quality " + std::string(QualityName(_quality)));
    return true;
}

void Renderer::Shutdown() {
    if (!_gpu) return;
    _gpu->Target.Release();
    _gpu->Scene.Release();
    _gpu->Hud.Release();
    _gpu->Edges.Release();
    _gpu->Counter.Release();
    _gpu.reset();
}

void Renderer::SetCountWork(bool count) {
    if (_gpu) _gpu->Counter.SetCounting(count);
}

void Renderer::Finish() {
    if (_gpu) glFinish();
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

    Gpu& gpu = *_gpu;
    if (!(gpu.Applied == _settings)) {
        gpu.Scene.Apply(_settings);
        gpu.Applied = _settings;
    }
    const bool smoothing = _settings.EdgeSmoothing && !_floorPass;
    int samples = _floorPass ? 1 : std::clamp(_settings.MsaaSamples, 1, gpu.MaxSamples);
    FrameTarget& target = gpu.Target;
    if (!target.Matches(width, height, samples, smoothing)) {
        // Fewer samples where the driver refuses the first choice.
        bool built = target.Build(width, height, samples, smoothing);
        while (!built && samples > 1) {
            samples /= 2;
            built = target.Build(width, height, samples, smoothing);
        }
        gpu.TargetReady = built;
        if (!built)
            Log::Error("renderer: cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " frame");
    }
    if (!gpu.TargetReady) return;

    gpu.Counter.BeginFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, target.SceneFramebuffer);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (_floorPass) {
        gpu.Scene.DrawFloor(Camera::Main(), width, height, _stats, gpu.Counter);
    } else {
        gpu.Scene.Draw(Camera::Main(), width, height, target.SceneFramebuffer, _stats, gpu.Counter);
        if (target.Samples > 1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target.SceneFramebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.FinalFramebuffer);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else if (target.Smoothing) {
            glBindFramebuffer(GL_FRAMEBUFFER, target.FinalFramebuffer);
            gpu.Counter.BeginPass(RenderPass::Post);
            gpu.Edges.Draw(target.SceneColor, width, height);
            gpu.Counter.EndPass(RenderPass::Post);
        }
        // The HUD has smooth edges of its own: it goes onto the finished 3D frame.
        glBindFramebuffer(GL_FRAMEBUFFER, target.Final());
        glViewport(0, 0, width, height);
        if (const UiModule* ui = Runtime::Current().FindModule<UiModule>()) {
            ui->CollectDrawItems(gpu.Items);
            gpu.Counter.BeginPass(RenderPass::Hud);
            gpu.Hud.Draw(gpu.Items, width, height, target.Final(), _stats);
            gpu.Counter.EndPass(RenderPass::Hud);
        }
    }
    if (_present) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Final());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _presentFramebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _presentFramebuffer);
    gpu.Counter.EndFrame();
    gpu.Counter.ReadPasses(_stats);
    gpu.HasFrame = true;

    _stats.GpuMilliseconds = gpu.Counter.GpuMilliseconds();
    _stats.CpuMilliseconds = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool Renderer::ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!_gpu || !_gpu->HasFrame) return false;
    const FrameTarget& target = _gpu->Target;
    width = target.Width;
    height = target.Height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Final());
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
