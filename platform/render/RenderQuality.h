#pragma once
// The renderer's quality levels and what each one draws. No GL here: the front
// ends, the store and the command line name levels without seeing the renderer.
//
// The levels trade the costly parts of a frame on a software rasteriser
// (fragments behind antialiasing, the shadow map, small triangles) for time,
// and keep what makes the game read as finished: lighting, colours, shadows
// under the patient, the HUD at full resolution.

#include <optional>
#include <string_view>

namespace Platform {

enum class RenderQuality { Low = 0, Medium = 1, High = 2 };

inline constexpr RenderQuality LowestQuality = RenderQuality::Low;
inline constexpr RenderQuality HighestQuality = RenderQuality::High;

// What the player chose: one level, or Auto, which measures the frame and picks
// the highest level that fits the frame budget. The values are what the store keeps.
enum class QualityChoice { Low = 0, Medium = 1, High = 2, Auto = 3 };

struct RenderSettings {
    int MsaaSamples = 1;           // samples per pixel of the 3D pass; 1: none
    bool EdgeSmoothing = false;    // a post pass softening the steps along edges (without MSAA)
    int ShadowMapSize = 1024;      // texels a side; 0: no shadows
    bool SoftShadows = true;       // two filtered taps (soft edges) rather than one
    float EdgeError = 0.5f;        // pixels a curved outline may stray from the true curve (tessellation)
    float SharpHighlights = 0.3f;  // smoothness from which highlights are lit per pixel (below: per vertex; above 1: none)
    float RenderScale = 1.0f;  // the 3D pass's share of the frame's width and height, filtered up; the HUD stays sharp
    bool SkyGradient = true;   // the background a touch lighter at the top (else one flat colour)
    bool operator==(const RenderSettings&) const = default;
};

constexpr RenderSettings SettingsFor(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low: return {1, false, 256, false, 2.0f, 2.0f, 0.5f, false};
        case RenderQuality::Medium: return {1, false, 512, true, 1.0f, 0.6f, 1.0f, false};
        case RenderQuality::High: return {1, true, 768, true, 0.7f, 0.3f, 1.0f, true};
    }
    return {};
}

constexpr std::string_view QualityName(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low: return "low";
        case RenderQuality::Medium: return "medium";
        case RenderQuality::High: return "high";
    }
    return "high";
}

constexpr std::string_view QualityChoiceName(QualityChoice choice) {
    return choice == QualityChoice::Auto ? "auto" : QualityName(static_cast<RenderQuality>(choice));
}

// "low", "medium", "high" or "auto"; nothing for anything else.
constexpr std::optional<QualityChoice> ParseQualityChoice(std::string_view name) {
    for (QualityChoice choice : {QualityChoice::Low, QualityChoice::Medium, QualityChoice::High, QualityChoice::Auto})
        if (QualityChoiceName(choice) == name) return choice;
    return std::nullopt;
}

// A stored value: the choice it names, or nothing for a value no choice has.
constexpr std::optional<QualityChoice> QualityChoiceFromValue(int value) {
    if (value < 0 || value > static_cast<int>(QualityChoice::Auto)) return std::nullopt;
    return static_cast<QualityChoice>(value);
}

constexpr std::optional<RenderQuality> QualityFromValue(int value) {
    if (value < static_cast<int>(LowestQuality) || value > static_cast<int>(HighestQuality)) return std::nullopt;
    return static_cast<RenderQuality>(value);
}

}  // namespace Platform
