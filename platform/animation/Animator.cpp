/*
 * Plays a controller on a scene object: it keeps the parameter values, runs one state machine per
 * layer and writes the sampled clips to the transforms. Parameter, state and evaluation calls
 * first pass through EnsureBound, which rebuilds the run data in _run when the controller or its
 * revision has changed. Setters only store values; transitions react to them in Evaluate, which
 * the AnimationModule calls once a frame. There each layer advances its time, may fire one
 * transition, and then poses its targets. EnterState is where a layer changes state, and it marks
 * the state's paths to be looked up before the next pose.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/animation/AnimationModule.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Platform {
namespace {

using detail::CompiledController;
using detail::CompiledState;
using detail::CompiledTransition;

// Event names are built here, never in a fresh string: parameters are set
// every frame by some systems, and the log must not cost an allocation.
std::string MakeScratch() {
    std::string s;
    // Clearing the string later keeps this capacity, so texts up to 256 characters are built
    // without allocating; a longer one grows the buffer.
    s.reserve(256);
    return s;
}
// Made with the program, not in the frame of the first event.
std::string scratchText = MakeScratch();
// All animators share this one buffer. Its text must be used up before the next event is built,
// and events must be recorded from one thread at a time.
std::string& Scratch() { return scratchText; }

// Wording for warnings: the quoted name if there is one, else "with id 42". It allocates, so it
// belongs only in messages that are logged once.
std::string Named(std::string_view name, int id) {
    return name.empty() ? "with id " + std::to_string(id) : "\"" + std::string(name) + "\"";
}

// Gives the functions that return a string by reference something to refer to after they return.
const std::string& NoName() {
    static const std::string none;
    return none;
}

}  // namespace

// The module holds plain pointers, so an animator has to leave its list before it dies. If the
// module goes first, it clears this link itself and nothing is called here.
Animator::~Animator() {
    if (_run->module) _run->module->Unregister(*this);
}

void Animator::OnEnterPlay() {
    Behaviour::OnEnterPlay();
    // Without a module parameters and Play still work, but nothing calls Evaluate, so no transform
    // moves.
    if (AnimationModule* module = Runtime::Current().FindModule<AnimationModule>()) {
        module->Register(*this);
    } else {
        Log::Warning("Animator on \"" + ObjectName() + "\": no AnimationModule in the runtime; it will not animate");
    }
}

void Animator::OnExitPlay() {
    if (_run->module) _run->module->Unregister(*this);
    Behaviour::OnExitPlay();
}

const std::string& Animator::ObjectName() const { return HasGameObject() ? gameObject().name() : NoName(); }

// --- binding ---------------------------------------------------------------

bool Animator::EnsureBound() const {
    // The revision catches a controller that was changed in place: the pointer is the same, but
    // stored indices and sizes may no longer fit its compiled data.
    if (controller != _run->bound || (_run->bound && _run->bound->Revision() != _run->boundRevision)) Bind();
    return _run->usable;
}

// Starts over from the controller: parameters return to their defaults, layers to their default
// states, and warnings may be given again. It is const because getters can trigger it too;
// everything it changes lives behind _run.
void Animator::Bind() const {
    _run->bound = controller;
    // Stored even for a controller that cannot be used, so the error below appears once per
    // revision and not on every call.
    _run->boundRevision = _run->bound ? _run->bound->Revision() : 0;
    _run->usable = _run->bound && _run->bound->IsCompiled();
    // Emptied before the early returns, so that nothing of the previous controller remains when
    // the new one is missing or not compiled.
    _run->values.clear();
    _run->layers.clear();
    _run->bindings.clear();
    _run->missingWarned.clear();
    _run->warned.clear();
    if (!_run->bound) return;
    if (!_run->usable) {
        Log::Error("Animator on \"" + ObjectName() + "\": controller \"" + _run->bound->name +
                   "\" is not compiled (or failed to compile); it does nothing");
        return;
    }
    const CompiledController& data = _run->bound->Compiled();
    _run->values.resize(data.parameters.size());
    for (std::size_t i = 0; i < data.parameters.size(); ++i) {
        const auto& parameter = data.parameters[i];
        // All forms of the value are filled, and the parameter's type decides which one is read. A
        // Bool with default 1 starts true; a Trigger never starts set.
        _run->values[i].Flag = parameter.type == AnimatorParameterType::Bool && parameter.defaultValue != 0.0f;
        _run->values[i].Float = parameter.defaultValue;
        _run->values[i].Int = static_cast<int>(parameter.defaultValue);
    }
    // One slot per curve of each state's clip. The slots stay empty until Resolve fills those of
    // the state being entered.
    _run->bindings.resize(static_cast<std::size_t>(data.bindingCount));
    _run->missingWarned.assign(static_cast<std::size_t>(data.bindingCount), 0);
    _run->layers.resize(data.layers.size());
    for (std::size_t l = 0; l < data.layers.size(); ++l) EnterState(_run->layers[l], data.layers[l].defaultState, 0.0);
}

bool Animator::FirstWarning(Warning kind, int id) const {
    // Kind in the upper half, id in the lower. The id goes through an unsigned 32-bit type because
    // a negative one would otherwise spread its sign over the kind: kind 2 with id -1 gives
    // 0x00000002FFFFFFFF.
    const std::uint64_t key = (std::uint64_t{static_cast<std::uint32_t>(kind)} << 32) | static_cast<std::uint32_t>(id);
    if (std::find(_run->warned.begin(), _run->warned.end(), key) != _run->warned.end()) return false;
    _run->warned.push_back(key);
    return true;
}

// The common gate of all parameter calls. It returns -1 for no usable controller, an unknown id or
// the wrong type, and warns once for each case, so a call made every frame does not flood the log.
// The index holds only until the next Bind.
int Animator::ParameterIndex(int id, std::string_view name, AnimatorParameterType type) const {
    if (!EnsureBound()) {
        // Silent for a controller that is set but not compiled, since Bind has already logged
        // that.
        if (!_run->bound && FirstWarning(Warning::NoController, 0))
            Log::Warning("Animator on \"" + ObjectName() + "\" has no controller; parameter " + Named(name, id) +
                         " ignored");
        return -1;
    }
    const int index = _run->bound->FindParameter(id);
    if (index < 0) {
        if (FirstWarning(Warning::UnknownParameter, id))
            Log::Warning("Animator on \"" + ObjectName() + "\": controller \"" + _run->bound->name +
                         "\" has no parameter " + Named(name, id));
        return -1;
    }
    const auto& parameter = _run->bound->Compiled().parameters[static_cast<std::size_t>(index)];
    // Values are not converted between types: setting an Int on a Float parameter is refused.
    if (parameter.type != type) {
        if (FirstWarning(Warning::WrongType, id))
            Log::Warning("Animator on \"" + ObjectName() + "\": parameter \"" + parameter.name + "\" is a " +
                         AnimatorParameterTypeWord(parameter.type) + ", not a " + AnimatorParameterTypeWord(type));
        return -1;
    }
    return index;
}

// Returns null without a warning when there is no usable controller or no such layer; the queries
// below then give a neutral answer. The pointer is good until the next Bind.
const Animator::LayerState* Animator::Layer(int layer) const {
    if (!EnsureBound() || layer < 0 || static_cast<std::size_t>(layer) >= _run->layers.size()) return nullptr;
    return &_run->layers[static_cast<std::size_t>(layer)];
}

// --- parameters -----------------------------------------------------------

void Animator::SetBoolById(int id, std::string_view name, bool value) {
    const int index = ParameterIndex(id, name, AnimatorParameterType::Bool);
    if (index < 0) return;
    ParameterValue& slot = _run->values[static_cast<std::size_t>(index)];
    // Only changes reach the event log, so setting the same value every frame adds no entries.
    if (slot.Flag == value) return;
    slot.Flag = value;
    Record(_run->bound->Compiled().parameters[static_cast<std::size_t>(index)].name, value ? "=true" : "=false",
           value ? 1.0 : 0.0);
}

bool Animator::GetBoolById(int id, std::string_view name) const {
    const int index = ParameterIndex(id, name, AnimatorParameterType::Bool);
    return index >= 0 && _run->values[static_cast<std::size_t>(index)].Flag;
}

void Animator::SetTriggerById(int id, std::string_view name, bool set) {
    const int index = ParameterIndex(id, name, AnimatorParameterType::Trigger);
    if (index < 0) return;
    ParameterValue& slot = _run->values[static_cast<std::size_t>(index)];
    // Setting a trigger again before it is used counts once. It stays set across frames until Fire
    // consumes it or it is reset.
    if (slot.Flag == set) return;
    slot.Flag = set;
    Record(_run->bound->Compiled().parameters[static_cast<std::size_t>(index)].name, set ? "!" : "=reset",
           set ? 1.0 : 0.0);
}

bool Animator::IsTriggerSetById(int id, std::string_view name) const {
    const int index = ParameterIndex(id, name, AnimatorParameterType::Trigger);
    return index >= 0 && _run->values[static_cast<std::size_t>(index)].Flag;
}

void Animator::SetFloatById(int id, std::string_view name, float value) {
    const int index = ParameterIndex(id, name, AnimatorParameterType::Float);
    if (index < 0) return;
    ParameterValue& slot = _run->values[static_cast<std::size_t>(index)];
    if (slot.Float == value) return;
    slot.Float = value;
    char text[32] = "=";
    // Writes after the '=' already in place, so 1.5 becomes "=1.5". The length comes from the end
    // pointer because to_chars adds no terminator.
    const auto end = std::to_chars(text + 1, text + sizeof text, value).ptr;
    Record(_run->bound->Compiled().parameters[static_cast<std::size_t>(index)].name,
           std::string_view(text, static_cast<std::size_t>(end - text)), value);
}

float Animator::GetFloatById(int id, std::string_view name) const {
    const int index = ParameterIndex(id, name, AnimatorParameterType::Float);
    return index >= 0 ? _run->values[static_cast<std::size_t>(index)].Float : 0.0f;
}

void Animator::SetIntById(int id, std::string_view name, int value) {
    const int index = ParameterIndex(id, name, AnimatorParameterType::Int);
    if (index < 0) return;
    ParameterValue& slot = _run->values[static_cast<std::size_t>(index)];
    if (slot.Int == value) return;
    slot.Int = value;
    char text[16] = "=";
    // The longest int, -2147483648, takes 11 characters, which with the '=' fits the 16.
    const auto end = std::to_chars(text + 1, text + sizeof text, value).ptr;
    Record(_run->bound->Compiled().parameters[static_cast<std::size_t>(index)].name,
           std::string_view(text, static_cast<std::size_t>(end - text)), value);
}

int Animator::GetIntById(int id, std::string_view name) const {
    const int index = ParameterIndex(id, name, AnimatorParameterType::Int);
    return index >= 0 ? _run->values[static_cast<std::size_t>(index)].Int : 0;
}

void Animator::Record(std::string_view subject, std::string_view suffix, double value) const {
    std::string& text = Scratch();
    // Object, dot, parameter and suffix give texts like "Door.Open=true". Neither argument may
    // point into the scratch buffer, which is cleared here.
    text.clear();
    text += ObjectName();
    text += '.';
    text += subject;
    text += suffix;
    EventLog::Instance().Record("animator", text, value);
}

// --- states ---------------------------------------------------------------

void Animator::PlayById(int id, std::string_view name, int layer, float normalizedTime) {
    if (!EnsureBound()) {
        if (!_run->bound && FirstWarning(Warning::NoController, 0))
            Log::Warning("Animator on \"" + ObjectName() + "\" has no controller; Play of state " + Named(name, id) +
                         " ignored");
        return;
    }
    // -1 is let through to FindState as it stands; the layer to change is then taken from the
    // state that was found.
    if (layer < -1 || layer >= static_cast<int>(_run->layers.size())) {
        if (FirstWarning(Warning::BadLayer, layer))
            Log::Warning("Animator on \"" + ObjectName() + "\": controller \"" + _run->bound->name +
                         "\" has no layer " + std::to_string(layer));
        return;
    }
    const int state = _run->bound->FindState(id, layer);
    if (state < 0) {
        if (FirstWarning(Warning::UnknownState, id))
            Log::Warning("Animator on \"" + ObjectName() + "\": controller \"" + _run->bound->name +
                         "\" has no state " + Named(name, id) +
                         (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
        return;
    }
    const CompiledState& target = _run->bound->Compiled().states[static_cast<std::size_t>(state)];
    LayerState& current = _run->layers[static_cast<std::size_t>(target.layer)];
    // NaN counts as "continue" too: it cannot name a place in the clip.
    const bool keep = !(normalizedTime >= -std::numeric_limits<float>::max());
    // Without a usable start time, a state that is already current plays on undisturbed and
    // another one starts at 0. An explicit time restarts even the current state.
    if (keep && current.State == state) return;
    const float start = keep ? 0.0f : normalizedTime;
    // The start is a fraction of the state's length: 0.25 in a 2 second state begins at 0.5
    // seconds. Play cuts over at once and drops a blend in progress.
    EnterState(current, state, static_cast<double>(start) * target.length);
    std::string& text = Scratch();
    text.clear();
    text += ObjectName();
    text += ".Play(";
    text += target.name;
    text += ')';
    EventLog::Instance().Record("animator", text, start);
}

// Clears the blend fields, so a caller that wants a blend, as Fire does, must set them afterwards.
// Paths are looked up anew on each entry, which picks up children added since the last one.
void Animator::EnterState(LayerState& layer, int state, double time) const {
    layer.State = state;
    layer.Time = time;
    layer.Previous = -1;
    layer.BlendElapsed = 0.0f;
    layer.BlendDuration = 0.0f;
    layer.ResolvePending = true;
}

// During a blend the incoming state is the current one; the outgoing state no longer counts.
bool Animator::IsInState(int stateId, int layer) const {
    const LayerState* current = Layer(layer);
    return current && _run->bound->Compiled().states[static_cast<std::size_t>(current->State)].hash == stateId;
}

const std::string& Animator::CurrentStateName(int layer) const {
    const LayerState* current = Layer(layer);
    return current ? _run->bound->Compiled().states[static_cast<std::size_t>(current->State)].name : NoName();
}

// Not wrapped for loops: 5 seconds into a 2 second state gives 2.5, halfway through the third
// pass.
float Animator::NormalizedTime(int layer) const {
    const LayerState* current = Layer(layer);
    if (!current) return 0.0f;
    return static_cast<float>(current->Time /
                              _run->bound->Compiled().states[static_cast<std::size_t>(current->State)].length);
}

bool Animator::IsInTransition(int layer) const {
    const LayerState* current = Layer(layer);
    return current && current->Previous >= 0;
}

int Animator::LayerCount() const { return EnsureBound() ? static_cast<int>(_run->layers.size()) : 0; }

// --- evaluation -----------------------------------------------------------

void Animator::Resolve(int state) {
    const CompiledState& s = _run->bound->Compiled().states[static_cast<std::size_t>(state)];
    if (!s.clip) return;
    Transform& root = transform();
    for (std::size_t i = 0; i < s.clip->curves.size(); ++i) {
        const std::string& path = s.clip->curves[i].path;
        // Each state owns a run of slots with one per curve: with firstBinding 5, curve 2 uses
        // slot 7.
        const std::size_t slot = static_cast<std::size_t>(s.firstBinding) + i;
        Transform* target = path.empty() ? &root : root.Find(path);
        // A missing target is stored as well, replacing an earlier one, and ApplyState then skips
        // that curve.
        _run->bindings[slot] = Ref<Transform>(target);
        if (!target && !_run->missingWarned[slot]) {
            _run->missingWarned[slot] = 1;
            Log::Warning("Animator on \"" + ObjectName() + "\": clip \"" + s.clip->name + "\" of state \"" + s.name +
                         "\" animates \"" + path + "\", which is not below this object");
        }
    }
}

// The exit time, if any, and all conditions must hold; with neither, the transition is ready at
// once. It only tests: triggers are consumed in Fire, so a failed check uses none up.
bool Animator::TransitionReady(const CompiledTransition& transition, const LayerState& layer) const {
    const CompiledController& data = _run->bound->Compiled();
    if (transition.hasExitTime) {
        // The time counts whole passes, so an exit time of 0.9 is met near the end of the first
        // pass and stays met in later ones, even at 1.2.
        const double normalized = layer.Time / data.states[static_cast<std::size_t>(layer.State)].length;
        if (normalized < static_cast<double>(transition.exitTime)) return false;
    }
    for (int c = 0; c < transition.conditionCount; ++c) {
        const auto& condition = data.conditions[static_cast<std::size_t>(transition.firstCondition + c)];
        const ParameterValue& value = _run->values[static_cast<std::size_t>(condition.parameter)];
        const bool isFloat =
            data.parameters[static_cast<std::size_t>(condition.parameter)].type == AnimatorParameterType::Float;
        const float number = isFloat ? value.Float : static_cast<float>(value.Int);
        bool holds = false;
        switch (condition.mode) {
            case AnimatorConditionMode::If: holds = value.Flag; break;
            case AnimatorConditionMode::IfNot: holds = !value.Flag; break;
            case AnimatorConditionMode::Greater: holds = number > condition.threshold; break;
            case AnimatorConditionMode::Less: holds = number < condition.threshold; break;
            // Compared as whole numbers with the threshold cut off, so 2.7 matches an Int of 2.
            case AnimatorConditionMode::Equals: holds = value.Int == static_cast<int>(condition.threshold); break;
            case AnimatorConditionMode::NotEqual: holds = value.Int != static_cast<int>(condition.threshold); break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::Fire(LayerState& layer, const CompiledTransition& transition) {
    const CompiledController& data = _run->bound->Compiled();
    // Parameters belong to the whole animator, so a trigger consumed here is gone for the layers
    // evaluated after this one in the same frame.
    for (int c = 0; c < transition.conditionCount; ++c) {
        const auto& condition = data.conditions[static_cast<std::size_t>(transition.firstCondition + c)];
        if (data.parameters[static_cast<std::size_t>(condition.parameter)].type == AnimatorParameterType::Trigger)
            _run->values[static_cast<std::size_t>(condition.parameter)].Flag = false;
    }
    const CompiledState& target = data.states[static_cast<std::size_t>(transition.to)];
    // Saved first, because EnterState overwrites both. A blend has a single outgoing state, so
    // firing in the middle of one forgets the older state.
    const int from = layer.State;
    const double fromTime = layer.Time;
    EnterState(layer, transition.to, static_cast<double>(transition.offset) * target.length);
    // With no duration Previous stays -1 and the change is a hard cut, which also keeps Evaluate
    // from dividing by a zero duration.
    if (transition.duration > 0.0f) {
        layer.Previous = from;
        layer.PreviousTime = fromTime;
        layer.BlendDuration = transition.duration;
    }
    std::string& text = Scratch();
    text.clear();
    text += ObjectName();
    text += "->";
    text += target.name;
    EventLog::Instance().Record("animator", text);
}

// Fires at most one transition per call. Those that start from any state are tried before the
// current state's own, each group in its stored order, and the first ready one wins.
void Animator::CheckTransitions(LayerState& layer) {
    const CompiledController& data = _run->bound->Compiled();
    const auto& info = data.layers[static_cast<std::size_t>(data.states[static_cast<std::size_t>(layer.State)].layer)];
    for (int i = 0; i < info.anyTransitionCount; ++i) {
        const CompiledTransition& t = data.transitions[static_cast<std::size_t>(info.firstAnyTransition + i)];
        // Otherwise a condition that stays true would restart the state it leads to on every
        // frame.
        if (t.to == layer.State && !t.canTransitionToSelf) continue;
        if (TransitionReady(t, layer)) {
            Fire(layer, t);
            return;
        }
    }
    const CompiledState& state = data.states[static_cast<std::size_t>(layer.State)];
    for (int i = 0; i < state.transitionCount; ++i) {
        const CompiledTransition& t = data.transitions[static_cast<std::size_t>(state.firstTransition + i)];
        if (TransitionReady(t, layer)) {
            Fire(layer, t);
            return;
        }
    }
}

// Full weight overwrites the pose and a smaller weight mixes from what the transforms hold now, so
// the outgoing state has to be applied before the incoming one.
void Animator::ApplyState(int state, double time, float weight) {
    const CompiledState& s = _run->bound->Compiled().states[static_cast<std::size_t>(state)];
    if (!s.clip) return;
    const AnimationClip& clip = *s.clip;
    // Wrapped in double first: a loop that has run for hours keeps its precision.
    if (s.loop && clip.length > 0.0f) {
        // fmod keeps the sign, so a state played backwards needs the added length: -0.5 in a 2
        // second clip becomes 1.5.
        time = std::fmod(time, static_cast<double>(clip.length));
        if (time < 0.0) time += static_cast<double>(clip.length);
    }
    const float clipTime = clip.ClipTime(static_cast<float>(time), s.loop);
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        Transform* target = _run->bindings[static_cast<std::size_t>(s.firstBinding) + i].Get();
        if (!target) continue;
        const TransformSample sample = clip.Sample(i, clipTime);
        if (weight >= 1.0f) {
            if (sample.hasPosition) target->SetLocalPosition(sample.position);
            if (sample.hasRotation) target->SetLocalRotation(sample.rotation);
            if (sample.hasScale) target->SetLocalScale(sample.scale);
        } else {
            // Fading in: from whatever the outgoing state (or the scene) left there.
            if (sample.hasPosition)
                target->SetLocalPosition(glm::mix(target->LocalPosition(), sample.position, weight));
            if (sample.hasRotation)
                target->SetLocalRotation(glm::slerp(target->LocalRotation(), sample.rotation, weight));
            if (sample.hasScale) target->SetLocalScale(glm::mix(target->LocalScale(), sample.scale, weight));
        }
    }
}

void Animator::Evaluate(float deltaTime) {
    if (!EnsureBound() || !HasGameObject()) return;
    const CompiledController& data = _run->bound->Compiled();
    const double step = static_cast<double>(deltaTime) * static_cast<double>(speed);
    // Layers run in order and write to the same transforms, so where two animate the same property
    // at full weight the later one wins.
    for (LayerState& layer : _run->layers) {
        // For states entered outside this loop, by Bind or Play. It comes before the transition
        // check because a state left in this very frame may still be posed as the outgoing half of
        // a blend.
        if (layer.ResolvePending) {
            layer.ResolvePending = false;
            Resolve(layer.State);
        }
        // Speeds multiply: a step of 0.02 seconds with animator speed 2 and state speed 0.5
        // advances 0.02. The time is left unwrapped here, which exit times rely on.
        layer.Time += step * static_cast<double>(data.states[static_cast<std::size_t>(layer.State)].speed);
        if (layer.Previous >= 0) {
            layer.PreviousTime +=
                step * static_cast<double>(data.states[static_cast<std::size_t>(layer.Previous)].speed);
            // Absolute, so a blend also finishes when the animator runs backwards. The state
            // speeds play no part: 0.3 seconds at animator speed 2 last 0.15 seconds of frame
            // time.
            layer.BlendElapsed += static_cast<float>(std::abs(step));
            if (layer.BlendElapsed >= layer.BlendDuration) layer.Previous = -1;
        }
        // After the time has advanced, so exit times see this frame, and before posing, so a new
        // state takes effect without a frame's delay.
        CheckTransitions(layer);
        // A transition just fired may have entered a state whose slots are still empty or out of
        // date; they must be filled before it is applied.
        if (layer.ResolvePending) {
            layer.ResolvePending = false;
            Resolve(layer.State);
        }
        if (layer.Previous >= 0) {
            // The outgoing state lays down the base and the incoming one is mixed over it: 0.1 of
            // 0.4 seconds gives weight 0.25. In the frame a transition fires the weight is 0, so
            // the blend starts from the outgoing pose.
            ApplyState(layer.Previous, layer.PreviousTime, 1.0f);
            ApplyState(layer.State, layer.Time, layer.BlendElapsed / layer.BlendDuration);
        } else {
            ApplyState(layer.State, layer.Time, 1.0f);
        }
    }
}

}  // namespace Platform
