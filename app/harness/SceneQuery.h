#pragma once
// Reads the live scene the way the harness needs it: objects by name, by the
// type of a behaviour they carry, the HUD behaviour and its widgets, reference
// fields, and the phase markers of the live ecs worlds. It only looks; it never
// changes the game (no service is created by looking).
//
// Type names: a behaviour matches its short name ("ToothUc"), its dotted full
// name ("Teeth.SceneComponents.ToothUc"), any dotted tail of it
// ("SceneComponents.ToothUc") and the name its type is registered under.
//
// Lookups are asked for every frame while a pointer is held on an `@` target
// or an `until` counts objects, so the objects of each name or carrying each
// type asked for (and the cameras, the HUD behaviours) are listed once and kept
// while no object or component has been made or destroyed (ObjectRegistry's
// counts) and no object renamed since. Whether each is live and active is still
// read at every call, and fields are read anew, so a lookup gives what a walk
// of the whole scene would give.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Platform {
class Behaviour;
class Camera;
class Component;
class GameObject;
class Object;
class Runtime;
}  // namespace Platform

namespace App::Harness {

class FieldReflection;

class SceneQuery {
public:
    // `reflection` may be null: then field targets and HUD widgets by field name find nothing.
    SceneQuery(Platform::Runtime& runtime, const FieldReflection* reflection);

    Platform::Runtime& runtime() const { return *_runtime; }
    const FieldReflection* reflection() const { return _reflection; }

    // HUD behaviours are found by these short type names (every operation scene and
    // the office call theirs EmitterUc).
    void SetHudTypes(std::vector<std::string> shortNames) {
        _hudTypes = std::move(shortNames);
        _carriers.clear();
    }

    // In a playing scene and not about to be destroyed.
    static bool IsLive(const Platform::GameObject& object);
    // Live and active in the hierarchy.
    static bool IsActive(const Platform::GameObject& object);

    bool TypeMatches(const Platform::Component& component, std::string_view type) const;
    const std::string& ShortTypeName(const Platform::Component& component) const;
    const std::string& FullTypeName(const Platform::Component& component) const;

    // The first active object of that name; with includeInactive, the first live one,
    // preferring an active one.
    Platform::GameObject* FindObject(std::string_view name, bool includeInactive = false) const;
    // The component of that type on the `nth` (from 1) active object carrying one, in creation order.
    Platform::Component* FindComponent(std::string_view type, int nth = 1) const;
    // How many active objects carry a component of that type.
    int CountObjectsWith(std::string_view type) const;
    // Calls fn(GameObject&) for each active object carrying a component of that
    // type, in creation order. fn only looks: the list it walks is the kept one.
    template <class Fn>
    void ForEachActiveWith(std::string_view type, Fn&& fn) const {
        if (type.empty()) return;
        const std::vector<Carrier>& carriers = CarriersOf(ListKind::Type, type);
        for (std::size_t i = 0; i < carriers.size(); ++i)
            if (IsActive(*carriers[i].object)) fn(*carriers[i].object);
    }

    // The scene's HUD behaviour: the first active one of the HUD types.
    Platform::Behaviour* Hud() const;
    // The camera Camera::Main() gives, found through the kept list of cameras.
    Platform::Camera* MainCamera() const;
    // The object a reference field of `component` points to (a component's object for
    // component fields); null when it is none or the field is unknown.
    Platform::GameObject* FieldObject(const Platform::Component& component, std::string_view path) const;
    bool HasField(const Platform::Component& component, std::string_view path) const;
    // A HUD widget: the HUD behaviour's field of that name, else an active object of
    // that name that sits on a canvas.
    Platform::GameObject* FindWidget(std::string_view name) const;
    // Whether `name` is a field of the HUD behaviour (whatever it points to now).
    bool IsHudField(std::string_view name) const;

    // A marker of that name is present in some live world: an empty ecs component,
    // or one whose name ends in "Event" (a purchase's CameraPositionEvent carries a pose).
    bool HasMarker(std::string_view name) const;
    // Short names of the markers present, each once, in the order the worlds list them.
    void Markers(std::vector<std::string>& out) const;

private:
    struct Names {
        std::string full;   // "Teeth.SceneComponents.ToothUc"
        std::string brief;  // "ToothUc"
        std::string alias;  // Component::TypeName()
        std::string registered;
    };
    const Names& NamesOf(const Platform::Component& component) const;

    // An object of the runtime's list, live or not, and its first component of a type.
    struct Carrier {
        Platform::GameObject* object;
        Platform::Component* component;
    };
    // What the object store looked like: any object or component made or destroyed,
    // or any object renamed, moves it.
    struct StoreStamp {
        std::uint64_t registered = 0;
        std::size_t live = 0;
        std::uint64_t renames = 0;
        bool operator==(const StoreStamp&) const = default;
    };
    enum class ListKind {
        Type,    // the first component matching `type`
        Hud,     // the first Behaviour of a HUD type
        Camera,  // the first Camera
        Name,    // objects named `type` (no component)
    };
    struct CarrierList {
        ListKind kind = ListKind::Type;
        std::string type;
        StoreStamp stamp;
        std::uint64_t used = 0;
        std::vector<Carrier> carriers;
        // Whether a component of that dynamic type carries it: the same for every
        // component of the type, so worked out once per type and list.
        std::unordered_map<const std::type_info*, bool> matches;
    };
    static StoreStamp CurrentStamp();
    // The carriers of `type`, in creation order, as of now.
    const std::vector<Carrier>& CarriersOf(ListKind kind, std::string_view type = {}) const;
    bool Carries(const CarrierList& list, Platform::Component& component) const;
    void List(CarrierList& list) const;

    Platform::Runtime* _runtime;
    const FieldReflection* _reflection;
    std::vector<std::string> _hudTypes{"EmitterUc"};
    // Keyed by the type's own record: hashing a pointer is cheap where hashing the
    // type's name (std::type_index) was most of a lookup. A type seen under two
    // records (from two shared libraries) only gets two equal entries.
    mutable std::unordered_map<const std::type_info*, Names> _names;
    // The types asked for lately; a script names a handful, a bound keeps a fuzzed one small.
    static constexpr std::size_t MaxCarrierLists = 16;
    mutable std::vector<CarrierList> _carriers;
    mutable std::uint64_t _uses = 0;
};

// "a.b.c" names `wanted`: equal to it, or ending in "." + wanted. "::" in `qualified`
// counts as "." (ecs kind names are C++ names).
bool QualifiedNameMatches(std::string_view qualified, std::string_view wanted);
// The part after the last "." or "::".
std::string_view ShortName(std::string_view qualified);
// What HasMarker and Markers count: an empty kind, or a kind named "...Event".
bool CountsAsMarker(std::string_view kind, bool isMarker);

}  // namespace App::Harness
