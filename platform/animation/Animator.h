#pragma once
// Runs an AnimatorController on one object: holds the parameter values, the
// current state of each layer and the transforms its clips drive. The
// AnimationModule evaluates it once a frame, after routines: time advances by
// the scaled frame time (the unscaled one with `unscaledTime`) times `speed`
// times the state's speed, then the layer's transitions are checked in order
// (any-state ones first; at most one fires per layer and frame), then the
// state's clip poses the transforms.
//
// Parameters and states are addressed by name or by id (StringToHash of the
// name, computed once: `static const int Kick = Animator::StringToHash("Kick");`).
// A trigger stays set until a transition that tests it fires (that consumes
// it) or ResetTrigger clears it. A name the controller does not have, or one of
// another type, is warned about once per animator and otherwise ignored.
//
// Event log entries (kind "animator"), recorded only when something changes:
//   "<object>.<param>=true" / "=false"   a bool took a new value (value 1 / 0)
//   "<object>.<param>=<number>"          a float or int took a new value
//   "<object>.<param>!"                  a trigger was set while unset (value 1)
//   "<object>.<param>=reset"             ResetTrigger cleared a set trigger (value 0)
//   "<object>.Play(<state>)"             Play entered or restarted a state (value: normalised time)
//   "<object>-><state>"                  a transition entered a state
// So setting a trigger every frame logs once until it is consumed, and a bool
// held at one value logs nothing.
//
// A state that does not animate a property leaves it as the previous state put
// it. The state and the parameters survive deactivation of the object; a new
// controller (or a recompiled one) starts over from its defaults on first use.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunState.h"
#include "platform/scene/Transform.h"

namespace Platform {

class AnimationModule;

class Animator final : public Cloneable<Animator, Behaviour> {
public:
    // Play's default: enter the state from its start, or keep going if it is
    // already the current state (so asking for it every frame does not freeze it).
    static constexpr float ContinueTime = -std::numeric_limits<float>::infinity();

    std::shared_ptr<const AnimatorController> controller;  // shared asset; must be compiled
    float speed = 1.0f;                                    // multiplies the time of every state
    bool unscaledTime = false;                             // animate in unscaled time, also while the game is paused

    Animator() = default;
    Animator(const Animator&) = default;  // authored fields only; the copy starts from the defaults
    ~Animator() override;

    std::string TypeName() const override { return "Animator"; }

    static constexpr int StringToHash(std::string_view name) { return AnimatorNameHash(name); }

    void SetBool(std::string_view name, bool value) { SetBoolById(StringToHash(name), name, value); }
    void SetBool(int id, bool value) { SetBoolById(id, {}, value); }
    bool GetBool(std::string_view name) const { return GetBoolById(StringToHash(name), name); }
    bool GetBool(int id) const { return GetBoolById(id, {}); }

    void SetTrigger(std::string_view name) { SetTriggerById(StringToHash(name), name, true); }
    void SetTrigger(int id) { SetTriggerById(id, {}, true); }
    void ResetTrigger(std::string_view name) { SetTriggerById(StringToHash(name), name, false); }
    void ResetTrigger(int id) { SetTriggerById(id, {}, false); }
    // Whether the trigger is set and not yet consumed.
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSetById(StringToHash(name), name); }
    bool IsTriggerSet(int id) const { return IsTriggerSetById(id, {}); }

    void SetFloat(std::string_view name, float value) { SetFloatById(StringToHash(name), name, value); }
    void SetFloat(int id, float value) { SetFloatById(id, {}, value); }
    float GetFloat(std::string_view name) const { return GetFloatById(StringToHash(name), name); }
    float GetFloat(int id) const { return GetFloatById(id, {}); }
    void SetInteger(std::string_view name, int value) { SetIntById(StringToHash(name), name, value); }
    void SetInteger(int id, int value) { SetIntById(id, {}, value); }
    int GetInteger(std::string_view name) const { return GetIntById(StringToHash(name), name); }
    int GetInteger(int id) const { return GetIntById(id, {}); }

    // Switches `layer` (-1: the first layer that has the state) to the state at
    // once, cancelling a cross-fade; the pose follows at the next evaluation.
    // normalizedTime: where to start (0 = its beginning), or ContinueTime.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = ContinueTime) {
        PlayById(StringToHash(stateName), stateName, layer, normalizedTime);
    }
    void Play(int stateId, int layer = -1, float normalizedTime = ContinueTime) {
        PlayById(stateId, {}, layer, normalizedTime);
    }

    // Queries of one layer's current state (the destination while cross-fading).
    bool IsInState(std::string_view stateName, int layer = 0) const {
        return IsInState(StringToHash(stateName), layer);
    }
    bool IsInState(int stateId, int layer = 0) const;
    const std::string& CurrentStateName(int layer = 0) const;  // "" without a usable controller
    // Time in the state over its length: 1 at the end of a clip, 2.5 half through
    // a loop's third round. An empty state counts one second as its length.
    float NormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    int LayerCount() const;

    // Engine side: the module's per-frame step for this animator.
    void Evaluate(float deltaTime);
    void OnEnterPlay() override;
    void OnExitPlay() override;

private:
    friend class AnimationModule;

    struct ParameterValue {
        bool Flag = false;  // bools and triggers
        float Float = 0.0f;
        int Int = 0;
    };
    struct LayerState {
        int State = 0;      // index into the compiled states
        double Time = 0.0;  // seconds in the state, unwrapped (double: loops run for hours)
        int Previous = -1;  // the state being faded out, or -1
        double PreviousTime = 0.0;
        float BlendElapsed = 0.0f;
        float BlendDuration = 0.0f;
        bool ResolvePending = true;  // the state's transforms are looked up at its next evaluation
    };
    enum class Warning : std::uint32_t { NoController = 1, UnknownParameter, WrongType, UnknownState, BadLayer };

    void SetBoolById(int id, std::string_view name, bool value);
    bool GetBoolById(int id, std::string_view name) const;
    void SetTriggerById(int id, std::string_view name, bool set);
    bool IsTriggerSetById(int id, std::string_view name) const;
    void SetFloatById(int id, std::string_view name, float value);
    float GetFloatById(int id, std::string_view name) const;
    void SetIntById(int id, std::string_view name, int value);
    int GetIntById(int id, std::string_view name) const;
    void PlayById(int id, std::string_view name, int layer, float normalizedTime);

    bool EnsureBound() const;
    void Bind() const;
    int ParameterIndex(int id, std::string_view name, AnimatorParameterType type) const;
    bool FirstWarning(Warning kind, int id) const;
    const LayerState* Layer(int layer) const;

    void EnterState(LayerState& layer, int state, double time) const;
    void Resolve(int state);
    bool TransitionReady(const detail::CompiledTransition& transition, const LayerState& layer) const;
    void Fire(LayerState& layer, const detail::CompiledTransition& transition);
    void CheckTransitions(LayerState& layer);
    void ApplyState(int state, double time, float weight);
    void Record(std::string_view subject, std::string_view suffix, double value) const;
    const std::string& ObjectName() const;

    // Run-time state, bound lazily to `controller` on first use (so a query
    // right after assigning a controller already sees its defaults). Mutable
    // because binding is a cache of `controller`, done from queries too. A copy
    // starts unbound, from the controller's defaults.
    struct Run {
        AnimationModule* module = nullptr;  // set while registered
        std::shared_ptr<const AnimatorController> bound;
        int boundRevision = 0;
        bool usable = false;
        std::vector<ParameterValue> values;
        std::vector<LayerState> layers;
        std::vector<Ref<Transform>> bindings;  // per curve of each state's clip
        std::vector<char> missingWarned;       // per binding: its path was reported missing
        std::vector<std::uint64_t> warned;     // (kind << 32 | id) already warned about
    };
    mutable RunState<Run> _run;
};

}  // namespace Platform
