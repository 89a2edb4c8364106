#pragma once
// The renderer's quality as the player chose it, remembered in the store next
// to the money and the upgrades: "Settings.Quality" holds the choice (low,
// medium, high or auto, as QualityChoice numbers them), "Settings.AutoQuality"
// the level auto last settled on, so that the next start begins there rather
// than stepping down again. A missing or unreadable value reads as auto, and as
// the highest level to start from.

#include <string_view>

#include "app/AppOptions.h"
#include "platform/render/RenderQuality.h"

namespace App {

inline constexpr std::string_view QualityKey = "Settings.Quality";
inline constexpr std::string_view AutoQualityKey = "Settings.AutoQuality";

// The command line's choice, which is then remembered; else the remembered one.
Platform::QualityChoice ResolveQualityChoice(const AppOptions& options);

// Where auto begins: the level it last settled on.
Platform::RenderQuality AutoStartLevel();
void RememberAutoLevel(Platform::RenderQuality level);

// The level to draw at for a choice: itself, or for auto where auto begins.
Platform::RenderQuality StartLevel(Platform::QualityChoice choice);

}  // namespace App
