/*
 * Collects the authored parts of an animation state machine through small builder calls and turns
 * them into flat, index-based tables. The builders only store names and values, so nothing is
 * checked until Compile resolves each name to an index and gathers what is wrong as path-prefixed
 * messages. Compile fills a local table set and installs it only when no problem was found;
 * otherwise the controller holds empty tables. The find methods search those tables, not the
 * authored data, so they return -1 before the first clean Compile and after a failed one. An edit
 * to the authored data shows up in them only after another Compile.
 */
#include "platform/animation/AnimatorController.h"

#include <cmath>

#include "platform/log/Quote.h"

namespace Platform {

const char* AnimatorParameterTypeWord(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
    }
    // Reached only by a value outside the enum, such as one cast from an integer. With no default
    // label in the switch, compilers that check enum switches can point out a newly added type.
    return "?";
}

namespace {

// Decides which tests a parameter type allows, for Compile to report the rest. A trigger can only
// be tested for being set, and a float has no equality test, so Equals on a float is a problem
// while Equals on an int is fine.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::IfNot: return type == AnimatorParameterType::Bool;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual: return type == AnimatorParameterType::Int;
    }
    return false;
}

}  // namespace

// The expected value goes into the mode, not the threshold: When("Kick", false) stores IfNot with
// threshold 0. Since ModeFits takes IfNot for bools only, passing false for a trigger is accepted
// here and reported by Compile.
AnimatorTransition& AnimatorTransition::When(std::string_view parameter, bool value) {
    conditions.push_back(
        {std::string(parameter), value ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot, 0.0f});
    return *this;
}

AnimatorTransition& AnimatorTransition::WhenGreater(std::string_view parameter, float threshold) {
    conditions.push_back({std::string(parameter), AnimatorConditionMode::Greater, threshold});
    return *this;
}

AnimatorTransition& AnimatorTransition::WhenLess(std::string_view parameter, float threshold) {
    conditions.push_back({std::string(parameter), AnimatorConditionMode::Less, threshold});
    return *this;
}

// Thresholds share one float field, so the int is converted here. Compile reports the condition if
// the parameter turns out not to be an int.
AnimatorTransition& AnimatorTransition::WhenEquals(std::string_view parameter, int value) {
    conditions.push_back({std::string(parameter), AnimatorConditionMode::Equals, static_cast<float>(value)});
    return *this;
}

// Duplicate or empty names are not refused here; Compile reports them. The reference lets the
// caller set the speed or loop override in place.
AnimatorState& AnimatorLayer::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip) {
    AnimatorState& state = states.emplace_back();
    state.name = std::move(stateName);
    state.clip = std::move(clip);
    return state;
}

// Both ends are kept as names, so a transition may be added before the states it joins. An empty
// fromState makes it an any-state transition, which is all AddAnyStateTransition relies on.
AnimatorTransition& AnimatorLayer::AddTransition(std::string fromState, std::string toState) {
    AnimatorTransition& transition = transitions.emplace_back();
    transition.from = std::move(fromState);
    transition.to = std::move(toState);
    return transition;
}

AnimatorTransition& AnimatorLayer::AddAnyStateTransition(std::string toState) {
    return AddTransition("", std::move(toState));
}

// Defaults of every type share one float field, so true is stored as 1 and false as 0.
AnimatorController& AnimatorController::AddBool(std::string parameter, bool defaultValue) {
    parameters.push_back({std::move(parameter), AnimatorParameterType::Bool, defaultValue ? 1.0f : 0.0f});
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string parameter) {
    parameters.push_back({std::move(parameter), AnimatorParameterType::Trigger, 0.0f});
    return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string parameter, float defaultValue) {
    parameters.push_back({std::move(parameter), AnimatorParameterType::Float, defaultValue});
    return *this;
}

AnimatorController& AnimatorController::AddInt(std::string parameter, int defaultValue) {
    parameters.push_back({std::move(parameter), AnimatorParameterType::Int, static_cast<float>(defaultValue)});
    return *this;
}

AnimatorLayer& AnimatorController::AddLayer(std::string layerName) {
    AnimatorLayer& layer = layers.emplace_back();
    layer.name = std::move(layerName);
    return layer;
}

// The base layer is whichever layer comes first. If AddLayer("Arms") is the first call on an empty
// controller, later AddState calls on the controller go into "Arms". The reference is into the
// layers vector, so adding another layer can invalidate it.
AnimatorLayer& AnimatorController::BaseLayer() {
    if (layers.empty()) layers.emplace_back();
    return layers.front();
}

// The result also indexes the authored parameters as they stood at the last clean Compile, because
// Compile adds one compiled entry per authored one in the same order.
int AnimatorController::FindParameter(int hash) const {
    for (std::size_t i = 0; i < _data.parameters.size(); ++i)
        if (_data.parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// The same state name may occur in several layers, and the lowest index wins. With Idle and Swing
// in layer 0 and Idle in layer 1, the id of Idle gives 0 for any layer and 2 for layer 1.
int AnimatorController::FindState(int hash, int layer) const {
    for (std::size_t i = 0; i < _data.states.size(); ++i) {
        const AnimationDetail::CompiledState& state = _data.states[i];
        if (state.hash == hash && (layer < 0 || state.layer == layer)) return static_cast<int>(i);
    }
    return -1;
}

// Checking goes on after a problem, so one call reports as many as it can. Entries that fail still
// get a slot in the local tables, which keeps the later indices in step with the authored ones.
std::vector<std::string> AnimatorController::Compile() {
    using namespace AnimationDetail;
    std::vector<std::string> problems;
    CompiledController data;

    for (std::size_t p = 0; p < parameters.size(); ++p) {
        const AnimatorParameter& authored = parameters[p];
        const std::string at = "/parameters/" + std::to_string(p);
        CompiledParameter parameter{authored.name, AnimatorNameHash(authored.name), authored.type,
                                    authored.defaultValue};
        if (authored.name.empty()) problems.push_back(at + "/name: a parameter needs a name");
        if (!std::isfinite(authored.defaultValue)) problems.push_back(at + "/defaultValue: expected a number");
        // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        if (authored.type == AnimatorParameterType::Int) parameter.defaultValue = std::round(authored.defaultValue);
        // Lookups go by hash, so two different names with equal hashes could not be told apart and
        // are rejected like true duplicates. Comparing only with earlier entries reports each
        // clashing pair once, at the later one.
        for (std::size_t q = 0; q < p; ++q) {
            if (data.parameters[q].hash != parameter.hash) continue;
            problems.push_back(at + "/name: " + Quote(authored.name) +
                               (parameters[q].name == authored.name
                                    ? " is already a parameter"
                                    : " has the same id as " + Quote(parameters[q].name)) +
                               " (/parameters/" + std::to_string(q) + ")");
        }
        data.parameters.push_back(std::move(parameter));
    }

    if (layers.empty()) problems.push_back("/layers: a controller needs at least one layer with a state");
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const AnimatorLayer& layer = layers[l];
        const std::string at = "/layers/" + std::to_string(l);
        CompiledLayer compiledLayer;
        compiledLayer.name = layer.name;
        // States are numbered across layers: with 2 states in layer 0 and 3 in layer 1, the second
        // layer starts at 2 and its last state is 4.
        compiledLayer.firstState = static_cast<int>(data.states.size());
        compiledLayer.stateCount = static_cast<int>(layer.states.size());
        if (layer.states.empty()) problems.push_back(at + "/states: a layer needs at least one state");

        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            const AnimatorState& authored = layer.states[s];
            const std::string stateAt = at + "/states/" + std::to_string(s);
            CompiledState state;
            state.name = authored.name;
            state.hash = AnimatorNameHash(authored.name);
            state.layer = static_cast<int>(l);
            state.clip = authored.clip;
            state.speed = authored.speed;
            // The state's own setting wins, even an explicit false over a looping clip. Without
            // either, the state does not loop.
            state.loop = authored.loop.value_or(authored.clip ? authored.clip->loop : false);
            // A clip of zero length counts as one second too, so dividing by the length is always
            // possible.
            state.length = authored.clip && authored.clip->length > 0.0f ? authored.clip->length : 1.0f;
            // Each state gets a run of binding slots, one per curve. Clips with 3, 0 and 2 curves
            // start at 0, 3 and 3, and bindingCount ends at 5. States that share a clip still get
            // separate runs.
            state.firstBinding = data.bindingCount;
            if (authored.clip) data.bindingCount += static_cast<int>(authored.clip->curves.size());
            if (authored.name.empty()) problems.push_back(stateAt + "/name: a state needs a name");
            if (!std::isfinite(authored.speed)) problems.push_back(stateAt + "/speed: expected a number");
            // Only states of this layer are compared, since names may repeat between layers.
            for (std::size_t r = 0; r < s; ++r) {
                if (AnimatorNameHash(layer.states[r].name) != state.hash) continue;
                problems.push_back(stateAt + "/name: " + Quote(authored.name) +
                                   (layer.states[r].name == authored.name
                                        ? " is already a state"
                                        : " has the same id as " + Quote(layer.states[r].name)) +
                                   " in this layer (" + at + "/states/" + std::to_string(r) + ")");
            }
            // A clip used by several states is validated for each, so its problems appear under
            // every path that uses it.
            if (authored.clip)
                for (const std::string& problem : authored.clip->Validate())
                    problems.push_back(stateAt + "/clip" + problem);
            data.states.push_back(std::move(state));
        }

        // Matches authored names within this layer only and returns the controller-wide index.
        // Transitions therefore cannot lead into another layer.
        auto findState = [&](const std::string& stateName) -> int {
            for (std::size_t s = 0; s < layer.states.size(); ++s)
                if (layer.states[s].name == stateName) return compiledLayer.firstState + static_cast<int>(s);
            return -1;
        };
        compiledLayer.defaultState = compiledLayer.firstState;
        if (!layer.defaultState.empty()) {
            const int found = findState(layer.defaultState);
            if (found < 0)
                problems.push_back(at + "/defaultState: no state " + Quote(layer.defaultState) + " in this layer");
            else compiledLayer.defaultState = found;
        }

        // Any-state transitions first, then each state's own, keeping the authored order.
        auto compileTransition = [&](std::size_t t) {
            // The path uses the authored index t, not the compiled position, so messages point at
            // what was written even though the compiled order differs.
            const AnimatorTransition& authored = layer.transitions[t];
            const std::string transitionAt = at + "/transitions/" + std::to_string(t);
            CompiledTransition transition;
            transition.to = findState(authored.to);
            if (transition.to < 0) {
                problems.push_back(transitionAt + "/to: no state " + Quote(authored.to) + " in this layer");
                // Any problem discards the tables at the end, so this index never reaches an
                // animator.
                transition.to = compiledLayer.firstState;
            }
            // Taken before the loop below appends, so the conditions of one transition form a
            // single contiguous run.
            transition.firstCondition = static_cast<int>(data.conditions.size());
            transition.conditionCount = static_cast<int>(authored.conditions.size());
            transition.hasExitTime = authored.exitTime.has_value();
            transition.exitTime = authored.exitTime.value_or(0.0f);
            transition.duration = authored.duration;
            transition.offset = authored.offset;
            transition.canTransitionToSelf = authored.canTransitionToSelf;
            if (transition.hasExitTime && (!std::isfinite(transition.exitTime) || transition.exitTime < 0.0f))
                problems.push_back(transitionAt + "/exitTime: expected a normalised time of 0 or more");
            if (!std::isfinite(authored.duration) || authored.duration < 0.0f)
                problems.push_back(transitionAt + "/duration: expected 0 or more seconds");
            if (!std::isfinite(authored.offset) || authored.offset < 0.0f || authored.offset > 1.0f)
                problems.push_back(transitionAt + "/offset: expected a normalised time from 0 to 1");
            // With neither, nothing would hold the transition back.
            if (authored.conditions.empty() && !transition.hasExitTime)
                problems.push_back(transitionAt + ": a transition needs a condition or an exit time");
            for (std::size_t c = 0; c < authored.conditions.size(); ++c) {
                const AnimatorCondition& condition = authored.conditions[c];
                const std::string conditionAt = transitionAt + "/conditions/" + std::to_string(c);
                CompiledCondition compiled{-1, condition.mode, condition.threshold};
                for (std::size_t p = 0; p < parameters.size(); ++p)
                    if (parameters[p].name == condition.parameter) compiled.parameter = static_cast<int>(p);
                if (compiled.parameter < 0) {
                    problems.push_back(conditionAt + "/parameter: no parameter " + Quote(condition.parameter));
                    compiled.parameter = 0;
                } else if (!ModeFits(condition.mode, parameters[static_cast<std::size_t>(compiled.parameter)].type)) {
                    problems.push_back(
                        conditionAt + "/mode: does not apply to the " +
                        AnimatorParameterTypeWord(parameters[static_cast<std::size_t>(compiled.parameter)].type) +
                        " parameter " + Quote(condition.parameter));
                }
                if (!std::isfinite(condition.threshold))
                    problems.push_back(conditionAt + "/threshold: expected a number");
                data.conditions.push_back(compiled);
            }
            data.transitions.push_back(transition);
        };
        // Suppose the states are Idle, Swing, Hit and the authored transitions are Idle to Swing,
        // any to Hit, Swing to Idle. The any-state one is compiled at 0, Idle's at 1 and Swing's
        // at 2; Hit gets first 3 and count 0.
        compiledLayer.firstAnyTransition = static_cast<int>(data.transitions.size());
        for (std::size_t t = 0; t < layer.transitions.size(); ++t)
            if (layer.transitions[t].from.empty()) compileTransition(t);
        compiledLayer.anyTransitionCount = static_cast<int>(data.transitions.size()) - compiledLayer.firstAnyTransition;
        // Neither compiling pass picks up a transition from an unknown state, so it needs its own
        // check. Its destination and conditions are not checked until the source name is right.
        for (std::size_t t = 0; t < layer.transitions.size(); ++t) {
            const AnimatorTransition& authored = layer.transitions[t];
            if (!authored.from.empty() && findState(authored.from) < 0)
                problems.push_back(at + "/transitions/" + std::to_string(t) + "/from: no state " +
                                   Quote(authored.from) + " in this layer");
        }
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            // This reference stays valid through the loop because compileTransition appends to the
            // transitions and conditions, not to the states.
            CompiledState& state = data.states[static_cast<std::size_t>(compiledLayer.firstState) + s];
            state.firstTransition = static_cast<int>(data.transitions.size());
            // The empty-name test keeps any-state transitions, whose source is also empty, from
            // being compiled a second time for an unnamed state.
            for (std::size_t t = 0; t < layer.transitions.size(); ++t)
                if (layer.transitions[t].from == layer.states[s].name && !layer.states[s].name.empty())
                    compileTransition(t);
            state.transitionCount = static_cast<int>(data.transitions.size()) - state.firstTransition;
        }
        data.layers.push_back(std::move(compiledLayer));
    }

    // Bumped on failure as well, because the old tables are replaced either way and indices taken
    // from them no longer hold.
    ++_revision;
    _compiled = problems.empty();
    // A failed compile also drops the result of an earlier good one, so stale tables cannot be
    // mistaken for the edited data.
    _data = _compiled ? std::move(data) : CompiledController{};
    return problems;
}

}  // namespace Platform
