// The HUD pass, read back from real frames: pictures at their rectangles, fills,
// pixel sprites the right way up, text inside its box, layout after a resize.

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "tests/platform/render/RenderFixture.h"

namespace Platform::RenderTesting {
namespace {

// Over an empty scene with a black background.
class HudRender : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MakeCamera({0, 0, -10}, {0, 0, 0});
    }
};

// Screen pixels of a rectangle laid out in reference units on the default
// 1080 x 1920 canvas, at this fixture's screen size.
Rect OnScreen(const Image& image) { return image.gameObject().GetComponent<RectTransform>()->GetScreenRect(); }

// A square pixel sprite, its rows from the top; `pixel(x, y)` gives each RGBA.
template <class Pixel>
std::shared_ptr<Sprite> PixelSprite(const char* name, int size, Pixel pixel) {
    auto picture = std::make_shared<std::vector<std::uint8_t>>();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::array<std::uint8_t, 4> rgba = pixel(x, y);
            picture->insert(picture->end(), rgba.begin(), rgba.end());
        }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->width = size;
    sprite->height = size;
    sprite->pixels = picture;
    return sprite;
}

TEST_F(HudRender, ImageAppearsAtItsRectangle) {
    GameObject& canvas = MakeCanvas();
    Image& image = MakeImage(canvas, {200, 400}, {300, 200}, {1, 0, 0, 1});
    RenderFrame();
    const Rect rect = OnScreen(image);
    ASSERT_GT(rect.Width(), 10.0f);
    EXPECT_TRUE(IsRed(At(rect.Center())));
    EXPECT_TRUE(IsRed(At(rect.Min + glm::vec2(2))));
    EXPECT_TRUE(IsRed(At(rect.Max - glm::vec2(2))));
    EXPECT_TRUE(IsBlack(At(rect.Min - glm::vec2(3))));
    EXPECT_TRUE(IsBlack(At(rect.Max + glm::vec2(3))));
    EXPECT_EQ(renderer->Stats().HudItems, 1);
}

TEST_F(HudRender, LaterSiblingsDrawOnTop) {
    GameObject& canvas = MakeCanvas();
    MakeImage(canvas, {100, 100}, {400, 400}, {1, 0, 0, 1});
    Image& top = MakeImage(canvas, {200, 200}, {200, 200}, {0, 0, 1, 1});
    RenderFrame();
    EXPECT_TRUE(IsBlue(At(OnScreen(top).Center())));
}

// The HUD is laid out from the screen size every frame: after a resize the
// same rectangle covers the scaled place.
TEST_F(HudRender, ResizedWindowKeepsTheHudLaidOut) {
    GameObject& canvas = MakeCanvas();
    Image& image = MakeImage(canvas, {540, 960}, {300, 300}, {0, 1, 0, 1});
    RenderFrame();
    const Rect before = OnScreen(image);
    EXPECT_TRUE(IsGreen(At(before.Center())));

    window.SetSize(Width * 2, Height * 2);
    const glm::ivec2 drawable = window.DrawableSize();
    ASSERT_EQ(drawable, glm::ivec2(Width * 2, Height * 2));
    runtime->input().SetScreenSize(drawable.x, drawable.y);
    RenderFrame();
    ASSERT_EQ(frameWidth, drawable.x);
    const Rect after = OnScreen(image);
    EXPECT_NEAR(after.Width(), before.Width() * 2.0f, 0.5f);
    EXPECT_NEAR(after.Center().x, before.Center().x * 2.0f, 0.5f);
    EXPECT_TRUE(IsGreen(At(after.Center())));
    EXPECT_TRUE(IsGreen(At(after.Max - glm::vec2(3))));
    EXPECT_TRUE(IsBlack(At(after.Max + glm::vec2(3))));
}

// Filled pictures show only their fill amount, cut as their method says.
TEST_F(HudRender, FilledImagesShowTheirFillAmount) {
    GameObject& canvas = MakeCanvas();
    struct Case {
        FillMethod Method;
        int Origin;
        glm::vec2 Shown;  // fractions of the rectangle
        glm::vec2 Hidden;
    } cases[] = {
        {FillMethod::Horizontal, 0, {0.2f, 0.5f}, {0.8f, 0.5f}},
        {FillMethod::Horizontal, 1, {0.8f, 0.5f}, {0.2f, 0.5f}},
        {FillMethod::Vertical, 0, {0.5f, 0.2f}, {0.5f, 0.8f}},
        {FillMethod::Vertical, 1, {0.5f, 0.8f}, {0.5f, 0.2f}},
        // Radial from the bottom, clockwise: a quarter turn covers the lower left.
        {FillMethod::Radial360, 0, {0.25f, 0.3f}, {0.75f, 0.3f}},
    };
    std::vector<Image*> images;
    for (int i = 0; i < 5; ++i) {
        Image& image = MakeImage(canvas, {60.0f + 200.0f * static_cast<float>(i), 800}, {180, 180}, {1, 0, 0, 1});
        image.type = ImageType::Filled;
        image.fillMethod = cases[i].Method;
        image.fillOrigin = cases[i].Origin;
        image.SetFillAmount(cases[i].Method == FillMethod::Radial360 ? 0.25f : 0.5f);
        images.push_back(&image);
    }
    Image& empty = MakeImage(canvas, {60, 1200}, {180, 180}, {1, 0, 0, 1});
    empty.type = ImageType::Filled;
    empty.SetFillAmount(0.0f);
    RenderFrame();
    for (int i = 0; i < 5; ++i) {
        const Rect rect = OnScreen(*images[i]);
        EXPECT_TRUE(IsRed(At(rect.Min + rect.Size() * cases[i].Shown))) << "case " << i;
        EXPECT_TRUE(IsBlack(At(rect.Min + rect.Size() * cases[i].Hidden))) << "case " << i;
    }
    EXPECT_TRUE(IsBlack(At(OnScreen(empty).Center())));
}

// A pixel sprite keeps its top row at the top, and its colours.
TEST_F(HudRender, PixelSpritesAreDrawnUpright) {
    GameObject& canvas = MakeCanvas();
    const int size = 8;
    const auto sprite = PixelSprite("flag", size, [&](int, int y) {
        const bool top = y < size / 2;  // rows from the top
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(top ? 255 : 0), 0,
                                           static_cast<std::uint8_t>(top ? 0 : 255), 255};
    });
    Image& image = MakeImage(canvas, {300, 600}, {400, 400}, {1, 1, 1, 1});
    image.sprite = sprite;
    RenderFrame();
    const Rect rect = OnScreen(image);
    EXPECT_TRUE(IsRed(At(rect.Min + rect.Size() * glm::vec2(0.5f, 0.8f))));
    EXPECT_TRUE(IsBlue(At(rect.Min + rect.Size() * glm::vec2(0.5f, 0.2f))));
}

// Generated sprites are shapes: a disc leaves its corners clear, a plain
// rectangle does not, and the sprite's colour tints the picture.
TEST_F(HudRender, GeneratedSpritesDrawTheirShape) {
    GameObject& canvas = MakeCanvas();
    Image& disc = MakeImage(canvas, {100, 600}, {400, 400}, {1, 1, 1, 1});
    disc.sprite = Sprite::Solid("circle", {0, 0, 1, 1});
    Image& square = MakeImage(canvas, {560, 600}, {400, 400}, {1, 1, 1, 1});
    square.sprite = Sprite::Solid("background", {0, 1, 0, 1});
    RenderFrame();
    const Rect d = OnScreen(disc);
    EXPECT_TRUE(IsBlue(At(d.Center())));
    EXPECT_TRUE(IsBlack(At(d.Min + glm::vec2(3))));
    const Rect s = OnScreen(square);
    EXPECT_TRUE(IsGreen(At(s.Center())));
    EXPECT_TRUE(IsGreen(At(s.Min + glm::vec2(3))));
}

// Generated shapes are drawn once into textures of their pixel size; a frame
// with more new shapes than it may draw that way draws the rest straight, and
// both look the same.
TEST_F(HudRender, ManyNewShapesInOneFrameAllDraw) {
    GameObject& canvas = MakeCanvas();
    std::vector<Image*> discs;
    for (int i = 0; i < 40; ++i) {
        const float size = 100.0f + 8.0f * static_cast<float>(i);  // every one a new pixel size
        Image& disc =
            MakeImage(canvas, {10.0f + 270.0f * static_cast<float>(i % 4), 10.0f + 190.0f * static_cast<float>(i / 4)},
                      {size * 0.5f, size * 0.5f}, {1, 1, 1, 1});
        disc.sprite = Sprite::Solid("ring", {0, 0, 1, 1});
        discs.push_back(&disc);
    }
    for (int frame = 0; frame < 2; ++frame) {
        RenderFrame();
        EXPECT_EQ(renderer->Stats().ShapeTextures, frame == 0 ? 24 : 40);
        for (Image* disc : discs) {
            const Rect rect = OnScreen(*disc);
            EXPECT_TRUE(IsBlack(At(rect.Center()))) << "frame " << frame;  // a ring's hole
            int ring = 0;                                                  // the brightest blue across the ring's band
            for (float x = rect.Center().x + rect.Width() * 0.3f; x < rect.Max.x; x += 1.0f)
                ring = std::max(ring, At(glm::vec2(x, rect.Center().y)).B);
            EXPECT_GT(ring, 150) << "frame " << frame;
            EXPECT_TRUE(IsBlack(At(rect.Min + glm::vec2(1)))) << "frame " << frame;
        }
    }
}

TEST_F(HudRender, ShapeTexturesAreKeptWhileUsedAndDroppedAfter) {
    GameObject& canvas = MakeCanvas();
    Image& button = MakeImage(canvas, {300, 800}, {400, 200}, {1, 1, 1, 1});
    button.sprite = Sprite::Solid("button", {1, 0.5f, 0, 1});
    for (int i = 0; i < 3; ++i) RenderFrame();
    EXPECT_EQ(renderer->Stats().ShapeTextures, 2);  // the button and its shadow
    RectTransform* rect = button.gameObject().GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    rect->sizeDelta = {500, 200};
    RenderFrame();
    EXPECT_EQ(renderer->Stats().ShapeTextures, 4);
    for (int i = 0; i < 200; ++i) runtime->Frame(1.0f / 60.0f);
    EXPECT_EQ(renderer->Stats().ShapeTextures, 2);
}

// A picture or text that stays as it is comes from a texture of its pixel size
// from its second frame on, and looks as it did drawn straight; one that
// changes size every frame stays drawn straight and fills no cache.
TEST_F(HudRender, KeptPicturesAndTextsLookAsDrawnStraight) {
    MakeCamera({0, 0, -10}, {0, 0, 0}, {0.3f, 0.5f, 0.4f, 1.0f});
    GameObject& canvas = MakeCanvas();
    const auto sprite = PixelSprite("gradient", 16, [](int x, int y) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                                           static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0),
                                           static_cast<std::uint8_t>(x < 3 ? 0 : 255)};
    });
    Image& image = MakeImage(canvas, {103.3f, 600.6f}, {257.7f, 155.1f}, {1, 0.9f, 0.8f, 1});
    image.sprite = sprite;
    // Untinted and on whole pixels, the kept texture is copied as it is by a
    // program of its own.
    Image& plain = MakeImage(canvas, {620, 880}, {260, 164}, {1, 1, 1, 1});
    plain.sprite = sprite;
    Image& growing = MakeImage(canvas, {500, 100}, {200, 200}, {1, 1, 1, 1});
    growing.sprite = sprite;
    GameObject& label = MakeRect(canvas, {80.4f, 1200.3f}, {900, 300});
    Text& text = label.AddComponent<Text>();
    text.text = "Tap the mouth to knock out the rotten teeth!";
    text.fontSize = 64;
    text.alignment = TextAlignment::MiddleCenter;
    text.color = {1, 1, 0.95f, 1};
    RectTransform* growingRect = growing.gameObject().GetComponent<RectTransform>();
    ASSERT_NE(growingRect, nullptr);

    RenderFrame();
    EXPECT_EQ(renderer->Stats().PictureTextures, 0);
    const std::vector<std::uint8_t> straight = pixels;
    for (int frame = 0; frame < 3; ++frame) {
        growingRect->sizeDelta += glm::vec2(7.0f);
        RenderFrame();
    }
    EXPECT_EQ(renderer->Stats().PictureTextures, 3);  // the still pictures and the text
    ASSERT_EQ(pixels.size(), straight.size());
    const Rect moving{OnScreen(growing).Min - glm::vec2(2), OnScreen(growing).Max + glm::vec2(2)};
    // The text, and the picture placed on whole pixels, to within rounding; the
    // other picture is moved onto whole pixels, a shift of under half a pixel
    // that shows only at sharp steps of its colours.
    const Rect still{OnScreen(image).Min - glm::vec2(2), OnScreen(image).Max + glm::vec2(2)};
    int worst = 0, changed = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            if (moving.Contains({static_cast<float>(x), static_cast<float>(y)})) continue;
            const std::size_t at =
                (static_cast<std::size_t>(frameHeight - 1 - y) * static_cast<std::size_t>(frameWidth) +
                 static_cast<std::size_t>(x)) *
                4;
            int step = 0;
            for (std::size_t c = 0; c < 3; ++c)
                step = std::max(step, std::abs(static_cast<int>(pixels[at + c]) - static_cast<int>(straight[at + c])));
            worst = std::max(worst, step);
            if (step > 3 && !still.Contains({static_cast<float>(x), static_cast<float>(y)})) ++changed;
        }
    EXPECT_LE(worst, 32);
    EXPECT_EQ(changed, 0);
}

// A kept text moved by an odd number of pixels gets a texture of its own (its
// glyphs start one pixel into the texture, not on its edge) and looks as
// drawn straight there.
TEST_F(HudRender, KeptTextMovedByOnePixelLooksAsDrawnStraight) {
    MakeCamera({0, 0, -10}, {0, 0, 0}, {0.3f, 0.5f, 0.4f, 1.0f});
    GameObject& canvas = MakeCanvas();
    GameObject& label = MakeRect(canvas, {100.0f, 800.0f}, {800, 200});
    Text& text = label.AddComponent<Text>();
    text.text = "Knock out the rotten teeth!";
    text.fontSize = 60;
    text.color = {1, 1, 1, 1};
    RectTransform* rect = label.GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    for (int frame = 0; frame < 3; ++frame) RenderFrame();
    EXPECT_EQ(renderer->Stats().PictureTextures, 1);
    const float before = rect->GetScreenRect().Min.x;
    rect->anchoredPosition.x += 1080.0f / static_cast<float>(runtime->input().ScreenWidth());
    ASSERT_NEAR(rect->GetScreenRect().Min.x - before, 1.0f, 0.01f);
    RenderFrame();  // a new place: drawn straight this once
    const std::vector<std::uint8_t> straight = pixels;
    for (int frame = 0; frame < 2; ++frame) RenderFrame();
    EXPECT_EQ(renderer->Stats().PictureTextures, 2);
    ASSERT_EQ(pixels.size(), straight.size());
    int worst = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(static_cast<int>(pixels[i]) - static_cast<int>(straight[i])));
    EXPECT_LE(worst, 3);
}

// Text leaves ink inside its rectangle, on the side its alignment names.
TEST_F(HudRender, TextIsDrawnInsideItsRectangleAsAligned) {
    GameObject& canvas = MakeCanvas();
    auto label = [&](glm::vec2 min, TextAlignment alignment) -> Rect {
        GameObject& object = MakeRect(canvas, min, {900, 160});
        Text& text = object.AddComponent<Text>();
        text.text = "MMM";
        text.fontSize = 80;
        text.alignment = alignment;
        text.color = {1, 1, 1, 1};
        return object.GetComponent<RectTransform>()->GetScreenRect();
    };
    const Rect left = label({90, 1400}, TextAlignment::MiddleLeft);
    const Rect right = label({90, 1000}, TextAlignment::MiddleRight);
    RenderFrame();
    auto inkIn = [&](const Rect& rect, float from, float to) {
        int ink = 0;
        for (int y = static_cast<int>(rect.Min.y); y < static_cast<int>(rect.Max.y); ++y)
            for (int x = static_cast<int>(rect.Min.x + rect.Width() * from);
                 x < static_cast<int>(rect.Min.x + rect.Width() * to); ++x)
                if (Brightness(At(x, y)) > 500) ++ink;
        return ink;
    };
    EXPECT_GT(inkIn(left, 0.0f, 0.35f), 50);
    EXPECT_EQ(inkIn(left, 0.5f, 1.0f), 0);
    EXPECT_GT(inkIn(right, 0.65f, 1.0f), 50);
    EXPECT_EQ(inkIn(right, 0.0f, 0.5f), 0);
    EXPECT_GT(renderer->Stats().Glyphs, 0);
}

TEST_F(HudRender, PressedButtonIsTintedDarker) {
    GameObject& canvas = MakeCanvas();
    Image& image = MakeImage(canvas, {300, 800}, {400, 200}, {1, 1, 1, 1});
    image.gameObject().AddComponent<Button>();
    const glm::vec2 centre = OnScreen(image).Center();
    runtime->input().SetSample({false, centre});
    RenderFrame();
    const int normal = Brightness(At(centre));
    runtime->input().SetSample({true, centre});
    RenderFrame();
    const int pressed = Brightness(At(centre));
    EXPECT_GT(normal, 700);
    EXPECT_LT(pressed, normal - 60);
}

}  // namespace
}  // namespace Platform::RenderTesting
