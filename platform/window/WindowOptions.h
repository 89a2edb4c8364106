#pragma once
// How the windowed front end opens its window and how long it runs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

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
    RenderQuality Quality = HighestQuality;     // the renderer's level; with AutoQuality, the one it starts at
    bool AutoQuality = false;                   // measure the frames and step the level to fit the frame budget
    std::function<void(RenderQuality)> QualitySettled;  // told when auto moves to another level
    QualityGovernor::Tuning QualityTuning;              // how auto decides (tests change it)
};

// What one windowed run did, for logs and measurements.
struct WindowedReport {
    std::int64_t Frames = 0;
    double SecondsToFirstFrame = 0.0;        // from RunWindowed's start until the first frame was shown
    double AverageFrameMilliseconds = 0.0;   // whole loop turns after the first frame (events, frame, present)
    double AverageRenderMilliseconds = 0.0;  // the renderer's own CPU time per frame
    int DrawableWidth = 0;
    int DrawableHeight = 0;
    int MsaaSamples = 1;
    std::string Device;                      // GL renderer string
    RenderQuality Quality = HighestQuality;  // the level of the last frame
    int QualityChanges = 0;                  // steps auto took
};

}  // namespace Platform
