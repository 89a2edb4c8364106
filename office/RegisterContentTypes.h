#pragma once
// The office's types for the content loader: its entry behaviour, HUD behaviour
// and data asset.

namespace Platform::Content {
class TypeRegistry;
}

namespace Office {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry);

}  // namespace Office
