// Trigger pairs: found in Bullet's contact manifolds after each step, compared with
// the pairs of the step before, and reported to the behaviours of both objects.

#include <algorithm>
#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"

namespace Platform::detail {
namespace {

// Orders by the first key, then by the second: (3,9) comes before (5,6), and (5,6) before (5,8).
// The merge of old and new pairs depends on both lists using this order.
bool KeyLess(const TriggerPair& a, const TriggerPair& b) {
    return a.keyA != b.keyA ? a.keyA < b.keyA : a.keyB < b.keyB;
}

bool SameKeys(const TriggerPair& a, const TriggerPair& b) { return a.keyA == b.keyA && a.keyB == b.keyB; }

const char* HookName(TriggerEventKind kind) {
    switch (kind) {
        case TriggerEventKind::Enter: return "OnTriggerEnter";
        case TriggerEventKind::Stay: return "OnTriggerStay";
        case TriggerEventKind::Exit: return "OnTriggerExit";
    }
    return "OnTrigger";
}

}  // namespace

// Checks the live enabled flag besides the state recorded by UpdateStructure, so a collider
// disabled inside a callback drops out at once. The null check must come first.
bool WorldImpl::Participates(const ColliderRecord& record) const {
    return record.collider && record.participating && record.active && record.collider->enabled();
}

void WorldImpl::CollectTriggerPairs() {
    _found.clear();
    const int manifolds = _dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = _dispatcher.getManifoldByIndexInternal(i);
        const int contacts = manifold->getNumContacts();
        if (contacts == 0) continue;
        const btCollisionObject* body0 = manifold->getBody0();
        const btCollisionObject* body1 = manifold->getBody1();
        if (body0->getUserIndex() != TriggerTag && body1->getUserIndex() != TriggerTag) continue;
        for (int c = 0; c < contacts; ++c) {
            const btManifoldPoint& point = manifold->getContactPoint(c);
            // Bullet keeps points that are slightly apart, with a positive distance. A gap of 0.01
            // or exact touch does not count; -0.01 does.
            if (point.getDistance() >= 0.0f) continue;  // near, not overlapping
            ColliderRecord* a = ColliderOf(body0, point.m_index0);
            ColliderRecord* b = ColliderOf(body1, point.m_index1);
            // One manifold covers one pair of shapes: the first overlap settles it.
            if (a && b && a != b && !(a->body && a->body == b->body) && Participates(*a) && Participates(*b)) {
                // Bullet may report the two sides in either order. With the smaller serial first,
                // (9,4) and (4,9) become the same pair.
                if (b->serial < a->serial) std::swap(a, b);
                _found.push_back({a->serial, b->serial, a, b, false, false});
            }
            break;
        }
    }
    // Two colliders may share more than one manifold. Sorting brings the duplicates together for
    // unique and prepares the merge.
    std::sort(_found.begin(), _found.end(), KeyLess);
    _found.erase(std::unique(_found.begin(), _found.end(), SameKeys), _found.end());

    // Merge with the last step's pairs: new ones enter, lasting ones stay, missing ones exit.
    _merged.clear();
    _events.clear();
    // Both lists are walked in key order. Old (1,2), (3,4) and new (3,4), (5,6) give an exit for
    // (1,2), a stay for (3,4) if its enter was delivered, and an enter for (5,6).
    std::size_t oldIndex = 0, newIndex = 0;
    while (oldIndex < _pairs.size() || newIndex < _found.size()) {
        // EndPairsOf has already dealt with a dead pair, so it gets no second exit. If the same
        // two overlap again, they count as new.
        if (oldIndex < _pairs.size() && _pairs[oldIndex].dead) {
            ++oldIndex;
            continue;
        }
        const bool hasOld = oldIndex < _pairs.size();
        const bool hasNew = newIndex < _found.size();
        if (hasOld && hasNew && SameKeys(_pairs[oldIndex], _found[newIndex])) {
            TriggerPair pair = _found[newIndex++];
            // An enter that was skipped leaves this false, so the next step tries it again in
            // place of a stay.
            pair.entered = _pairs[oldIndex++].entered;
            _events.push_back(
                {pair.entered ? TriggerEventKind::Stay : TriggerEventKind::Enter, _merged.size(), pair.a, pair.b});
            _merged.push_back(pair);
        } else if (hasOld && (!hasNew || KeyLess(_pairs[oldIndex], _found[newIndex]))) {
            const TriggerPair& ended = _pairs[oldIndex++];
            // An exit is owed only if the enter was delivered. Its index of 0 is not used.
            if (ended.entered) _events.push_back({TriggerEventKind::Exit, 0, ended.a, ended.b});
        } else {
            const TriggerPair& begun = _found[newIndex++];
            _events.push_back({TriggerEventKind::Enter, _merged.size(), begun.a, begun.b});
            _merged.push_back(begun);
        }
    }
    // Must come before the dispatch, because the events' indices refer to the merged list.
    _pairs.swap(_merged);
    DispatchTriggerEvents();
}

void WorldImpl::DispatchTriggerEvents() {
    // Callbacks may disable, deactivate or destroy objects (and cast rays): the event
    // list is this step's copy, records stay alive until the dispatch is over, and each
    // event checks that its pair still stands before it is delivered.
    ++_dispatchDepth;
    for (std::size_t i = 0; i < _events.size(); ++i) {
        const TriggerEvent event = _events[i];
        if (event.kind != TriggerEventKind::Exit) {
            // Exits skip this check, since a disabled collider must still be able to report the
            // end of an overlap.
            if (_pairs[event.pair].dead || !Participates(*event.a) || !Participates(*event.b)) continue;
            // Set before delivery: if the callback removes one of the colliders, EndPairsOf then
            // knows that an exit is owed.
            if (event.kind == TriggerEventKind::Enter) _pairs[event.pair].entered = true;
        }
        Deliver(event.kind, *event.a, *event.b);
        // The first delivery may have removed a collider. Deliver checks for that itself.
        Deliver(event.kind, *event.b, *event.a);
    }
    _events.clear();
    --_dispatchDepth;
    if (_dispatchDepth == 0) std::erase_if(_pairs, [](const TriggerPair& pair) { return pair.dead; });
}

void WorldImpl::EndPairsOf(ColliderRecord& record, bool deliverExits) {
    ++_dispatchDepth;  // keeps _pairs in place while exits are delivered
    for (std::size_t i = 0; i < _pairs.size(); ++i) {
        if (_pairs[i].dead || (_pairs[i].a != &record && _pairs[i].b != &record)) continue;
        // Marked before the callbacks run, so that a nested removal of either collider does not
        // report this exit twice.
        _pairs[i].dead = true;
        if (!_pairs[i].entered || !deliverExits) continue;
        ColliderRecord& a = *_pairs[i].a;
        ColliderRecord& b = *_pairs[i].b;
        Deliver(TriggerEventKind::Exit, a, b);
        Deliver(TriggerEventKind::Exit, b, a);
    }
    --_dispatchDepth;
    if (_dispatchDepth == 0) std::erase_if(_pairs, [](const TriggerPair& pair) { return pair.dead; });
}

void WorldImpl::CollectBehaviours(const GameObject& object, BehaviourCache& cache) {
    const auto& components = object.Components();
    const ObjectId last = components.empty() ? ObjectId{} : components.back()->Id();
    // The list is rebuilt when the number of components or the last one's id has changed;
    // otherwise the costly casts are skipped.
    if (components.size() != cache.componentCount || last != cache.lastComponent) {
        cache.componentCount = components.size();
        cache.lastComponent = last;
        cache.behaviours.clear();
        for (const auto& component : components)
            if (dynamic_cast<const Behaviour*>(component.get())) cache.behaviours.push_back(component->Id());
    }
    // The cache holds ids and not pointers, so a behaviour destroyed since then resolves to null
    // and is left out. The static cast relies on the type check made when the id was stored.
    const ObjectRegistry& registry = ObjectRegistry::Instance();
    for (ObjectId id : cache.behaviours)
        if (Object* alive = registry.Resolve(id)) _receivers.push_back(static_cast<Behaviour*>(alive));
}

void WorldImpl::Deliver(TriggerEventKind kind, ColliderRecord& self, ColliderRecord& other) {
    Collider* selfCollider = self.collider;
    Collider* otherCollider = other.collider;
    if (!selfCollider || !otherCollider) return;
    // The behaviours of the collider's object, and of its body's object when that is
    // another one. Appended past the callers' entries: deliveries may nest.
    const std::size_t begin = _receivers.size();
    GameObject& object = selfCollider->gameObject();
    CollectBehaviours(object, self.receivers);
    if (self.body && self.body->rigidbody && &self.body->rigidbody->gameObject() != &object)
        CollectBehaviours(self.body->rigidbody->gameObject(), self.bodyReceivers);
    const std::size_t end = _receivers.size();

    ++_dispatchDepth;
    // The loop uses an index because a nested delivery may grow _receivers and move its storage.
    for (std::size_t i = begin; i < end; ++i) {
        Behaviour* behaviour = _receivers[i];
        const GameObject& owner = behaviour->gameObject();
        // Checked right before the call, since an earlier receiver may have changed this one's
        // state.
        if (!behaviour->HasAwoken() || !owner.ActiveInHierarchy() || owner.IsDestroyPending()) continue;
        // An exception is logged for the behaviour that threw it. The remaining receivers still
        // get their call, and the depth counter is restored below.
        try {
            switch (kind) {
                case TriggerEventKind::Enter: behaviour->OnTriggerEnter(*otherCollider); break;
                case TriggerEventKind::Stay: behaviour->OnTriggerStay(*otherCollider); break;
                case TriggerEventKind::Exit: behaviour->OnTriggerExit(*otherCollider); break;
            }
        } catch (const std::exception& e) {
            Log::Error(behaviour->TypeName() + "." + HookName(kind) + ": " + e.what());
        } catch (...) {
            Log::Error(behaviour->TypeName() + "." + HookName(kind) + ": unknown exception");
        }
    }
    --_dispatchDepth;
    // Drops just this call's entries. If an outer delivery holds entries 0 to 2, this one began at
    // 3 and leaves those three in place.
    _receivers.resize(begin);
}

}  // namespace Platform::detail
