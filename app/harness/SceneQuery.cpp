/*
 * Answers scene lookups from kept lists of objects. CarriersOf finds or makes the list for a kind
 * and name, and List fills it by walking the runtime's objects, again whenever CurrentStamp no
 * longer equals the list's stamp. The lookups go through that list, test each object's state at
 * the time of the call, and take the first fit or a count. Although const, they change the mutable
 * caches: a list from CarriersOf may be refilled, moved or replaced by a later call, so a
 * reference to it must not be kept.
 */
#include "app/harness/SceneQuery.h"

#include <algorithm>
#include <typeinfo>

#include "app/harness/FieldReflection.h"
#include "platform/ecs/World.h"
#include "platform/log/TypeName.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"

namespace App::Harness {
namespace {

// The character before position `at`, with "::" read as '.'; moves `at` back.
char Previous(std::string_view text, std::size_t& at) {
    // `at` must be above 0 on entry, as the last line steps back without a check. A single ':' is
    // returned as it is.
    if (at >= 2 && text[at - 1] == ':' && text[at - 2] == ':') {
        at -= 2;
        return '.';
    }
    return text[--at];
}

}  // namespace

// Compares from the end backwards. For "ToothUc", "Teeth::ToothUc" matches because the character
// before the tail reads as '.', while "BigToothUc" fails there on 'g'. An empty `wanted` matches
// nothing.
bool QualifiedNameMatches(std::string_view qualified, std::string_view wanted) {
    if (wanted.empty()) return false;
    std::size_t i = qualified.size();
    std::size_t j = wanted.size();
    while (j > 0) {
        if (i == 0) return false;
        if (Previous(qualified, i) != Previous(wanted, j)) return false;
    }
    if (i == 0) return true;
    return Previous(qualified, i) == '.';
}

// The later separator wins: in "A::B.C" the "::" gives start 3 and the dot gives 5, so the result
// is "C". The result is a view into `qualified` and must not outlive its text.
std::string_view ShortName(std::string_view qualified) {
    const std::size_t colon = qualified.rfind("::");
    const std::size_t dot = qualified.rfind('.');
    std::size_t start = 0;
    if (colon != std::string_view::npos) start = colon + 2;
    if (dot != std::string_view::npos && dot + 1 > start) start = dot + 1;
    return qualified.substr(start);
}

// Only the pointers are kept, so the runtime and the reflection must outlive the query.
SceneQuery::SceneQuery(Platform::Runtime& runtime, const FieldReflection* reflection)
    : _runtime(&runtime), _reflection(reflection) {}

bool SceneQuery::IsLive(const Platform::GameObject& object) {
    return object.scene() != nullptr && object.scene()->IsPlaying() && !object.IsDestroyPending();
}

bool SceneQuery::IsActive(const Platform::GameObject& object) { return IsLive(object) && object.ActiveInHierarchy(); }

const SceneQuery::Names& SceneQuery::NamesOf(const Platform::Component& component) const {
    // typeid on the reference gives the component's dynamic type, so each derived type gets its
    // own entry.
    const std::type_info* type = &typeid(component);
    auto found = _names.find(type);
    if (found != _names.end()) return found->second;
    // Type names are worked out once per type; Component::TypeName allocates.
    Names names;
    names.full = Platform::DottedTypeName(typeid(component));
    names.brief = std::string(ShortName(names.full));
    // Engine components name themselves shortly ("Camera"); that name counts as well.
    names.alias = component.TypeName();
    if (_reflection) names.registered = std::string(_reflection->RegisteredName(component));
    // References to the entries stay good while others are added, since an unordered_map does not
    // move its elements; ShortTypeName and FullTypeName hand such references out.
    return _names.emplace(type, std::move(names)).first->second;
}

const std::string& SceneQuery::ShortTypeName(const Platform::Component& component) const {
    return NamesOf(component).brief;
}

const std::string& SceneQuery::FullTypeName(const Platform::Component& component) const {
    return NamesOf(component).full;
}

bool SceneQuery::TypeMatches(const Platform::Component& component, std::string_view type) const {
    const Names& names = NamesOf(component);
    // The plain short name is tried first, which spares the character by character comparisons
    // below.
    if (type == names.brief) return true;
    if (QualifiedNameMatches(names.full, type) || QualifiedNameMatches(names.alias, type)) return true;
    return !names.registered.empty() && QualifiedNameMatches(names.registered, type);
}

Platform::GameObject* SceneQuery::FindObject(std::string_view name, bool includeInactive) const {
    Platform::GameObject* inactive = nullptr;
    for (const Carrier& carrier : CarriersOf(ListKind::Name, name)) {
        Platform::GameObject* object = carrier.object;
        if (!IsLive(*object)) continue;
        if (object->ActiveInHierarchy()) return object;
        // Remembers the first live but inactive object and walks on, since an active one later in
        // the list takes precedence.
        if (!inactive) inactive = object;
    }
    return includeInactive ? inactive : nullptr;
}

// Destroying one object and making another leaves LiveCount as it was but raises Registered by
// one, so the stamp still differs. Renames are part of it because the name lists depend on them.
SceneQuery::StoreStamp SceneQuery::CurrentStamp() {
    const Platform::ObjectRegistry& registry = Platform::ObjectRegistry::Instance();
    // Made objects only add to Registered, destroyed ones only take from LiveCount:
    // the pair stays the same exactly while nothing was made or destroyed.
    return {registry.Registered(), registry.LiveCount(), Platform::GameObject::Renames()};
}

// The answer must depend on nothing but the component's dynamic type and the list's kind and type,
// because List keeps it per type in `matches`. The HUD case also reads _hudTypes, which is why
// SetHudTypes drops the kept lists.
bool SceneQuery::Carries(const CarrierList& list, Platform::Component& component) const {
    switch (list.kind) {
        case ListKind::Type: return TypeMatches(component, list.type);
        case ListKind::Hud:
            return dynamic_cast<Platform::Behaviour*>(&component) &&
                   std::find(_hudTypes.begin(), _hudTypes.end(), ShortTypeName(component)) != _hudTypes.end();
        case ListKind::Camera: return dynamic_cast<Platform::Camera*>(&component) != nullptr;
        // List compares object names itself and does not ask about components for this kind.
        case ListKind::Name: return false;
    }
    return false;
}

void SceneQuery::List(CarrierList& list) const {
    list.carriers.clear();
    // The order of the runtime's objects becomes the order of the list, and with it what "first"
    // and "nth" mean in the lookups. Objects go in whether active or not, since activity can
    // change without moving the stamp.
    for (const auto& object : _runtime->Objects()) {
        if (!object) continue;
        if (list.kind == ListKind::Name) {
            if (object->name() == list.type) list.carriers.push_back({object.get(), nullptr});
            continue;
        }
        for (const auto& component : object->Components()) {
            const std::type_info* type = &typeid(*component);
            auto known = list.matches.find(type);
            // Name matching runs once per type; these answers stay when the list is refilled after
            // objects come or go.
            if (known == list.matches.end()) known = list.matches.emplace(type, Carries(list, *component)).first;
            if (!known->second) continue;
            list.carriers.push_back({object.get(), component.get()});
            break;  // objects are counted, not components
        }
    }
    list.stamp = CurrentStamp();
}

const std::vector<SceneQuery::Carrier>& SceneQuery::CarriersOf(ListKind kind, std::string_view type) const {
    CarrierList* list = nullptr;
    for (CarrierList& kept : _carriers) {
        if (kept.kind == kind && kept.type == type) {
            list = &kept;
            break;
        }
    }
    if (!list) {
        if (_carriers.size() < MaxCarrierLists) {
            list = &_carriers.emplace_back();
        } else {
            // With all 16 slots taken, the list with the lowest `used`, the one asked for longest
            // ago, gives up its place.
            list = &*std::min_element(_carriers.begin(), _carriers.end(),
                                      [](const CarrierList& a, const CarrierList& b) { return a.used < b.used; });
        }
        list->kind = kind;
        // An own copy, as the caller's view may not last as long as the list.
        list->type = std::string(type);
        // A reused slot still holds answers for its former kind and type; kept, they would put the
        // wrong objects in the new list.
        list->matches.clear();
        List(*list);
    } else if (!(list->stamp == CurrentStamp())) {
        List(*list);
    }
    // The counter grows with every call, so a higher `used` means a more recent one.
    list->used = ++_uses;
    return list->carriers;
}

Platform::Component* SceneQuery::FindComponent(std::string_view type, int nth) const {
    // An empty name matches no type.
    if (type.empty()) return nullptr;
    int seen = 0;
    for (const Carrier& carrier : CarriersOf(ListKind::Type, type)) {
        if (!IsActive(*carrier.object)) continue;
        // Inactive carriers are not counted: with active A, inactive B and active C, nth = 2 gives
        // C's component. An nth below 1 is never reached and gives null.
        if (++seen == nth) return carrier.component;
    }
    return nullptr;
}

// An object with two matching components counts once, as List stores one carrier per object.
int SceneQuery::CountObjectsWith(std::string_view type) const {
    if (type.empty()) return 0;
    int count = 0;
    for (const Carrier& carrier : CarriersOf(ListKind::Type, type))
        if (IsActive(*carrier.object)) ++count;
    return count;
}

Platform::Behaviour* SceneQuery::Hud() const {
    // The cast holds because Carries lets only a Behaviour into this kind of list.
    for (const Carrier& carrier : CarriersOf(ListKind::Hud))
        if (IsActive(*carrier.object)) return static_cast<Platform::Behaviour*>(carrier.component);
    return nullptr;
}

Platform::Camera* SceneQuery::MainCamera() const {
    // Camera::Main's own rule, over the objects that carry a camera.
    Platform::Camera* first = nullptr;
    for (const Carrier& carrier : CarriersOf(ListKind::Camera)) {
        const Platform::GameObject& object = *carrier.object;
        if (!object.IsInPlay() || !object.ActiveInHierarchy() || object.IsDestroyPending()) continue;
        auto* camera = static_cast<Platform::Camera*>(carrier.component);
        // A tagged camera wins even when an untagged one comes earlier; `first` is only used when
        // the walk finds no tag.
        if (object.CompareTag("MainCamera")) return camera;
        if (!first) first = camera;
    }
    return first;
}

// Null can mean no reflection, an unknown or empty field, or a component without an object.
// HasField tells whether the field exists at all.
Platform::GameObject* SceneQuery::FieldObject(const Platform::Component& component, std::string_view path) const {
    if (!_reflection) return nullptr;
    Platform::Object* target = _reflection->Reference(component, path);
    if (!target) return nullptr;
    if (auto* object = dynamic_cast<Platform::GameObject*>(target)) return object;
    if (auto* part = dynamic_cast<Platform::Component*>(target))
        return part->HasGameObject() ? &part->gameObject() : nullptr;
    return nullptr;
}

bool SceneQuery::HasField(const Platform::Component& component, std::string_view path) const {
    return _reflection && _reflection->HasReference(component, path);
}

bool SceneQuery::IsHudField(std::string_view name) const {
    const Platform::Behaviour* hud = Hud();
    return hud && HasField(*hud, name);
}

Platform::GameObject* SceneQuery::FindWidget(std::string_view name) const {
    if (const Platform::Behaviour* hud = Hud()) {
        if (HasField(*hud, name)) {
            Platform::GameObject* object = FieldObject(*hud, name);
            // Once the HUD has a field of this name, its answer is final: an empty field or a dead
            // object gives null, with no search by object name. An inactive widget is still
            // returned here, whereas the search below takes only active objects.
            return object && IsLive(*object) ? object : nullptr;
        }
    }
    for (const Carrier& carrier : CarriersOf(ListKind::Name, name)) {
        Platform::GameObject* object = carrier.object;
        if (IsActive(*object) && Platform::RectTransform::CanvasOf(object->transform())) return object;
    }
    return nullptr;
}

// The name must be longer than the suffix: "Shop::PaidEvent" counts through "PaidEvent", but a
// kind called just "Event" counts only if isMarker is set.
bool CountsAsMarker(std::string_view kind, bool isMarker) {
    constexpr std::string_view Suffix = "Event";
    const std::string_view brief = ShortName(kind);
    return isMarker || (brief.size() > Suffix.size() && brief.substr(brief.size() - Suffix.size()) == Suffix);
}

bool SceneQuery::HasMarker(std::string_view name) const {
    bool found = false;
    Platform::Ecs::World::ForEachLiveWorld([&](const Platform::Ecs::World& world) {
        // The walk is not cut short; after a hit the remaining visits do nothing.
        if (found) return;
        world.ForEachKind([&](std::string_view kind, std::size_t count, bool isMarker) {
            // A kind can be listed with a count of 0, which does not make it present. The full
            // kind is matched, so any dotted tail of it works as `name`.
            if (!found && CountsAsMarker(kind, isMarker) && count > 0 && QualifiedNameMatches(kind, name)) found = true;
        });
    });
    return found;
}

void SceneQuery::Markers(std::vector<std::string>& out) const {
    out.clear();
    Platform::Ecs::World::ForEachLiveWorld([&](const Platform::Ecs::World& world) {
        world.ForEachKind([&](std::string_view kind, std::size_t count, bool isMarker) {
            if (!CountsAsMarker(kind, isMarker) || count == 0) return;
            const std::string_view brief = ShortName(kind);
            // Compared by short name, so kinds from different namespaces or worlds that share one
            // give a single entry, placed where the first was met.
            if (std::find(out.begin(), out.end(), brief) == out.end()) out.emplace_back(brief);
        });
    });
}

}  // namespace App::Harness
