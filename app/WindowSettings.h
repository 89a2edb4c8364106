#pragma once
// The window's size and fullscreen state, remembered in the store between runs
// under keys of their own beside the game's five ("Money", ...), which they
// never touch. A missing key means the default; so does a stored value the
// window cannot use (a size out of range, a flag other than 0 or 1).

#include <string_view>

namespace App {

inline constexpr std::string_view WindowWidthKey = "Settings.WindowWidth";    // screen units
inline constexpr std::string_view WindowHeightKey = "Settings.WindowHeight";  // screen units
inline constexpr std::string_view FullscreenKey = "Settings.Fullscreen";      // 0 or 1

struct WindowSettings {
    int Width = 540;
    int Height = 960;
    bool Fullscreen = false;
};

// Sides a remembered window may have; outside this a stored size reads as the default.
inline constexpr int MinWindowSide = 100;
inline constexpr int MaxWindowSide = 16384;

// The remembered settings, each falling back to `defaults` where the store has none or a bad one.
WindowSettings LoadWindowSettings(const WindowSettings& defaults);
// Writes what changed. The size is kept only from a window that is not fullscreen
// (a fullscreen window has the desktop's size): `keepSize` false leaves it as stored.
void SaveWindowSettings(const WindowSettings& settings, bool keepSize);

}  // namespace App
