#pragma once
// A picture on the HUD. A filled image shows only `fillAmount` of itself (a
// progress bar); how the part is cut is the fill method, which the renderer reads.

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Platform {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Cloneable<Image, Graphic> {
public:
    SpritePtr sprite;  // none draws a plain quad in `color`
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, then clockwise
    bool preserveAspect = false;  // fit the sprite's aspect inside the rectangle

    std::string TypeName() const override { return "Image"; }

    float fillAmount() const { return _fillAmount; }
    // Kept in 0..1; anything that is not a number reads as 0.
    void SetFillAmount(float amount);

private:
    float _fillAmount = 1.0f;
};

}  // namespace Platform
