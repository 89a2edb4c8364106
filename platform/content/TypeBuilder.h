/*
 * Records what is known of a type T as closures in a TypeInfo, so that code holding only a void
 * pointer can read, write, count and check its fields. TypeBuilder adds a FieldInfo for each Field
 * or Property and returns a FieldBuilder, whose limits either set a flag or append a check to the
 * same TypeInfo. Both builders are short-lived handles, so the TypeInfo must outlive them and stay
 * at its address. The closures cast the void pointer straight to T, so callers must pass the
 * address of a T. Mistakes in a registration throw std::logic_error, while bad content is reported
 * through the context.
 */
#pragma once
// Fluent registration of one type's fields, hooks and limit checks:
//
//   registry.Behaviour<HammerUc>("Teeth.SceneComponents.HammerUc")
//       .Field("speed", &HammerUc::speed).Required().Range(0, 100)
//       .Field("hitCollider", &HammerUc::hitCollider);
//   registry.Asset<ZombieData>("Data.ZombieData")
//       .Field("zombieSettings", &ZombieData::zombieSettings).AtLeast(5);
//   registry.Struct<ZombieSettingsStruct>("Data.ZombieSettingsStruct")
//       .Field("trayHandPrefabs", &S::trayHandPrefabs).EachCarries<HandIndexUc>()
//           .EachIndexWithin<HandIndexUc>("handId", "handPrefab")
//       .Field("handPrefab", &S::handPrefab);
//
// JSON field names are the names given here. Fields are optional and keep the
// value the type's constructor gave them unless marked Required().

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/content/CheckContext.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/TypeInfo.h"

namespace Platform::Content {

namespace detail {

// Vectors and maps count as lists, whatever their allocator or comparator. This decides which
// fields get a count accessor and accept AtLeast and AtMost.
template <class M>
struct IsList : std::false_type {};
template <class X, class A>
struct IsList<std::vector<X, A>> : std::true_type {};
template <class K, class X, class C, class A>
struct IsList<std::map<K, X, C, A>> : std::true_type {};

// Lets ForEachReferenced look inside an optional field.
template <class M>
struct IsOptional : std::false_type {};
template <class X>
struct IsOptional<std::optional<X>> : std::true_type {};

// Tells a Ref from other class types, which are handled differently both when a field is
// registered and when references are walked.
template <class M>
struct IsRef : std::false_type {};
template <class X>
struct IsRef<Ref<X>> : std::true_type {};

// Brings references to objects and to components down to the game object. The result is null when
// the reference is unset or its component has no game object yet, and callers skip such entries.
template <class X>
GameObject* ObjectOf(const Ref<X>& ref) {
    X* target = ref.Get();
    if (!target) return nullptr;
    if constexpr (std::is_same_v<X, GameObject>) return target;
    else return target->HasGameObject() ? &target->gameObject() : nullptr;
}

// Calls f(subPointer, object) for every resolved reference held by a field that is
// a reference, a list of references or an optional reference. The sub-pointer is
// relative to the field ("" for the field itself, "/2" for an entry).
template <class M, class F>
void ForEachReferenced(const M& value, F&& f) {
    if constexpr (IsRef<M>::value) {
        if (GameObject* object = ObjectOf(value)) f(std::string(), *object);
    } else if constexpr (IsList<M>::value && IsRef<typename M::value_type>::value) {
        // The index counts unset entries too, so the sub-pointer matches the position in the list:
        // with entry 0 unset, entry 1 is still reported as "/1".
        for (std::size_t i = 0; i < value.size(); ++i)
            if (GameObject* object = ObjectOf(value[i])) f(PointerJoin("", i), *object);
    } else if constexpr (IsOptional<M>::value) {
        // An empty optional makes no call. A full one adds nothing to the sub-pointer, as the
        // optional has no step of its own in the JSON.
        if (value) ForEachReferenced(*value, std::forward<F>(f));
    } else {
        // The condition depends on M, so it is evaluated only when this branch is instantiated,
        // and there it is false. A limit put on an unsuitable field thus stops the build.
        static_assert(IsRef<M>::value, "this limit applies to reference fields");
    }
}

std::string FormatNumber(double value);

// Marks a read into a temporary for as long as it lasts, also when it throws.
class TemporaryScope {
public:
    explicit TemporaryScope(ReadContext& context) : _context(context) { _context.BeginTemporary(); }
    ~TemporaryScope() { _context.EndTemporary(); }
    // A copy would call EndTemporary a second time for one BeginTemporary and upset the nesting
    // count.
    TemporaryScope(const TemporaryScope&) = delete;
    TemporaryScope& operator=(const TemporaryScope&) = delete;

private:
    ReadContext& _context;
};

}  // namespace detail

template <class T>
class TypeBuilder;

// Adds limits to the field just registered. M is the field's decayed type, so a limit that does
// not suit it fails to compile, and each limit returns the builder so that several can be chained.
template <class T, class M>
class FieldBuilder {
public:
    FieldBuilder(TypeInfo& info, std::size_t field, std::function<M(const T&)> get)
        : _info(&info), _field(field), _get(std::move(get)) {}

    // The key must be present and not null.
    FieldBuilder& Required() {
        // A flag rather than a check: checks are handed only the finished object, which cannot
        // show whether the key was written.
        _info->fields[_field].required = true;
        return *this;
    }

    // A list with at least / at most `n` entries.
    FieldBuilder& AtLeast(std::size_t n) {
        static_assert(detail::IsList<M>::value, "AtLeast applies to list fields");
        // The limit is captured by value because the check runs long after this call has returned.
        return AddCheck([n](const M& value, const std::string& field, CheckContext& context) {
            if (value.size() < n)
                context.Fault(field, "needs at least " + std::to_string(n) + (n == 1 ? " entry" : " entries") +
                                         ", has " + std::to_string(value.size()));
        });
    }
    FieldBuilder& AtMost(std::size_t n) {
        static_assert(detail::IsList<M>::value, "AtMost applies to list fields");
        return AddCheck([n](const M& value, const std::string& field, CheckContext& context) {
            if (value.size() > n)
                context.Fault(field, "needs at most " + std::to_string(n) + (n == 1 ? " entry" : " entries") +
                                         ", has " + std::to_string(value.size()));
        });
    }
    FieldBuilder& NonEmpty() { return AtLeast(1); }

    // A number within [low, high].
    FieldBuilder& Range(double low, double high) {
        static_assert(std::is_arithmetic_v<M>, "Range applies to number fields");
        return AddCheck([low, high](const M& value, const std::string& field, CheckContext& context) {
            const auto v = static_cast<double>(value);
            // Both ends are allowed: Range(0, 100) accepts 0 and 100.
            if (v < low || v > high)
                context.Fault(field, "must be between " + detail::FormatNumber(low) + " and " +
                                         detail::FormatNumber(high) + ", is " + detail::FormatNumber(v));
        });
    }

    // An integer that indexes the list field `listField` of the same value.
    FieldBuilder& IndexWithin(std::string listField) {
        static_assert(std::is_integral_v<M>, "IndexWithin applies to integer fields");
        // Copied out so that the lambda holds the TypeInfo itself and not this builder, which is
        // usually a temporary that is gone when the check runs.
        TypeInfo* info = _info;
        return AddCheckWithObject(
            [info, listField](const T& object, const M& value, const std::string& field, CheckContext& context) {
                // A fault on the list ends the check here, so that one bad list does not also
                // bring a complaint about the index.
                if (context.HasFault(listField)) return;
                const std::size_t count = ListCount(*info, listField, &object);
                // Valid values run from 0 to count - 1: with 3 entries, 2 passes and 3 faults. An
                // empty list therefore rejects every index. The sign is tested before the cast,
                // which would turn a negative number into a huge one.
                if (value < 0 || static_cast<std::size_t>(value) >= count)
                    context.Fault(field, std::to_string(value) + " is outside " + listField + " (" +
                                             std::to_string(count) + (count == 1 ? " entry)" : " entries)"));
            });
    }

    // Every referenced object (a template's root, for template lists) carries a C.
    template <class C>
    FieldBuilder& EachCarries() {
        return AddCheck([](const M& value, const std::string& field, CheckContext& context) {
            // Unset references are not visited, so they pass this limit; use Required() where the
            // key must be present.
            detail::ForEachReferenced(value, [&](const std::string& sub, GameObject& object) {
                if (!object.GetComponent<C>())
                    context.FaultAt(PointerJoin("", field) + sub,
                                    context.Describe(object) + " has no " + context.TypeName(typeid(C)));
            });
        });
    }

    // Every referenced object has more than `n` children.
    FieldBuilder& ChildCountAbove(int n) {
        return AddCheck([n](const M& value, const std::string& field, CheckContext& context) {
            detail::ForEachReferenced(value, [&](const std::string& sub, GameObject& object) {
                const int count = object.transform().ChildCount();
                // The limit itself is not enough: with n = 3 an object needs at least 4 children.
                if (count <= n)
                    context.FaultAt(PointerJoin("", field) + sub, context.Describe(object) + " needs more than " +
                                                                      std::to_string(n) + " children, has " +
                                                                      std::to_string(count));
            });
        });
    }

    // Every referenced object carries a C whose integer field `indexField`
    // indexes the list field `listField` of the value this field belongs to
    // (each tray hand's handId within its patient's hand list).
    template <class C>
    FieldBuilder& EachIndexWithin(std::string indexField, std::string listField) {
        TypeInfo* info = _info;
        return AddCheckWithObject([info, indexField, listField](const T& object, const M& value,
                                                                const std::string& field, CheckContext& context) {
            if (context.HasFault(listField)) return;
            // The list belongs to the object holding this field, while the index is read from the
            // component on each referenced object. The count is therefore taken once, outside the
            // loop.
            const std::size_t count = ListCount(*info, listField, &object);
            detail::ForEachReferenced(value, [&](const std::string& sub, GameObject& target) {
                const C* carried = target.GetComponent<C>();
                if (!carried) return;  // EachCarries reports that
                // The accessor found under typeid(C) casts its void pointer back to C, so it must
                // be given a C pointer, as it is here.
                const long long index = Integer(context, typeid(C), indexField, carried);
                if (index < 0 || static_cast<std::size_t>(index) >= count)
                    context.FaultAt(PointerJoin("", field) + sub,
                                    context.Describe(target) + " has " + context.TypeName(typeid(C)) + "." +
                                        indexField + " " + std::to_string(index) + ", outside " + listField + " (" +
                                        std::to_string(count) + (count == 1 ? " entry)" : " entries)"));
            });
        });
    }

    // A check of this field alone: check(value, context); report with context.Fault(field, ...).
    FieldBuilder& Check(std::function<void(const M& value, const std::string& field, CheckContext& context)> check) {
        // Shares its name with the check of the whole type below; the parameters of the callable
        // choose between them, three for a field and two for the type.
        return AddCheck(std::move(check));
    }

    // Chaining on to the type.
    template <class... A>
    auto Field(A&&... args) {
        // A new TypeBuilder on the same TypeInfo loses nothing, since neither builder keeps
        // registration state of its own. The result is a builder for the new field, so limits that
        // follow apply to that one.
        return TypeBuilder<T>(*_info).Field(std::forward<A>(args)...);
    }
    template <class... A>
    auto Property(A&&... args) {
        return TypeBuilder<T>(*_info).Property(std::forward<A>(args)...);
    }
    TypeBuilder<T> Check(std::function<void(const T&, CheckContext&)> check) {
        return TypeBuilder<T>(*_info).Check(std::move(check));
    }
    TypeBuilder<T> AfterRead(std::function<void(T&, CheckContext&)> hook) {
        return TypeBuilder<T>(*_info).AfterRead(std::move(hook));
    }
    TypeBuilder<T> SharedFrom(std::string key, std::string folder) {
        return TypeBuilder<T>(*_info).SharedFrom(std::move(key), std::move(folder));
    }
    TypeBuilder<T> OwnChildCountAbove(int n) { return TypeBuilder<T>(*_info).OwnChildCountAbove(n); }

private:
    // Adapts a check that needs only the field's value to the common form, dropping the owning
    // object.
    FieldBuilder& AddCheck(std::function<void(const M&, const std::string&, CheckContext&)> check) {
        return AddCheckWithObject([check = std::move(check)](const T&, const M& value, const std::string& field,
                                                             CheckContext& context) { check(value, field, context); });
    }
    FieldBuilder& AddCheckWithObject(std::function<void(const T&, const M&, const std::string&, CheckContext&)> check) {
        // The name is copied into the check, so the check does not depend on this builder or on
        // where the FieldInfo is stored.
        const std::string field = _info->fields[_field].name;
        _info->checks.push_back(
            [get = _get, check = std::move(check), field](const void* object, CheckContext& context) {
                const T& typed = *static_cast<const T*>(object);
                // The getter returns M by value, so the check sees a copy that lives until the
                // call ends. It must not keep a reference to it.
                check(typed, get(typed), field, context);
            });
        return *this;
    }
    // Looks the list up when the check runs and not at registration, so a limit may name a field
    // that is registered further down the chain. The price is that a misspelt name throws only
    // once a value is checked.
    static std::size_t ListCount(const TypeInfo& info, const std::string& listField, const void* object) {
        const FieldInfo* list = info.FindField(listField);
        if (!list || !list->count)
            throw std::logic_error(info.name + " has no list field \"" + listField + "\" (register it with Field)");
        return list->count(object);
    }
    // Reads an integer field of another registered type by name. An unregistered type, an unknown
    // field and a field that is not an integer all end in the same exception, as each is a mistake
    // in the registration and not in the content.
    static long long Integer(CheckContext& context, std::type_index type, const std::string& field,
                             const void* object) {
        const TypeInfo* carrier = context.FindType(type);
        const FieldInfo* found = carrier ? carrier->FindField(field) : nullptr;
        if (!found || !found->integer)
            throw std::logic_error(context.TypeName(type) + " has no integer field \"" + field +
                                   "\" (register it with Field)");
        return found->integer(object);
    }

    TypeInfo* _info;
    // An index and not a pointer, because adding more fields may move the FieldInfo entries.
    std::size_t _field;
    std::function<M(const T&)> _get;
};

// Builds the description of T. Its type-level methods return the builder itself, while Field and
// Property return a FieldBuilder that can lead back here.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(&info) {}

    // A public member, possibly of a base class: Field("speed", &HammerUc::speed).
    template <class M, class C>
    FieldBuilder<T, M> Field(std::string name, M C::*member) {
        // C may be a base of T, as it is for an inherited member; the closures cast to T first and
        // let the member pointer reach the base part.
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another type");
        FieldInfo field = NewField(std::move(name));
        // Reads straight into the member, unlike Property, so no temporary scope is needed and
        // nested values are filled where they will stay.
        field.read = [member](void* object, const Node& node, ReadContext& context) {
            ReadValue(node, static_cast<T*>(object)->*member, context);
        };
        field.write = [member](const void* object, WriteContext& context) {
            return WriteValue(static_cast<const T*>(object)->*member, context);
        };
        field.shape = &Codec<M>::Shape();
        // Returning a reference matters here: counting a list's entries then does not copy the
        // list.
        AddAccessors<M>(field,
                        [member](const void* object) -> const M& { return static_cast<const T*>(object)->*member; });
        // A Ref gets an accessor for the object it points to. Other class types expose their
        // address and type instead; that includes strings and lists, while numbers and enums get
        // neither.
        if constexpr (detail::IsRef<M>::value) {
            field.reference = [member](const void* object) -> Object* {
                return (static_cast<const T*>(object)->*member).Get();
            };
        } else if constexpr (std::is_class_v<M>) {
            field.member = [member](const void* object) -> const void* {
                return &(static_cast<const T*>(object)->*member);
            };
            field.memberType = typeid(M);
        }
        return Push(std::move(field), [member](const T& object) { return object.*member; });
    }

    // A getter/setter pair: Property("size", &BoxCollider::size, &BoxCollider::SetSize).
    // A pointer to an engine object (Rigidbody*) is read as a reference.
    template <class C, class R, class C2, class A>
    FieldBuilder<T, std::decay_t<R>> Property(std::string name, R (C::*getter)() const, void (C2::*setter)(A)) {
        // The getter and the setter may come from different bases, so each is tested by itself.
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<C2, T>, "the accessors belong to another type");
        using M = std::decay_t<R>;
        FieldInfo field = NewField(std::move(name));
        // Only pointers to classes derived from Object count as references; other types take the
        // read, modify and set path below.
        if constexpr (std::is_pointer_v<M> && std::is_base_of_v<Object, std::remove_pointer_t<M>>) {
            using Target = std::remove_pointer_t<M>;
            field.read = [setter](void* object, const Node& node, ReadContext& context) {
                T* typed = static_cast<T*>(object);
                // The target may be known only after the whole load, so the setter is wrapped in a
                // callback instead of being called here. It keeps the object's address, which must
                // still be valid when the reference is resolved.
                ReadReference<Target>(node, context, [typed, setter](Target* target) { (typed->*setter)(target); });
            };
            field.reference = [getter](const void* object) -> Object* {
                return (static_cast<const T*>(object)->*getter)();
            };
            field.write = [getter](const void* object, WriteContext& context) {
                return context.Reference((static_cast<const T*>(object)->*getter)());
            };
            field.shape = &Codec<Ref<Target>>::Shape();
        } else {
            field.read = [getter, setter](void* object, const Node& node, ReadContext& context) {
                T* typed = static_cast<T*>(object);
                // Starts from the current value, so the parts that the JSON does not mention go
                // back through the setter unchanged.
                M value = (typed->*getter)();
                {
                    // The inner block ends the temporary state before the setter runs. If reading
                    // throws, the state is still ended and the setter is not called.
                    detail::TemporaryScope temporary(context);
                    ReadValue(node, value, context);
                }
                (typed->*setter)(std::move(value));
            };
            field.write = [getter](const void* object, WriteContext& context) {
                return WriteValue(M((static_cast<const T*>(object)->*getter)()), context);
            };
            field.shape = &Codec<M>::Shape();
            // The getter may return by value, so this accessor must too: a reference would outlive
            // the result. For the same reason no member address is recorded for a property.
            AddAccessors<M>(field,
                            [getter](const void* object) -> M { return (static_cast<const T*>(object)->*getter)(); });
        }
        return Push(std::move(field), [getter](const T& object) { return (object.*getter)(); });
    }

    // A check of the whole value, run after the load's references are resolved.
    TypeBuilder& Check(std::function<void(const T&, CheckContext&)> check) {
        // Goes into the same list as the field limits, and differs from them only in receiving the
        // whole value.
        _info->checks.push_back([check = std::move(check)](const void* object, CheckContext& context) {
            check(*static_cast<const T*>(object), context);
        });
        return *this;
    }
    // A hook run right after the fields were read; it may change the value.
    TypeBuilder& AfterRead(std::function<void(T&, CheckContext&)> hook) {
        // Kept apart from the checks because the hook takes a mutable object, which the checks see
        // as const.
        _info->afterRead.push_back(
            [hook = std::move(hook)](void* object, CheckContext& context) { hook(*static_cast<T*>(object), context); });
        return *this;
    }
    // Structs only: values may also come from shared files, {"<key>": "name"} ->
    // <folder>/name.json holding the struct's fields; each file is read once and
    // shared by every std::shared_ptr field that names it.
    TypeBuilder& SharedFrom(std::string key, std::string folder) {
        // Relies on the kind being set before the builder is used, as does the "type" test in
        // NewField.
        if (_info->kind != TypeKind::Struct)
            throw std::logic_error(_info->name + ": only structs are shared from files");
        // These keys already have a meaning in the object forms of references and assets, so a
        // shared file named by one of them could not be told apart.
        if (key.empty() || key == "ref" || key == "template" || key == "asset" || key == "component")
            throw std::logic_error(_info->name + ": \"" + key + "\" cannot name shared files");
        // A type has one key and folder; calling this again replaces them.
        _info->sharedKey = std::move(key);
        _info->sharedFolder = std::move(folder);
        return *this;
    }
    // Components only: the object carrying this component has more than `n` children.
    TypeBuilder& OwnChildCountAbove(int n) {
        // Member functions of a template are compiled only when used, so T needs transform() and
        // gameObject() just where this limit is called.
        return Check([n](const T& component, CheckContext& context) {
            const int count = component.transform().ChildCount();
            if (count <= n)
                context.FaultAt("", context.Describe(component.gameObject()) + " needs more than " + std::to_string(n) +
                                        " children, has " + std::to_string(count));
        });
    }

    TypeInfo& Info() { return *_info; }

private:
    FieldInfo NewField(std::string name) {
        // Names must be unique because limits and accessors find fields by name. Throwing here
        // leaves the TypeInfo as it was, since the field has not been added yet.
        if (_info->FindField(name)) throw std::logic_error(_info->name + ": field \"" + name + "\" registered twice");
        if (_info->kind == TypeKind::Component && name == "type")
            throw std::logic_error(_info->name + ": \"type\" names the component; give the field another name");
        FieldInfo field;
        field.name = std::move(name);
        return field;
    }
    template <class M, class Get>
    static void AddAccessors(FieldInfo& field, Get get) {
        // Covers bool and enums as well as integers, so true reads as 1 and an enum as its
        // underlying value. Without this accessor a field cannot serve as the index in
        // EachIndexWithin.
        if constexpr (std::is_integral_v<M> || std::is_enum_v<M>)
            field.integer = [get](const void* object) { return static_cast<long long>(get(object)); };
        // ListCount depends on this accessor and throws for a field that lacks it.
        if constexpr (detail::IsList<M>::value)
            field.count = [get](const void* object) { return static_cast<std::size_t>(get(object).size()); };
    }
    template <class Get>
    auto Push(FieldInfo field, Get get) {
        using M = std::decay_t<decltype(get(std::declval<const T&>()))>;
        _info->fields.push_back(std::move(field));
        // The field must be added first: the size less one is then its index, 0 for the first
        // field of a type.
        return FieldBuilder<T, M>(*_info, _info->fields.size() - 1, std::function<M(const T&)>(std::move(get)));
    }

    TypeInfo* _info;
};

}  // namespace Platform::Content
