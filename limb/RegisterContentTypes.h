#pragma once
// The limb operation's types for the content loader: its entry behaviour, scene
// behaviours and data asset, with the limits the code relies on.

namespace Platform::Content {
class TypeRegistry;
}

namespace Limb {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry);

}  // namespace Limb
