/*
 * Turns a picture's JSON recipe into a flat list of shapes with resolved paints and placements,
 * and evaluates those paints and placements. PictureRecipe::Parse reads the size and palette
 * first, because shapes refer to both, then walks the shape tree. Groups leave no entry of their
 * own: their placement and opacity are folded into each shape below them, and mirrors become extra
 * shapes. Geometry stays in local coordinates, with curves flattened to points, and the placement
 * carries it to the canvas. Bad input ends the parse through RecipeNode::Fail.
 */
#include "platform/synth/PictureRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "platform/content/HexColour.h"
#include "platform/synth/RecipeNode.h"
#include "platform/ui/Fonts.h"

namespace Platform {
namespace {

constexpr int MaxSide = 2048;  // a float RGBA canvas of 2048 x 2048 is already 64 MB
constexpr float DegToRad = 3.14159265358979f / 180.0f;

using Palette = std::map<std::string, Paint, std::less<>>;

// Handed down unchanged through the shape tree. Colors points at a local of PictureRecipe::Parse,
// so a Context must not outlive that call. The canvas size gives groups their default pivot and
// mirrors their default axis.
struct Context {
    const Palette* Colors = nullptr;
    int Width = 0;
    int Height = 0;
};

// Used where a gradient makes no sense: stops, shadows and plain fills. Channels come out from 0
// to 1, and alpha is 1 when left out, so [51, 102, 255] gives (0.2, 0.4, 1, 1).
glm::vec4 ParseSolid(const RecipeNode& node, const Palette* palette) {
    if (node.IsArray()) {
        if (node.Size() != 3 && node.Size() != 4) node.Fail("expected [r, g, b] or [r, g, b, a] from 0 to 255");
        glm::vec4 c{0.0f, 0.0f, 0.0f, 1.0f};
        for (std::size_t k = 0; k < node.Size(); ++k)
            c[static_cast<int>(k)] = static_cast<float>(node.At(k).Number(0.0, 255.0) / 255.0);
        return c;
    }
    const std::string s = node.String();
    if (!s.empty() && s[0] == '$') {
        if (palette) {
            // The map's std::less<> lets it be searched with a string_view, so cutting off the "$"
            // needs no second string.
            auto it = palette->find(std::string_view(s).substr(1));
            if (it != palette->end()) {
                if (it->second.Type != Paint::Kind::Solid) node.Fail("palette colour \"" + s + "\" is a gradient");
                return it->second.Color;
            }
        }
        node.Fail("no palette colour named \"" + s.substr(1) + "\"");
    }
    glm::vec4 hex;
    if (Content::ParseHexColour(s, hex)) return hex;
    node.Fail("expected a colour such as \"#3a7d44\", \"#3a7d44cc\" or \"$name\", got \"" + s + "\"");
}

// Unlike ParseSolid, this accepts a "$name" that stands for a gradient and copies the whole entry.
// A name that is not found falls through to ParseSolid, which reports it, so the message lives in
// one place.
Paint ParsePaint(const RecipeNode& node, const Palette* palette) {
    Paint p;
    if (!node.IsObject()) {
        if (node.IsString()) {
            const std::string s = node.String();
            if (!s.empty() && s[0] == '$' && palette) {
                auto it = palette->find(std::string_view(s).substr(1));
                if (it != palette->end()) return it->second;
            }
        }
        p.Color = ParseSolid(node, palette);
        return p;
    }
    const int kind = node["gradient"].Choice({"linear", "radial"});
    if (kind == 0) {
        node.AllowOnly({"gradient", "from", "to", "stops"});
        p.Type = Paint::Kind::Linear;
        p.From = node["from"].Vec2();
        p.To = node["to"].Vec2();
    } else {
        node.AllowOnly({"gradient", "center", "radius", "stops"});
        p.Type = Paint::Kind::Radial;
        p.From = node["center"].Vec2();
        // A radial gradient keeps its radius in To.x, where Paint::At divides by it; the lower
        // limit of 0.01 rules out a division by zero.
        p.To = {static_cast<float>(node["radius"].Number(0.01, 1e5)), 0.0f};
    }
    const RecipeNode stops = node["stops"];
    if (stops.Size() < 2) stops.Fail("expected at least two [position, colour] stops");
    float last = 0.0f;
    for (const RecipeNode& s : stops.Elements()) {
        if (!s.IsArray() || s.Size() != 2) s.Fail("expected a [position, colour] stop");
        const float at = static_cast<float>(s.At(0).Number(0.0, 1.0));
        // Equal positions are allowed and make a hard edge: with red at 0 and 0.5 and blue at 0.5
        // and 1, Paint::At gives red at 0.5 and blue just past it.
        if (at < last) s.At(0).Fail("stop positions must not go backwards");
        last = at;
        p.Stops.push_back({at, ParseSolid(s.At(1), palette)});
    }
    // Paint::At does not read Color for a gradient; it merely holds the first stop's colour so
    // that the field is set.
    p.Color = p.Stops.front().second;
    return p;
}

// --- paths -------------------------------------------------------------------------------------

class PathReader {
public:
    PathReader(const RecipeNode& node) : _node(node), _text(node.String()) {}

    // Each pass handles one command with its numbers, and the letter stays in force until another
    // one comes. So "M0 0 10 0 10 10" is a move followed by two lines: one contour of three
    // points. contours and closed grow together, one flag for each contour.
    void Read(std::vector<std::vector<glm::vec2>>& contours, std::vector<bool>& closed) {
        char command = 0;
        glm::vec2 current{0.0f}, start{0.0f};
        while (SkipSpace()) {
            if (std::isalpha(static_cast<unsigned char>(_text[_at]))) {
                command = _text[_at++];
            } else if (command == 0) {
                Fail("a path starts with a command letter (M, L, H, V, Q, C, Z)");
            } else if (command == 'M') {
                command = 'L';  // coordinates after a move continue as lines
            } else if (command == 'm') {
                command = 'l';
            } else if (command == 'Z' || command == 'z') {
                Fail("numbers after Z need a command letter");
            }
            const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
            // Taken once per command, so both control points and the end of a relative curve count
            // from where the curve starts, not from each other. At (10, 10), "q5 0 10 0" has its
            // control point at (15, 10) and its end at (20, 10).
            const glm::vec2 base = relative ? current : glm::vec2(0.0f);
            switch (std::toupper(static_cast<unsigned char>(command))) {
                case 'M':
                    current = base + Point();
                    start = current;
                    contours.push_back({current});
                    closed.push_back(false);
                    break;
                case 'L': LineTo(contours, base + Point(), current); break;
                case 'H': LineTo(contours, {(relative ? current.x : 0.0f) + Number(), current.y}, current); break;
                case 'V': LineTo(contours, {current.x, (relative ? current.y : 0.0f) + Number()}, current); break;
                case 'Q': {
                    const glm::vec2 c = base + Point();
                    const glm::vec2 end = base + Point();
                    Need(contours);
                    // The way along the control points is never shorter than the curve, so it
                    // serves as a cheap estimate of the length. The loop starts at 1 because the
                    // curve's start point is already in the contour, and its last step, u = 1,
                    // lands on the end point.
                    const int n = Segments(glm::distance(current, c) + glm::distance(c, end));
                    for (int i = 1; i <= n; ++i) {
                        const float u = static_cast<float>(i) / static_cast<float>(n);
                        const float v = 1.0f - u;
                        contours.back().push_back(v * v * current + 2.0f * v * u * c + u * u * end);
                    }
                    current = end;
                    break;
                }
                case 'C': {
                    const glm::vec2 c1 = base + Point();
                    const glm::vec2 c2 = base + Point();
                    const glm::vec2 end = base + Point();
                    Need(contours);
                    // Same scheme as for Q, with one more control point in the length and in the
                    // weights. current must keep its old value until the loop is done, since every
                    // step uses it.
                    const int n = Segments(glm::distance(current, c1) + glm::distance(c1, c2) + glm::distance(c2, end));
                    for (int i = 1; i <= n; ++i) {
                        const float u = static_cast<float>(i) / static_cast<float>(n);
                        const float v = 1.0f - u;
                        contours.back().push_back(v * v * v * current + 3.0f * v * v * u * c1 + 3.0f * v * u * u * c2 +
                                                  u * u * u * end);
                    }
                    current = end;
                    break;
                }
                case 'Z':
                    Need(contours);
                    // Closing only sets the flag and does not repeat the first point. The pen goes
                    // back to the start of the contour, so a relative move after Z counts from
                    // there.
                    closed.back() = true;
                    current = start;
                    break;
                default: Fail(std::string("unknown path command '") + command + "'");
            }
        }
        // Reached with no contour only when the text is empty or holds nothing but spaces and
        // commas, since every other command without an M before it has failed already.
        if (contours.empty()) Fail("the path draws nothing");
    }

private:
    // About one segment per 5 units of length, within limits: a length of 100 gives 20, while 12
    // is raised to 6 and 1000 is cut to 48.
    static int Segments(float length) { return std::clamp(static_cast<int>(length / 5.0f), 6, 48); }

    // Must run before contours.back() or closed.back() is touched, which is undefined on an empty
    // vector.
    void Need(const std::vector<std::vector<glm::vec2>>& contours) const {
        if (contours.empty()) Fail("a path starts with M");
    }
    void LineTo(std::vector<std::vector<glm::vec2>>& contours, glm::vec2 p, glm::vec2& current) const {
        Need(contours);
        contours.back().push_back(p);
        current = p;
    }
    // Commas count as spaces, so "10,20" and "10 20" read alike. The result tells whether any text
    // is left.
    bool SkipSpace() {
        while (_at < _text.size() && (std::isspace(static_cast<unsigned char>(_text[_at])) || _text[_at] == ',')) ++_at;
        return _at < _text.size();
    }
    float Number() {
        if (!SkipSpace()) Fail("the path ends in the middle of a command");
        const char* begin = _text.c_str() + _at;
        char* end = nullptr;
        // strtof stops at the first character that cannot belong to the number, so "10-5" reads as
        // 10 and then -5 without a separator. If it consumed nothing, end still equals begin;
        // without that check the position would not move.
        const float v = std::strtof(begin, &end);
        if (end == begin) Fail("expected a number at character " + std::to_string(_at));
        _at += static_cast<std::size_t>(end - begin);
        return v;
    }
    glm::vec2 Point() {
        // x is read in a statement of its own, so it is plainly taken from the text before y.
        const float x = Number();
        return {x, Number()};
    }
    [[noreturn]] void Fail(const std::string& rule) const { _node.Fail(rule); }

    // A reference, so the node has to outlive the reader. ParseGeometry creates the reader and
    // calls Read in one expression, which keeps even a temporary node alive long enough.
    const RecipeNode& _node;
    std::string _text;
    std::size_t _at = 0;
};

// --- shapes ------------------------------------------------------------------------------------

Placement ParsePlacement(const RecipeNode& node, glm::vec2 defaultOrigin) {
    // The origin is the pivot that rotation, scale and flip leave in place; the caller supplies
    // the default because it depends on the shape.
    const glm::vec2 origin = node.Has("origin") ? node["origin"].Vec2() : defaultOrigin;
    const glm::vec2 offset = node.Has("offset") ? node["offset"].Vec2() : glm::vec2(0.0f);
    const float angle = static_cast<float>(node.NumberOr("rotate", 0.0, -3600.0, 3600.0)) * DegToRad;
    const float scale = static_cast<float>(node.NumberOr("scale", 1.0, 0.01, 100.0));
    const bool flip = node.BoolOr("flipX", false);
    const float c = std::cos(angle), s = std::sin(angle);
    // Column-major: y down, so a positive angle turns clockwise on screen.
    glm::mat2 linear(c * scale, s * scale, -s * scale, c * scale);
    // Multiplied on the right, so the flip acts first, on the unrotated shape, and the rotation
    // still turns clockwise afterwards.
    if (flip) linear = linear * glm::mat2(-1.0f, 0.0f, 0.0f, 1.0f);
    Placement p;
    p.Linear = linear;
    // Solved so that the origin lands on origin + offset. With origin (100, 50), scale 2 and no
    // offset this is (-100, -50): the pivot stays put and (110, 50) moves to (120, 50).
    p.Offset = origin + offset - linear * origin;
    // The plain factor without the flip's sign, so it stays positive.
    p.Scale = scale;
    return p;
}

// A number is the x of the axis, true means the middle of the canvas, and false is the same as
// leaving the field out. Callers apply the result after all other placements, so the axis is in
// canvas coordinates even inside a moved or rotated group.
std::optional<Placement> ParseMirror(const RecipeNode& node, const Context& ctx) {
    auto m = node.Find("mirror");
    if (!m) return std::nullopt;
    float axis = 0.5f * static_cast<float>(ctx.Width);
    if (m->IsNumber()) axis = static_cast<float>(m->Number(-MaxSide, 2.0 * MaxSide));
    else if (!m->Bool()) return std::nullopt;
    Placement mirror;
    mirror.Linear = glm::mat2(-1.0f, 0.0f, 0.0f, 1.0f);
    // Together with the negated x this maps x to 2 * axis - x: on a canvas 200 wide, 30 goes to
    // 170.
    mirror.Offset = {2.0f * axis, 0.0f};
    return mirror;
}

// The middle of the bounding box, not the mean of the points, so the many points of a flattened
// curve do not pull the pivot towards it.
glm::vec2 BoundsCentre(const std::vector<std::vector<glm::vec2>>& contours) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& c : contours)
        for (glm::vec2 p : c) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    return 0.5f * (lo + hi);
}

std::vector<glm::vec2> ParsePoints(const RecipeNode& node, std::size_t minimum) {
    if (node.Size() < minimum) node.Fail("expected at least " + std::to_string(minimum) + " [x, y] points");
    std::vector<glm::vec2> points;
    for (const RecipeNode& p : node.Elements()) points.push_back(p.Vec2());
    return points;
}

// Fills in only the fields that belong to shape.Type, which must be set before the call.
// Everything is in the shape's own coordinates; ParseShape works out the placement afterwards,
// because the default pivot comes from the geometry read here.
void ParseGeometry(const RecipeNode& node, PictureShape& shape) {
    using Kind = PictureShape::Kind;
    switch (shape.Type) {
        case Kind::Rect: {
            if (node.Has("min")) {
                const glm::vec2 lo = node["min"].Vec2();
                const glm::vec2 hi = node["max"].Vec2();
                // y points down, so min is the top-left corner. Equal coordinates fail as well,
                // since the rectangle would have no area.
                if (hi.x <= lo.x || hi.y <= lo.y) node["max"].Fail("expected max to lie right of and below min");
                shape.Center = 0.5f * (lo + hi);
                shape.HalfSize = 0.5f * (hi - lo);
            } else {
                shape.Center = node["center"].Vec2();
                const glm::vec2 size = node["size"].Vec2();
                if (size.x <= 0.0f || size.y <= 0.0f) node["size"].Fail("expected a positive width and height");
                shape.HalfSize = 0.5f * size;
            }
            if (auto r = node.Find("radius")) {
                // Half the shorter side, the most at which two neighbouring corners still fit: 20
                // for a rectangle of 100 x 40.
                const float limit = std::min(shape.HalfSize.x, shape.HalfSize.y);
                if (r->IsArray()) {
                    if (r->Size() != 4)
                        r->Fail("expected one radius or four [top-left, top-right, bottom-right, bottom-left]");
                    for (std::size_t k = 0; k < 4; ++k)
                        shape.Corners[static_cast<int>(k)] = static_cast<float>(r->At(k).Number(0.0, limit));
                } else {
                    shape.Corners = glm::vec4(static_cast<float>(r->Number(0.0, limit)));
                }
            }
            break;
        }
        case Kind::Circle:
            shape.Center = node["center"].Vec2();
            shape.Radius = static_cast<float>(node["radius"].Number(0.01, 1e5));
            break;
        case Kind::Ellipse: {
            shape.Center = node["center"].Vec2();
            const glm::vec2 radii = node["radii"].Vec2();
            if (radii.x <= 0.0f || radii.y <= 0.0f) node["radii"].Fail("expected two positive radii");
            shape.HalfSize = radii;
            break;
        }
        case Kind::Ring:
        case Kind::Arc:
            shape.Center = node["center"].Vec2();
            shape.Radius = static_cast<float>(node["radius"].Number(0.01, 1e5));
            shape.Width = static_cast<float>(node["width"].Number(0.01, 1e5));
            if (shape.Type == Kind::Arc) {
                shape.FromAngle = static_cast<float>(node["from"].Number(-3600.0, 3600.0));
                const float to = static_cast<float>(node["to"].Number(-3600.0, 3600.0));
                // The angles are not wrapped, so an arc across zero is written with "to" past 360:
                // from 350 to 370 sweeps 20 degrees, while from 350 to 10 would be -340 and fails.
                shape.Sweep = to - shape.FromAngle;
                if (shape.Sweep <= 0.0f || shape.Sweep > 360.0f)
                    node["to"].Fail("expected \"to\" from 0 to 360 degrees past \"from\"");
            }
            break;
        case Kind::Polygon:
            shape.Contours.push_back(ParsePoints(node["points"], 3));
            shape.Closed.push_back(true);
            shape.Round = static_cast<float>(node.NumberOr("round", 0.0, 0.0, 1e4));
            break;
        case Kind::Path: {
            PathReader(node["d"]).Read(shape.Contours, shape.Closed);
            if (auto w = node.Find("width")) shape.Width = static_cast<float>(w->Number(0.01, 1e4));
            shape.Round = static_cast<float>(node.NumberOr("round", 0.0, 0.0, 1e4));
            // A width that is given has to be at least 0.01, so zero here means that none was
            // given and the path is to be filled. A part with fewer than three points encloses
            // nothing.
            if (shape.Width == 0.0f)
                for (std::size_t i = 0; i < shape.Contours.size(); ++i)
                    if (shape.Contours[i].size() < 3)
                        node["d"].Fail("a filled path needs three points in every part (or give it a width)");
            break;
        }
        case Kind::Line:
            // "points" takes precedence; "from" and "to" are read only without it. Either way a
            // line is a single contour with a single closed flag.
            if (node.Has("points")) shape.Contours.push_back(ParsePoints(node["points"], 2));
            else shape.Contours.push_back({node["from"].Vec2(), node["to"].Vec2()});
            shape.Closed.push_back(node.BoolOr("closed", false));
            shape.Width = static_cast<float>(node["width"].Number(0.01, 1e4));
            break;
        case Kind::Text:
            shape.Text = node["text"].String();
            if (shape.Text.empty()) node["text"].Fail("expected some text");
            shape.Center = node["center"].Vec2();
            shape.TextSize = static_cast<float>(node["size"].Number(4.0, 1024.0));
            shape.LetterSpacing = static_cast<float>(node.NumberOr("spacing", 0.0, -100.0, 1000.0));
            shape.Font = node.ChoiceOr("font", 0, {"bold", "regular"}) == 0 ? BoldFontPath : RegularFontPath;
            break;
    }
}

// Runs before the geometry is read, so a field that belongs to another kind of shape is reported
// and not silently ignored. A new field has to be added here as well as where it is parsed.
void AllowShapeFields(const RecipeNode& node, PictureShape::Kind kind) {
    using Kind = PictureShape::Kind;
// A macro because the names are spliced into the braced list of each call. Groups do not use it
// and keep a shorter list of their own in ParseShape.
#define ZC_COMMON                                                                                                      \
    "type", "fill", "outline", "shadow", "opacity", "blend", "grain", "offset", "rotate", "scale", "origin", "mirror", \
        "flipX", "about"
    switch (kind) {
        case Kind::Rect: node.AllowOnly({ZC_COMMON, "center", "size", "min", "max", "radius"}); break;
        case Kind::Circle: node.AllowOnly({ZC_COMMON, "center", "radius"}); break;
        case Kind::Ellipse: node.AllowOnly({ZC_COMMON, "center", "radii"}); break;
        case Kind::Ring: node.AllowOnly({ZC_COMMON, "center", "radius", "width"}); break;
        case Kind::Arc: node.AllowOnly({ZC_COMMON, "center", "radius", "width", "from", "to"}); break;
        case Kind::Polygon: node.AllowOnly({ZC_COMMON, "points", "round"}); break;
        case Kind::Path: node.AllowOnly({ZC_COMMON, "d", "width", "round"}); break;
        case Kind::Line: node.AllowOnly({ZC_COMMON, "from", "to", "points", "width", "closed"}); break;
        case Kind::Text: node.AllowOnly({ZC_COMMON, "text", "center", "size", "spacing", "font"}); break;
    }
#undef ZC_COMMON
}

// Declared ahead because the two functions call each other: a group in ParseShape parses its
// children through this one.
void ParseShapeList(const RecipeNode& list, const Context& ctx, const Placement& outer, float opacity,
                    std::vector<PictureShape>& out);

void ParseShape(const RecipeNode& node, const Context& ctx, const Placement& outer, float opacity,
                std::vector<PictureShape>& out) {
    // The position in this list is cast to PictureShape::Kind further down, so the two orders must
    // agree. "group", at position 9, is dealt with and returns before that cast.
    const int type =
        node["type"].Choice({"rect", "circle", "ellipse", "polygon", "path", "line", "ring", "arc", "text", "group"});
    if (type == 9) {
        node.AllowOnly(
            {"type", "shapes", "offset", "rotate", "scale", "origin", "mirror", "flipX", "opacity", "about"});
        // A group turns and scales about the middle of the canvas by default, not about its
        // children, which have not been parsed at this point.
        const glm::vec2 centre{0.5f * static_cast<float>(ctx.Width), 0.5f * static_cast<float>(ctx.Height)};
        const Placement place = ParsePlacement(node, centre).Then(outer);
        // Opacity multiplies on the way down: a shape of 0.8 in a group of 0.5 inside another of
        // 0.5 ends at 0.2.
        const float groupOpacity = opacity * static_cast<float>(node.NumberOr("opacity", 1.0, 0.0, 1.0));
        // Remembers where this group's shapes begin, so the mirror below copies them and nothing
        // that was in the list before.
        const std::size_t first = out.size();
        ParseShapeList(node["shapes"], ctx, place, groupOpacity, out);
        if (auto mirror = ParseMirror(node, ctx)) {
            // Fixed before the loop, because push_back makes the list grow; testing against
            // out.size() would mirror the copies without end.
            const std::size_t last = out.size();
            for (std::size_t i = first; i < last; ++i) {
                // A full copy is taken before push_back, which may move the vector's storage and
                // leave a reference into it dangling. The copies follow the whole group: A, B,
                // then mirrored A, mirrored B.
                PictureShape copy = out[i];
                copy.Place = copy.Place.Then(*mirror);
                out.push_back(std::move(copy));
            }
        }
        return;
    }

    PictureShape shape;
    shape.Type = static_cast<PictureShape::Kind>(type);
    shape.Path = node.path();
    AllowShapeFields(node, shape.Type);
    ParseGeometry(node, shape);

    const Palette* palette = ctx.Colors;
    if (auto f = node.Find("fill")) shape.Fill = ParsePaint(*f, palette);
    if (auto o = node.Find("outline")) {
        o->AllowOnly({"color", "width", "align"});
        shape.Outline = ParsePaint((*o)["color"], palette);
        shape.OutlineWidth = static_cast<float>((*o)["width"].Number(0.01, 1e4));
        // As with the shape type, the index is cast to the enum, so these names must keep the
        // order of PictureShape::Align.
        shape.OutlineAlign = static_cast<PictureShape::Align>(o->ChoiceOr("align", 0, {"center", "inside", "outside"}));
    }
    if (!shape.Fill && !shape.Outline) node.Fail("a shape needs a \"fill\" or an \"outline\"");
    if (auto s = node.Find("shadow")) {
        s->AllowOnly({"offset", "blur", "color"});
        shape.HasShadow = true;
        // An offset or colour that is left out keeps the value PictureShape starts with.
        if (s->Has("offset")) shape.ShadowOffset = (*s)["offset"].Vec2();
        shape.ShadowBlur = static_cast<float>(s->NumberOr("blur", 4.0, 0.0, 256.0));
        if (s->Has("color")) shape.ShadowColor = ParseSolid((*s)["color"], palette);
    }
    shape.Opacity = opacity * static_cast<float>(node.NumberOr("opacity", 1.0, 0.0, 1.0));
    shape.Mode = static_cast<PictureShape::Blend>(node.ChoiceOr("blend", 0, {"over", "atop", "erase"}));
    if (auto g = node.Find("grain")) {
        g->AllowOnly({"amount", "scale", "seed"});
        shape.Grain = static_cast<float>((*g)["amount"].Number(0.0, 1.0));
        shape.GrainScale = static_cast<float>(g->NumberOr("scale", 4.0, 0.5, 256.0));
        // The range keeps the seed from being negative, so the cast to unsigned does not change
        // it.
        shape.GrainSeed = static_cast<std::uint64_t>(g->IntegerOr("seed", 1, 0, 1 << 30));
    }

    // Shapes made of points turn about the middle of their bounding box, the others about their
    // centre, unless the recipe names an "origin".
    glm::vec2 origin = shape.Center;
    if (!shape.Contours.empty()) origin = BoundsCentre(shape.Contours);
    shape.Place = ParsePlacement(node, origin).Then(outer);
    auto mirror = ParseMirror(node, ctx);
    // The original goes in as a copy, so the same object can then take the mirrored placement and
    // be moved in behind it.
    out.push_back(shape);
    if (mirror) {
        shape.Place = shape.Place.Then(*mirror);
        out.push_back(std::move(shape));
    }
}

void ParseShapeList(const RecipeNode& list, const Context& ctx, const Placement& outer, float opacity,
                    std::vector<PictureShape>& out) {
    // List order is kept, and nested groups append to the same vector, so shapes end up in the
    // order in which the recipe names them.
    for (const RecipeNode& s : list.Elements()) ParseShape(s, ctx, outer, opacity, out);
}

}  // namespace

// Needs at least one stop for a gradient, which ParsePaint ensures by asking for two. The point is
// in the same local coordinates as From and To.
glm::vec4 Paint::At(glm::vec2 local) const {
    if (Type == Kind::Solid) return Color;
    float u;
    if (Type == Kind::Linear) {
        const glm::vec2 axis = To - From;
        const float len2 = glm::dot(axis, axis);
        // Projects the point onto the axis, so only the distance along it counts: from (0, 0) to
        // (100, 0), the point (25, 40) gives 0.25. When both ends coincide the first stop's colour
        // is used everywhere.
        u = len2 > 0.0f ? glm::dot(local - From, axis) / len2 : 0.0f;
    } else {
        u = glm::distance(local, From) / To.x;
    }
    // Points beyond the gradient's ends take the colour found at 0 or 1. Stops need not reach that
    // far themselves; outside them the first or last stop's colour continues.
    u = std::clamp(u, 0.0f, 1.0f);
    if (u <= Stops.front().first) return Stops.front().second;
    for (std::size_t i = 1; i < Stops.size(); ++i) {
        if (u <= Stops[i].first) {
            const float span = Stops[i].first - Stops[i - 1].first;
            const float k = span > 0.0f ? (u - Stops[i - 1].first) / span : 1.0f;
            return Stops[i - 1].second + (Stops[i].second - Stops[i - 1].second) * k;
        }
    }
    return Stops.back().second;
}

// Applies this placement first and `outer` second, which is why this offset also goes through the
// outer matrix. An offset of (10, 0) inside a scale of 2 with offset (5, 0) gives (25, 0), so the
// point (1, 0) lands on (27, 0).
Placement Placement::Then(const Placement& outer) const {
    Placement p;
    p.Linear = outer.Linear * Linear;
    p.Offset = outer.Linear * Offset + outer.Offset;
    p.Scale = outer.Scale * Scale;
    return p;
}

PictureRecipe PictureRecipe::Parse(const nlohmann::json& json, const std::string& name, const std::string& file) {
    const RecipeNode root(json, file);
    root.AllowOnly({"size", "palette", "background", "shapes", "about"});
    PictureRecipe r;
    r.Name = name;
    r.File = file;
    const RecipeNode size = root["size"];
    if (!size.IsArray() || size.Size() != 2) size.Fail("expected [width, height]");
    r.Width = size.At(0).Integer(1, MaxSide);
    r.Height = size.At(1).Integer(1, MaxSide);
    // Read only to check that it is text; the value itself is dropped.
    if (auto about = root.Find("about")) (void)about->String();

    Palette palette;
    if (auto p = root.Find("palette")) {
        if (!p->IsObject()) p->Fail("expected an object of named colours");
        // Each entry is parsed against the palette built so far, so it can refer to earlier ones.
        // nlohmann::json walks object keys in sorted order, not file order: "b" may use "$a", but
        // "a" cannot use "$b".
        for (auto it = p->value().begin(); it != p->value().end(); ++it)
            palette[it.key()] = ParsePaint((*p)[it.key()], &palette);
    }
    // Paints are copied into the shapes, so nothing in the returned recipe points back at the
    // local palette. The tree starts from an identity-style default Placement and full opacity.
    Context ctx{&palette, r.Width, r.Height};
    if (auto b = root.Find("background")) r.Background = ParsePaint(*b, &palette);
    ParseShapeList(root["shapes"], ctx, Placement{}, 1.0f, r.Shapes);
    // An empty shape list is accepted when there is a background, since the picture then still
    // shows something.
    if (r.Shapes.empty() && !r.Background) root["shapes"].Fail("expected at least one shape");
    return r;
}

}  // namespace Platform
