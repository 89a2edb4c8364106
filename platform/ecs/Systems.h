#pragma once
// A group of systems over one world: the pipeline of a scene.
//
//     Platform::Ecs::World world;
//     Platform::Ecs::Systems systems(world);
//     systems.Add<CreateZombieSystem>();
//     systems.Add<CameraSystem>();
//     systems.Inject(camera).Inject(teethData);
//     systems.Add<TutorialSystem>();   // still finds camera and teethData
//     systems.Init();
//     every frame: systems.Run();
//     at the end:  systems.Destroy(); then the world goes.
//
// Steps run in registration order. An exception thrown by a step is caught, logged as an
// error with the system's type name and its message, and the next system still runs.
// Run allocates nothing.

#include "platform/ecs/SharedObjects.h"
#include "platform/ecs/System.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform::Ecs {

class World;

class Systems {
public:
    explicit Systems(World& world) : _world(world) {}
    // Destroys the group if Destroy was not called.
    ~Systems();
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;

    // Appends a system. Added to a group already initialised, it runs its Init at once.
    // Throws std::invalid_argument for null and std::logic_error after Destroy.
    System& Add(std::unique_ptr<System> system);
    template <class T, class... Args>
    T& Add(Args&&... args) {
        static_assert(std::is_base_of_v<System, T>, "systems derive from Platform::Ecs::System");
        return static_cast<T&>(Add(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    // Hands an object to every system, present and later, by its type T (see SharedObjects).
    template <class T>
    Systems& Inject(T& object) {
        _shared.Put(object);
        return *this;
    }
    template <class T>
    T* Find() const {
        return _shared.Find<T>();
    }

    // The systems' Init steps, once. Later calls do nothing.
    void Init();
    // Every system's per-frame step, in registration order. Runs Init first if it has not
    // run. A system added by a step during Run starts running in the next frame.
    void Run();
    // Teardown steps in registration order, then the systems are deleted, last added
    // first, and the handed objects forgotten. Call it before the world goes: systems
    // keep filters into the world. Not from inside a step. Later calls do nothing.
    void Destroy();

    std::size_t Count() const { return _entries.size(); }
    bool IsInitialised() const { return _initialised; }
    bool IsDestroyed() const { return _destroyed; }
    World& GetWorld() const { return _world; }

private:
    struct Entry {
        std::unique_ptr<System> Instance;
        std::string Name;  // type name for log lines, worked out once on Add
    };

    void Step(std::size_t index, void (System::*step)(), const char* stepName);

    World& _world;
    SharedObjects _shared;
    std::vector<Entry> _entries;
    bool _initialised = false;
    bool _destroyed = false;
};

}  // namespace Platform::Ecs
