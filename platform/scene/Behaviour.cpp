/*
 * Takes a behaviour through its life in play and ties its routines to it. Entering play registers
 * it with the runtime; waking, enabling and disabling then follow from its own flag and its
 * object's activity, with `enableCalled` pairing each OnEnable with one OnDisable. The hooks
 * called here go through Invoke, so one that throws does not stop the steps after it.
 */
#include "platform/scene/Behaviour.h"

#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Platform {

Behaviour::~Behaviour() {
    // The runtime may already be gone when a behaviour is destroyed.
    if (Runtime::Exists()) Runtime::Current().Routines().StopAll(Id());
}

bool Behaviour::IsActiveAndEnabled() const {
    return _enabled && _life->inPlay && HasGameObject() && gameObject().ActiveInHierarchy() &&
           !gameObject().IsDestroyPending();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    // Until the behaviour is awake on an active object only the flag changes; RunAwakeAndEnable
    // reads it later. Disabling does not stop routines.
    if (!_life->inPlay || !_life->awoken || !gameObject().ActiveInHierarchy()) return;
    if (enabled && !_life->enableCalled) {
        // Set before the hook runs, so an OnEnable that disables its own behaviour still gets its
        // OnDisable.
        _life->enableCalled = true;
        Invoke(&Behaviour::OnEnable, "OnEnable");
    } else if (!enabled && _life->enableCalled) {
        _life->enableCalled = false;
        Invoke(&Behaviour::OnDisable, "OnDisable");
    }
}

void Behaviour::StartRoutine(std::string_view name, Routine routine) {
    // The type name is looked up only for an error message: no string per start.
    Runtime::Current().Routines().Start(Id(), {}, name, std::move(routine));
}

void Behaviour::StopRoutine(std::string_view name) { Runtime::Current().Routines().Stop(Id(), name); }
void Behaviour::StopAllRoutines() { Runtime::Current().Routines().StopAll(Id()); }
bool Behaviour::IsRoutineRunning(std::string_view name) const {
    return Runtime::Current().Routines().IsRunning(Id(), name);
}

void Behaviour::Invoke(void (Behaviour::*hook)(), const char* hookName) {
    try {
        (this->*hook)();
    } catch (const std::exception& e) {
        Log::Error(TypeName() + "." + hookName + ": " + e.what());
    } catch (...) {
        Log::Error(TypeName() + "." + hookName + ": unknown exception");
    }
}

void Behaviour::RunAwakeAndEnable() {
    if (!_life->awoken) {
        _life->awoken = true;
        Invoke(&Behaviour::Awake, "Awake");
    }
    // Awake runs on a disabled behaviour too. The conditions are read after it, as Awake may
    // itself disable the behaviour or deactivate the object.
    if (_enabled && !_life->enableCalled && gameObject().ActiveInHierarchy()) {
        _life->enableCalled = true;
        Invoke(&Behaviour::OnEnable, "OnEnable");
    }
}

void Behaviour::OnEnterPlay() {
    _life->inPlay = true;
    Runtime& runtime = Runtime::Current();
    runtime.RegisterBehaviour(*this);
    // During a batch the behaviour is only registered, and no hook runs from here.
    if (!runtime.InBatch() && gameObject().ActiveInHierarchy()) RunAwakeAndEnable();
}

void Behaviour::OnActiveChanged(bool activeInHierarchy) {
    if (!_life->inPlay) return;
    if (activeInHierarchy) {
        if (!Runtime::Current().InBatch()) RunAwakeAndEnable();
    } else {
        if (_life->enableCalled) {
            _life->enableCalled = false;
            Invoke(&Behaviour::OnDisable, "OnDisable");
        }
        StopAllRoutines();
    }
}

void Behaviour::OnExitPlay() {
    if (!_life->inPlay) return;
    if (_life->enableCalled) {
        _life->enableCalled = false;
        Invoke(&Behaviour::OnDisable, "OnDisable");
    }
    // A behaviour whose object was never active has not awoken and gets no OnDestroy.
    if (_life->awoken) Invoke(&Behaviour::OnDestroy, "OnDestroy");
    // Comes after the hooks, so routines they start are stopped as well.
    StopAllRoutines();
    _life->inPlay = false;
}

}  // namespace Platform
