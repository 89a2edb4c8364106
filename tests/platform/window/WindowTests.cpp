// The window, its events and the windowed loop, under a real (virtual) display.

#include <SDL.h>
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "platform/window/RunWindowed.h"
#include "tests/platform/render/RenderFixture.h"

namespace Platform::RenderTesting {
namespace {

TEST(WindowWithoutDisplay, OpeningFailsWithOneMessageNamingHeadless) {
    NoDisplay none;
    Window window;
    WindowOptions options;
    std::string error;
    EXPECT_FALSE(window.Open(options, error));
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(error,
              "zombie-clinic: no display available (DISPLAY is not set); run with --headless to play without a window");
    std::string early;
    EXPECT_FALSE(Window::DisplayAvailable("zombie-clinic", early));
    EXPECT_EQ(early, error);

    // The loop reports the same single line and a failing exit code.
    Runtime runtime;
    testing::internal::CaptureStderr();
    const int result = RunWindowed(runtime, options);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(printed, error + "\n");
}

// A display that is named but cannot be reached fails too, rather than running
// on in an invisible off-screen window.
TEST(WindowWithoutDisplay, UnreachableDisplayFailsWithTheHeadlessHint) {
    NoDisplay none;
    setenv("DISPLAY", ":4711", 1);
    Window window;
    WindowOptions options;
    std::string error;
    EXPECT_FALSE(window.Open(options, error));
    EXPECT_EQ(error.find("zombie-clinic: cannot open a window on display :4711 ("), 0u) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

class WindowEvents : public RenderFixture {
protected:
    // Mouse events as SDL delivers them: window units from the top left.
    void PushButton(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        event.button.which = 0;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // Events, then one runtime frame with the window's pointer sample.
    void Frame() {
        window.PollEvents();
        runtime->input().SetSample(window.Pointer().Next());
        runtime->Frame(1.0f / 60.0f);
    }
};

// A click whose down and up arrive between two frames is still a down frame
// followed by an up frame, at the click's place in screen points.
TEST_F(WindowEvents, ClickWithinOneFrameGivesDownThenUp) {
    Frame();
    PushButton(SDL_MOUSEBUTTONDOWN, 20, 30);
    PushButton(SDL_MOUSEBUTTONUP, 20, 30);
    Frame();
    const Input& input = runtime->input();
    EXPECT_TRUE(input.PointerDown());
    EXPECT_TRUE(input.PointerHeld());
    const glm::ivec2 drawable = window.DrawableSize();
    const glm::ivec2 size = window.WindowSize();
    const float sx = static_cast<float>(drawable.x) / static_cast<float>(size.x);
    const float sy = static_cast<float>(drawable.y) / static_cast<float>(size.y);
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 20.5f * sx);
    EXPECT_FLOAT_EQ(input.PointerPosition().y, static_cast<float>(drawable.y) - 30.5f * sy);
    Frame();
    EXPECT_TRUE(input.PointerUp());
    EXPECT_FALSE(input.PointerHeld());
    Frame();
    EXPECT_FALSE(input.PointerUp());
}

// The first finger is the pointer; a second finger neither presses nor releases it.
TEST_F(WindowEvents, OnlyTheFirstFingerDrivesThePointer) {
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    Frame();
    const Input& input = runtime->input();
    const glm::ivec2 drawable = window.DrawableSize();
    EXPECT_TRUE(input.PointerDown());
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 0.25f * static_cast<float>(drawable.x));
    EXPECT_FLOAT_EQ(input.PointerPosition().y, 0.25f * static_cast<float>(drawable.y));
    PushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    Frame();
    EXPECT_TRUE(input.PointerHeld());
    PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(input.PointerUp());
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 0.5f * static_cast<float>(drawable.x));
}

TEST_F(WindowEvents, CloseAndMinimiseAreTracked) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&event);
    window.PollEvents();
    EXPECT_TRUE(window.IsMinimised());
    event.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&event);
    window.PollEvents();
    EXPECT_FALSE(window.IsMinimised());
    EXPECT_FALSE(window.CloseRequested());
    event = SDL_Event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    window.PollEvents();
    EXPECT_TRUE(window.CloseRequested());
}

// The loop opens its own window; the fixture's stays open beside it only to keep
// the display and its GL driver loaded for the whole test.
using WindowedLoop = RenderFixture;

// A canvas in `loop` whose one image covers the whole screen in `colour`.
Image& FillScreen(Runtime& loop, glm::vec4 colour) {
    loop.AddModule<UiModule>();
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    Image& image = canvas.AddComponent<Image>();
    image.color = colour;
    return image;
}

// The screenshot at `file` is green where it starts and has the given size; the file goes.
void ExpectGreenScreenshot(const std::filesystem::path& file, int width, int height) {
    int read = 0, high = 0, channels = 0;
    unsigned char* png = stbi_load(file.string().c_str(), &read, &high, &channels, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(read, width);
    EXPECT_EQ(high, height);
    EXPECT_TRUE(IsGreen({png[0], png[1], png[2]}));
    stbi_image_free(png);
    std::filesystem::remove(file);
}

TEST_F(WindowEvents, F11TogglesFullscreen) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_F11;
    ASSERT_FALSE(window.IsFullscreen());
    SDL_PushEvent(&event);
    window.PollEvents();
    EXPECT_TRUE(window.IsFullscreen());
    event.key.repeat = 1;  // a held key does not flicker between the two
    SDL_PushEvent(&event);
    window.PollEvents();
    EXPECT_TRUE(window.IsFullscreen());
    event.key.repeat = 0;
    SDL_PushEvent(&event);
    window.PollEvents();
    EXPECT_FALSE(window.IsFullscreen());
}

// The whole loop: N frames at the window's drawable size, then the last frame as PNG.
TEST_F(WindowedLoop, RunsTheFramesAndWritesTheScreenshot) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("render_tests_" + std::to_string(::getpid()) + ".png");
    DropRuntime();  // one runtime at a time
    Runtime loop;
    FillScreen(loop, {0, 1, 0, 1});
    WindowOptions options;
    options.Width = 200;
    options.Height = 300;
    options.Hidden = true;
    options.Vsync = false;
    options.Frames = 3;
    options.Screenshot = file;
    WindowedReport report;
    ASSERT_EQ(RunWindowed(loop, options, &report), 0);
    EXPECT_EQ(report.Frames, 3);
    EXPECT_EQ(loop.FrameCount(), 3);
    EXPECT_EQ(loop.input().ScreenWidth(), report.DrawableWidth);
    EXPECT_EQ(loop.input().ScreenHeight(), report.DrawableHeight);
    EXPECT_GT(report.SecondsToFirstFrame, 0.0);

    ExpectGreenScreenshot(file, report.DrawableWidth, report.DrawableHeight);

    // The loop added the renderer and shut it down with its window: a later
    // frame of the same runtime must not touch the dead context.
    const Renderer* added = loop.FindModule<Renderer>();
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->IsReady());
    loop.Frame(1.0f / 60.0f);
}

// Auto quality in the loop: frames measured against a target no frame can
// meet step the renderer down a level at a time, and each step is told.
TEST_F(WindowedLoop, AutoQualityStepsTheRendererDown) {
    DropRuntime();
    Runtime loop;
    WindowOptions options;
    options.Width = 64;
    options.Height = 64;
    options.Hidden = true;
    options.Vsync = false;
    options.Frames = 12;
    options.Quality = RenderQuality::High;
    options.AutoQuality = true;
    options.QualityTuning.TargetMilliseconds = 1e-4f;
    options.QualityTuning.SettleFrames = 1;
    options.QualityTuning.MeasureFrames = 2;
    options.QualityTuning.QuickFrames = 1;
    options.QualityTuning.NextLevelShare = 0.0f;  // one level at a time, each one told
    std::vector<RenderQuality> told;
    options.QualitySettled = [&told](RenderQuality level) { told.push_back(level); };
    WindowedReport report;
    ASSERT_EQ(RunWindowed(loop, options, &report), 0);
    EXPECT_EQ(told, (std::vector<RenderQuality>{RenderQuality::Medium, RenderQuality::Low}));
    EXPECT_EQ(report.QualityChanges, 2);
    EXPECT_EQ(report.Quality, RenderQuality::Low);

    // A fixed level stays put, however slow the frames.
    options.AutoQuality = false;
    options.Quality = RenderQuality::Medium;
    told.clear();
    ASSERT_EQ(RunWindowed(loop, options, &report), 0);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(report.Quality, RenderQuality::Medium);
}

// A machine faster than the game's step: each turn shows at least one new step,
// and the loop sleeps in between rather than drawing the same picture again.
TEST_F(WindowedLoop, WaitsForTheNextStepInsteadOfDrawingAgain) {
    DropRuntime();
    Runtime loop;
    WindowOptions options;
    options.Width = 64;
    options.Height = 64;
    options.Hidden = true;
    options.Vsync = false;  // nothing else paces the loop
    options.Frames = 20;
    WindowedReport report;
    ASSERT_EQ(RunWindowed(loop, options, &report), 0);
    EXPECT_EQ(report.Frames, 20);
    EXPECT_GE(report.Turns, 1);
    EXPECT_LE(report.Turns, report.Frames);
    EXPECT_GT(report.WaitedSeconds, 0.0);
    // Software GL finishes each picture while the loop waits, and it is shown
    // then, not a step later.
    EXPECT_GT(report.ShownWhileWaiting, 0);
    EXPECT_EQ(report.Shown, report.Turns);
    // The steps keep to the clock: after the first turn (whose own length, up to
    // 0.1 s, the next turn catches up on) the others take real time.
    EXPECT_GE(report.AverageFrameMilliseconds * static_cast<double>(report.Turns - 1), 1000.0 * 12.0 / 60.0);
    EXPECT_LE(report.AverageBusyMilliseconds, report.AverageFrameMilliseconds);
}

// Without a display to wait for, a turn ends with its picture queued and it is
// shown later; with or without that, every picture drawn reaches the display,
// the last one too, and the screenshot is the picture of the last step.
TEST_F(WindowedLoop, EveryPictureIsShownOnceTheLastOneToo) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("shown_tests_" + std::to_string(::getpid()) + ".png");
    for (const bool vsync : {false, true}) {
        SCOPED_TRACE(vsync ? "vsync" : "no vsync");
        DropRuntime();
        Runtime loop;
        Image& image = FillScreen(loop, {1, 0, 0, 1});
        WindowOptions options;
        options.Width = 64;
        options.Height = 64;
        options.Hidden = true;
        options.Vsync = vsync;
        options.Frames = 8;
        options.Screenshot = file;
        // The last step turns the screen green: the last picture must show it.
        options.StepObserver = [&loop, &image](const PointerSample&) {
            if (loop.FrameCount() == 7) image.color = {0, 1, 0, 1};
        };
        WindowedReport report;
        ASSERT_EQ(RunWindowed(loop, options, &report), 0);
        EXPECT_EQ(report.Frames, 8);
        EXPECT_GE(report.Turns, 2);
        EXPECT_EQ(report.Shown, report.Turns);
        ExpectGreenScreenshot(file, report.DrawableWidth, report.DrawableHeight);
    }
}

TEST_F(WindowedLoop, UnwritableScreenshotFails) {
    DropRuntime();
    Runtime loop;
    WindowOptions options;
    options.Width = 64;
    options.Height = 64;
    options.Hidden = true;
    options.Frames = 1;
    options.Screenshot = "/nonexistent-dir/shot.png";
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWindowed(loop, options), 2);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("screenshot"), std::string::npos) << printed;
}

}  // namespace
}  // namespace Platform::RenderTesting
