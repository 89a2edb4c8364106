/*
 * Writes registered values as JSON text by recursion: Fields passes this writer to each field's
 * write function, and a nested struct comes back through Struct into Fields.
 */
#include "platform/content/FieldWriter.h"

#include <stdexcept>

#include "platform/content/FieldCodec.h"
#include "platform/content/TypeRegistry.h"

namespace Platform::Content {

std::string FieldWriter::Fields(const TypeInfo& type, const void* object) {
    std::string text = "{";
    for (const FieldInfo& field : type.fields) {
        if (!field.write) continue;
        // Anything longer than the opening brace means a field is already in, so skipped fields
        // leave no stray comma.
        if (text.size() > 1) text += ", ";
        text += detail::WriteString(field.name) + ": " + field.write(object, *this);
    }
    return text + "}";
}

std::string FieldWriter::Struct(std::type_index type, const void* value) {
    const TypeInfo* info = _registry.Find(type);
    if (!info || info->kind != TypeKind::Struct)
        throw std::logic_error("FieldWriter: " + _registry.DisplayName(type) + " is not a registered struct");
    return Fields(*info, value);
}

std::string FieldWriter::Enum(std::type_index type, long long value) {
    if (const TypeInfo* info = _registry.Find(type))
        for (const auto& [name, named] : info->enumValues)
            if (named == value) return detail::WriteString(name);
    // Also reached when the enum type is not registered.
    return std::to_string(value);
}

}  // namespace Platform::Content
