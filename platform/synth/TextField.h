#pragma once
// Text as a signed distance field, so that letters take fills, outlines and
// shadows like any other shape of a picture. Glyphs come from a TrueType file
// through stb_truetype.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace Platform {

class TextField {
public:
    // `size` is the em in pixels; the ink of the whole line is centred on (0, 0).
    // `padding` is how far outside the ink distances stay meaningful. Throws
    // std::runtime_error when the font cannot be read.
    static TextField Build(const std::string& text, const std::string& fontFile, float size, float spacing,
                           float padding);

    // Pixels to the nearest ink edge, negative inside a letter.
    float Distance(glm::vec2 local) const;
    glm::vec2 Min() const { return _origin; }
    glm::vec2 Max() const { return _origin + glm::vec2(static_cast<float>(_width), static_cast<float>(_height)); }

private:
    int _width = 0;
    int _height = 0;
    glm::vec2 _origin{0.0f};  // local position of the field's top-left sample
    float _padding = 1.0f;
    std::vector<float> _distance;  // row-major, pixels
};

}  // namespace Platform
