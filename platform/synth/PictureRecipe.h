#pragma once
// A picture recipe, read from JSON: shapes drawn in order into an RGBA picture
// of a given size, each an antialiased region with a fill, an outline, a soft
// shadow and an opacity.
//
//   { "size": [128, 128], "palette": {"ink": "#20242c"},
//     "shapes": [ {"type": "circle", "center": [64, 64], "radius": 56, "fill": "#ffcc33",
//                  "outline": {"color": "$ink", "width": 6}} ] }
//
// Coordinates are pixels from the top-left corner, y down; angles are degrees,
// 0 pointing right and 90 pointing down. Colours are sRGB hex strings, palette
// names ("$ink") or gradients.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat2x2.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

namespace Platform {

struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind Type = Kind::Solid;
    glm::vec4 Color{0.0f, 0.0f, 0.0f, 1.0f};         // straight sRGB, 0..1
    glm::vec2 From{0.0f};                            // linear: start; radial: centre
    glm::vec2 To{0.0f};                              // linear: end; radial: (radius, unused)
    std::vector<std::pair<float, glm::vec4>> Stops;  // position 0..1, colour

    glm::vec4 At(glm::vec2 local) const;
};

// Local shape coordinates to picture pixels: picture = Linear * local + Offset.
struct Placement {
    glm::mat2 Linear{1.0f};
    glm::vec2 Offset{0.0f};
    float Scale = 1.0f;  // picture pixels per local unit (rotation, uniform scale and mirror only)

    glm::vec2 Apply(glm::vec2 local) const { return Linear * local + Offset; }
    Placement Then(const Placement& outer) const;  // this placement, then `outer`
};

struct PictureShape {
    enum class Kind { Rect, Circle, Ellipse, Polygon, Path, Line, Ring, Arc, Text };
    enum class Blend { Over, Atop, Erase };
    enum class Align { Center, Inside, Outside };

    Kind Type = Kind::Rect;
    std::string Path;  // JSON path, for errors raised while drawing
    glm::vec2 Center{0.0f};
    glm::vec2 HalfSize{0.0f};                      // rect: half extents; ellipse: radii
    glm::vec4 Corners{0.0f};                       // rect corner radii: top-left, top-right, bottom-right, bottom-left
    float Radius = 0.0f;                           // circle, ring, arc
    float Width = 0.0f;                            // ring, arc, line, stroked path: band width
    float FromAngle = 0.0f, Sweep = 360.0f;        // arc, degrees
    float Round = 0.0f;                            // polygon and path: corners rounded by growing this much
    std::vector<std::vector<glm::vec2>> Contours;  // polygon, path, line (open unless Closed)
    std::vector<bool> Closed;
    std::string Text;        // text
    float TextSize = 32.0f;  // pixel height of the font's em
    float LetterSpacing = 0.0f;
    std::string Font;  // TrueType file

    std::optional<Paint> Fill;
    std::optional<Paint> Outline;
    float OutlineWidth = 0.0f;
    Align OutlineAlign = Align::Center;
    bool HasShadow = false;
    glm::vec2 ShadowOffset{0.0f, 4.0f};
    float ShadowBlur = 4.0f;
    glm::vec4 ShadowColor{0.0f, 0.0f, 0.0f, 0.35f};
    float Opacity = 1.0f;
    Blend Mode = Blend::Over;
    float Grain = 0.0f;       // 0..1, worn-ink speckle that eats coverage
    float GrainScale = 4.0f;  // pixels per grain cell
    std::uint64_t GrainSeed = 1;
    Placement Place;
};

struct PictureRecipe {
    std::string Name;
    std::string File;  // for messages
    int Width = 64;
    int Height = 64;
    std::optional<Paint> Background;
    std::vector<PictureShape> Shapes;  // groups and mirrors already flattened

    // Throws SynthError naming `file` and the JSON path of the first broken rule.
    static PictureRecipe Parse(const nlohmann::json& json, const std::string& name, const std::string& file);
};

}  // namespace Platform
