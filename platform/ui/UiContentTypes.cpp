/*
 * Tells the content type registry which HUD resources, enums, structs and components exist, and
 * binds each name used in content to a C++ member or enumerator. The registration is one pass over
 * a registry that the caller owns: the picture resource and its fallback provider, then the enums
 * and ButtonColors, then the components whose fields use them. The strings are the names content
 * is written with, so renaming a C++ member leaves content alone, while changing a string does
 * not.
 */
#include "platform/ui/UiContentTypes.h"

#include <memory>

#include "platform/content/ResourceProvider.h"
#include "platform/content/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Platform {

void RegisterUiContentTypes(Content::TypeRegistry& registry) {
    registry.Resource<Sprite>("Sprite", "picture", "pictures");
    // Until a synthesiser draws real pictures, every recipe is a plain grey square.
    registry.Provide<Sprite>(
        std::make_shared<Content::FunctionProvider<Sprite>>([](const Content::ResourceRequest& request) {
            // A function-local static is initialised once, so the comma expression logs on the
            // first request only and later requests stay quiet. The variable exists just for that
            // side effect, hence the cast to void below.
            static const bool warned =
                (Log::Warning("content: no picture provider; pictures are grey placeholders"), true);
            static_cast<void>(warned);
            // Only the request's name is used. The sprite gets the default 64 x 64 size and no
            // pixels, so Ready() is true at once while HasPixels() stays false.
            return Sprite::Solid(request.name, glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));
        }));
    registry.Enum<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                                         {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera}});
    registry.Enum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    registry.Enum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                             {"Vertical", FillMethod::Vertical},
                                             {"Radial360", FillMethod::Radial360}});
    // Each enumerator of TextAlignment needs its own row; one added in Text.h has no name here
    // until it is listed.
    registry.Enum<TextAlignment>("TextAlignment", {{"UpperLeft", TextAlignment::UpperLeft},
                                                   {"UpperCenter", TextAlignment::UpperCenter},
                                                   {"UpperRight", TextAlignment::UpperRight},
                                                   {"MiddleLeft", TextAlignment::MiddleLeft},
                                                   {"MiddleCenter", TextAlignment::MiddleCenter},
                                                   {"MiddleRight", TextAlignment::MiddleRight},
                                                   {"LowerLeft", TextAlignment::LowerLeft},
                                                   {"LowerCenter", TextAlignment::LowerCenter},
                                                   {"LowerRight", TextAlignment::LowerRight}});
    registry.Struct<ButtonColors>("ButtonColors")
        .Field("Normal", &ButtonColors::Normal)
        .Field("Pressed", &ButtonColors::Pressed)
        .Field("Disabled", &ButtonColors::Disabled);
    // Range follows the entry it limits: 0 to 1 applies to matchWidthOrHeight, not to sortOrder.
    registry.Component<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Range(0.0, 1.0)
        .Field("sortOrder", &Canvas::sortOrder);
    registry.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    // fillAmount is bound as a property, through its getter and SetFillAmount, where the other
    // entries point straight at members.
    registry.Component<Image>("Image")
        .Field("color", &Image::color)
        .Field("enabled", &Image::enabled)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("preserveAspect", &Image::preserveAspect)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Range(0.0, 1.0);
    // color, enabled and raycastTarget are inherited rather than declared in Text. Its constructor
    // turns raycastTarget off, so a label that should take the pointer has to set it to true.
    registry.Component<Text>("Text")
        .Field("color", &Text::color)
        .Field("enabled", &Text::enabled)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);
    // Neither onClick nor shortcutKeys is listed, so listeners and key bindings are given in code.
    registry.Component<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("enabled", &Button::enabled)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("colors", &Button::colors);
}

}  // namespace Platform
