#pragma once
// The entry behaviour of a playable scene: when the scene starts it builds a fresh
// world and the scene's system pipeline, hands the pipeline the scene's objects,
// adds the tutorial last while the roster asks for it, and initialises it; every
// frame it runs the pipeline once; when its object goes it tears both down.
//
// A scene's startup derives from this and fills in the steps it owns:
//
//   void BeforeWorld() override { SoundManager::Instance(); }  // bind services first
//   void AddSystems() override { AddSystem<CreateZombieSystem>(); ... }
//   void HandOver(Platform::Ecs::Systems& systems) override { HandTo(systems, mainCamera); ... }
//   void AddTutorial() override { AddSystem<TutorialSystem>(); }

#include <memory>
#include <vector>

#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunState.h"

namespace Operation {

class EcsStartup : public Platform::Behaviour {
public:
    EcsStartup() = default;
    EcsStartup(const EcsStartup&) = default;  // authored fields only; a copy has not started
    ~EcsStartup() override;

    // Every scene starts running: a pause left on when the last scene was left
    // (its buttons work while paused) must not freeze this one. A startup that
    // overrides Awake calls this one.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The pipeline in registration order: empty before the start and after teardown.
    const std::vector<Platform::Ecs::System*>& Pipeline() const { return _run->pipeline; }
    Platform::Ecs::World* world() const { return _run->world.get(); }
    Platform::Ecs::Systems* systems() const { return _run->systems.get(); }

protected:
    // Scene-start steps, in the order they run.
    virtual void BeforeWorld() {}                                // 1. services bound before any system
    virtual void AfterWorld() {}                                 // 3. roster hand-over (teeth)
    virtual void AddSystems() = 0;                               // 4. the pipeline
    virtual void HandOver(Platform::Ecs::Systems& systems) = 0;  // 5. the scene's objects
    virtual bool WantsTutorial() const;                          // 6. ZombieManager.tutorial (the office: never)
    virtual void AddTutorial() {}

    template <class T>
    T& AddSystem() {
        T& system = _run->systems->Add<T>();
        _run->pipeline.push_back(&system);
        return system;
    }

    // Hands over what an authored reference points at; a missing one is skipped so
    // that the system asking for it fails with the type's name.
    template <class T>
    static void HandTo(Platform::Ecs::Systems& systems, const Platform::Ref<T>& ref) {
        if (T* object = ref.Get()) systems.Inject(*object);
    }
    template <class T>
    static void HandTo(Platform::Ecs::Systems& systems, const std::shared_ptr<T>& asset) {
        if (asset) systems.Inject(*asset);
    }

private:
    void Teardown();

    // What the scene start builds; a copy has not started.
    struct Run {
        // The world outlives the group: systems keep filters into it.
        std::unique_ptr<Platform::Ecs::World> world;
        std::unique_ptr<Platform::Ecs::Systems> systems;
        std::vector<Platform::Ecs::System*> pipeline;
    };
    Platform::RunState<Run> _run;
};

}  // namespace Operation
