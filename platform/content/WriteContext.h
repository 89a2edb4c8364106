#pragma once
// What a field codec's Write asks of the writer. A field writes its value as JSON
// text in the content format; what the value only points at (objects, shared
// assets and resources) and what the registry knows (the fields of a struct, the
// names of an enum) the writer decides. FieldWriter.h answers the registry's part.

#include <string>
#include <typeindex>

namespace Platform {
class Object;
}

namespace Platform::Content {

class WriteContext {
public:
    virtual ~WriteContext() = default;

    // A registered struct: an object of its fields.
    virtual std::string Struct(std::type_index type, const void* value) = 0;
    // A registered enum: the value's name.
    virtual std::string Enum(std::type_index type, long long value) = 0;
    // The object a reference points at; null when it is none.
    virtual std::string Reference(const Object* target) = 0;
    // A shared asset, resource or struct of type `type`; null when there is none.
    virtual std::string Shared(std::type_index type, const void* value) = 0;
};

}  // namespace Platform::Content
