/*
 * Reads a value that may change over time from a recipe node and samples it at a given second.
 * Parse brings each accepted form down to one list of (seconds, value) points and a shape, so
 * sampling does not depend on how the value was written. Bad input is reported through
 * RecipeNode::Fail. The constructors leave at least one point in the list, which At, Min and Max
 * rely on.
 */
#include "platform/synth/Curve.h"

#include <algorithm>
#include <cmath>

#include "platform/synth/RecipeNode.h"

namespace Platform {
namespace {

// A note name becomes Hz first, so Min and Max bound the frequency. NoteFrequency answers
// malformed text with -1, which is reported apart from a note out of range.
double ParseValue(const RecipeNode& node, const CurveRules& rules) {
    if (!node.IsString()) return node.Number(rules.Min, rules.Max);
    if (!rules.Notes) node.Fail("expected a number");
    const double v = Curve::NoteFrequency(node.String());
    if (v <= 0.0) node.Fail("expected a note name such as \"A4\" or \"C#3\", got \"" + node.String() + "\"");
    if (v < rules.Min || v > rules.Max) node.Fail("note \"" + node.String() + "\" is out of range");
    return v;
}

Curve::Shape ParseShape(const RecipeNode& node) {
    // The names stand in the order of Curve::Shape, since the index is cast to it.
    const int index = node.ChoiceOr("shape", 0, {"linear", "exp", "smooth", "step"});
    return static_cast<Curve::Shape>(index);
}

std::vector<glm::vec2> ParsePoints(const RecipeNode& list, const CurveRules& rules) {
    if (list.Size() == 0) list.Fail("expected at least one [seconds, value] point");
    constexpr std::size_t MaxPoints = 4096;
    if (list.Size() > MaxPoints) list.Fail("expected at most " + std::to_string(MaxPoints) + " points");
    std::vector<glm::vec2> points;
    // Lies below the lowest allowed time, so a first point at 0 passes. Equal times pass too and
    // make a jump: with (1, 2), (1, 5) the curve gives 2 at one second and leaves from 5 just
    // after.
    float last = -1.0f;
    for (const RecipeNode& p : list.Elements()) {
        if (!p.IsArray() || p.Size() != 2) p.Fail("expected a [seconds, value] point");
        const float t = static_cast<float>(p.At(0).Number(0.0, 600.0));
        if (t < last) p.At(0).Fail("point times must not go backwards");
        last = t;
        points.push_back({t, static_cast<float>(ParseValue(p.At(1), rules))});
    }
    return points;
}

// At raises the ratio of neighbouring values to a power, so a zero or a change of sign would give
// infinities or NaN.
void CheckExponential(const RecipeNode& node, Curve::Shape shape, const std::vector<glm::vec2>& points) {
    if (shape != Curve::Shape::Exponential) return;
    for (const glm::vec2& p : points)
        if (p.y <= 0.0f) node.Fail("an \"exp\" curve needs values above zero");
}

}  // namespace

Curve::Curve(std::vector<glm::vec2> points, Shape shape) : _points(std::move(points)), _shape(shape) {
    if (_points.empty()) _points.push_back({0.0f, 0.0f});
}

double Curve::NoteFrequency(std::string_view note) {
    // Counted from C, where the octave number changes. A4 gives (4 + 1) * 12 + 9 = 69 and so 440
    // Hz; Cb4 gives 59, the same as B3.
    static constexpr int Semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (note.size() < 2) return -1.0;
    const char letter = note[0];
    if (letter < 'A' || letter > 'G') return -1.0;
    int semitone = Semitones[letter - 'A'];
    std::size_t i = 1;
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= note.size()) return -1.0;
    bool negative = false;
    if (note[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one digit must be left, so "A10" and "A-" fail. The length test comes first and
    // keeps note[i] inside the text.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return -1.0;
    const int octave = (note[i] - '0') * (negative ? -1 : 1);
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Curve Curve::Parse(const RecipeNode& node, const CurveRules& rules) {
    if (node.IsNumber() || node.IsString()) return Curve(static_cast<float>(ParseValue(node, rules)));
    if (node.IsArray()) return Curve(ParsePoints(node, rules), Shape::Linear);
    if (!node.IsObject())
        node.Fail("expected a number, a {\"from\", \"to\"} sweep or a list of [seconds, value] points");
    if (node.Has("points")) {
        node.AllowOnly({"points", "shape"});
        const Shape shape = ParseShape(node);
        auto points = ParsePoints(node["points"], rules);
        CheckExponential(node, shape, points);
        return Curve(std::move(points), shape);
    }
    node.AllowOnly({"from", "to", "time", "delay", "shape"});
    const float from = static_cast<float>(ParseValue(node["from"], rules));
    const float to = static_cast<float>(ParseValue(node["to"], rules));
    const float delay = static_cast<float>(node.NumberOr("delay", 0.0, 0.0, 600.0));
    // Without "time" the sweep ends at Span: Span 1 and delay 0.25 give 0.75 seconds. A delay
    // beyond Span gives 0, a jump.
    const float time = static_cast<float>(node.NumberOr("time", std::max(rules.Span - delay, 0.0f), 0.0, 600.0));
    const Shape shape = ParseShape(node);
    std::vector<glm::vec2> points{{delay, from}, {delay + time, to}};
    CheckExponential(node, shape, points);
    return Curve(std::move(points), shape);
}

float Curve::At(float seconds) const {
    if (_points.size() == 1 || seconds <= _points.front().x) return _points.front().y;
    if (seconds >= _points.back().x) return _points.back().y;
    // The first point at or after `seconds`: a search, since this runs for every sample.
    const auto it = std::lower_bound(_points.begin() + 1, _points.end(), seconds,
                                     [](const glm::vec2& point, float t) { return point.x < t; });
    const glm::vec2 a = *(it - 1);
    const glm::vec2 b = *it;
    const float span = b.x - a.x;
    float u = span > 0.0f ? (seconds - a.x) / span : 1.0f;
    switch (_shape) {
        case Shape::Step: return a.y;
        case Shape::Smooth: u = u * u * (3.0f - 2.0f * u); break;
        // Equal steps in time multiply by equal factors: halfway from 100 to 400 is 200.
        case Shape::Exponential: return a.y * std::pow(b.y / a.y, u);
        case Shape::Linear: break;
    }
    return a.y + (b.y - a.y) * u;
}

// Looking at the points is enough, since each shape stays between the two neighbouring values.
float Curve::Min() const {
    float m = _points.front().y;
    for (const glm::vec2& p : _points) m = std::min(m, p.y);
    return m;
}

float Curve::Max() const {
    float m = _points.front().y;
    for (const glm::vec2& p : _points) m = std::max(m, p.y);
    return m;
}

Curve Curve::Scaled(float factor) const {
    Curve out = *this;
    for (glm::vec2& p : out._points) p.y *= factor;
    return out;
}

}  // namespace Platform
