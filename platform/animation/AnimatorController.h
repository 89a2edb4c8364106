#pragma once
// An animation state machine, shared by every animator that uses it: the
// parameters, and per layer the states and the transitions between them.
//
// The authored part is plain data (names, not indices) so that the content
// loader can fill it field by field; the builder helpers below are shorthands
// for code. Compile() checks it and builds the indexed form the animators run
// on; an animator refuses a controller that has not compiled cleanly.
//
//   auto hammer = std::make_shared<AnimatorController>("Hammer");
//   hammer->AddBool("Kick");
//   hammer->AddState("Idle");
//   hammer->AddState("Swing", swingClip);
//   hammer->AddTransition("Idle", "Swing").When("Kick");
//   hammer->AddTransition("Swing", "Idle").AtExitTime(1.0f);
//   auto problems = hammer->Compile();  // empty when sound

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace Platform {

// FNV-1a, 32 bits, as a signed int: the id of a parameter or state name.
constexpr int AnimatorNameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

enum class AnimatorParameterType { Bool, Trigger, Float, Int };

// "bool", "trigger", "float", "int": the type as messages name it.
const char* AnimatorParameterTypeWord(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f;  // bool: non-zero is true; int: rounded; triggers start unset
};

// If / IfNot test a bool (If also a trigger: it is set); Greater / Less a float
// or int against the threshold; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string from;                           // source state; "" = from any state (checked before the state's own)
    std::string to;                             // destination state
    std::vector<AnimatorCondition> conditions;  // all must hold; triggers they test are consumed
    std::optional<float> exitTime;              // the source's normalised time must have reached this
    float duration = 0.0f;                      // seconds of cross-fade; 0 switches at once
    float offset = 0.0f;                        // normalised time the destination starts at
    bool canTransitionToSelf = false;           // any-state transitions: may restart the current state

    // Builder helpers, chainable.
    AnimatorTransition& When(std::string_view parameter, bool value = true);  // bool, or trigger set
    AnimatorTransition& WhenGreater(std::string_view parameter, float threshold);
    AnimatorTransition& WhenLess(std::string_view parameter, float threshold);
    AnimatorTransition& WhenEquals(std::string_view parameter, int value);
    AnimatorTransition& AtExitTime(float normalizedTime) {
        exitTime = normalizedTime;
        return *this;
    }
    AnimatorTransition& Over(float seconds) {
        duration = seconds;
        return *this;
    }
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // none: an empty state (a one-second wait)
    float speed = 1.0f;                         // multiplies time in this state; negative plays back
    std::optional<bool> loop;                   // unset: the clip's own loop flag
};

struct AnimatorLayer {
    std::string name = "Base";
    std::string defaultState;  // "" = the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // checked in this order

    // Builder helpers. A returned reference is invalidated by the next Add of its kind.
    AnimatorState& AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip = nullptr);
    AnimatorTransition& AddTransition(std::string fromState, std::string toState);
    AnimatorTransition& AddAnyStateTransition(std::string toState);
};

// The indexed form an animator runs on. Indices are into the vectors of
// CompiledController; states are numbered across all layers.
namespace AnimationDetail {

struct CompiledParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f;
};

struct CompiledCondition {
    int parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct CompiledTransition {
    int to = 0;
    int firstCondition = 0;
    int conditionCount = 0;
    bool hasExitTime = false;
    float exitTime = 0.0f;
    float duration = 0.0f;
    float offset = 0.0f;
    bool canTransitionToSelf = false;
};

struct CompiledState {
    std::string name;
    int hash = 0;
    int layer = 0;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    bool loop = false;
    float length = 1.0f;      // seconds that make normalised time 1 (1 for empty states)
    int firstTransition = 0;  // this state's own transitions
    int transitionCount = 0;
    int firstBinding = 0;  // this state's slots in an animator's resolved transforms
};

struct CompiledLayer {
    std::string name;
    int firstState = 0;
    int stateCount = 0;
    int defaultState = 0;
    int firstAnyTransition = 0;
    int anyTransitionCount = 0;
};

struct CompiledController {
    std::vector<CompiledParameter> parameters;
    std::vector<CompiledCondition> conditions;
    std::vector<CompiledTransition> transitions;
    std::vector<CompiledState> states;
    std::vector<CompiledLayer> layers;
    int bindingCount = 0;  // one per curve of each state's clip
};

}  // namespace AnimationDetail

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    AnimatorController() = default;
    explicit AnimatorController(std::string controllerName) : name(std::move(controllerName)) {}

    // Builder helpers. The state and transition ones work on the first layer,
    // which they create when there is none yet.
    AnimatorController& AddBool(std::string parameter, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string parameter);
    AnimatorController& AddFloat(std::string parameter, float defaultValue = 0.0f);
    AnimatorController& AddInt(std::string parameter, int defaultValue = 0);
    AnimatorLayer& AddLayer(std::string layerName);
    AnimatorLayer& BaseLayer();
    AnimatorState& AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip = nullptr) {
        return BaseLayer().AddState(std::move(stateName), std::move(clip));
    }
    AnimatorTransition& AddTransition(std::string fromState, std::string toState) {
        return BaseLayer().AddTransition(std::move(fromState), std::move(toState));
    }
    AnimatorTransition& AddAnyStateTransition(std::string toState) {
        return BaseLayer().AddAnyStateTransition(std::move(toState));
    }

    // Checks the authored data and builds the compiled form. Returns the problems,
    // each "<json path>: <rule>" (e.g. "/layers/0/transitions/2/to: no state
    // \"Swng\" in this layer"); empty when the controller is ready for use.
    // Compile again after editing; a failed compile leaves it unusable.
    std::vector<std::string> Compile();
    bool IsCompiled() const { return _compiled; }
    // Bumped by every Compile, so animators notice a recompiled controller.
    int Revision() const { return _revision; }
    const AnimationDetail::CompiledController& Compiled() const { return _data; }

    // Index of the parameter / the state (across layers; -1 = in any layer) with this id, or -1.
    int FindParameter(int hash) const;
    int FindState(int hash, int layer = -1) const;

private:
    AnimationDetail::CompiledController _data;
    bool _compiled = false;
    int _revision = 0;
};

}  // namespace Platform
