#pragma once
// The trepanation operation's types for the content loader: its entry behaviour,
// scene behaviours and data asset, with the limits the code relies on.

namespace Platform::Content {
class TypeRegistry;
}

namespace Trepanation {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry);

}  // namespace Trepanation
