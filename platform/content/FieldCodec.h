/*
 * Converts fields by compile-time dispatch: ReadValue and WriteValue pick a Codec from the C++
 * type, and containers call the codec of their element type. Plain values are checked and
 * converted on the spot. Structs, enums, assets and shared values are handed to the read or write
 * context together with their type. References are only queued during a read and assigned later,
 * so a value being read must stay at its address until the load has resolved them.
 */
#pragma once
// Field codecs: how a JSON value becomes a field value and back. Codec<T>::Read(node,
// value, context) fills `value` or reports one fault and leaves it as it was;
// Codec<T>::Write(value, context) gives the value as JSON text in the same form;
// Codec<T>::Shape() tells the form (see ValueShape). Extend by specialising Codec
// for a new type, with all three (before the registration that uses it). Built in:
//   bool, integers, float/double, std::string, registered enums (by name),
//   glm::vec2/3/4 (arrays; vec3 and vec4 also take hex colours, HexColour.h, a vec4
//   given 3 numbers gets w = 1), glm::quat (Euler degrees [x, y, z]),
//   std::vector<X>, std::optional<X> (null or missing = none), std::map<string, X>,
//   registered structs (an object of their fields),
//   Ref<GameObject> / Ref<Transform> / Ref<AnyComponent> ({"ref": ...}, {"template": ...}),
//   std::shared_ptr<[const] Asset> ({"asset": ...}),
//   std::shared_ptr<[const] Resource> ({"sound": ...}, {"picture": ...}, ...),
//   std::shared_ptr<[const] Struct> (inline, or {"material": ...} when shared).

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/content/HexColour.h"
#include "platform/content/Node.h"
#include "platform/content/ReadContext.h"
#include "platform/content/TypeInfo.h"
#include "platform/content/WriteContext.h"
#include "platform/scene/DataAsset.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Platform::Content {

namespace detail {

// JSON text of a number (null when it is not finite), with `digits` significant digits.
std::string WriteNumber(double value, int digits);
// JSON text of a string, escaped.
std::string WriteString(const std::string& text);
// [a, b, ...] of `count` floats.
std::string WriteFloats(const float* values, int count);

// One static shape per kind, shared by the types of that kind: int and unsigned return the same
// object. It lives for the whole run, so container shapes can safely point at it.
template <ValueShape::Kind K>
const ValueShape& PlainShape() {
    static const ValueShape shape{K};
    return shape;
}

}  // namespace detail

// Enable exists for the partial specialisations below that match a family of types through
// enable_if. A type that no specialisation matches lands here.
template <class T, class Enable = void>
struct Codec {
    // Any other class type: a registered struct.
    static void Read(const Node& node, T& value, ReadContext& context) {
        // Depends on T, so it fires only when a field of an unsupported type, such as a raw
        // pointer, is compiled.
        static_assert(std::is_class_v<T>, "no codec for this field type; specialise Platform::Content::Codec");
        context.ReadStruct(typeid(T), &value, node);
    }
    static std::string Write(const T& value, WriteContext& context) { return context.Struct(typeid(T), &value); }
    static const ValueShape& Shape() {
        // Holds the type but not the shapes of its fields, so building a shape ends even for a
        // struct that contains a vector of itself.
        static const ValueShape shape{ValueShape::Kind::Struct, typeid(T)};
        return shape;
    }
};

template <class T>
void ReadValue(const Node& node, T& value, ReadContext& context) {
    Codec<T>::Read(node, value, context);
}

template <class T>
std::string WriteValue(const T& value, WriteContext& context) {
    return Codec<T>::Write(value, context);
}

template <>
struct Codec<bool> {
    static void Read(const Node& node, bool& value, ReadContext& context) {
        if (!node.IsBool()) return context.Fault(node, "expected true or false");
        value = node.AsBool();
    }
    static std::string Write(bool value, WriteContext&) { return value ? "true" : "false"; }
    static const ValueShape& Shape() { return detail::PlainShape<ValueShape::Kind::Bool>(); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Node& node, T& value, ReadContext& context) {
        if (!node.IsInteger()) return context.Fault(node, "expected an integer");
        std::int64_t read = 0;
        // The upper bound is compared as unsigned, because the maximum of a 64-bit unsigned T does
        // not fit in int64_t, and only for positive values, so a negative one cannot wrap. For
        // uint8_t, -1 fails against 0 and 300 fails against 255, while 255 passes.
        if (!node.TryInteger(read) || read < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (read > 0 && static_cast<std::uint64_t>(read) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
            return context.Fault(node, "integer out of range");
        value = static_cast<T>(read);
    }
    // Small integer types are promoted to int here, so an int8_t of 65 is written as 65 and not as
    // a letter.
    static std::string Write(T value, WriteContext&) { return std::to_string(value); }
    static const ValueShape& Shape() { return detail::PlainShape<ValueShape::Kind::Integer>(); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Node& node, T& value, ReadContext& context) {
        if (!node.IsNumber()) return context.Fault(node, "expected a number");
        const double read = node.AsNumber();
        // Tested as a double before narrowing, because casting a value beyond float's range is
        // undefined. A float field refuses 1e39, as the largest float is about 3.4e38.
        if (!std::isfinite(read) || std::abs(read) > static_cast<double>(std::numeric_limits<T>::max()))
            return context.Fault(node, "number out of range");
        value = static_cast<T>(read);
    }
    // Enough digits that the text reads back as the same value.
    static std::string Write(T value, WriteContext&) {
        // max_digits10 is 9 for float and 17 for double: 0.1f needs 0.100000001 to be sure of
        // reading back as the same float.
        return detail::WriteNumber(static_cast<double>(value), std::numeric_limits<T>::max_digits10);
    }
    static const ValueShape& Shape() { return detail::PlainShape<ValueShape::Kind::Number>(); }
};

template <>
struct Codec<std::string> {
    static void Read(const Node& node, std::string& value, ReadContext& context) {
        if (!node.IsString()) return context.Fault(node, "expected a string");
        value = node.AsString();
    }
    static std::string Write(const std::string& value, WriteContext&) { return detail::WriteString(value); }
    static const ValueShape& Shape() { return detail::PlainShape<ValueShape::Kind::String>(); }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Node& node, E& value, ReadContext& context) {
        long long read = 0;
        // Cast only when the context resolved the value, so a fault keeps the old one. Passing it
        // as long long lets the context work without knowing E.
        if (context.ReadEnum(typeid(E), node, read)) value = static_cast<E>(read);
    }
    static std::string Write(E value, WriteContext& context) {
        return context.Enum(typeid(E), static_cast<long long>(value));
    }
    static const ValueShape& Shape() {
        static const ValueShape shape{ValueShape::Kind::Enum, typeid(E)};
        return shape;
    }
};

namespace detail {

// Reads exactly L numbers into `out`, which must have room for them. The first bad element stops
// the read with one fault placed on that element. Elements before it are already written by then,
// so callers read into a local array and copy it to the field only on true.
template <glm::length_t L>
bool ReadNumbers(const Node& node, float* out, ReadContext& context, const char* expected) {
    if (!node.IsArray() || node.Size() != static_cast<std::size_t>(L)) {
        context.Fault(node, expected);
        return false;
    }
    for (glm::length_t i = 0; i < L; ++i) {
        const Node element = node[static_cast<std::size_t>(i)];
        if (!element.IsNumber()) {
            context.Fault(element, "expected a number");
            return false;
        }
        const double read = element.AsNumber();
        if (!std::isfinite(read) || std::abs(read) > static_cast<double>(std::numeric_limits<float>::max())) {
            context.Fault(element, "number out of range");
            return false;
        }
        out[i] = static_cast<float>(read);
    }
    return true;
}

}  // namespace detail

template <glm::qualifier Q>
struct Codec<glm::vec<2, float, Q>> {
    static void Read(const Node& node, glm::vec<2, float, Q>& value, ReadContext& context) {
        float read[2];
        if (detail::ReadNumbers<2>(node, read, context, "expected an array of 2 numbers")) value = {read[0], read[1]};
    }
    static std::string Write(const glm::vec<2, float, Q>& value, WriteContext&) {
        const float numbers[2] = {value.x, value.y};
        return detail::WriteFloats(numbers, 2);
    }
    static const ValueShape& Shape() { return detail::PlainShape<ValueShape::Kind::Vector2>(); }
};

template <glm::qualifier Q>
struct Codec<glm::vec<3, float, Q>> {
    static void Read(const Node& node, glm::vec<3, float, Q>& value, ReadContext& context) {
        if (node.IsString()) {
            glm::vec4 colour;
            if (!ParseHexColour(node.AsString(), colour))
                return context.Fault(node, "expected a colour \"#rrggbb\" or an array of 3 numbers");
            // The parsed alpha has no place in a vec3 and is dropped. The field does not record
            // that it came from a colour, so Write gives an array of numbers.
            value = {colour.r, colour.g, colour.b};
            return;
        }
        float read[3];
        if (detail::ReadNumbers<3>(node, read, context, "expected an array of 3 numbers"))
            value = {read[0], read[1], read[2]};
    }
    static std::string Write(const glm::vec<3, float, Q>& value, WriteContext&) {
        const float numbers[3] = {value.x, value.y, value.z};
        return detail::WriteFloats(numbers, 3);
    }
    static const ValueShape& Shape() { return detail::PlainShape<ValueShape::Kind::Vector3>(); }
};

template <glm::qualifier Q>
struct Codec<glm::vec<4, float, Q>> {
    static void Read(const Node& node, glm::vec<4, float, Q>& value, ReadContext& context) {
        static constexpr const char* Expected = "expected a colour \"#rrggbb[aa]\" or an array of 3 or 4 numbers";
        if (node.IsString()) {
            glm::vec4 colour;
            if (!ParseHexColour(node.AsString(), colour)) return context.Fault(node, Expected);
            value = colour;
            return;
        }
        float read[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // Must come before the four-number read, which would fault on the size. [1, 0.5, 0]
        // becomes (1, 0.5, 0, 1).
        if (node.IsArray() && node.Size() == 3) {
            if (detail::ReadNumbers<3>(node, read, context, Expected)) value = {read[0], read[1], read[2], 1.0f};
            return;
        }
        if (detail::ReadNumbers<4>(node, read, context, Expected)) value = {read[0], read[1], read[2], read[3]};
    }
    static std::string Write(const glm::vec<4, float, Q>& value, WriteContext&) {
        const float numbers[4] = {value.x, value.y, value.z, value.w};
        return detail::WriteFloats(numbers, 4);
    }
    static const ValueShape& Shape() { return detail::PlainShape<ValueShape::Kind::Vector4>(); }
};

template <>
struct Codec<glm::quat> {
    static void Read(const Node& node, glm::quat& value, ReadContext& context) {
        float read[3];
        if (detail::ReadNumbers<3>(node, read, context, "expected Euler angles in degrees [x, y, z]"))
            value = QuatFromEuler({read[0], read[1], read[2]});
    }
    static std::string Write(const glm::quat& value, WriteContext&) {
        // Angles are worked out from the rotation, not remembered. Turns of 370 and 10 degrees
        // about one axis are the same rotation, so the text need not repeat the numbers that were
        // read.
        const glm::vec3 euler = EulerFromQuat(value);
        const float numbers[3] = {euler.x, euler.y, euler.z};
        return detail::WriteFloats(numbers, 3);
    }
    static const ValueShape& Shape() { return detail::PlainShape<ValueShape::Kind::Rotation>(); }
};

template <class X, class A>
struct Codec<std::vector<X, A>> {
    static void Read(const Node& node, std::vector<X, A>& value, ReadContext& context) {
        if (!node.IsArray()) return context.Fault(node, "expected an array");
        // Makes every element start fresh. Resizing alone would keep the old elements, and parts
        // the new JSON does not set could then show values from the previous list.
        value.clear();
        // Sized first and filled in place: queued references keep the element addresses.
        value.resize(node.Size());
        for (std::size_t i = 0; i < node.Size(); ++i) {
            if constexpr (std::is_same_v<X, bool>) {
                // std::vector<bool> hands out proxies rather than bool references, so the element
                // is read into a local first. A faulted element stays false.
                bool element = false;
                Codec<bool>::Read(node[i], element, context);
                value[i] = element;
            } else {
                Codec<X>::Read(node[i], value[i], context);
            }
        }
    }
    static std::string Write(const std::vector<X, A>& value, WriteContext& context) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) text += ", ";
            if constexpr (std::is_same_v<X, bool>) text += Codec<bool>::Write(static_cast<bool>(value[i]), context);
            else text += Codec<X>::Write(value[i], context);
        }
        return text + "]";
    }
    static const ValueShape& Shape() {
        // Points at the element's shape, so nested types form a chain: vector<optional<int>> gives
        // List, then Optional, then Integer.
        static const ValueShape shape{ValueShape::Kind::List, typeid(void), &Codec<X>::Shape()};
        return shape;
    }
};

template <class X>
struct Codec<std::optional<X>> {
    static void Read(const Node& node, std::optional<X>& value, ReadContext& context) {
        // Both cases empty the field, so an explicit null can remove a value that was set before
        // the read.
        if (node.IsMissing() || node.IsNull()) {
            value.reset();
            return;
        }
        // Replaces any old value with a default X, then reads in place so that queued references
        // point into the optional's own storage.
        value.emplace();
        Codec<X>::Read(node, *value, context);
    }
    static std::string Write(const std::optional<X>& value, WriteContext& context) {
        return value ? Codec<X>::Write(*value, context) : "null";
    }
    static const ValueShape& Shape() {
        static const ValueShape shape{ValueShape::Kind::Optional, typeid(void), &Codec<X>::Shape()};
        return shape;
    }
};

template <class X, class C, class A>
struct Codec<std::map<std::string, X, C, A>> {
    static void Read(const Node& node, std::map<std::string, X, C, A>& value, ReadContext& context) {
        if (!node.IsObject()) return context.Fault(node, "expected an object");
        value.clear();
        // value[key] creates the entry, then the codec fills it in place. Map nodes do not move
        // when more keys are added, so references queued for earlier entries keep valid addresses.
        for (const std::string& key : node.Keys()) Codec<X>::Read(node.Get(key), value[key], context);
    }
    static std::string Write(const std::map<std::string, X, C, A>& value, WriteContext& context) {
        std::string text = "{";
        for (const auto& [key, entry] : value) {
            if (text.size() > 1) text += ", ";
            text += detail::WriteString(key) + ": " + Codec<X>::Write(entry, context);
        }
        return text + "}";
    }
    static const ValueShape& Shape() {
        static const ValueShape shape{ValueShape::Kind::Map, typeid(void), &Codec<X>::Shape()};
        return shape;
    }
};

// A reference: queued now, resolved once every object of the load exists. JSON
// null leaves it none.
template <class T>
void ReadReference(const Node& node, ReadContext& context, std::function<void(T*)> assign, RefBase* ref = nullptr) {
    static_assert(std::is_base_of_v<Object, T>, "references point at engine objects");
    if (node.IsNull()) {
        assign(nullptr);
        return;
    }
    ReferenceRequest request;
    // A node that does not parse queues nothing, so the field keeps its value.
    if (!context.ParseReference(node, request)) return;
    request.wanted = typeid(T);
    // The lambdas carry T, so requests for different types fit one queue. This one goes from a
    // GameObject to what the field wants: the object itself, its Transform or its component of
    // type T.
    request.pick = [](GameObject& object) -> Object* {
        if constexpr (std::is_same_v<T, GameObject>) return &object;
        else if constexpr (std::is_same_v<T, Transform>) return &object.transform();
        else return object.template GetComponent<T>();
    };
    request.accepts = [](Object& object) { return dynamic_cast<T*>(&object) != nullptr; };
    // Casting null gives null, so a null target clears the reference.
    request.assign = [assign = std::move(assign)](Object* target) { assign(dynamic_cast<T*>(target)); };
    request.ref = ref;
    context.DeferReference(std::move(request));
}

template <class T>
struct Codec<Ref<T>> {
    static void Read(const Node& node, Ref<T>& value, ReadContext& context) {
        // The address of the field is captured, not a copy, so the Ref must not move before the
        // queue is resolved. Containers therefore create their elements before reading into them.
        Ref<T>* target = &value;
        ReadReference<T>(
            node, context, [target](T* object) { *target = Ref<T>(object); }, target);
    }
    static std::string Write(const Ref<T>& value, WriteContext& context) { return context.Reference(value.Get()); }
    static const ValueShape& Shape() {
        // The predicate lets code that holds only the shape test a target against T. Comparing
        // type ids alone would not recognise classes derived from T.
        static const ValueShape shape{ValueShape::Kind::Reference, typeid(T), nullptr,
                                      [](const Object& target) { return dynamic_cast<const T*>(&target) != nullptr; }};
        return shape;
    }
};

template <class T>
struct Codec<std::shared_ptr<T>> {
    using Value = std::remove_const_t<T>;
    static void Read(const Node& node, std::shared_ptr<T>& value, ReadContext& context) {
        if (node.IsNull()) {
            value.reset();
            return;
        }
        if constexpr (std::is_base_of_v<DataAsset, Value>) {
            // The predicate accepts assets of derived types too. A null result leaves the field
            // unchanged.
            std::shared_ptr<DataAsset> asset = context.ReadAsset(
                node, typeid(Value), [](const DataAsset& a) { return dynamic_cast<const Value*>(&a) != nullptr; });
            if (asset) value = std::dynamic_pointer_cast<Value>(asset);
        } else {
            std::shared_ptr<void> shared = context.ReadShared(typeid(Value), node);
            // A shared_ptr<void> cannot be checked at run time, so this cast relies on ReadShared
            // returning an object of exactly the type it was asked for.
            if (shared) value = std::static_pointer_cast<Value>(shared);
        }
    }
    static std::string Write(const std::shared_ptr<T>& value, WriteContext& context) {
        // The address is that of a Value, matching the type passed with it, so a writer must cast
        // it back to Value and not to a base class. An empty pointer goes in as null.
        return context.Shared(typeid(Value), static_cast<const void*>(value.get()));
    }
    static const ValueShape& Shape() {
        static const ValueShape shape{ValueShape::Kind::Shared, typeid(Value)};
        return shape;
    }
};

}  // namespace Platform::Content
