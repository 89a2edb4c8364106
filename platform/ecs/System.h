#pragma once
// One system of a group: game logic that reads and changes the world.
//
//     class CameraSystem final : public Platform::Ecs::System {
//     public:
//         void Init() override {
//             _data = &Require<TeethData>();
//             _zombies = GetWorld().Filter<ZombieComponent>();
//         }
//         void Run() override { for (auto [entity, zombie] : _zombies) { ... } }
//     private:
//         TeethData* _data = nullptr;
//         Platform::Ecs::Filter<ZombieComponent> _zombies;
//     };
//
// All three steps are optional. The world and the handed objects are reachable from the
// moment the system is added to a group, so from Init on.

#include "platform/ecs/SharedObjects.h"

#include <stdexcept>

namespace Platform::Ecs {

class World;
class Systems;

class System {
public:
    System() = default;
    virtual ~System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Once, when the group is initialised (or when added to an initialised group).
    virtual void Init() {}
    // Once per frame, in registration order.
    virtual void Run() {}
    // Once, when the group is destroyed.
    virtual void Teardown() {}

protected:
    World& GetWorld() const { return *Checked(_world); }
    // An object handed to the group as T, or nullptr.
    template <class T>
    T* Find() const {
        return Checked(_shared)->template Find<T>();
    }
    // An object handed to the group as T; throws std::logic_error naming T if none was.
    template <class T>
    T& Require() const {
        return Checked(_shared)->template Require<T>();
    }

private:
    friend class Systems;

    template <class P>
    static P* Checked(P* pointer) {
        if (pointer == nullptr) throw std::logic_error("ecs: the system is not in a group yet");
        return pointer;
    }

    World* _world = nullptr;
    const SharedObjects* _shared = nullptr;
};

}  // namespace Platform::Ecs
