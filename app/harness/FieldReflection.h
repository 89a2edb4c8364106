#pragma once
// What the harness needs to know about a behaviour's fields: where its
// reference fields point (for `@:TYPE.FIELD` targets and `#W` widgets) and the
// name its type is registered under. The content registry answers this in the
// game (ContentFieldReflection); tests may hand in their own.

#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class Component;
class Object;
}  // namespace Platform

namespace App::Harness {

struct FieldReference {
    std::string path;          // "nextButton", or "furnitureUpgrade.button" inside a struct field
    Platform::Object* target;  // the object or component it refers to; null when it is none
};

class FieldReflection {
public:
    virtual ~FieldReflection() = default;

    // The name the component's type is registered under; empty when it is not registered.
    virtual std::string_view RegisteredName(const Platform::Component& component) const = 0;
    // Whether `path` names a reference field of the component's type (set or not).
    virtual bool HasReference(const Platform::Component& component, std::string_view path) const = 0;
    // The target of the reference field at `path`; null when the field is none or there is no such field.
    virtual Platform::Object* Reference(const Platform::Component& component, std::string_view path) const = 0;
    // Every reference field of the component, in the order its type declares them.
    virtual void References(const Platform::Component& component, std::vector<FieldReference>& out) const = 0;
};

}  // namespace App::Harness
