#pragma once
// The shared operation code's types for the content loader.

namespace Platform::Content {
class TypeRegistry;
}

namespace Operation {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry);

}  // namespace Operation
