#pragma once
// The HUD widgets under the names content files use: Canvas, RectTransform, Image,
// Text, Button (with ButtonColors), and the Sprite resource ("picture", pictures/)
// with a provider of grey squares until a real one is given.

namespace Platform {

namespace Content {
class TypeRegistry;
}

void RegisterUiContentTypes(Content::TypeRegistry& registry);

}  // namespace Platform
