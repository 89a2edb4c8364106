#pragma once
// The runtime owns every object and runs the frame, in this order:
//  1. Input: the primary pointer's state for this frame.
//  2. HUD: modules deliver button presses.
//  3. Fixed steps: scaled time accumulates; each 0.02 s step runs the started
//     behaviours' FixedUpdate, then each module's FixedStep (physics, trigger callbacks).
//  4. Update: unstarted behaviours run Start, then every active behaviour runs
//     Update, in creation order.
//  5. Routines resume (their waits count scaled time).
//  6. Modules' LateFrame: animation, then audio.
//  7. Modules' Render (windowed only).
//  8. End of frame: destroyed objects go, then a requested scene load happens.

#include <cstdint>
#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/input/Input.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/FrameStageTimes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Platform {

class Behaviour;

// An engine service plugged into the frame (physics, animation, audio, HUD,
// renderer). Every hook is optional; modules run in the order they were added.
class RuntimeModule {
public:
    virtual ~RuntimeModule() = default;
    virtual void Hud() {}
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    virtual void LateFrame(float /*deltaTime*/) {}
    virtual void Render() {}
    virtual void EndFrame() {}
};

class Runtime {
public:
    static constexpr float FixedDeltaTime = 0.02f;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The one runtime of the process. Game code reaches the engine through it.
    // Throws std::logic_error when none exists (Exists() asks without throwing).
    static Runtime& Current();
    static bool Exists();

    // Runs one frame. `frameTime` is the unscaled frame time in seconds. `render`
    // false skips the modules' Render step: a front end that runs several game
    // steps for one picture draws only the last.
    void Frame(float frameTime, bool render = true);

    SceneManager& Scenes() { return *_scenes; }
    RoutineScheduler& Routines() { return _routines; }
    Input& input() { return _input; }

    template <class M, class... Args>
    M& AddModule(Args&&... args) {
        auto module = std::make_unique<M>(std::forward<Args>(args)...);
        M& ref = *module;
        _modules.push_back({std::type_index(typeid(M)), std::move(module)});
        return ref;
    }
    template <class M>
    M* FindModule() const {
        for (const auto& entry : _modules)
            if (entry.Type == std::type_index(typeid(M))) return static_cast<M*>(entry.Module.get());
        return nullptr;
    }

    // Every game object in creation order (destroyed ones are gone after the frame).
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
    // The first active, enabled behaviour of type T in the playing scenes.
    template <class T>
    T* FindObjectOfType() const {
        for (Behaviour* b : _behaviours)
            if (b && b->IsActiveAndEnabled())
                if (auto* typed = dynamic_cast<T*>(b)) return typed;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out) const {
        for (Behaviour* b : _behaviours)
            if (b && b->IsActiveAndEnabled())
                if (auto* typed = dynamic_cast<T*>(b)) out.push_back(typed);
    }

    // Frames from now on add their stage and module times to `into` (nullptr stops).
    // For benchmarks: a measured frame reads the clock around every stage and hook.
    void MeasureStages(FrameStageTimes* into);
    // The modules' types, in the order they run (the order of ModuleSeconds).
    std::vector<std::type_index> ModuleTypes() const;

    std::int64_t FrameCount() const { return _frameCount; }
    bool InFrame() const { return _inFrame; }

    // Object store, used by GameObject and SceneManager.
    GameObject& NewObject(std::string name, Scene& scene);
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void DestroyScene(Scene& scene);  // immediately, with OnDestroy
    void RegisterBehaviour(Behaviour& behaviour);
    // Awake for objects created while a scene is being built is held back until
    // the whole scene exists.
    void BeginBatch() { ++_batchDepth; }
    void EndBatch();
    bool InBatch() const { return _batchDepth > 0; }

private:
    void RunFixedSteps();
    void RunFixedBehaviours();
    void RunUpdate();
    // One hook of every module; timed per module while measuring.
    template <class Hook>
    void RunModules(Hook hook);
    void FlushDestroyed();
    void DestroyNow(GameObject& object);
    // Drops a behaviour from the list (its slot reads null until Compact).
    void Unlist(Behaviour& behaviour);
    // Removes the null slots of destroyed objects and behaviours, keeping the
    // order, and renumbers what stays.
    void Compact();

    std::unique_ptr<SceneManager> _scenes;
    RoutineScheduler _routines;
    Input _input;
    struct ModuleEntry {
        std::type_index Type;
        std::unique_ptr<RuntimeModule> Module;
    };
    std::vector<ModuleEntry> _modules;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Behaviour*> _behaviours;  // creation order; null where destroyed
    // Ids, not pointers: a request can outlive its object (it went with its parent
    // or with an unloaded scene), and a freed address may be reused by a new object.
    std::vector<ObjectId> _destroyQueue;
    std::vector<ObjectId> _componentDestroyQueue;
    int _batchDepth = 0;
    float _fixedAccumulator = 0.0f;
    std::int64_t _frameCount = 0;
    bool _inFrame = false;
    FrameStageTimes* _stages = nullptr;
};

}  // namespace Platform
