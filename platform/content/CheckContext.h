#pragma once
// What a check hook (TypeBuilder::Check) sees besides the value it checks: a way
// to report faults at the value's place in its file, and names for messages.
// Checks run after every reference of the load is resolved, so they may follow
// references into other objects and templates.

#include <string>
#include <string_view>
#include <typeindex>

namespace Platform {
class GameObject;
}

namespace Platform::Content {

struct TypeInfo;

class CheckContext {
public:
    virtual ~CheckContext() = default;

    // A fault at a field of the checked value: "<file>:<pointer>/<field>: <rule>".
    virtual void Fault(std::string_view field, std::string rule) = 0;
    // A fault at a JSON pointer below the checked value ("/teeth/2"; "" = the value itself).
    virtual void FaultAt(std::string_view subPointer, std::string rule) = 0;

    // Whether reading a field of the checked value (or anything in it) already
    // failed: a limit that depends on that field then stays quiet.
    virtual bool HasFault(std::string_view field) const = 0;

    // How messages name an object: template "hands/hand0" for a template's root,
    // else its path in quotes, "Patient/Head/Jaw".
    virtual std::string Describe(const GameObject& object) const = 0;
    // The registered name of a type, and what the registry knows of it (or null).
    virtual std::string TypeName(std::type_index type) const = 0;
    virtual const TypeInfo* FindType(std::type_index type) const = 0;
    // The name of the shared file being read ("skin" for materials/skin.json), "" for inline values.
    virtual const std::string& SharedName() const = 0;
};

}  // namespace Platform::Content
