#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>

#include <stb_image_write.h>

#include "platform/log/Log.h"
#include "platform/render/HudRenderer.h"
#include "platform/render/PostPass.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/WorkCounter.h"
#include "platform/scene/Camera.h"
#include "platform/ui/UiModule.h"

namespace Platform {
namespace {

// The off-screen buffers of the 3D pass, and where the finished frame goes.
// The 3D pass draws into the scene buffers: multisampled, or with a colour
// texture that a full-screen pass reads (edge smoothing, or filtering a smaller
// frame up), or plain. The finished frame with the HUD is in the final buffer,
// or straight in the window's when the renderer presents directly; without a
// resolve or a full-screen pass the scene buffers are final themselves.
struct FrameTarget {
    GLuint SceneFramebuffer = 0, SceneColor = 0, SceneDepth = 0;
    bool SceneColorIsTexture = false;
    GLuint FinalFramebuffer = 0, FinalColor = 0;
    int Width = 0, Height = 0;            // the frame
    int SceneWidth = 0, SceneHeight = 0;  // the 3D pass (smaller when it is filtered up)
    int Samples = 1;
    bool Smoothing = false;
    bool Direct = false;  // the finished frame goes straight into the window's framebuffer
    bool Copies = false;  // a full-size 3D pass copied into the window by the post pass (it has no depth buffer)

    bool Scaled() const { return SceneWidth != Width || SceneHeight != Height; }
    bool Resolves() const { return Samples > 1 || SceneColorIsTexture; }

    void Release() {
        if (SceneFramebuffer) glDeleteFramebuffers(1, &SceneFramebuffer);
        if (FinalFramebuffer) glDeleteFramebuffers(1, &FinalFramebuffer);
        if (SceneColorIsTexture) glDeleteTextures(1, &SceneColor);
        else if (SceneColor) glDeleteRenderbuffers(1, &SceneColor);
        if (SceneDepth) glDeleteRenderbuffers(1, &SceneDepth);
        if (FinalColor) glDeleteRenderbuffers(1, &FinalColor);
        *this = FrameTarget{};
    }

    bool Matches(int width, int height, int sceneWidth, int sceneHeight, int samples, bool smoothing, bool direct,
                 bool copies) const {
        return Width == width && Height == height && SceneWidth == sceneWidth && SceneHeight == sceneHeight &&
               Samples == samples && Smoothing == smoothing && Direct == direct && Copies == copies;
    }

    // Multisampling and edge smoothing are for a 3D pass at the frame's own size;
    // filtering a smaller one up softens its edges anyway. `direct` with neither
    // draws the 3D pass into the window's framebuffer too (it needs a depth buffer);
    // `copies` draws it off-screen and copies it in with the post pass.
    bool Build(int width, int height, int sceneWidth, int sceneHeight, int samples, bool smoothing, bool direct,
               bool copies) {
        Release();
        Width = width;
        Height = height;
        SceneWidth = sceneWidth;
        SceneHeight = sceneHeight;
        Samples = samples;
        Smoothing = smoothing;
        Direct = direct;
        Copies = copies;
        const bool post = (smoothing && samples <= 1) || Scaled() || copies;
        if (direct && samples <= 1 && !post) return true;          // nothing off-screen at all
        const GLsizei storageSamples = samples > 1 ? samples : 0;  // 0: a plain buffer
        glGenFramebuffers(1, &SceneFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer);
        if (post) {
            SceneColorIsTexture = true;
            glGenTextures(1, &SceneColor);
            glBindTexture(GL_TEXTURE_2D, SceneColor);
            // Stored as blue-green-red-alpha (an unsized format given BGRA
            // pixels): with that, and a target without depth, software GL
            // copies and doubles it through its fast path for flat 2D work.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sceneWidth, sceneHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            // Each pixel of a half-size pass covers exactly two by two of the
            // frame: read it as it is, which the software rasteriser does in
            // less than two thirds of the time of a filtered read. Other sizes
            // are filtered, so that no row or column comes out twice as thick.
            const bool exactHalf = sceneWidth * 2 == width && sceneHeight * 2 == height;
            const GLint filter = Scaled() && !exactHalf ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, SceneColor, 0);
        } else {
            glGenRenderbuffers(1, &SceneColor);
            glBindRenderbuffer(GL_RENDERBUFFER, SceneColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, storageSamples, GL_RGBA8, sceneWidth, sceneHeight);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, SceneColor);
        }
        glGenRenderbuffers(1, &SceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, SceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, storageSamples, GL_DEPTH_COMPONENT24, sceneWidth,
                                         sceneHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, SceneDepth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

        if (Resolves() && !direct) {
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
    PostPass Post;
    WorkCounter Counter;
    FrameTarget Target;
    RenderSettings Applied;
    int MaxSamples = 1;
    bool WindowHasDepth = false;  // the present framebuffer can take the 3D pass itself
    bool HasFrame = false;
    bool TargetReady = false;        // the frame buffers of the current size are complete
    GLuint FrameIn = 0;              // the framebuffer holding the last finished frame
    GLsync PictureDone = nullptr;    // reached when the GPU has drawn the last marked picture
    std::vector<std::uint8_t> Kept;  // the last frame, rows from the bottom (SetKeepFrames)
    int KeptWidth = 0, KeptHeight = 0;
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
    if (!gpu->Scene.Initialise(error) || !gpu->Hud.Initialise(error) || !gpu->Post.Initialise(error)) {
        gpu->Scene.Release();
        gpu->Hud.Release();
        gpu->Post.Release();
        return false;
    }
    gpu->Counter.Initialise();
    gpu->Scene.Apply(_settings);
    gpu->Scene.SetReuseShadowMap(_reuseShadowMap);
    gpu->Scene.SetDrawOnlyFacing(_onlyFacing);
    gpu->Scene.SetBatching(_batchDraws);
    gpu->Applied = _settings;
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    gpu->MaxSamples = std::max(1, static_cast<int>(maxSamples));
    GLint depthBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, _presentFramebuffer);
    if (_presentFramebuffer == 0)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &depthBits);
    gpu->WindowHasDepth = depthBits >= 16;
    while (glGetError() != GL_NO_ERROR) {}
    gpu->Items.reserve(1024);
    _gpu = std::move(gpu);
    Log::Info("renderer: " + DeviceName());
    return true;
}

void Renderer::Shutdown() {
    if (!_gpu) return;
    if (_gpu->PictureDone) glDeleteSync(_gpu->PictureDone);
    _gpu->Target.Release();
    _gpu->Scene.Release();
    _gpu->Hud.Release();
    _gpu->Post.Release();
    _gpu->Counter.Release();
    _gpu.reset();
}

void Renderer::SetCountWork(bool count) {
    if (_gpu) _gpu->Counter.SetCounting(count);
}

void Renderer::SetTimePasses(bool time) {
    if (_gpu) _gpu->Counter.SetTiming(time);
}

void Renderer::SetDrawOnlyFacing(bool only) {
    _onlyFacing = only;
    if (_gpu) _gpu->Scene.SetDrawOnlyFacing(only);
}

void Renderer::SetBatchDraws(bool batch) {
    _batchDraws = batch;
    if (_gpu) _gpu->Scene.SetBatching(batch);
}

void Renderer::SetReuseShadowMap(bool reuse) {
    _reuseShadowMap = reuse;
    if (_gpu) _gpu->Scene.SetReuseShadowMap(reuse);
}

void Renderer::Finish() {
    if (_gpu) glFinish();
}

void Renderer::MarkPicture() {
    if (!_gpu) return;
    if (_gpu->PictureDone) glDeleteSync(_gpu->PictureDone);
    _gpu->PictureDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

bool Renderer::WaitForPicture(double seconds) {
    if (!_gpu || !_gpu->PictureDone) return true;
    const auto nanoseconds = static_cast<GLuint64>(std::max(0.0, seconds) * 1e9);
    const GLenum result = glClientWaitSync(_gpu->PictureDone, GL_SYNC_FLUSH_COMMANDS_BIT, nanoseconds);
    if (result == GL_TIMEOUT_EXPIRED) return false;
    // Done, or the wait failed: either way nothing is left to wait for.
    glDeleteSync(_gpu->PictureDone);
    _gpu->PictureDone = nullptr;
    return true;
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
    const float scale = _floorPass ? 1.0f : std::clamp(_settings.RenderScale, 0.25f, 1.0f);
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const bool scaled = sceneWidth != width || sceneHeight != height;
    const bool smoothing = _settings.EdgeSmoothing && !_floorPass && !scaled;
    int samples = _floorPass || scaled ? 1 : std::clamp(_settings.MsaaSamples, 1, gpu.MaxSamples);
    // Straight into the window where it can take the frame: one full-frame copy
    // fewer, which software GL pays for dearly.
    // A window without a depth buffer (software GL's flat 2D path wants none)
    // takes a plain full-size 3D pass as a copy by the post pass: cheaper there
    // than the blit of an off-screen frame.
    const bool copies = _present && _presentDirect && !gpu.WindowHasDepth && samples <= 1 && !smoothing && !scaled;
    const bool direct = _present && _presentDirect;
    FrameTarget& target = gpu.Target;
    if (!target.Matches(width, height, sceneWidth, sceneHeight, samples, smoothing, direct, copies)) {
        // Fewer samples where the driver refuses the first choice.
        bool built = target.Build(width, height, sceneWidth, sceneHeight, samples, smoothing, direct, copies);
        while (!built && samples > 1) {
            samples /= 2;
            built = target.Build(width, height, sceneWidth, sceneHeight, samples, smoothing, direct, copies);
        }
        gpu.TargetReady = built;
        if (!built)
            Log::Error("renderer: cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " frame");
    }
    if (!gpu.TargetReady) return;
    const GLuint scene = target.SceneFramebuffer ? target.SceneFramebuffer : _presentFramebuffer;
    const GLuint final = target.Resolves() ? (direct ? _presentFramebuffer : target.FinalFramebuffer) : scene;

    const Camera* camera = Camera::Main();
    if (_floorPass) {
        glBindFramebuffer(GL_FRAMEBUFFER, scene);
        glViewport(0, 0, sceneWidth, sceneHeight);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gpu.Scene.DrawFloor(camera, sceneWidth, sceneHeight, height, _stats, gpu.Counter);
        // Into the window as the level's frame goes there, so that the floor pays the same copy.
        if (target.Copies) {
            glBindFramebuffer(GL_FRAMEBUFFER, final);
            gpu.Post.Upscale(target.SceneColor, width, height);
        }
    } else {
        // The 3D pass binds and clears its target itself, after the shadow map.
        gpu.Scene.Draw(camera, sceneWidth, sceneHeight, height, scene, _stats, gpu.Counter);
        // The 3D pass goes to the GPU now, and the HUD's layout is walked while
        // it draws: on software GL the pass that reads the 3D frame next waits
        // for the rasteriser threads to finish it.
        const UiModule* ui = Runtime::Current().FindModule<UiModule>();
        if (ui) {
            glFlush();
            ui->CollectDrawItems(gpu.Items);
        }
        if (target.Samples > 1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else if (target.SceneColorIsTexture) {
            glBindFramebuffer(GL_FRAMEBUFFER, final);
            gpu.Counter.BeginPass(RenderPass::Post);
            if (scaled || target.Copies) gpu.Post.Upscale(target.SceneColor, width, height);
            else gpu.Post.SmoothEdges(target.SceneColor, width, height);
            gpu.Counter.EndPass(RenderPass::Post);
        }
        // The HUD has smooth edges of its own: it goes onto the finished 3D frame.
        glBindFramebuffer(GL_FRAMEBUFFER, final);
        glViewport(0, 0, width, height);
        if (ui) {
            gpu.Counter.BeginPass(RenderPass::Hud);
            gpu.Hud.Draw(gpu.Items, width, height, final, _stats);
            gpu.Counter.EndPass(RenderPass::Hud);
        }
    }
    if (_present && final != _presentFramebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, final);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _presentFramebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gpu.FrameIn = final;
    gpu.HasFrame = true;
    if (_keepFrames) {
        // Showing the frame may take the window's copy away: keep one of our own.
        gpu.Kept.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        gpu.KeptWidth = width;
        gpu.KeptHeight = height;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, final);
        if (final == 0) glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, gpu.Kept.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _presentFramebuffer);
    gpu.Counter.ReadPasses(_stats);

    _stats.CpuMilliseconds = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool Renderer::IsSoftware() const {
    const std::string name = DeviceName();
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

bool Renderer::ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!_gpu || !_gpu->HasFrame) return false;
    const Gpu& gpu = *_gpu;
    width = gpu.Target.Width;
    height = gpu.Target.Height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    if (_keepFrames && gpu.KeptWidth == width && gpu.KeptHeight == height) {
        rgba = gpu.Kept;
    } else {
        rgba.resize(row * static_cast<std::size_t>(height));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.FrameIn);
        if (gpu.FrameIn == 0) glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _presentFramebuffer);
    }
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
