#include "app/WindowSettings.h"

#include "platform/store/Prefs.h"

namespace App {
namespace {

bool GoodSide(int side) { return side >= MinWindowSide && side <= MaxWindowSide; }

void Write(std::string_view key, int value) {
    // Each write is a committed transaction: skip the ones that change nothing.
    if (!Platform::Prefs::HasKey(key) || Platform::Prefs::GetInt(key) != value) Platform::Prefs::SetInt(key, value);
}

}  // namespace

WindowSettings LoadWindowSettings(const WindowSettings& defaults) {
    using Platform::Prefs;
    WindowSettings settings = defaults;
    if (Prefs::HasKey(WindowWidthKey) && Prefs::HasKey(WindowHeightKey)) {
        const int width = Prefs::GetInt(WindowWidthKey);
        const int height = Prefs::GetInt(WindowHeightKey);
        // A size is one setting: half of a bad one is no use.
        if (GoodSide(width) && GoodSide(height)) {
            settings.Width = width;
            settings.Height = height;
        }
    }
    if (Prefs::HasKey(FullscreenKey)) {
        const int fullscreen = Prefs::GetInt(FullscreenKey);
        if (fullscreen == 0 || fullscreen == 1) settings.Fullscreen = fullscreen == 1;
    }
    return settings;
}

void SaveWindowSettings(const WindowSettings& settings, bool keepSize) {
    if (keepSize && GoodSide(settings.Width) && GoodSide(settings.Height)) {
        Write(WindowWidthKey, settings.Width);
        Write(WindowHeightKey, settings.Height);
    }
    Write(FullscreenKey, settings.Fullscreen ? 1 : 0);
}

}  // namespace App
