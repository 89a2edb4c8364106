#include "platform/scene/Runtime.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace Platform {

namespace {
Runtime* g_current = nullptr;

std::vector<GameObject*> Reserved(std::size_t count) {
    std::vector<GameObject*> list;
    list.reserve(count);
    return list;
}

using StageClock = std::chrono::steady_clock;

double SecondsBetween(StageClock::time_point from, StageClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}
}  // namespace

Runtime::Runtime() : _scenes(std::make_unique<SceneManager>()) {
    g_current = this;
    Time::Reset();
    // Entries recorded before the first frame (the start-up scene load) belong to frame 0,
    // not to the last frame of an earlier runtime.
    EventLog::Instance().SetFrame(0);
    _objects.reserve(1024);
    _behaviours.reserve(1024);
    _destroyQueue.reserve(256);
    _componentDestroyQueue.reserve(64);
}

Runtime::~Runtime() {
    // Objects go before the modules that serve their components.
    DestroyScene(_scenes->ActiveScene());
    DestroyScene(_scenes->PersistentScene());
    _objects.clear();
    _behaviours.clear();
    _routines.Clear();
    _modules.clear();
    _scenes.reset();
    if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::Current() {
    // A scene call without a runtime is a mistake in the caller: stop it here, in every build,
    // rather than follow a null pointer into whatever it reaches.
    if (!g_current) throw std::logic_error("Runtime::Current: no Runtime exists; create one before using scenes");
    return *g_current;
}
bool Runtime::Exists() { return g_current != nullptr; }

GameObject& Runtime::NewObject(std::string name, Scene& scene) {
    _objects.push_back(std::make_unique<GameObject>(std::move(name), &scene));
    _objects.back()->_storeIndex = _objects.size() - 1;
    return *_objects.back();
}

void Runtime::RegisterBehaviour(Behaviour& behaviour) {
    behaviour._life->listIndex = _behaviours.size();
    _behaviours.push_back(&behaviour);
}

void Runtime::Unlist(Behaviour& behaviour) {
    // Each keeps its slot's index, so that destroying many costs no search each.
    const std::size_t index = behaviour._life->listIndex;
    if (index < _behaviours.size() && _behaviours[index] == &behaviour) _behaviours[index] = nullptr;
    else std::replace(_behaviours.begin(), _behaviours.end(), &behaviour, static_cast<Behaviour*>(nullptr));
}

void Runtime::Compact() {
    std::erase_if(_objects, [](const auto& p) { return p == nullptr; });
    std::erase(_behaviours, nullptr);
    for (std::size_t i = 0; i < _objects.size(); ++i) _objects[i]->_storeIndex = i;
    for (std::size_t i = 0; i < _behaviours.size(); ++i) _behaviours[i]->_life->listIndex = i;
}

void Runtime::EndBatch() {
    if (_batchDepth == 0) return;
    if (_batchDepth > 1) {
        --_batchDepth;
        return;
    }
    // Awake and OnEnable for everything the batch brought into play, in creation order,
    // and OnEnable for awake behaviours whose object the batch switched back on.
    // The batch stays open meanwhile: an Instantiate inside an Awake then only adds
    // its objects to this same loop instead of waking the rest of the scene early.
    for (std::size_t i = 0; i < _behaviours.size(); ++i) {
        Behaviour* b = _behaviours[i];
        if (b && b->_life->inPlay && (!b->_life->awoken || (b->_enabled && !b->_life->enableCalled)) &&
            b->gameObject().ActiveInHierarchy())
            b->RunAwakeAndEnable();
    }
    _batchDepth = 0;
}

void Runtime::RequestDestroy(GameObject& object) {
    if (object._destroyPending) return;
    object._destroyPending = true;
    _destroyQueue.push_back(object.Id());
}

void Runtime::RequestDestroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    _componentDestroyQueue.push_back(component.Id());
}

void Runtime::DestroyNow(GameObject& object) {
    // Shared, kept lists (no allocation in a steady frame): a hook that destroys
    // more works past this call's part and leaves the lists as it found them, and
    // this call reads its part by index, so a list that grows meanwhile is no harm.
    static std::vector<GameObject*> sharedOrder = Reserved(256);
    static std::vector<GameObject*> sharedStack = Reserved(64);
    std::vector<GameObject*>& order = sharedOrder;
    std::vector<GameObject*>& stack = sharedStack;
    const std::size_t orderBase = order.size();
    const std::size_t stackBase = stack.size();
    struct Unwind {
        std::vector<GameObject*>& order;
        std::size_t base;
        ~Unwind() { order.resize(base); }  // also when a hook throws
    } unwind{order, orderBase};
    // Children first, so that each object still finds its parent while it goes.
    stack.push_back(&object);
    while (stack.size() > stackBase) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (int i = 0; i < o->transform().ChildCount(); ++i) stack.push_back(&o->transform().GetChild(i).gameObject());
    }
    const std::size_t orderEnd = order.size();
    // The whole subtree reads as going before any hook runs, so that a hook asking
    // to destroy a part of it adds no request.
    for (std::size_t i = orderBase; i < orderEnd; ++i) order[i]->_destroyPending = true;
    for (std::size_t i = orderEnd; i-- > orderBase;) {
        GameObject* o = order[i];
        if (o->_inPlay) {
            for (auto c = o->_components.rbegin(); c != o->_components.rend(); ++c) (*c)->OnExitPlay();
        }
        for (auto& c : o->_components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) Unlist(*b);
    }
    for (std::size_t i = orderEnd; i-- > orderBase;) {
        GameObject* o = order[i];
        const std::size_t index = o->_storeIndex;
        if (index < _objects.size() && _objects[index].get() == o) {
            _objects[index].reset();
            continue;
        }
        auto found = std::find_if(_objects.begin(), _objects.end(), [o](const auto& p) { return p.get() == o; });
        if (found != _objects.end()) found->reset();
    }
}

void Runtime::FlushDestroyed() {
    // Most frames destroy nothing: then the object store is not even walked.
    if (_componentDestroyQueue.empty() && _destroyQueue.empty()) return;
    // Components first: they may belong to objects that stay.
    const ObjectRegistry& registry = ObjectRegistry::Instance();
    for (std::size_t i = 0; i < _componentDestroyQueue.size(); ++i) {
        // Gone already when it was asked for twice or went with its object.
        auto* component = dynamic_cast<Component*>(registry.Resolve(_componentDestroyQueue[i]));
        if (!component || !component->HasGameObject()) continue;
        GameObject& owner = component->gameObject();
        if (owner._destroyPending) continue;  // goes with its object below
        if (owner._inPlay) component->OnExitPlay();
        if (auto* b = dynamic_cast<Behaviour*>(component)) Unlist(*b);
        std::erase_if(owner._components, [component](const auto& c) { return c.get() == component; });
    }
    _componentDestroyQueue.clear();
    // OnDestroy may destroy more objects; they go in the same flush.
    for (std::size_t i = 0; i < _destroyQueue.size(); ++i) {
        if (auto* object = dynamic_cast<GameObject*>(registry.Resolve(_destroyQueue[i]))) DestroyNow(*object);
    }
    _destroyQueue.clear();
    Compact();
}

void Runtime::DestroyScene(Scene& scene) {
    std::vector<GameObject*> roots;
    for (const auto& object : _objects)
        if (object && object->scene() == &scene && !object->transform().Parent()) roots.push_back(object.get());
    for (GameObject* root : roots) DestroyNow(*root);
    Compact();
}

void Runtime::RunFixedSteps() {
    _fixedAccumulator += Time::DeltaTime();
    int steps = 0;
    // A small tolerance so that 1/60 s frames give exactly 5 steps in 6 frames.
    while (_fixedAccumulator >= FixedDeltaTime - 1e-6f && steps < 10) {
        _fixedAccumulator -= FixedDeltaTime;
        ++steps;
        Time::SetInFixedStep(true);
        if (_stages) {
            const StageClock::time_point start = StageClock::now();
            RunFixedBehaviours();
            _stages->Seconds[FrameStageTimes::FixedBehaviours] += SecondsBetween(start, StageClock::now());
        } else {
            RunFixedBehaviours();
        }
        RunModules([](RuntimeModule& m) { m.FixedStep(FixedDeltaTime); });
        Time::SetInFixedStep(false);
    }
    if (_fixedAccumulator < 0.0f) _fixedAccumulator = 0.0f;
    // Past the cap the backlog is dropped, so a slow stretch cannot snowball.
    if (steps == 10) _fixedAccumulator = 0.0f;
}

void Runtime::RunFixedBehaviours() {
    const std::size_t count = _behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        // Only started behaviours: Start comes before the first fixed step too.
        if (b && b->_life->started && b->IsActiveAndEnabled()) b->Invoke(&Behaviour::FixedUpdate, "FixedUpdate");
    }
}

template <class Hook>
void Runtime::RunModules(Hook hook) {
    if (!_stages) {
        for (auto& m : _modules) hook(*m.Module);
        return;
    }
    for (std::size_t i = 0; i < _modules.size(); ++i) {
        const StageClock::time_point start = StageClock::now();
        hook(*_modules[i].Module);
        if (i < _stages->ModuleSeconds.size()) _stages->ModuleSeconds[i] += SecondsBetween(start, StageClock::now());
    }
}

void Runtime::MeasureStages(FrameStageTimes* into) {
    _stages = into;
    // Sized here, not in a frame: modules are added before the first frame.
    if (into && into->ModuleSeconds.size() < _modules.size()) into->ModuleSeconds.resize(_modules.size(), 0.0);
}

std::vector<std::type_index> Runtime::ModuleTypes() const {
    std::vector<std::type_index> types;
    types.reserve(_modules.size());
    for (const auto& m : _modules) types.push_back(m.Type);
    return types;
}

void Runtime::RunUpdate() {
    std::size_t count = _behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (b && !b->_life->started && b->_life->awoken && b->IsActiveAndEnabled()) {
            b->_life->started = true;
            b->Invoke(&Behaviour::Start, "Start");
        }
    }
    count = _behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (b && b->_life->started && b->IsActiveAndEnabled()) b->Invoke(&Behaviour::Update, "Update");
    }
}

void Runtime::Frame(float frameTime, bool render) {
    _inFrame = true;
    ++_frameCount;
    EventLog::Instance().SetFrame(_frameCount);
    Time::BeginFrame(frameTime, _frameCount);
    _routines.SetFrame(_frameCount);

    // Each stage's end is the next one's start; the fixed steps split their own time.
    StageClock::time_point mark{};
    auto stageDone = [this, &mark](FrameStageTimes::Stage stage) {
        if (!_stages) return;
        const StageClock::time_point now = StageClock::now();
        _stages->Seconds[stage] += SecondsBetween(mark, now);
        mark = now;
    };
    if (_stages) mark = StageClock::now();

    _input.BeginFrame(_input.NextSample());
    stageDone(FrameStageTimes::Input);
    RunModules([](RuntimeModule& m) { m.Hud(); });
    stageDone(FrameStageTimes::Hud);
    if (_stages) {
        const double fixedBehaviours = _stages->Seconds[FrameStageTimes::FixedBehaviours];
        RunFixedSteps();
        stageDone(FrameStageTimes::FixedModules);
        // What the fixed steps' behaviours took is not the modules' share.
        _stages->Seconds[FrameStageTimes::FixedModules] -=
            _stages->Seconds[FrameStageTimes::FixedBehaviours] - fixedBehaviours;
    } else {
        RunFixedSteps();
    }
    RunUpdate();
    stageDone(FrameStageTimes::Update);
    _routines.Step(Time::DeltaTime(), _frameCount);
    stageDone(FrameStageTimes::Routines);
    RunModules([](RuntimeModule& m) { m.LateFrame(Time::DeltaTime()); });
    stageDone(FrameStageTimes::LateFrame);
    if (render) RunModules([](RuntimeModule& m) { m.Render(); });
    stageDone(FrameStageTimes::Render);

    FlushDestroyed();
    _scenes->ApplyPendingLoad();
    RunModules([](RuntimeModule& m) { m.EndFrame(); });
    stageDone(FrameStageTimes::EndOfFrame);
    if (_stages) ++_stages->Frames;
    _inFrame = false;
}

}  // namespace Platform
