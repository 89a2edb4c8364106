// The picture vocabulary on small recipes: coverage, antialiasing, paints,
// placement and blending, each checked on the pixels it should touch.

#include <gtest/gtest.h>

#include <numbers>

#include "SynthTestSupport.h"

namespace {

using namespace SynthTest;

// Builds the recipe text by plain joining, so the pieces must already be valid JSON: shapes is a
// comma-separated list of objects without its brackets, and extra sits between two fields and must
// start with its own comma. Picture(10, 10, "{...}") gives {"size": [10, 10], "shapes": [{...}]}.
std::string Picture(int w, int h, const std::string& shapes, const std::string& extra = "") {
    return R"({"size": [)" + std::to_string(w) + ", " + std::to_string(h) + "]" + extra + R"(, "shapes": [)" + shapes +
           "]}";
}

TEST(PictureSynth, ShapesCoverTheirAreaWithSoftEdges) {
    struct Case {
        const char* Shape;
        double Area;
        // Set to false where every edge lies on whole coordinates. The 60 by 30 box centred on
        // (50, 50) runs from 20 to 80 and from 35 to 65, so no pixel is cut; moved to (50.5,
        // 50.3), its edges fall inside pixels and turn partly transparent.
        bool Soft = true;
    };
    const double pi = std::numbers::pi;
    // The areas come from plain geometry. A ring's width straddles its radius, so 30 with width 10
    // spans 25 to 35. Lines and arcs end in round caps: two half discs of radius 5 add pi * 25.
    // Four corners rounded by 10 remove (4 - pi) * 100, about 86. The path is an 80 by 80 square
    // less a 40 by 40 hole.
    const Case cases[] = {
        {R"({"type": "circle", "center": [50, 50], "radius": 30, "fill": "#fff"})", pi * 900},
        {R"({"type": "ellipse", "center": [50, 50], "radii": [40, 20], "fill": "#fff"})", pi * 800},
        {R"({"type": "rect", "center": [50, 50], "size": [60, 30], "fill": "#fff"})", 1800, false},
        {R"({"type": "rect", "center": [50.5, 50.3], "size": [60, 30], "fill": "#fff"})", 1800},
        {R"({"type": "rect", "center": [50, 50], "size": [60, 30], "radius": 10, "fill": "#fff"})",
         1800 - (4 - pi) * 100},
        {R"({"type": "ring", "center": [50, 50], "radius": 30, "width": 10, "fill": "#fff"})",
         pi * (35 * 35 - 25 * 25)},
        {R"({"type": "arc", "center": [50, 50], "radius": 30, "width": 10, "from": 0, "to": 180, "fill": "#fff"})",
         0.5 * pi * (35 * 35 - 25 * 25) + pi * 25},
        {R"({"type": "polygon", "points": [[10, 90], [90, 90], [50, 10]], "fill": "#fff"})", 3200},
        {R"({"type": "line", "from": [20, 50], "to": [80, 50], "width": 10, "fill": "#fff"})", 600 + pi * 25},
        {R"({"type": "path", "d": "M 10 10 L 90 10 L 90 90 L 10 90 Z M 30 30 L 70 30 L 70 70 L 30 70 Z", "fill": "#fff"})",
         6400 - 1600, false},
    };
    for (const Case& c : cases) {
        const Pixels p = RenderPicture(Picture(100, 100, c.Shape));
        // The tolerance scales with the shape: 1.5 percent allows the 1800 box to be off by 27.
        EXPECT_NEAR(p.Area(), c.Area, c.Area * 0.015) << c.Shape;
        int partial = 0;
        // Alpha is the fourth byte of each pixel, so the walk starts at 3 and steps by 4. Values
        // strictly between 0 and 255 are the antialiased edge pixels.
        for (std::size_t i = 3; i < p.Rgba.size(); i += 4) partial += p.Rgba[i] > 0 && p.Rgba[i] < 255;
        if (c.Soft) EXPECT_GT(partial, 20) << "edges are not antialiased: " << c.Shape;
        else EXPECT_EQ(partial, 0) << "edges on the pixel grid stay crisp: " << c.Shape;
    }
}

TEST(PictureSynth, RoundedCornersAreCutAndEvenOddPathsHaveHoles) {
    // The four radii run clockwise from the top left. Pixel (1, 1) is over 14 away from the
    // corner's arc centre at (12, 12), beyond the radius of 12, so it must be fully empty.
    const Pixels box = RenderPicture(Picture(
        40, 40, R"({"type": "rect", "min": [0, 0], "max": [40, 40], "radius": [12, 0, 12, 0], "fill": "#fff"})"));
    EXPECT_EQ(box.Alpha(1, 1), 0);     // top-left rounded
    EXPECT_EQ(box.Alpha(38, 1), 255);  // top-right square
    EXPECT_EQ(box.Alpha(38, 38), 0);   // bottom-right rounded
    EXPECT_EQ(box.Alpha(1, 38), 255);  // bottom-left square
    // Capitals are absolute and lower case is relative, so the inner square runs from 30 to 70.
    // Both squares are drawn in the same direction, which a nonzero winding rule would fill solid;
    // the hole appears only under the even-odd rule.
    const Pixels frame = RenderPicture(Picture(
        100, 100, R"({"type": "path", "d": "M 10 10 H 90 V 90 H 10 Z M 30 30 h 40 v 40 h -40 z", "fill": "#fff"})"));
    EXPECT_EQ(frame.Alpha(50, 50), 0);
    EXPECT_EQ(frame.Alpha(20, 50), 255);
}

TEST(PictureSynth, FillsOutlinesAndGradientsPaintTheRightPixels) {
    const Pixels p = RenderPicture(Picture(100, 100,
                                           R"({"type": "rect", "center": [50, 50], "size": [80, 80],
            "fill": {"gradient": "linear", "from": [0, 10], "to": [0, 90], "stops": [[0, "#ff0000"], [1, "#0000ff"]]},
            "outline": {"color": "#00ff00", "width": 4, "align": "inside"}})"));
    // The box spans 10 to 90 and its inside outline takes 4 pixels off each side, so rows 14 and
    // 85 are the first and last to show the fill. They sit about 6 and 94 percent along the
    // gradient, hence nearly pure red and nearly pure blue.
    const std::uint8_t* top = p.At(50, 14);
    const std::uint8_t* bottom = p.At(50, 85);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_LT(bottom[0], 60);
    EXPECT_GT(bottom[2], 200);
    const std::uint8_t* edge = p.At(11, 50);
    EXPECT_EQ(edge[1], 255);
    EXPECT_EQ(edge[3], 255);
    EXPECT_EQ(p.Alpha(8, 50), 0);  // an inside outline adds nothing outside the shape

    const Pixels radial = RenderPicture(Picture(100, 100,
                                                R"({"type": "circle", "center": [50, 50], "radius": 50,
            "fill": {"gradient": "radial", "center": [50, 50], "radius": 40, "stops": [[0, "#ffffff"], [1, "#000000"]]}})"));
    EXPECT_GT(radial.At(50, 50)[0], 240);
    // About 20 of the gradient's 40 pixels out, halfway from white to black. The value near 128
    // means the stops are mixed on the stored colour values; mixing in linear light would give
    // about 188.
    EXPECT_NEAR(radial.At(70, 50)[0], 128, 8);
    // This pixel is past the gradient's radius of 40 but still inside the circle of 50, so the
    // last stop's colour must carry on outward.
    EXPECT_LT(radial.At(93, 50)[0], 5);
}

TEST(PictureSynth, ShadowsFallBelowTheShapeBySoftEdges) {
    // The box covers rows 10 to 30 and its shadow, moved down by 20, rows 30 to 50. Row 40 is the
    // shadow's middle, 10 pixels from the nearest edge, so the blur must leave it fully opaque;
    // rows 51 and 58 probe just past the lower edge and well past it.
    const Pixels p = RenderPicture(Picture(60, 60,
                                           R"({"type": "rect", "center": [30, 20], "size": [20, 20], "fill": "#ffffff",
            "shadow": {"offset": [0, 20], "blur": 6, "color": "#000000"}})"));
    EXPECT_EQ(p.At(30, 20)[0], 255);  // the shape itself over its shadow
    EXPECT_EQ(p.At(30, 40)[0], 0);    // the shadow
    EXPECT_EQ(p.Alpha(30, 40), 255);
    EXPECT_GT(p.Alpha(30, 51), 0);  // blurred past the edge...
    EXPECT_LT(p.Alpha(30, 51), 255);
    EXPECT_EQ(p.Alpha(30, 58), 0);  // ...but not far
}

TEST(PictureSynth, PlacementRotatesScalesAndMirrors) {
    // Left without its closing brace so that each use can append more fields; whoever uses it must
    // close it.
    const std::string bar = R"({"type": "rect", "center": [50, 20], "size": [60, 8], "fill": "#fff")";
    const Pixels turned = RenderPicture(Picture(100, 100, bar + R"(, "rotate": 90, "origin": [50, 50]})"));
    EXPECT_EQ(turned.Alpha(80, 50), 255);  // (50, 20) turned clockwise about the centre lands at (80, 50)
    EXPECT_EQ(turned.Alpha(50, 20), 0);
    // The origin is the bar's own centre, so scaling keeps it in place and the offset then carries
    // it from (50, 20) to (50, 60). The 60 by 8 bar becomes 30 by 4, covering x from 35 to 65 with
    // an area of 120.
    const Pixels grouped = RenderPicture(
        Picture(100, 100,
                R"({"type": "group", "offset": [0, 40], "scale": 0.5, "origin": [50, 20], "shapes": [)" + bar + "}]}"));
    EXPECT_EQ(grouped.Alpha(50, 60), 255);
    EXPECT_EQ(grouped.Alpha(30, 60), 0);  // half as long: 30 wide instead of 60
    EXPECT_NEAR(grouped.Area(), 120.0, 6.0);
    // Mirroring keeps the original and adds a copy reflected about the picture's vertical centre
    // line: x = 20 also appears at 100 - 20 = 80.
    const Pixels mirrored = RenderPicture(
        Picture(100, 100, R"({"type": "circle", "center": [20, 50], "radius": 8, "fill": "#fff", "mirror": true})"));
    EXPECT_EQ(mirrored.Alpha(20, 50), 255);
    EXPECT_EQ(mirrored.Alpha(80, 50), 255);
    EXPECT_EQ(mirrored.Alpha(50, 50), 0);
}

TEST(PictureSynth, BlendModesEraseAndClip) {
    const std::string disc = R"({"type": "circle", "center": [50, 50], "radius": 30, "fill": "#ff0000"})";
    // An opaque black disc blended normally would leave alpha at 255, so a zero in the middle can
    // only come from erasing. (50, 30) is 20 from the centre, between the two radii, and must stay
    // untouched.
    const Pixels erased = RenderPicture(
        Picture(100, 100,
                disc + R"(, {"type": "circle", "center": [50, 50], "radius": 10, "fill": "#000", "blend": "erase"})"));
    EXPECT_EQ(erased.Alpha(50, 50), 0);
    EXPECT_EQ(erased.Alpha(50, 30), 255);
    const Pixels clipped = RenderPicture(
        Picture(100, 100,
                disc + R"(, {"type": "rect", "min": [0, 60], "max": [100, 100], "fill": "#0000ff", "blend": "atop"})"));
    EXPECT_EQ(clipped.At(50, 70)[2], 255);  // inside the disc: painted over
    EXPECT_EQ(clipped.Alpha(5, 95), 0);     // outside the disc: nothing to paint on
    const Pixels faded = RenderPicture(
        Picture(10, 10, R"({"type": "rect", "min": [0, 0], "max": [10, 10], "fill": "#ffffff80", "opacity": 0.5})"));
    // The colour's own alpha and the shape's opacity multiply: 0x80 is 128, and half of that is
    // 64.
    EXPECT_NEAR(faded.Alpha(5, 5), 64, 1);
}

TEST(PictureSynth, TextIsInkedCentredAndTakesOutlines) {
    const Pixels word = RenderPicture(
        Picture(200, 80, R"({"type": "text", "text": "CURED", "center": [100, 40], "size": 40, "fill": "#000"})"));
    const Pixels letter = RenderPicture(
        Picture(200, 80, R"({"type": "text", "text": "C", "center": [100, 40], "size": 40, "fill": "#000"})"));
    EXPECT_GT(word.Area(), 3.0 * letter.Area());
    // The ink's bounding box is centred on the given point.
    int minX = 200, maxX = 0, minY = 80, maxY = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            if (word.Alpha(x, y) > 128) {
                // Only pixels more than half inked count, so faint antialiased fringes do not
                // widen the box.
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_NEAR((minX + maxX) / 2.0, 100.0, 2.0);
    EXPECT_NEAR((minY + maxY) / 2.0, 40.0, 2.0);
    // With no ink at all the limits would stay at 200 and 0, whose midpoint is also 100, and the
    // centring checks would pass. The width would then be -200, so this check catches it.
    EXPECT_GT(maxX - minX, 100);
    const Pixels outlined =
        RenderPicture(Picture(200, 80, R"({"type": "text", "text": "CURED", "center": [100, 40], "size": 40,
        "fill": "#000", "outline": {"color": "#fff", "width": 4, "align": "outside"}})"));
    EXPECT_GT(outlined.Area(), word.Area() * 1.3);
}

TEST(PictureSynth, PalettesAndGrainAreDeterministic) {
    // The palette goes in through the extra argument, and "$ink" in the fill looks its colour up
    // there.
    const std::string recipe = Picture(
        64, 64,
        R"({"type": "circle", "center": [32, 32], "radius": 28, "fill": "$ink", "grain": {"amount": 0.8, "scale": 3, "seed": 5}})",
        R"(, "palette": {"ink": "#d7263d"})");
    const Pixels a = RenderPicture(recipe);
    const Pixels b = RenderPicture(recipe);
    EXPECT_TRUE(a.Rgba == b.Rgba);
    int solid = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (a.Alpha(x, y) == 255) {
                ++solid;
                // Fully opaque pixels must carry the exact palette colour: grain may thin the ink
                // but not tint it.
                EXPECT_EQ(a.At(x, y)[0], 0xd7);
                EXPECT_EQ(a.At(x, y)[1], 0x26);
                EXPECT_EQ(a.At(x, y)[2], 0x3d);
            }
    // Without this, a picture with no opaque pixel would skip the colour checks above and still
    // pass them.
    EXPECT_GT(solid, 100);
    const double full = std::numbers::pi * 28 * 28;
    // The whole disc is about 2463 pixels, so the worn one must land between roughly 985 and 2340.
    EXPECT_LT(a.Area(), 0.95 * full);  // the grain wore some ink away
    EXPECT_GT(a.Area(), 0.4 * full);
}

}  // namespace
