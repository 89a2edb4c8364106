#pragma once
// A named picture for HUD images. Either it carries RGBA pixels (loaded from a
// file) or it is a generated picture that is only a colour; the renderer decides
// how to draw the latter from its name and colour. Sprites are shared and never
// change once made: swap the picture by assigning another sprite.
//
// The one exception is a late picture, made in the background and handed out
// before its pixels exist: its name and size are set, `pixels` is filled once by
// its maker, which then sets `arrived`. Until Ready() it is not drawn at all
// (never as a half-made or stand-in picture) and `pixels` must not be read.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace Platform {

struct Sprite {
    std::string name;
    int width = 0;   // pixels
    int height = 0;  // pixels
    // RGBA8, rows from the top, as image files store them; null for generated pictures.
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    glm::vec4 color{1.0f};  // linear RGBA; the whole picture for generated sprites

    std::shared_ptr<const std::atomic<bool>> arrived;  // late pictures only; null for whole ones

    bool Ready() const { return !arrived || arrived->load(std::memory_order_acquire); }
    bool HasPixels() const { return Ready() && pixels != nullptr; }

    // A generated picture of one colour.
    static std::shared_ptr<const Sprite> Solid(std::string name, glm::vec4 color, int width = 64, int height = 64) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = std::move(name);
        sprite->width = width;
        sprite->height = height;
        sprite->color = color;
        return sprite;
    }
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace Platform
