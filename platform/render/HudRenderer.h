#pragma once
// The HUD pass: the draw items of UiModule, back to front, as batched quads.
// Private to the render module.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderStats.h"
#include "platform/render/SpriteShape.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiDrawItem.h"

namespace Platform {

class HudRenderer {
public:
    static constexpr int MaxQuads = 4096;  // a busy frame draws a few hundred

    // Fonts that cannot be read leave texts undrawn (with one warning), not the HUD.
    bool Initialise(std::string& error);
    void Release();
    // Draws into `target`, which is bound on entry and again on return.
    void Draw(const std::vector<UiDrawItem>& items, int width, int height, GLuint target, RenderStats& stats);
    bool HasFonts() const { return _atlas && _atlas->FaceCount() > 0; }
    int CachedSprites() const { return static_cast<int>(_sprites.size()); }
    int CachedShapes() const { return static_cast<int>(_shapes.size()); }
    int CachedPictures() const;  // pictures and texts kept at their pixel size

private:
    struct Vertex {
        float X, Y, U, V, LocalX, LocalY, Width, Height;
        float R, G, B, A;
        float Kind, Shape, Fill, Amount;
    };
    // As the shader reads them. Copied: a kept texture drawn one to one at full
    // strength, by a program that only reads it (software GL runs that through
    // its cheap path for flat 2D work); with a tint or a fill it is Textured.
    enum Kind { Solid = 0, Textured = 1, Shaped = 2, Glyph = 3, GlyphShadow = 4, Copied = 5 };
    struct SpriteEntry {
        std::weak_ptr<const Sprite> Owner;  // expired: the entry is stale
        GLuint Texture = 0;                 // 0 for generated sprites
        SpriteShape Shape = SpriteShape::Rectangle;
    };
    struct Batch {
        GLuint Texture = 0;
        int FirstQuad = 0;
        int QuadCount = 0;
        int Program = 0;  // index into _programs
    };

    const SpriteEntry& EntryFor(const SpritePtr& sprite);
    void DropStaleSprites();
    void Quad(const Rect& rect, glm::vec2 uvMin, glm::vec2 uvMax, const Rect& picture, glm::vec4 color, Kind kind,
              float shape, float fill, float amount, GLuint texture);
    // A generated shape: its cached texture where it has one, else drawn straight.
    struct ShapeKey {
        int Shape = 0;  // shape id as the shader reads it (pressed and shadows included)
        int Width = 0;  // pixels
        int Height = 0;
        std::uint32_t Color = 0;  // RGB as displayed (gamma 2.2), 8 bits each; alpha is applied when drawn
        bool operator==(const ShapeKey&) const = default;
    };
    struct ShapeKeyHash {
        std::size_t operator()(const ShapeKey& key) const;
    };
    struct ShapeTexture {
        GLuint Texture = 0;
        std::int64_t LastUsed = 0;  // frame
    };
    void ShapeQuad(const Rect& rect, glm::vec4 color, int shape, float fill, float amount);
    GLuint BakeShape(const ShapeKey& key);

    // Pictures and texts that stay the same size from frame to frame are drawn
    // once into a texture of their pixel size and from then on copied one to
    // one, which software GL does for a fraction of filtering a picture or
    // shading glyphs. Keyed by what they show (a hash, the text kept to confirm it).
    struct BakeKey {
        std::uint64_t Hash = 0;
        int Width = 0;  // pixels
        int Height = 0;
        bool operator==(const BakeKey&) const = default;
    };
    struct BakeKeyHash {
        std::size_t operator()(const BakeKey& key) const;
    };
    struct Baked {
        GLuint Texture = 0;
        GLuint Source = 0;          // the sprite texture it was made from (0 for texts)
        std::string Text;           // the text it shows (texts only)
        std::int64_t LastUsed = 0;  // frame
    };
    // Asked for once so far: made into a texture only when asked for again the
    // next frame, so that a picture or text changing size every frame is drawn
    // straight and fills no cache. A fixed ring: noting one allocates nothing.
    struct Pending {
        BakeKey Key;
        std::int64_t Frame = -1;
    };
    // The kept texture for `key`, or 0: then the caller draws straight.
    GLuint BakedFor(const BakeKey& key, GLuint source, std::string_view text, const Vertex* quads, int quadCount,
                    int program, GLuint texture);
    GLuint BakeQuads(int width, int height, const Vertex* quads, int quadCount, int program, GLuint texture);
    void DropBakesOf(GLuint source);
    static void MakeQuad(Vertex* out, const Rect& rect, glm::vec2 uvMin, glm::vec2 uvMax, const Rect& picture,
                         glm::vec4 color, Kind kind, float shape, float fill, float amount);
    void AddImage(const UiDrawItem& item);
    void AddText(const UiDrawItem& item, RenderStats& stats);

    // One program for each kind of quad with and without a fill cut (software GL
    // runs every branch for every pixel), and the one that draws every kind,
    // generated shapes included.
    static constexpr int ShapeProgram = 6;
    static constexpr int CopyProgram = 7;
    static constexpr int Programs = 8;
    static int ProgramFor(Kind kind, float fill);
    // Built when first used; null (with one error logged) when it cannot be.
    const GlProgram* Program(int index);
    const GlProgram* Program(int index, std::string& error);
    std::array<GlProgram, Programs> _programs;
    std::array<GLint, Programs> _screens{};
    std::array<bool, Programs> _failed{};
    GLuint _vao = 0, _vertexBuffer = 0, _indexBuffer = 0;
    GLuint _fontTexture = 0, _whiteTexture = 0;
    std::unique_ptr<FontAtlas> _atlas;
    std::unordered_map<const Sprite*, SpriteEntry> _sprites;
    std::unordered_map<ShapeKey, ShapeTexture, ShapeKeyHash> _shapes;
    std::unordered_map<BakeKey, Baked, BakeKeyHash> _baked;
    std::array<Pending, 64> _pending{};
    int _nextPending = 0;
    std::vector<Vertex> _bakeVertices;  // a text's glyph quads, for making its texture
    GLuint _bakeVao = 0, _bakeBuffer = 0, _bakeFramebuffer = 0;
    // Bakes are drawn here and copied into their textures: see BakeQuads.
    GLuint _bakeScratch = 0;
    int _scratchWidth = 0, _scratchHeight = 0;
    std::int64_t _frame = 0;
    int _bakesThisFrame = 0;
    std::vector<Vertex> _vertices;
    std::vector<Batch> _batches;
    int _framesSinceSweep = 0;
    bool _warnedFull = false;
};

}  // namespace Platform
