/*
 * Turns a frame's images and texts into one list of quads, grouped in paint order into batches
 * that share a program and a texture, and draws them with premultiplied blending. Each item is
 * either drawn straight or copied from a texture that already holds its finished pixels; such
 * textures are made while the quads are still being collected. Those bakes change the framebuffer
 * and viewport, so Draw restores both before it draws the list. Initialise must have succeeded
 * first, and the GL context must be current throughout.
 */
#include "platform/render/HudRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "platform/log/Log.h"
#include "platform/render/HudFonts.h"
#include "platform/render/HudShaders.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Platform {
namespace {

// Reference units below which a text is set in the regular face: small print
// reads better light, labels and numbers read better bold.
constexpr float RegularBelow = 30.0f;
constexpr int SweepEveryFrames = 600;  // how often textures of sprites gone are freed
// The soft shadow under raised shapes: grown by this share of the short side on
// every edge (the shader knows the same number), drawn as these shader shapes.
constexpr float ShadowGrow = 0.08f;
constexpr int ShadowShape = 40;
constexpr int RoundShadowShape = 41;
// Generated shapes kept as textures of their pixel size.
constexpr int MaxShapeTexture = 2048;           // larger shapes are drawn straight
constexpr int MaxBakesPerFrame = 24;            // an animated resize of many shapes must not stall a frame
constexpr std::int64_t KeepShapesFrames = 120;  // unused this long: freed

// Frees the kept textures (shapes or baked pictures) not used for KeepShapesFrames.
template <typename Map>
void DropUnused(Map& kept, std::int64_t frame) {
    // Moves on by hand only when an entry stays, because erase already returns the next one. Draw
    // calls this every 60 frames, so a texture goes 121 to 180 frames after its last use.
    for (auto it = kept.begin(); it != kept.end();) {
        if (frame - it->second.LastUsed > KeepShapesFrames) {
            glDeleteTextures(1, &it->second.Texture);
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
}
constexpr int MaxBakeQuads = 512;  // texts of more glyphs are drawn straight

// Where a glyph's edge lies in the distance field and how soft it is drawn
// (times the field's change per pixel); the shadow is the glyph grown and softened.
constexpr float GlyphEdge = 0.5f;
constexpr float GlyphSoftness = 0.7f;
// The field changes by about 0.1 (25.6 / 255) per atlas pixel, so 0.42 lies some 0.8 atlas pixels,
// or 0.02 em, outside the outline at 0.5.
constexpr float ShadowEdge = 0.42f;
constexpr float ShadowSoftness = 1.6f;

// Shrinks one side about the centre, so the result never leaves the rect: 200 x 100 becomes 100 x
// 100 for an aspect of 1 and 200 x 50 for an aspect of 4. An empty rect or an aspect of 0 or less
// comes back unchanged.
Rect FitAspect(const Rect& rect, float aspect) {
    if (aspect <= 0.0f || rect.Width() <= 0.0f || rect.Height() <= 0.0f) return rect;
    const glm::vec2 centre = rect.Center();
    glm::vec2 size = rect.Size();
    if (size.x / size.y > aspect) size.x = size.y * aspect;
    else size.y = size.x / aspect;
    return {centre - size * 0.5f, centre + size * 0.5f};
}

// The Rec. 709 weights for linear colour; they add up to 1, so white gives 1.
float Luminance(glm::vec4 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The order of calls counts: mixing in a width and then a height gives another result than the
// reverse, so callers must keep one order for the same key.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    return hash;
}

// 8 bits a channel as displayed, so that dark colours keep their steps.
std::uint32_t DisplayChannel(float c) {
    // A linear 0.01 becomes 31 here, where plain scaling by 255 would give 3 and merge many dark
    // colours into one key. Clamping first keeps the result within its 8 bits.
    const float encoded = std::pow(std::clamp(c, 0.0f, 1.0f), 1.0f / 2.2f);
    return static_cast<std::uint32_t>(std::lround(encoded * 255.0f));
}

// Tags that keep the keys of pictures and of texts apart.
constexpr std::uint64_t PictureTag = 0x50494354ull;
constexpr std::uint64_t TextTag = 0x54455854ull;

}  // namespace

// Fails only when the first program cannot be built, before any buffer or texture exists. Fonts
// that cannot be read are logged, and the HUD starts without them.
bool HudRenderer::Initialise(std::string& error) {
    // One program now, so that a shader this GL cannot take stops the start; the
    // others when first drawn with (software GL spends time and memory on each).
    if (!Program(ProgramFor(Textured, 0.0f), error)) return false;

    // The reserved capacity is also the limit that Quad checks, and it matches the size of the
    // vertex buffer made below.
    _vertices.reserve(static_cast<std::size_t>(MaxQuads) * 4);
    _batches.reserve(1024);
    _sprites.reserve(256);

    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex)) * MaxQuads * 4, nullptr, GL_STREAM_DRAW);
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(MaxQuads) * 6);
    // Two triangles a quad, over corners 0 1 2 and 0 2 3: quad 3 uses vertices 12 to 15 and fills
    // indices 18 to 23. The pattern depends on nothing else, so one static buffer serves both
    // vertex arrays.
    for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(MaxQuads); ++q)
        indices.insert(indices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // GL records the array buffer bound at the time of this call in the bound vertex array, so
    // both must be bound before it is used.
    const auto attribute = [](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
    };
    // Each call names the first field of its group and relies on the others following it without a
    // gap, in the order in which MakeQuad fills them.
    attribute(0, 2, offsetof(Vertex, X));
    attribute(1, 2, offsetof(Vertex, U));
    attribute(2, 2, offsetof(Vertex, LocalX));
    attribute(3, 2, offsetof(Vertex, Width));
    attribute(4, 4, offsetof(Vertex, R));
    attribute(5, 4, offsetof(Vertex, Kind));

    // A second vertex array of one quad, for drawing shapes into their textures.
    glGenVertexArrays(1, &_bakeVao);
    glGenBuffers(1, &_bakeBuffer);
    glBindVertexArray(_bakeVao);
    glBindBuffer(GL_ARRAY_BUFFER, _bakeBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex)) * MaxBakeQuads * 4, nullptr, GL_DYNAMIC_DRAW);
    // The index buffer binding is part of the vertex array's state, so the second array needs its
    // own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    attribute(0, 2, offsetof(Vertex, X));
    attribute(1, 2, offsetof(Vertex, U));
    attribute(2, 2, offsetof(Vertex, LocalX));
    attribute(3, 2, offsetof(Vertex, Width));
    attribute(4, 4, offsetof(Vertex, R));
    attribute(5, 4, offsetof(Vertex, Kind));
    glBindVertexArray(0);
    glGenFramebuffers(1, &_bakeFramebuffer);
    _shapes.reserve(256);
    _baked.reserve(128);
    _bakeVertices.reserve(static_cast<std::size_t>(MaxBakeQuads) * 4);

    // One white texel, bound in place of a sprite when a batch or a bake has no texture of its
    // own.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    HudFonts::Made fonts = HudFonts::Take();
    for (const std::string& warning : fonts.Warnings) Log::Warning("HUD text: " + warning);
    _atlas = std::move(fonts.Atlas);
    glGenTextures(1, &_fontTexture);
    glBindTexture(GL_TEXTURE_2D, _fontTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With no glyph placed the height is 0, and a single texel takes the atlas's place so that the
    // font unit still has a complete texture.
    if (_atlas->Height() > 0)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::Width, _atlas->Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     _atlas->Pixels().data());
    else glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, white);
    // glTexImage2D has read the pixels by the time it returns, so the bitmap can go at once;
    // layout still uses the glyph metrics in the faces.
    _atlas->ReleasePixels();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Distances blend smoothly between texels, which keeps outlines even at sizes other than the
    // 40 pixels they were made at.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Clears each list and zeroes each name once its objects are deleted, so a second call finds
// nothing left to delete. The context that made them must still be current.
void HudRenderer::Release() {
    for (auto& [sprite, entry] : _sprites)
        if (entry.Texture) glDeleteTextures(1, &entry.Texture);
    _sprites.clear();
    for (auto& [key, entry] : _shapes) glDeleteTextures(1, &entry.Texture);
    _shapes.clear();
    for (auto& [key, entry] : _baked) glDeleteTextures(1, &entry.Texture);
    _baked.clear();
    // Picture keys are hashed from texture names, and GL may give a deleted name to another
    // picture, so earlier sightings are forgotten.
    _pending = {};
    if (_bakeFramebuffer) glDeleteFramebuffers(1, &_bakeFramebuffer);
    if (_bakeScratch) glDeleteTextures(1, &_bakeScratch);
    _bakeScratch = 0;
    _scratchWidth = _scratchHeight = 0;
    if (_bakeBuffer) glDeleteBuffers(1, &_bakeBuffer);
    if (_bakeVao) glDeleteVertexArrays(1, &_bakeVao);
    _bakeFramebuffer = _bakeBuffer = _bakeVao = 0;
    if (_fontTexture) glDeleteTextures(1, &_fontTexture);
    if (_whiteTexture) glDeleteTextures(1, &_whiteTexture);
    if (_vertexBuffer) glDeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    _fontTexture = _whiteTexture = _vertexBuffer = _indexBuffer = _vao = 0;
    // A released program has the id 0, which makes Program build it again when it is next asked
    // for.
    for (GlProgram& program : _programs) program.Release();
}

// Looks the sprite up by address and uploads its pixels when it is first seen. Owner is a weak
// reference: it tells a living sprite from a new one at the same address without keeping either
// alive. A sprite with no usable pixels gets an entry too, so its warning is not repeated every
// frame.
const HudRenderer::SpriteEntry& HudRenderer::EntryFor(const SpritePtr& sprite) {
    auto it = _sprites.find(sprite.get());
    if (it != _sprites.end()) {
        if (it->second.Owner.lock() == sprite) return it->second;
        // Another sprite now lives at a freed sprite's address.
        DropBakesOf(it->second.Texture);
        // Its baked copies had to go as well: they are found by this texture's name, which GL may
        // soon give to another texture.
        if (it->second.Texture) glDeleteTextures(1, &it->second.Texture);
        _sprites.erase(it);
    }
    SpriteEntry entry;
    entry.Owner = sprite;
    entry.Shape = ShapeForSpriteName(sprite->name);
    // Negative sizes count as 0, since converted to unsigned they would turn into huge ones.
    const std::size_t expected = static_cast<std::size_t>(std::max(sprite->width, 0)) *
                                 static_cast<std::size_t>(std::max(sprite->height, 0)) * 4;
    if (sprite->HasPixels()) {
        if (expected == 0 || sprite->pixels->size() != expected) {
            Log::Warning("sprite '" + sprite->name + "' has " + std::to_string(sprite->pixels->size()) + " bytes for " +
                         std::to_string(sprite->width) + "x" + std::to_string(sprite->height) +
                         " pixels; drawn as a generated picture");
        } else {
            // Premultiplied, so that filtering at transparent edges leaves no dark fringe.
            std::vector<std::uint8_t> pixels(*sprite->pixels);
            for (std::size_t i = 0; i < pixels.size(); i += 4) {
                // Adding 127 rounds to the nearest value: 3 at alpha 128 gives (384 + 127) / 255 =
                // 2, where cutting off would give 1.
                const unsigned alpha = pixels[i + 3];
                for (std::size_t k = 0; k < 3; ++k)
                    pixels[i + k] = static_cast<std::uint8_t>((pixels[i + k] * alpha + 127) / 255);
            }
            glGenTextures(1, &entry.Texture);
            glBindTexture(GL_TEXTURE_2D, entry.Texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // Made from the premultiplied pixels, so that in the smaller levels each texel's
            // colour counts by its alpha.
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    return _sprites.emplace(sprite.get(), std::move(entry)).first->second;
}

// Finds dead sprites by their expired weak owners. Draw runs this every 600 frames, so a texture
// can outlive its sprite by that long.
void HudRenderer::DropStaleSprites() {
    for (auto it = _sprites.begin(); it != _sprites.end();) {
        if (it->second.Owner.expired()) {
            // Looks for the bakes by texture name, so it needs the name before the entry is
            // erased.
            DropBakesOf(it->second.Texture);
            if (it->second.Texture) glDeleteTextures(1, &it->second.Texture);
            it = _sprites.erase(it);
        } else {
            ++it;
        }
    }
}

// Adds one quad to the frame. Quads keep their paint order, so only the last batch can take it: a
// new one starts when the program changes, or when both textures are set and differ. Texture 0
// means that none is read and fits any batch of the same program. Textures 0, 5, 0, 7 in one
// program give two batches, three quads with 5 and one with 7.
void HudRenderer::Quad(const Rect& rect, glm::vec2 uvMin, glm::vec2 uvMax, const Rect& picture, glm::vec4 color,
                       Kind kind, float shape, float fill, float amount, GLuint texture) {
    // Stopping at the capacity keeps the list within the GL buffer of MaxQuads quads. The flag
    // holds the warning to one, however many frames overflow.
    if (_vertices.size() + 4 > _vertices.capacity()) {
        if (!_warnedFull)
            Log::Warning("HUD: more than " + std::to_string(MaxQuads) + " quads in a frame; the rest is not drawn");
        _warnedFull = true;
        return;
    }
    // The copy program is kept for quads that change nothing. A tint, a fading alpha or a partial
    // fill needs the textured program, which reads the same texture.
    if (kind == Copied && (fill != 0.0f || color != glm::vec4(1.0f))) kind = Textured;
    Vertex quad[4];
    MakeQuad(quad, rect, uvMin, uvMax, picture, color, kind, shape, fill, amount);
    _vertices.insert(_vertices.end(), quad, quad + 4);
    // Taken after the insert, so the count less one is this quad's own index.
    const int index = static_cast<int>(_vertices.size() / 4) - 1;
    const int program = ProgramFor(kind, fill);
    if (_batches.empty() || _batches.back().Program != program ||
        (texture != 0 && _batches.back().Texture != 0 && _batches.back().Texture != texture))
        _batches.push_back({texture, index, 0, program});
    if (texture != 0) _batches.back().Texture = texture;
    ++_batches.back().QuadCount;
}

// Writes the corners counter-clockwise from Min, the order the index buffer expects. `rect` is the
// area drawn, and `picture` the area over which the local coordinates run from 0 to 1. A picture
// without width or height gives 0 there, which avoids a division by zero.
void HudRenderer::MakeQuad(Vertex* out, const Rect& rect, glm::vec2 uvMin, glm::vec2 uvMax, const Rect& picture,
                           glm::vec4 color, Kind kind, float shape, float fill, float amount) {
    const glm::vec2 size = picture.Size();
    const auto local = [&](glm::vec2 p) {
        return glm::vec2(size.x > 0.0f ? (p.x - picture.Min.x) / size.x : 0.0f,
                         size.y > 0.0f ? (p.y - picture.Min.y) / size.y : 0.0f);
    };
    const glm::vec2 corners[4] = {rect.Min, {rect.Max.x, rect.Min.y}, rect.Max, {rect.Min.x, rect.Max.y}};
    const glm::vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 l = local(corners[i]);
        out[i] = {corners[i].x,
                  corners[i].y,
                  uvs[i].x,
                  uvs[i].y,
                  l.x,
                  l.y,
                  size.x,
                  size.y,
                  color.r,
                  color.g,
                  color.b,
                  color.a,
                  static_cast<float>(kind),
                  shape,
                  fill,
                  amount};
    }
}

// Picks how an image is drawn: a plain rectangle without a sprite, its texture when the sprite has
// usable pixels, and otherwise the generated shape chosen from the sprite's name. Nothing is
// queued for an empty rect, a fully transparent colour or a fill of 0.
void HudRenderer::AddImage(const UiDrawItem& item) {
    const Image& image = *item.ImageWidget;
    Rect rect = item.ScreenRect;
    if (rect.Width() <= 0.0f || rect.Height() <= 0.0f) return;
    glm::vec4 color = item.Color;
    Kind kind = Solid;
    float shape = 0.0f;
    GLuint texture = 0;
    if (const SpritePtr& sprite = image.sprite) {
        if (!sprite->Ready()) return;  // a picture still being made is not drawn yet
        const SpriteEntry& entry = EntryFor(sprite);
        color *= sprite->color;
        if (image.preserveAspect && sprite->width > 0 && sprite->height > 0)
            rect = FitAspect(rect, static_cast<float>(sprite->width) / static_cast<float>(sprite->height));
        if (entry.Texture) {
            kind = Textured;
            texture = entry.Texture;
        } else {
            kind = Shaped;
            // Pressed is carried as 64 added to the shape number, so shape 3 becomes 67; the
            // shadow code below takes it off with % 64. Shape numbers therefore have to stay below
            // 64.
            shape = static_cast<float>(static_cast<int>(entry.Shape) + (item.Pressed ? 64 : 0));
        }
    }
    if (color.a <= 0.0f) return;
    float fill = 0.0f;
    float amount = 1.0f;
    if (image.type == ImageType::Filled) {
        amount = image.fillAmount();
        if (amount <= 0.0f) return;
        // Method and origin packed into one number, with 0 left to mean no fill: method 1 with
        // origin 2 gives 1 + 4 + 2 = 7. The clamp keeps an origin out of range from reading as
        // another method.
        fill = static_cast<float>(1 + static_cast<int>(image.fillMethod) * 4 + std::clamp(image.fillOrigin, 0, 3));
    }
    // Buttons and cards sit on a soft shadow, drawn first, a little larger and lower.
    if (kind == Shaped && fill == 0.0f) {
        const SpriteShape raised = static_cast<SpriteShape>(static_cast<int>(shape) % 64);
        if (raised == SpriteShape::Button || raised == SpriteShape::Panel || raised == SpriteShape::Disc) {
            // A 200 x 100 button gets a shadow 8 larger on every side and 5.6 lower, or 2.4 lower
            // while pressed, which makes it look closer to the surface. Y runs up, so the drop is
            // negative.
            const float grow = ShadowGrow * std::min(rect.Width(), rect.Height());
            const glm::vec2 drop(0.0f, -grow * (item.Pressed ? 0.3f : 0.7f));
            const Rect shadow{rect.Min - grow + drop, rect.Max + grow + drop};
            ShapeQuad(shadow, {0.0f, 0.0f, 0.0f, 0.3f * color.a},
                      raised == SpriteShape::Disc ? RoundShadowShape : ShadowShape, 0.0f, 1.0f);
        }
    }
    if (kind == Shaped) {
        ShapeQuad(rect, color, static_cast<int>(shape), fill, amount);
        return;
    }
    // A picture at a steady size: its pixels at that size, copied one to one
    // onto whole pixels, in place of filtering the picture's mipmaps every frame.
    if (kind == Textured) {
        const int width = static_cast<int>(std::lround(rect.Width()));
        const int height = static_cast<int>(std::lround(rect.Height()));
        if (width > 0 && height > 0 && width <= MaxShapeTexture && height <= MaxShapeTexture) {
            const float w = static_cast<float>(width), h = static_cast<float>(height);
            Vertex quad[4];
            // Baked in white at full alpha, with the tint left to the copy, so one texture serves
            // every colour and fade. V is turned over here because sprite rows start at the top;
            // the copy then reads the texture upright, from 0 to 1.
            MakeQuad(quad, {{0.0f, 0.0f}, {w, h}}, {0.0f, 1.0f}, {1.0f, 0.0f}, {{0.0f, 0.0f}, {w, h}},
                     {1.0f, 1.0f, 1.0f, 1.0f}, Textured, 0.0f, 0.0f, 1.0f);
            const BakeKey key{Mix(PictureTag, texture), width, height};
            // Gives 0 until the size has held from one frame to the next, and the picture is then
            // drawn by the filtered path at the end.
            if (const GLuint baked = BakedFor(key, texture, {}, quad, 1, ProgramFor(Textured, 0.0f), texture)) {
                const glm::vec2 min = glm::round(rect.Min);
                // Built from the rounded size and not from rounded corners, so that the rect is
                // exactly as large as the texture.
                const Rect snapped{min, min + glm::vec2(w, h)};
                Quad(snapped, {0, 0}, {1, 1}, snapped, color, Copied, 0, fill, amount, baked);
                return;
            }
        }
    }
    // Sprite rows run from the top.
    Quad(rect, {0.0f, 1.0f}, {1.0f, 0.0f}, rect, color, kind, shape, fill, amount, texture);
}

// Builds a program when it is first asked for and returns null with the log in `error` if that
// fails. Besides the shape and copy programs, index / 2 picks Solid, Textured or Glyph and index %
// 2 switches the fill code on: 3 is Textured with a fill. This numbering must match ProgramFor.
const GlProgram* HudRenderer::Program(int index, std::string& error) {
    GlProgram& program = _programs[static_cast<std::size_t>(index)];
    if (program.Id() != 0) return &program;
    if (index == CopyProgram) {
        if (!program.Build("hud copy", HudShaders::CopyVertex, HudShaders::CopyFragment, error)) return nullptr;
    } else {
        std::string source = "#version 330 core\n";
        if (index == ShapeProgram) {
            source += "#define WITH_SHAPES 1\n";
        } else {
            const int kind = index / 2 == 0 ? Solid : index / 2 == 1 ? Textured : Glyph;
            source += "#define WITH_SHAPES 0\n#define KIND " + std::to_string(kind) + "\n#define FILL " +
                      std::to_string(index % 2) + "\n";
        }
        source += HudShaders::FragmentBody;
        if (!program.Build(index == ShapeProgram ? "hud shapes" : "hud", HudShaders::Vertex, source.c_str(), error))
            return nullptr;
    }
    // glUniform1i writes to the program in use, so Use has to come first. A variant without one of
    // the samplers reports location -1, which GL ignores.
    program.Use();
    glUniform1i(program.Uniform("uSprite"), 0);
    glUniform1i(program.Uniform("uFont"), 1);
    _screens[static_cast<std::size_t>(index)] = program.Uniform("uScreen");
    return &program;
}

// Remembers a failure, so a shader that cannot be built is logged once and not compiled again for
// every batch that wants it.
const GlProgram* HudRenderer::Program(int index) {
    if (_failed[static_cast<std::size_t>(index)]) return nullptr;
    std::string error;
    const GlProgram* program = Program(index, error);
    if (!program) {
        Log::Error("HUD: " + error);
        _failed[static_cast<std::size_t>(index)] = true;
    }
    return program;
}

// Glyphs and their shadows share a program, since the vertices carry the kind; a text's shadow and
// letters can thus go into one batch. Shapes and copies have one program each, whatever the fill.
int HudRenderer::ProgramFor(Kind kind, float fill) {
    const int filled = fill > 0.0f ? 1 : 0;
    switch (kind) {
        case Solid: return filled;
        case Textured: return 2 + filled;
        case Glyph:
        case GlyphShadow: return 4 + filled;
        case Shaped: return ShapeProgram;
        case Copied: return CopyProgram;
    }
    return ShapeProgram;
}

// Multiplying before each step makes the position of a field count, so that 40 x 20 and 20 x 40 do
// not simply cancel to the same value.
std::size_t HudRenderer::ShapeKeyHash::operator()(const ShapeKey& key) const {
    std::size_t h = static_cast<std::size_t>(key.Shape);
    h = h * 1000003u ^ static_cast<std::size_t>(key.Width);
    h = h * 1000003u ^ static_cast<std::size_t>(key.Height);
    return h * 1000003u ^ key.Color;
}

// Alpha is left out of the key: the texture is baked at full alpha and faded when copied, so a
// fading shape keeps using it. The shape number includes the pressed flag, so a button has one
// texture for each state.
void HudRenderer::ShapeQuad(const Rect& rect, glm::vec4 color, int shape, float fill, float amount) {
    // Generated shapes cost a long shader per pixel; drawn once at their pixel
    // size into a texture, they cost a texture read for as long as they stay.
    const int width = static_cast<int>(std::lround(rect.Width()));
    const int height = static_cast<int>(std::lround(rect.Height()));
    const ShapeKey key{shape, width, height,
                       DisplayChannel(color.r) << 16 | DisplayChannel(color.g) << 8 | DisplayChannel(color.b)};
    GLuint texture = 0;
    if (width > 0 && height > 0 && width <= MaxShapeTexture && height <= MaxShapeTexture) {
        auto it = _shapes.find(key);
        // Once the frame's bakes are used up, the shape is drawn straight this time and gets
        // another chance in the next frame.
        if (it == _shapes.end() && _bakesThisFrame < MaxBakesPerFrame) {
            ++_bakesThisFrame;
            it = _shapes.emplace(key, ShapeTexture{BakeShape(key), 0}).first;
        }
        if (it != _shapes.end()) {
            // Set on every use, a new texture's first one included, so that DropUnused keeps what
            // is on screen.
            it->second.LastUsed = _frame;
            texture = it->second.Texture;
        }
    }
    if (texture == 0) {
        Quad(rect, {0, 0}, {1, 1}, rect, color, Shaped, static_cast<float>(shape), fill, amount, 0);
        return;
    }
    // Whole pixels, so that the texture maps one to one onto the screen.
    const glm::vec2 min = glm::round(rect.Min);
    const Rect snapped{min, min + glm::vec2(static_cast<float>(width), static_cast<float>(height))};
    Quad(snapped, {0, 0}, {1, 1}, snapped, {1.0f, 1.0f, 1.0f, color.a}, Copied, 0, fill, amount, texture);
}

// Takes the colour back from the key's 8-bit channels, not from the caller, so that equal keys
// give equal textures whichever shape asked first. The power 2.2 undoes the encoding in
// DisplayChannel.
GLuint HudRenderer::BakeShape(const ShapeKey& key) {
    const float w = static_cast<float>(key.Width), h = static_cast<float>(key.Height);
    const auto channel = [&](int shift) {
        return std::pow(static_cast<float>((key.Color >> shift) & 255u) / 255.0f, 2.2f);
    };
    const float r = channel(16), g = channel(8), b = channel(0);
    const float shape = static_cast<float>(key.Shape);
    const Vertex quad[4] = {
        {0, 0, 0, 0, 0, 0, w, h, r, g, b, 1, Shaped, shape, 0, 1},
        {w, 0, 1, 0, 1, 0, w, h, r, g, b, 1, Shaped, shape, 0, 1},
        {w, h, 1, 1, 1, 1, w, h, r, g, b, 1, Shaped, shape, 0, 1},
        {0, h, 0, 1, 0, 1, w, h, r, g, b, 1, Shaped, shape, 0, 1},
    };
    return BakeQuads(key.Width, key.Height, quad, 1, ShapeProgram, 0);
}

// Draws quads placed in a space from 0, 0 to width, height into a new texture, which the caller
// then owns. At most MaxBakeQuads quads fit the buffer. Framebuffer, viewport and program are left
// changed, so callers count the bake in _bakesThisFrame, by which Draw knows to restore its
// target. If the program cannot be had, the texture stays transparent.
GLuint HudRenderer::BakeQuads(int width, int height, const Vertex* quads, int quadCount, int program, GLuint texture) {
    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    // Stored as blue-green-red-alpha (an unsized format given BGRA pixels), as
    // software GL's cheap path for flat 2D work wants its textures.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // Always drawn one to one on whole pixels: the nearest texel is the exact one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Drawn into a scratch texture and copied into its own: software GL makes a
    // draw that reads a texture which was ever drawn into finish and wait for
    // all the work queued before it, every frame the texture is used. One only
    // ever copied into costs nothing. The scratch grows to the largest bake.
    if (width > _scratchWidth || height > _scratchHeight) {
        // Each side grows by itself: a bake of 300 x 50 after one of 100 x 200 makes the scratch
        // 300 x 200.
        _scratchWidth = std::max(width, _scratchWidth);
        _scratchHeight = std::max(height, _scratchHeight);
        if (!_bakeScratch) glGenTextures(1, &_bakeScratch);
        glBindTexture(GL_TEXTURE_2D, _bakeScratch);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _scratchWidth, _scratchHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _bakeFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _bakeScratch, 0);
    // The picture takes only the lower left corner of a scratch that may be larger. The clear is
    // not bound by the viewport, so what earlier bakes left there goes too.
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Layers over the cleared texture as they would go over the frame: drawn
    // later, the texture gives the same pixels (premultiplied "over" groups).
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (const GlProgram* used = Program(program)) {
        used->Use();
        // Screen and bakes share the programs at different sizes, so the size is set again before
        // each use.
        glUniform2f(_screens[static_cast<std::size_t>(program)], static_cast<float>(width), static_cast<float>(height));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, _fontTexture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : _whiteTexture);
        glBindVertexArray(_bakeVao);
        glBindBuffer(GL_ARRAY_BUFFER, _bakeBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(Vertex)) * quadCount * 4, quads);
        glDrawElements(GL_TRIANGLES, quadCount * 6, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
    }
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, target);
    // Reads from the framebuffer still bound, so it must come before anything rebinds the target.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
    return target;
}

std::size_t HudRenderer::BakeKeyHash::operator()(const BakeKey& key) const {
    return static_cast<std::size_t>(
        Mix(Mix(key.Hash, static_cast<std::uint64_t>(key.Width)), static_cast<std::uint64_t>(key.Height)));
}

// Returns the kept texture for the key, or 0 when the caller has to draw straight this time. A
// texture is made only for a key asked for in two frames in a row: noted in frame 10, it is baked
// in frame 11, but if it next comes in frame 13 the wait starts over. Something that changes every
// frame therefore costs no bakes.
GLuint HudRenderer::BakedFor(const BakeKey& key, GLuint source, std::string_view text, const Vertex* quads,
                             int quadCount, int program, GLuint texture) {
    if (auto it = _baked.find(key); it != _baked.end()) {
        // Another picture or text under the same hash is drawn straight.
        if (it->second.Source != source || it->second.Text != text) return 0;
        it->second.LastUsed = _frame;
        return it->second.Texture;
    }
    Pending* seen = nullptr;
    for (Pending& pending : _pending)
        if (pending.Frame >= 0 && pending.Key == key) seen = &pending;
    if (!seen) {
        // The sightings form a ring, and a new key takes the oldest slot. When more new keys
        // arrive than there are slots, the overwritten ones start again at their next request.
        _pending[static_cast<std::size_t>(_nextPending)] = {key, _frame};
        _nextPending = (_nextPending + 1) % static_cast<int>(_pending.size());
        return 0;
    }
    if (seen->Frame == _frame) return 0;  // twice in one frame: still new
    if (seen->Frame != _frame - 1 || _bakesThisFrame >= MaxBakesPerFrame) {
        // Renewed even when the bakes for this frame are used up, so that the key still counts as
        // seen in the frame before when it comes back.
        seen->Frame = _frame;
        return 0;
    }
    ++_bakesThisFrame;
    *seen = Pending{};
    const GLuint made = BakeQuads(key.Width, key.Height, quads, quadCount, program, texture);
    // Keeps its own copy of the text, since the view need not outlive the call; later lookups
    // compare against it to notice two texts with one hash.
    _baked.emplace(key, Baked{made, source, std::string(text), _frame});
    return made;
}

void HudRenderer::DropBakesOf(GLuint source) {
    // Texts are kept with source 0, so going on with 0, as for a sprite without a texture, would
    // throw away every baked text.
    if (source == 0) return;
    for (auto it = _baked.begin(); it != _baked.end();) {
        if (it->second.Source == source) {
            glDeleteTextures(1, &it->second.Texture);
            it = _baked.erase(it);
        } else {
            ++it;
        }
    }
}

int HudRenderer::CachedPictures() const { return static_cast<int>(_baked.size()); }

// Lays the text out into _bakeVertices, shadow first, and then queues either one copy of its
// texture or the quads themselves. The list is shared scratch space, filled anew for each text, so
// nothing in it lasts beyond this call.
void HudRenderer::AddText(const UiDrawItem& item, RenderStats& stats) {
    const Text& text = *item.TextWidget;
    if (text.text.empty() || !HasFonts() || item.Color.a <= 0.0f) return;
    const float size = text.fontSize * item.Scale.y;
    if (size < 1.0f) return;
    // Judged by the unscaled font size, so that a text keeps its face when the HUD is scaled. With
    // a single face loaded, that one serves all texts.
    const int faceIndex = text.fontSize < RegularBelow && _atlas->FaceCount() > 1 ? 1 : 0;
    const FontFace& face = _atlas->Face(faceIndex);
    // The glyphs at full strength, their shadow first; the text's alpha is
    // applied when drawn, so that a fading text keeps its texture.
    const glm::vec4 color(glm::vec3(item.Color), 1.0f);
    _bakeVertices.clear();
    bool fits = true;
    // Starts inside out, so that the first glyph's corners replace both ends.
    Rect bounds{glm::vec2(1e30f), glm::vec2(-1e30f)};
    const auto add = [&](const PlacedGlyph& g, glm::vec4 tint, Kind kind, float edge, float softness) {
        if (_bakeVertices.size() + 4 > _bakeVertices.capacity()) {
            fits = false;
            return;
        }
        const Rect quad{g.Min, g.Max};
        Vertex vertices[4];
        MakeQuad(vertices, quad, {g.Glyph->U0, g.Glyph->V0}, {g.Glyph->U1, g.Glyph->V1}, quad, tint, kind, edge, 0,
                 softness);
        _bakeVertices.insert(_bakeVertices.end(), vertices, vertices + 4);
        bounds.Min = glm::min(bounds.Min, g.Min);
        bounds.Max = glm::max(bounds.Max, g.Max);
    };
    // Light text gets a soft shadow so that it reads on any background.
    const bool shadowed = Luminance(item.Color) > 0.35f && size >= 12.0f;
    if (shadowed) {
        // Whole pixels, and at least one down, so that the shadow never vanishes under small
        // letters: size 40 gives 1 and -2, size 12 gives 0 and -1.
        const glm::vec2 offset(std::round(size * 0.02f), -std::max(1.0f, std::round(size * 0.055f)));
        const Rect shifted{item.ScreenRect.Min + offset, item.ScreenRect.Max + offset};
        TextLayout::Place(face, text.text, size, shifted, text.alignment, [&](const PlacedGlyph& g) {
            add(g, {0.0f, 0.0f, 0.0f, 0.38f}, GlyphShadow, ShadowEdge, ShadowSoftness);
        });
    }
    // Quads before this position are the shadow's; the straight path at the end tells the two
    // kinds apart by it.
    const std::size_t firstGlyph = _bakeVertices.size();
    TextLayout::Place(face, text.text, size, item.ScreenRect, text.alignment, [&](const PlacedGlyph& g) {
        add(g, color, Glyph, GlyphEdge, GlyphSoftness);
        ++stats.Glyphs;
    });
    if (_bakeVertices.empty()) return;
    const int quads = static_cast<int>(_bakeVertices.size() / 4);

    // A text that stays as it is: its glyphs drawn once into a texture, placed
    // on whole pixels (the glyphs' own places within it are kept).
    if (fits) {
        // On even pixels, so that the 2x2 blocks the glyph shader's derivatives
        // come from pair the same pixels as on the screen. A text moved by an
        // odd number of pixels starts one pixel further in or out, which makes
        // its texture one pixel wider or narrower: another key.
        const glm::vec2 origin = glm::floor(bounds.Min * 0.5f) * 2.0f;
        // Bounds from 13.4 to 50.2 start at the even pixel 12 and need ceil(38.2) = 39 pixels.
        const glm::ivec2 pixels(glm::ceil(bounds.Max - origin));
        if (pixels.x > 0 && pixels.y > 0 && pixels.x <= MaxShapeTexture && pixels.y <= MaxShapeTexture) {
            std::uint64_t hash = Mix(TextTag, std::hash<std::string_view>{}(text.text));
            // The fields sit in separate bits: size in the low 32, alignment from 32 and face from
            // 40. Size counts in steps of 1/64 pixel, so 24.5 becomes 1568 and tiny differences
            // from scaling share a key.
            hash = Mix(hash, static_cast<std::uint64_t>(faceIndex) << 40 |
                                 static_cast<std::uint64_t>(text.alignment) << 32 |
                                 static_cast<std::uint32_t>(std::lround(size * 64.0f)));
            // The rect's width goes in but its position does not, so a text that moves can keep
            // its texture. Alpha stays out as well, since it is applied when the texture is
            // copied.
            hash = Mix(hash, static_cast<std::uint64_t>(std::lround(item.ScreenRect.Width())) << 32 |
                                 static_cast<std::uint64_t>(shadowed) << 24 | DisplayChannel(color.r) << 16 |
                                 DisplayChannel(color.g) << 8 | DisplayChannel(color.b));
            const BakeKey key{hash, pixels.x, pixels.y};
            // Records whether the quads now stand relative to the texture's corner, because the
            // straight path needs them back at their screen places.
            bool moved = false;
            const auto placeInTexture = [&] {
                for (Vertex& v : _bakeVertices) {
                    v.X -= origin.x;
                    v.Y -= origin.y;
                }
                moved = true;
            };
            // Only a text about to be made into its texture needs its quads moved there.
            if (_baked.find(key) == _baked.end()) placeInTexture();
            // The text goes along so that two texts with the same hash are told apart. When this
            // gives 0, the quads are drawn straight below.
            const GLuint baked =
                BakedFor(key, 0, text.text, _bakeVertices.data(), quads, ProgramFor(Glyph, 0.0f), _fontTexture);
            if (baked) {
                const Rect placed{origin, origin + glm::vec2(pixels)};
                Quad(placed, {0, 0}, {1, 1}, placed, {1.0f, 1.0f, 1.0f, item.Color.a}, Copied, 0, 0, 1, baked);
                return;
            }
            if (moved)
                for (Vertex& v : _bakeVertices) {
                    v.X += origin.x;
                    v.Y += origin.y;
                }
        }
    }
    // Drawn straight: the shadow's quads, then the glyphs', at the text's alpha.
    const std::size_t total = _bakeVertices.size();
    // Corners 0 and 2 of each quad are its Min and Max, enough to rebuild the rect and its atlas
    // coordinates. Shape and Amount still carry the edge and softness that `add` stored there.
    for (std::size_t q = 0; q < total; q += 4) {
        const Vertex& v = _bakeVertices[q];
        const bool shadow = q < firstGlyph;
        // The item's alpha comes in only here: at 0.5 the letters get 0.5 and their shadow 0.38 *
        // 0.5 = 0.19.
        const glm::vec4 tint(v.R, v.G, v.B, v.A * item.Color.a);
        const Rect quad{{v.X, v.Y}, {_bakeVertices[q + 2].X, _bakeVertices[q + 2].Y}};
        Quad(quad, {v.U, v.V}, {_bakeVertices[q + 2].U, _bakeVertices[q + 2].V}, quad, tint,
             shadow ? GlyphShadow : Glyph, v.Shape, 0, v.Amount, 0);
    }
}

// Collects quads for all items, frees textures no longer used and then draws. `target` must
// already be bound with its viewport set, because it is bound here only after a bake has changed
// them.
void HudRenderer::Draw(const std::vector<UiDrawItem>& items, int width, int height, GLuint target, RenderStats& stats) {
    _vertices.clear();
    _batches.clear();
    // Counted up before any item is looked at, since LastUsed and the waiting bakes are compared
    // with this number.
    ++_frame;
    _bakesThisFrame = 0;
    for (const UiDrawItem& item : items) {
        if (item.ImageWidget) AddImage(item);
        else if (item.TextWidget) AddText(item, stats);
        else continue;
        ++stats.HudItems;
    }
    if (++_framesSinceSweep >= SweepEveryFrames) {
        _framesSinceSweep = 0;
        DropStaleSprites();
    }
    // Comes after the items, so whatever this frame queued is marked with the current number and
    // no batch loses its texture.
    if (_frame % 60 == 0) {
        DropUnused(_shapes, _frame);
        DropUnused(_baked, _frame);
    }
    stats.ShapeTextures = static_cast<int>(_shapes.size());
    stats.PictureTextures = static_cast<int>(_baked.size());
    if (_bakesThisFrame > 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
    }
    // Placed after the clean-up and the rebinding, so that both also happen in a frame that queues
    // nothing.
    if (_vertices.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // No program has this index, so the first batch sets its program and screen size in any case.
    int current = -1;
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data());
    glActiveTexture(GL_TEXTURE1);
    // The atlas stays on unit 1 for the whole list, which is why glyph quads are queued with
    // texture 0.
    glBindTexture(GL_TEXTURE_2D, _fontTexture);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& batch : _batches) {
        if (batch.Program != current) {
            const GlProgram* program = Program(batch.Program);
            // Only the batches of a program that failed to build are left out; the rest of the HUD
            // is still drawn.
            if (!program) continue;
            program->Use();
            glUniform2f(_screens[static_cast<std::size_t>(batch.Program)], static_cast<float>(width),
                        static_cast<float>(height));
            current = batch.Program;
        }
        glBindTexture(GL_TEXTURE_2D, batch.Texture ? batch.Texture : _whiteTexture);
        // The offset is in bytes: a batch that starts at quad 10 starts at index 60, which is byte
        // 240.
        glDrawElements(
            GL_TRIANGLES, batch.QuadCount * 6, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::size_t>(batch.FirstQuad) * 6 * sizeof(std::uint32_t)));
        ++stats.HudBatches;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace Platform
