#include "platform/ecs/Systems.h"

#include "platform/log/Log.h"
#include "platform/log/TypeName.h"

#include <exception>
#include <stdexcept>
#include <typeinfo>

namespace Platform::Ecs {

Systems::~Systems() { Destroy(); }

System& Systems::Add(std::unique_ptr<System> system) {
    if (!system) throw std::invalid_argument("ecs: cannot add a null system");
    if (_destroyed) throw std::logic_error("ecs: cannot add a system to a destroyed group");
    System& added = *system;
    added._world = &_world;
    added._shared = &_shared;
    _entries.push_back(Entry{std::move(system), QualifiedTypeName(typeid(added))});
    if (_initialised) Step(_entries.size() - 1, &System::Init, "Init");
    return added;
}

void Systems::Init() {
    if (_initialised || _destroyed) return;
    _initialised = true;
    // By index: an Init may add systems, which then initialise on Add.
    std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count && !_destroyed; ++i) Step(i, &System::Init, "Init");
}

void Systems::Run() {
    if (!_initialised) Init();
    std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count && !_destroyed; ++i) Step(i, &System::Run, "Run");
}

void Systems::Destroy() {
    if (_destroyed) return;
    _destroyed = true;
    for (std::size_t i = 0; i < _entries.size(); ++i) Step(i, &System::Teardown, "Teardown");
    while (!_entries.empty()) _entries.pop_back();  // last added first, as in construction
    _shared.Clear();
}

// By index, not by reference: a step may add systems and so move the entries.
void Systems::Step(std::size_t index, void (System::*step)(), const char* stepName) {
    try {
        (_entries[index].Instance.get()->*step)();
    } catch (const std::exception& error) {
        Log::Error(_entries[index].Name + "." + stepName + ": " + error.what());
    } catch (...) {
        Log::Error(_entries[index].Name + "." + stepName + ": unknown exception");
    }
}

}  // namespace Platform::Ecs
