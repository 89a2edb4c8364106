#pragma once
// An axis-aligned rectangle in screen pixels (origin bottom left) or in a
// rectangle's local units.

#include <glm/vec2.hpp>

namespace Platform {

struct Rect {
    glm::vec2 Min{0.0f};  // bottom-left corner
    glm::vec2 Max{0.0f};  // top-right corner

    glm::vec2 Size() const { return Max - Min; }
    glm::vec2 Center() const { return (Min + Max) * 0.5f; }
    float Width() const { return Max.x - Min.x; }
    float Height() const { return Max.y - Min.y; }
    // Edges included, so a point on the border of two widgets hits both (the topmost wins).
    bool Contains(glm::vec2 point) const {
        return point.x >= Min.x && point.x <= Max.x && point.y >= Min.y && point.y <= Max.y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Platform
