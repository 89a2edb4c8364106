/*
 * Renders the recipe's shapes in order into one float raster and converts it to RGBA8 at the end.
 * A shape is a signed distance in its local coordinates, negative inside, which is scaled to
 * picture pixels and turned into fill, outline and shadow coverage. For each shape, Prepare builds
 * the text field, the clipped pixel box and a cost estimate, and Render adds that cost to a
 * running total before DrawShape may run. DrawShape walks the box in tiles and blends shadow, fill
 * and outline pixel by pixel. The raster is the state that shapes share, so a later shape covers
 * an earlier one.
 */
#include "platform/synth/PictureSynth.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/mat2x2.hpp>
#include <glm/vec4.hpp>

#include "platform/synth/SynthError.h"
#include "platform/synth/SynthRandom.h"
#include "platform/synth/TextField.h"
#include "platform/ui/Sprite.h"

namespace Platform {
namespace {

using Kind = PictureShape::Kind;
constexpr float Pi = 3.14159265358979f;
// What drawing one picture may take: about a second at most.
constexpr double MaxDrawSteps = 1 << 28;
constexpr double MaxTextFieldPixels = 1 << 24;  // 64 MB of distances

// Picks the radius of the corner in p's quadrant, measures to a box shrunk by that radius and
// subtracts it again. With half extents (10, 10), radius 4 and p (13, 0), q is (7, -6) and the
// result is 7 - 4 = 3.
float RoundedBox(glm::vec2 p, glm::vec2 half, glm::vec4 corners) {
    // Corners are top-left, top-right, bottom-right, bottom-left; y grows downwards.
    const float r = p.x < 0.0f ? (p.y < 0.0f ? corners.x : corners.w) : (p.y < 0.0f ? corners.y : corners.z);
    const glm::vec2 q = glm::abs(p) - half + r;
    // The first term is non-zero only inside the shrunk box, the second only outside it.
    return std::min(std::max(q.x, q.y), 0.0f) + glm::length(glm::max(q, glm::vec2(0.0f))) - r;
}

float Ellipse(glm::vec2 p, glm::vec2 radii) {
    // Close to exact near the edge, which is all antialiasing and outlines need.
    const float k0 = glm::length(p / radii);
    const float k1 = glm::length(p / (radii * radii));
    // At the centre both k0 and k1 are zero and the quotient below would be 0/0; the depth there
    // is the smaller radius.
    if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
    // With radii (20, 10) and p (22, 0), k0 is 1.1 and k1 is 0.055, which gives 2 pixels outside.
    return k0 * (k0 - 1.0f) / k1;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    // The clamp keeps the nearest point between a and b, which makes the ends round; a segment of
    // no length measures to a.
    const float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

// Even-odd over every contour, so a path with an inner contour has a hole.
float Polygon(glm::vec2 p, const std::vector<std::vector<glm::vec2>>& contours) {
    float d2 = 1e30f;
    bool inside = false;
    for (const auto& v : contours) {
        const std::size_t n = v.size();
        // j trails i and starts at the last point, so the closing edge is always included. For an
        // empty contour n - 1 wraps around, but the loop body never runs.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const glm::vec2 e = v[j] - v[i];
            const glm::vec2 w = p - v[i];
            const float len2 = glm::dot(e, e);
            const glm::vec2 b = w - e * (len2 > 0.0f ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f);
            d2 = std::min(d2, glm::dot(b, b));
            // An edge flips the state when it crosses p's height with p on the matching side. One
            // comparison includes its end and the other excludes it, so a vertex shared by two
            // edges is counted once.
            const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
        }
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d2);
}

float Polyline(glm::vec2 p, const std::vector<std::vector<glm::vec2>>& contours, const std::vector<bool>& closed) {
    float d = 1e30f;
    for (std::size_t c = 0; c < contours.size(); ++c) {
        const auto& v = contours[c];
        // A single point has no segment; measured alone, it becomes a round dot once the caller
        // subtracts half the width.
        if (v.size() == 1) d = std::min(d, glm::distance(p, v[0]));
        for (std::size_t i = 1; i < v.size(); ++i) d = std::min(d, Segment(p, v[i - 1], v[i]));
        // With two points the closing segment would only repeat the one already measured.
        if (closed[c] && v.size() > 2) d = std::min(d, Segment(p, v.back(), v.front()));
    }
    return d;
}

float Arc(glm::vec2 p, const PictureShape& s) {
    const glm::vec2 q = p - s.Center;
    float angle = std::atan2(q.y, q.x) * 180.0f / Pi;
    // Turns the angle into degrees past the start, in 0..360, so arcs may cross zero: from 350, a
    // point at 10 gives -340 and then 20.
    float rel = std::fmod(angle - s.FromAngle, 360.0f);
    if (rel < 0.0f) rel += 360.0f;
    if (rel <= s.Sweep) return std::abs(glm::length(q) - s.Radius) - 0.5f * s.Width;
    const float a0 = s.FromAngle * Pi / 180.0f, a1 = (s.FromAngle + s.Sweep) * Pi / 180.0f;
    const glm::vec2 e0 = s.Radius * glm::vec2(std::cos(a0), std::sin(a0));
    const glm::vec2 e1 = s.Radius * glm::vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::distance(q, e0), glm::distance(q, e1)) - 0.5f * s.Width;  // round caps
}

// The result is in local units, so callers multiply it by Place.Scale. `text` must be set for
// Kind::Text, which Prepare sees to.
float Distance(const PictureShape& s, glm::vec2 p, const TextField* text) {
    switch (s.Type) {
        case Kind::Rect: return RoundedBox(p - s.Center, s.HalfSize, s.Corners);
        case Kind::Circle: return glm::distance(p, s.Center) - s.Radius;
        case Kind::Ellipse: return Ellipse(p - s.Center, s.HalfSize);
        case Kind::Ring: return std::abs(glm::distance(p, s.Center) - s.Radius) - 0.5f * s.Width;
        case Kind::Arc: return Arc(p, s);
        case Kind::Polygon: return Polygon(p, s.Contours) - s.Round;
        case Kind::Path:
            // A path with a width is a stroke along its points; without one it is a filled region.
            if (s.Width > 0.0f) return Polyline(p, s.Contours, s.Closed) - 0.5f * s.Width;
            return Polygon(p, s.Contours) - s.Round;
        case Kind::Line: return Polyline(p, s.Contours, s.Closed) - 0.5f * s.Width;
        case Kind::Text: return text->Distance(p - s.Center);
    }
    return 1e30f;
}

void LocalBounds(const PictureShape& s, const TextField* text, glm::vec2& lo, glm::vec2& hi) {
    switch (s.Type) {
        case Kind::Rect:
        case Kind::Ellipse:
            lo = s.Center - s.HalfSize;
            hi = s.Center + s.HalfSize;
            return;
        case Kind::Circle:
            lo = s.Center - s.Radius;
            hi = s.Center + s.Radius;
            return;
        case Kind::Ring:
        case Kind::Arc:
            lo = s.Center - (s.Radius + 0.5f * s.Width);
            hi = s.Center + (s.Radius + 0.5f * s.Width);
            return;
        case Kind::Text:
            lo = s.Center + text->Min();
            hi = s.Center + text->Max();
            return;
        case Kind::Polygon:
        case Kind::Path:
        case Kind::Line: {
            lo = glm::vec2(1e30f);
            hi = glm::vec2(-1e30f);
            for (const auto& c : s.Contours)
                for (glm::vec2 p : c) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
            // Distance uses either the width or the rounding of a shape, so their sum covers both
            // cases, if a little generously.
            const float grow = 0.5f * s.Width + s.Round;
            lo -= grow;
            hi += grow;
            return;
        }
    }
}

// Packs the cell into one key and keeps 24 bits of the mix, which a float holds exactly, giving 0
// up to but not including 1. The casts through uint32 stop a negative y from spreading its sign
// into the bits of x.
float Hash(std::uint64_t seed, int x, int y) {
    const auto key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    return static_cast<float>(SynthRandom::Mix(seed, key) >> 40) * (1.0f / 16777216.0f);
}

// Blends the hashes of the four surrounding cell corners. The eased fractions have zero slope at
// the cell borders, which avoids visible creases there.
float ValueNoise(std::uint64_t seed, glm::vec2 p) {
    const float fx = std::floor(p.x), fy = std::floor(p.y);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    float u = p.x - fx, v = p.y - fy;
    u = u * u * (3.0f - 2.0f * u);
    v = v * v * (3.0f - 2.0f * v);
    const float a = Hash(seed, x, y), b = Hash(seed, x + 1, y);
    const float c = Hash(seed, x, y + 1), d = Hash(seed, x + 1, y + 1);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// e0 may be larger than e1, which makes the curve fall as x grows; the shadow uses it that way.
// The two must differ, or the division fails.
float Smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Accumulates in premultiplied floats, so rounding to bytes happens once however many shapes
// overlap. Blend does no bounds check: callers must stay within the picture, which the box from
// Prepare ensures.
class Raster {
public:
    Raster(int width, int height)
        : _width(width), _height(height), _pixels(static_cast<std::size_t>(width * height), glm::vec4(0.0f)) {}

    int width() const { return _width; }
    int height() const { return _height; }

    // `color` is straight alpha; `coverage` 0..1.
    void Blend(int x, int y, glm::vec4 color, float coverage, PictureShape::Blend mode) {
        const float a = color.a * coverage;
        if (a <= 0.0f) return;
        glm::vec4& d = _pixels[static_cast<std::size_t>(y * _width + x)];
        const glm::vec4 s(glm::vec3(color) * a, a);
        switch (mode) {
            case PictureShape::Blend::Over: d = s + d * (1.0f - a); break;
            // Keeps the alpha already there, so the shape shows only over earlier drawing and
            // leaves empty pixels empty.
            case PictureShape::Blend::Atop: d = glm::vec4(glm::vec3(s) * d.a + glm::vec3(d) * (1.0f - a), d.a); break;
            // Uses only the alpha of the colour. Scaling all four premultiplied channels together
            // thins the pixel without changing its hue.
            case PictureShape::Blend::Erase: d *= 1.0f - a; break;
        }
    }

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out(_pixels.size() * 4);
        for (std::size_t i = 0; i < _pixels.size(); ++i) {
            const glm::vec4 p = _pixels[i];
            const float a = std::clamp(p.a, 0.0f, 1.0f);
            // Undoes the premultiplication. A premultiplied red of 0.25 at alpha 0.5 becomes 0.5
            // and is stored as 128; zero alpha has no colour to recover and gives black.
            const glm::vec3 rgb = a > 0.0f ? glm::clamp(glm::vec3(p) / a, 0.0f, 1.0f) : glm::vec3(0.0f);
            for (int k = 0; k < 3; ++k)
                out[i * 4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(std::lround(rgb[k] * 255.0f));
            out[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
        return out;
    }

private:
    int _width;
    int _height;
    std::vector<glm::vec4> _pixels;  // premultiplied
};

// A shape made ready to draw: its text field and the pixels its box covers.
struct Prepared {
    std::optional<TextField> text;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // clipped to the picture, x1 and y1 past the end
    double steps = 0.0;                  // pixel tests drawing it may take, at most
};

// How far the outline extends past the shape's edge, in picture pixels: a width of 6 gives 6
// outside, 3 centred and 0 inside.
float OutlineReach(const PictureShape& s) {
    if (!s.Outline) return 0.0f;
    return s.OutlineAlign == PictureShape::Align::Outside  ? s.OutlineWidth
           : s.OutlineAlign == PictureShape::Align::Center ? 0.5f * s.OutlineWidth
                                                           : 0.0f;
}

Prepared Prepare(const Raster& raster, const PictureShape& s, const std::string& file) {
    Prepared prepared;
    const float outlineReach = OutlineReach(s);
    const float scale = s.Place.Scale;
    if (s.Type == Kind::Text) {
        // Outline and blur are picture pixels while the field is in local units, hence the
        // division: an outer outline of 6 without shadow at scale 0.5 needs (6 + 3) / 0.5 = 18.
        const float reach = (outlineReach + (s.HasShadow ? s.ShadowBlur : 0.0f) + 3.0f) / scale;
        // The field is made before anything is drawn: its size is checked first, since a
        // long text with a wide outline on a small scale would need gigabytes.
        const double pad = std::max(2.0, std::ceil(static_cast<double>(reach)));
        // Counts bytes, so text with multibyte characters is estimated larger than it is. Ten
        // letters of size 32 with a pad of 5 and no spacing come to 330 * 58 = 19140 pixels.
        const double letters = static_cast<double>(s.Text.size());
        const double pixels =
            (letters * (s.TextSize + std::abs(s.LetterSpacing)) + 2.0 * pad) * (1.5 * s.TextSize + 2.0 * pad);
        if (pixels > MaxTextFieldPixels)
            throw SynthError(file, s.Path,
                             "the text needs a distance field of about " +
                                 std::to_string(static_cast<long long>(pixels)) + " pixels, more than " +
                                 std::to_string(static_cast<long long>(MaxTextFieldPixels)) +
                                 " (fewer letters, a smaller size or a thinner outline)");
        try {
            prepared.text = TextField::Build(s.Text, s.Font, s.TextSize, s.LetterSpacing, reach);
        } catch (const std::exception& e) {
            throw SynthError(file, s.Path + "/font", e.what());
        }
    }
    const TextField* field = prepared.text ? &*prepared.text : nullptr;

    glm::vec2 lo, hi;
    LocalBounds(s, field, lo, hi);
    const float pad = (outlineReach + 1.5f) / scale;
    lo -= pad;
    hi += pad;
    glm::vec2 boxLo(1e30f), boxHi(-1e30f);
    // Under rotation any of the four corners may be the extreme one, so all are placed.
    for (glm::vec2 corner : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
        const glm::vec2 p = s.Place.Apply(corner);
        boxLo = glm::min(boxLo, p);
        boxHi = glm::max(boxHi, p);
    }
    // Joins the shape's box with its shifted, widened copy. With offset (0, 4) and blur 4 the
    // bottom grows by 7, the sides by 3, and the top stays.
    if (s.HasShadow) {
        const float blur = 0.5f * s.ShadowBlur + 1.0f;
        boxLo = glm::min(boxLo, boxLo + s.ShadowOffset - blur);
        boxHi = glm::max(boxHi, boxHi + s.ShadowOffset + blur);
    }
    // Clamped as floats first: a box far off the picture must not overflow an int.
    const auto clampTo = [](float v, int limit) {
        if (!(v > 0.0f)) return 0;  // NaN too
        return v >= static_cast<float>(limit) ? limit : static_cast<int>(v);
    };
    prepared.x0 = clampTo(std::floor(boxLo.x), raster.width());
    prepared.y0 = clampTo(std::floor(boxLo.y), raster.height());
    prepared.x1 = clampTo(std::ceil(boxHi.x) + 1.0f, raster.width());
    prepared.y1 = clampTo(std::ceil(boxHi.y) + 1.0f, raster.height());
    // Outlines made of points are measured against every edge, so cost grows with their number:
    // five points with a shadow count (1 + 5) * 2 = 12 per pixel.
    double perPixel = 1.0;  // distance tests of one pixel
    if (s.Type == Kind::Polygon || s.Type == Kind::Path || s.Type == Kind::Line)
        for (const auto& contour : s.Contours) perPixel += static_cast<double>(contour.size());
    if (s.HasShadow) perPixel *= 2.0;
    prepared.steps =
        std::max(0, prepared.x1 - prepared.x0) * static_cast<double>(std::max(0, prepared.y1 - prepared.y0)) * perPixel;
    return prepared;
}

// `prepared` must come from the same shape and raster, since its box is the only clipping done and
// its field serves the text distances.
void DrawShape(Raster& raster, const PictureShape& s, const Prepared& prepared) {
    const TextField* field = prepared.text ? &*prepared.text : nullptr;
    const float scale = s.Place.Scale;
    const int x0 = prepared.x0, y0 = prepared.y0, x1 = prepared.x1, y1 = prepared.y1;
    // Undoes Placement::Apply: subtract Offset, then multiply by this. Linear must be invertible.
    const glm::mat2 toLocal = glm::inverse(s.Place.Linear);

    // Half the width of the shadow's fade: blur 4 fades from 2.5 pixels inside the edge to 2.5
    // outside. The added half pixel keeps the fade from having zero width when the blur is 0.
    const float soft = 0.5f * s.ShadowBlur + 0.5f;
    // Where the middle of the outline band lies relative to the edge. For width 6 the band spans 0
    // to 6 outside, -6 to 0 inside and -3 to 3 centred.
    const float shift = s.OutlineAlign == PictureShape::Align::Outside  ? 0.5f * s.OutlineWidth
                        : s.OutlineAlign == PictureShape::Align::Inside ? -0.5f * s.OutlineWidth
                                                                        : 0.0f;
    // Distances change by at most a pixel per pixel, so a tile whose centre lies far
    // from every edge is all inside or all outside: its pixels skip the distance.
    constexpr int Tile = 8;
    // Half the tile's diagonal, 5.66, plus a margin of 2. The whole outline width is added for the
    // edge, which is enough for every alignment.
    const float tileReach = 0.5f * std::sqrt(2.0f) * Tile + 2.0f;
    const float edgeReach = tileReach + (s.Outline ? s.OutlineWidth : 0.0f);
    const float shadowReach = tileReach + soft;
    // Stands in for a skipped distance; its sign alone saturates the coverage to none or full.
    constexpr float Far = 1e6f;

    for (int ty = y0; ty < y1; ty += Tile) {
        for (int tx = x0; tx < x1; tx += Tile) {
            const glm::vec2 centre(static_cast<float>(tx) + 0.5f * Tile, static_cast<float>(ty) + 0.5f * Tile);
            const float dc = Distance(s, toLocal * (centre - s.Place.Offset), field) * scale;
            const bool edgeFar = std::abs(dc) > edgeReach;
            bool shadowFar = false;
            float dsc = 0.0f;
            if (s.HasShadow) {
                // The shadow is the shape itself sampled at a point moved back by the offset. The
                // offset is taken off in picture pixels, so rotating the shape does not turn its
                // shadow.
                dsc = Distance(s, toLocal * (centre - s.ShadowOffset - s.Place.Offset), field) * scale;
                shadowFar = std::abs(dsc) > shadowReach;
                // Being far inside is no reason to skip, because fill or shadow still has to be
                // painted there.
                if (edgeFar && shadowFar && dc > 0.0f && dsc > 0.0f) continue;  // nothing of it here
            } else if (edgeFar && dc > 0.0f) {
                continue;
            }
            for (int y = ty; y < std::min(ty + Tile, y1); ++y) {
                for (int x = tx; x < std::min(tx + Tile, x1); ++x) {
                    const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    const glm::vec2 local = toLocal * (p - s.Place.Offset);
                    float keep = s.Opacity;
                    if (s.Grain > 0.0f) {
                        // Sampled in picture pixels, so the grain keeps its size and direction
                        // whatever the shape's placement.
                        const glm::vec2 g = p / s.GrainScale;
                        const float n =
                            0.65f * ValueNoise(s.GrainSeed, g) + 0.35f * ValueNoise(s.GrainSeed + 7, g * 2.7f);
                        // Noise below 0.45 leaves the shape whole and above 0.8 takes the full
                        // Grain share. At 0.625 the step is 0.5, so a Grain of 0.6 keeps 0.7.
                        keep *= 1.0f - s.Grain * Smoothstep(0.45f, 0.8f, n);
                    }
                    if (keep <= 0.0f) continue;
                    if (s.HasShadow) {
                        const float ds =
                            shadowFar ? (dsc > 0.0f ? Far : -Far)
                                      : Distance(s, toLocal * (p - s.ShadowOffset - s.Place.Offset), field) * scale;
                        const float cover = Smoothstep(soft, -soft, ds);
                        raster.Blend(x, y, s.ShadowColor, cover * keep, s.Mode);
                    }
                    const float d = edgeFar ? (dc > 0.0f ? Far : -Far) : Distance(s, local, field) * scale;
                    if (s.Fill) {
                        // A one-pixel ramp across the edge: a pixel centre on the edge is half
                        // covered, and one 0.2 inside gets 0.7.
                        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                        if (cover > 0.0f) raster.Blend(x, y, s.Fill->At(local), cover * keep, s.Mode);
                    }
                    if (s.Outline) {
                        // Negative inside the band. For an outer outline of 6, d = 5 gives |5 - 3|
                        // - 3 = -1, which is full coverage.
                        const float band = std::abs(d - shift) - 0.5f * s.OutlineWidth;
                        const float cover = std::clamp(0.5f - band, 0.0f, 1.0f);
                        // Blended after the fill, so it lies over it. Gradients are read at the
                        // local point and so turn and scale with the shape.
                        if (cover > 0.0f) raster.Blend(x, y, s.Outline->At(local), cover * keep, s.Mode);
                    }
                }
            }
        }
    }
}

}  // namespace

std::vector<std::uint8_t> PictureSynth::Render(const PictureRecipe& recipe) {
    Raster raster(recipe.Width, recipe.Height);
    // The background has no placement, so its gradient coordinates are picture pixels, sampled at
    // pixel centres.
    if (recipe.Background) {
        for (int y = 0; y < recipe.Height; ++y)
            for (int x = 0; x < recipe.Width; ++x)
                raster.Blend(x, y, recipe.Background->At({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}),
                             1.0f, PictureShape::Blend::Over);
    }
    // Added up over the whole picture, so many modest shapes can exceed the limit together. The
    // check comes before the shape is drawn, and the raster is local, so a throw leaves no partial
    // picture behind.
    double steps = 0.0;
    for (const PictureShape& s : recipe.Shapes) {
        const Prepared prepared = Prepare(raster, s, recipe.File);
        steps += prepared.steps;
        if (steps > MaxDrawSteps)
            throw SynthError(recipe.File, s.Path,
                             "drawing the picture takes more than " +
                                 std::to_string(static_cast<long long>(MaxDrawSteps)) +
                                 " pixel tests by this shape (its box in pixels times its points); use fewer, "
                                 "smaller or simpler shapes");
        DrawShape(raster, s, prepared);
    }
    return raster.Bytes();
}

// Copies the recipe's name and size and wraps the rendered bytes as shared constant data. A
// SynthError from Render passes through, and no sprite is returned.
std::shared_ptr<const Sprite> PictureSynth::Synthesize(const PictureRecipe& recipe) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = recipe.Name;
    sprite->width = recipe.Width;
    sprite->height = recipe.Height;
    sprite->pixels = std::make_shared<const std::vector<std::uint8_t>>(Render(recipe));
    return sprite;
}

}  // namespace Platform
