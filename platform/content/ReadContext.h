#pragma once
// What a field codec can ask of the load it runs in: report a fault, read a
// registered struct or enum, look up an asset or a shared resource, and queue a
// reference for the second pass (references resolve once every object exists,
// so the order of objects in a file does not matter).

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/content/Node.h"

namespace Platform {
class DataAsset;
class GameObject;
class Object;
class RefBase;
}  // namespace Platform

namespace Platform::Content {

struct TypeInfo;

struct ReferenceRequest {
    // {"ref": "Zombie/Head/Jaw", "component": "Animator"}: an object of the same
    // scene or template by path from one of its root objects;
    // {"template": "patients/zombie1_teeth"}: the root object of a template.
    std::string path;
    std::string templateName;
    std::string component;                  // "" when not given
    Node at;                                // the reference in its file, for messages
    std::type_index wanted = typeid(void);  // the field's target type, for messages
    // The wanted object on the game object the reference names when no "component"
    // is given (null when it has none), and whether an object is of the wanted type.
    std::function<Object*(GameObject& object)> pick;
    std::function<bool(Object& object)> accepts;
    std::function<void(Object* target)> assign;
    // The Ref that `assign` sets, when it sets one; null for a setter.
    RefBase* ref = nullptr;
};

class ReadContext {
public:
    virtual ~ReadContext() = default;

    // One fault at `at`: "<file>:<pointer>: <rule>".
    virtual void Fault(const Node& at, std::string rule) = 0;
    // The registered name of a type ("Teeth.Data.TeethData"), else a readable C++ name.
    virtual std::string TypeName(std::type_index type) const = 0;

    // A registered struct read field by field from an object node.
    virtual void ReadStruct(std::type_index type, void* object, const Node& node) = 0;
    // A registered enum from its value name; false after a fault.
    virtual bool ReadEnum(std::type_index type, const Node& node, long long& value) = 0;
    // {"asset": "teeth/teeth_data"}: the shared asset, or null after a fault.
    // `isWanted` tells whether the asset is of the field's type.
    virtual std::shared_ptr<DataAsset> ReadAsset(const Node& node, std::type_index wanted,
                                                 const std::function<bool(const DataAsset&)>& isWanted) = 0;
    // A shared value of a resource type ({"sound": ...}) or of a struct type
    // (inline, or {"material": ...} for structs shared through files); null for
    // JSON null and after a fault.
    virtual std::shared_ptr<void> ReadShared(std::type_index type, const Node& node) = 0;

    // Parses the reference forms into `request`; false after a fault.
    virtual bool ParseReference(const Node& node, ReferenceRequest& request) = 0;
    virtual void DeferReference(ReferenceRequest request) = 0;

    // Properties are read into a temporary and handed to their setter: while
    // reading one, checks of nested structs run at once instead of after the
    // reference pass. Nested calls are counted.
    virtual void BeginTemporary() = 0;
    virtual void EndTemporary() = 0;
};

}  // namespace Platform::Content
