/*
 * Turns a sprite's name into the shape to draw for it, by keywords. ForEachWord cuts the name into
 * lower-case words and hands each to a visitor; the HasWord overloads use it to test the words
 * against a set of keys. ShapeForSpriteName settles the sound shapes first, since they depend on
 * combinations of words, then walks an ordered table and falls back to Rectangle. No state is kept
 * between calls.
 */
#include "platform/render/SpriteShape.h"

#include <array>
#include <cctype>
#include <initializer_list>

namespace Platform {
namespace {

// One word of a sprite name, lower case, in a fixed buffer: names are short and
// this runs once per new sprite, but it needs no heap either way.
struct Word {
    std::array<char, 32> Text{};
    std::size_t Size = 0;
    // The view points into Text, which the next word overwrites, so a visitor must not keep it
    // after returning.
    std::string_view View() const { return {Text.data(), Size}; }
};

template <class Visit>
void ForEachWord(std::string_view name, Visit visit) {
    Word word;
    auto flush = [&] {
        if (word.Size > 0) visit(word.View());
        word.Size = 0;
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Passing a negative char to the cctype functions is undefined, hence the unsigned cast
        // here and below.
        const auto c = static_cast<unsigned char>(name[i]);
        if (!std::isalpha(c)) {
            flush();
            continue;
        }
        // Only a capital right after a lower-case letter starts a word, so a run of capitals stays
        // joined: "UIButton" is the single word "uibutton".
        const bool hump = std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
        if (hump) flush();
        // Letters past the 32nd are dropped; the start of the word, which prefix keys look at, is
        // kept.
        if (word.Size < word.Text.size()) word.Text[word.Size++] = static_cast<char>(std::tolower(c));
    }
    // The last word has no separator after it to trigger the flush.
    flush();
}

struct Key {
    std::string_view Text;
    bool Whole = false;
};

bool Matches(std::string_view word, const Key& key) {
    return key.Whole ? word == key.Text : word.starts_with(key.Text);
}

bool HasWord(std::string_view name, std::initializer_list<Key> keys) {
    bool found = false;
    ForEachWord(name, [&](std::string_view word) {
        for (const Key& key : keys)
            if (Matches(word, key)) found = true;
    });
    return found;
}

struct Row {
    SpriteShape Shape;
    // The Panel row fills all eight places; a longer row needs a larger array here and in the
    // HasWord overload that takes it.
    std::array<Key, 8> Keys;  // unused entries are empty
};

// Empty keys must be skipped, because every word starts with the empty string and each row with a
// spare place would match.
bool HasWord(std::string_view name, const std::array<Key, 8>& keys) {
    bool found = false;
    ForEachWord(name, [&](std::string_view word) {
        for (const Key& key : keys)
            if (!key.Text.empty() && Matches(word, key)) found = true;
    });
    return found;
}

}  // namespace

SpriteShape ShapeForSpriteName(std::string_view name) {
    const bool unmute = HasWord(name, {{"unmute"}});
    const bool soundWord = unmute || HasWord(name, {{"sound"}, {"audio"}, {"music"}, {"speaker"}, {"volume"}});
    // "no" and "off" must be whole words: "music_note" has a sound word, but "note" is not "no",
    // so it gives SoundOn, while "soundOff" gives SoundOff.
    const bool offWord = !unmute && HasWord(name, {{"off", true}, {"mute"}, {"no", true}});
    if ((soundWord && offWord) || (!unmute && HasWord(name, {{"mute"}}))) return SpriteShape::SoundOff;
    if (soundWord) return SpriteShape::SoundOn;

    // Row order decides between several matches, so specific symbols stand before general
    // containers: "play_button" gives Play, not Button, and "check_box" gives Check, not Panel.
    static constexpr Row rows[] = {
        {SpriteShape::Pause, {{{"pause"}}}},
        {SpriteShape::Play, {{{"play"}, {"resume"}}}},
        {SpriteShape::Check, {{{"check"}, {"tick"}, {"done"}, {"ok", true}}}},
        {SpriteShape::Cross, {{{"cross"}, {"close"}, {"cancel"}, {"fail"}, {"x", true}}}},
        {SpriteShape::Stamp, {{{"stamp"}, {"seal"}, {"approved"}}}},
        {SpriteShape::Hand, {{{"hand"}, {"finger"}, {"pointer"}, {"cursor"}, {"tap", true}}}},
        {SpriteShape::Face, {{{"avatar"}, {"portrait"}, {"face"}, {"zombie"}, {"patient"}}}},
        {SpriteShape::Tooth, {{{"tooth"}, {"teeth"}, {"molar"}}}},
        {SpriteShape::Brain, {{{"brain"}}}},
        {SpriteShape::Star, {{{"star"}}}},
        {SpriteShape::Heart, {{{"heart"}}}},
        {SpriteShape::Coin, {{{"coin"}, {"money"}, {"cash"}, {"dollar"}, {"gold"}}}},
        {SpriteShape::Arrow, {{{"arrow"}, {"chevron"}}}},
        {SpriteShape::Glow, {{{"glow"}, {"shadow"}, {"halo"}, {"vignette"}}}},
        {SpriteShape::Gradient, {{{"gradient"}, {"fade"}}}},
        {SpriteShape::Ring, {{{"ring"}, {"outline"}}}},
        {SpriteShape::Disc, {{{"circle"}, {"disc"}, {"dot"}, {"ball"}, {"round", true}}}},
        {SpriteShape::Pill, {{{"bar"}, {"progress"}, {"fill"}, {"track"}, {"slider"}, {"pill"}, {"meter"}}}},
        {SpriteShape::Button, {{{"button"}, {"btn"}}}},
        {SpriteShape::Panel, {{{"panel"}, {"window"}, {"card"}, {"popup"}, {"frame"}, {"box"}, {"dialog"}, {"board"}}}},
    };
    for (const Row& row : rows)
        if (HasWord(name, row.Keys)) return row.Shape;
    return SpriteShape::Rectangle;
}

std::string_view SpriteShapeName(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::Rectangle: return "Rectangle";
        case SpriteShape::Panel: return "Panel";
        case SpriteShape::Button: return "Button";
        case SpriteShape::Pill: return "Pill";
        case SpriteShape::Disc: return "Disc";
        case SpriteShape::Ring: return "Ring";
        case SpriteShape::Check: return "Check";
        case SpriteShape::Cross: return "Cross";
        case SpriteShape::Play: return "Play";
        case SpriteShape::Pause: return "Pause";
        case SpriteShape::SoundOn: return "SoundOn";
        case SpriteShape::SoundOff: return "SoundOff";
        case SpriteShape::Star: return "Star";
        case SpriteShape::Heart: return "Heart";
        case SpriteShape::Coin: return "Coin";
        case SpriteShape::Hand: return "Hand";
        case SpriteShape::Stamp: return "Stamp";
        case SpriteShape::Arrow: return "Arrow";
        case SpriteShape::Face: return "Face";
        case SpriteShape::Tooth: return "Tooth";
        case SpriteShape::Brain: return "Brain";
        case SpriteShape::Glow: return "Glow";
        case SpriteShape::Gradient: return "Gradient";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers
    // that warn about unhandled enumerators can point out a newly added shape.
    return "Rectangle";
}

}  // namespace Platform
