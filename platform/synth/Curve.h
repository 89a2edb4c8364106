#pragma once
// A value that may change over time: a constant, a sweep from one value to
// another, or a list of (seconds, value) points joined linearly, exponentially
// or smoothly. Pitches may be written as note names ("A4", "C#3").

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace Platform {

class RecipeNode;

struct CurveRules {
    double Min = -1e9;
    double Max = 1e9;
    float Span = 1.0f;   // seconds a {"from", "to"} sweep takes unless it says "time"
    bool Notes = false;  // note names allowed
};

class Curve {
public:
    enum class Shape { Linear, Exponential, Smooth, Step };

    Curve() = default;
    explicit Curve(float constant) : _points{{0.0f, constant}} {}
    Curve(std::vector<glm::vec2> points, Shape shape);

    // Accepts: 3.5 | "A4" | {"from", "to", "time"?, "delay"?, "shape"?} |
    // {"points": [[t, v], ...], "shape"?} | [[t, v], ...].
    static Curve Parse(const RecipeNode& node, const CurveRules& rules);
    // Frequency in Hz of a note name such as "A4", "C#3", "Eb5"; negative when malformed.
    static double NoteFrequency(std::string_view note);

    float At(float seconds) const;
    bool IsConstant() const { return _points.size() <= 1; }
    float Min() const;
    float Max() const;
    // Every value multiplied by `factor` (e.g. a transposition).
    Curve Scaled(float factor) const;

private:
    std::vector<glm::vec2> _points{{0.0f, 0.0f}};  // (seconds, value), times ascending
    Shape _shape = Shape::Linear;
};

}  // namespace Platform
