#pragma once
// How the windowed front end opens its window and how long it runs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/input/Input.h"
#include "platform/render/QualityGovernor.h"
#include "platform/render/RenderQuality.h"

namespace Platform {

struct WindowOptions {
    int Width = 540;  // window size in screen units (pixels unless high-DPI)
    int Height = 960;
    std::string Title = "Zombie Clinic";
    bool Fullscreen = false;                    // desktop fullscreen; F11 toggles
    bool Vsync = true;                          // wait for the display between frames
    bool Hidden = false;                        // no visible window (tests): it still renders
    std::optional<std::int64_t> Frames;         // stop after this many frames; none: until closed
    std::filesystem::path Screenshot;           // PNG of the last frame, written when the loop ends; empty: none
    std::string ProgramName = "zombie-clinic";  // starts every message to the user
    float StepSeconds = 1.0f / 60.0f;           // the game's fixed frame time (RunWindowed)
    // Sees each game step's input before the step runs (a recording); empty: none.
    std::function<void(const PointerSample&)> StepObserver;
    RenderQuality Quality = HighestQuality;             // the renderer's level; with AutoQuality, the one it starts at
    bool AutoQuality = false;                           // measure the frames and step the level to fit the frame budget
    std::function<void(RenderQuality)> QualitySettled;  // told when auto moves to another level
    QualityGovernor::Tuning QualityTuning;              // how auto decides (tests change it)
};

// What one windowed run did, for logs and measurements.
struct WindowedReport {
    std::int64_t Frames = 0;                 // game steps run
    std::int64_t Turns = 0;                  // loop turns shown (rendered and presented)
    std::int64_t Shown = 0;                  // pictures handed to the display: one a turn, the last one too
    std::int64_t ShownWhileWaiting = 0;      // of those, shown once drawn while the loop waited for the next step
    double SecondsToFirstFrame = 0.0;        // from RunWindowed's start until the first frame was shown
    double AverageFrameMilliseconds = 0.0;   // whole loop turns after the first one, with the waits between them
    double AverageRenderMilliseconds = 0.0;  // the renderer's own CPU time per frame
    double AverageBusyMilliseconds = 0.0;    // the work of a turn after the first: its events, steps, picture, present
    double WaitedSeconds = 0.0;              // slept after the first turn, waiting for the next step to be due
    int DrawableWidth = 0;
    int DrawableHeight = 0;
    int MsaaSamples = 1;
    int WindowWidth = 0;  // the window's size in screen units when the loop ended, and its fullscreen state
    int WindowHeight = 0;
    bool Fullscreen = false;
    std::string Device;                      // GL renderer string
    RenderQuality Quality = HighestQuality;  // the level of the last frame
    int QualityChanges = 0;                  // steps auto took
};

}  // namespace Platform
