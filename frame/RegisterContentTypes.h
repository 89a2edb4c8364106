#pragma once
// The operation frame's types for the content loader.

namespace Platform::Content {
class TypeRegistry;
}

namespace Frame {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry);

}  // namespace Frame
