#pragma once
// Behaviours carry game logic on scene objects. The frame loop calls their hooks
// (see Runtime.h for the order); an exception escaping a hook is logged and the
// frame goes on.

#include <string>
#include <string_view>

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"

namespace Platform {

class Collider;

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = default;  // enabled as the original; a copy has not lived yet
    ~Behaviour() override;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Runs `routine` on the frame loop under `name`. Routines end with their
    // behaviour: when it is destroyed or its object is deactivated.
    void StartRoutine(std::string_view name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Hooks. Awake runs once when the object first becomes active in a playing
    // scene; Start once before the first Update.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    bool HasAwoken() const { return _life->awoken; }
    bool HasStarted() const { return _life->started; }

    void OnEnterPlay() override;
    void OnExitPlay() override;
    void OnActiveChanged(bool activeInHierarchy) override;

private:
    friend class Runtime;
    void Invoke(void (Behaviour::*hook)(), const char* hookName);
    void RunAwakeAndEnable();

    // Where the behaviour is in its life.
    struct Life {
        bool awoken = false;
        bool started = false;
        bool enableCalled = false;  // OnEnable ran without a matching OnDisable
        bool inPlay = false;
        std::size_t listIndex = 0;  // where the runtime lists it among the behaviours
    };

    bool _enabled = true;
    RunState<Life> _life;
};

}  // namespace Platform
