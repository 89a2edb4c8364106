#pragma once
// Shared fixture for the engine core tests: a fresh runtime per test, a capture of
// logged errors, and a probe behaviour that journals its hooks.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "tests/support/LogCapture.h"

namespace CoreTest {

using namespace Platform;

using ErrorCapture = TestSupport::LogCapture;  // the error lines logged while it lives

// Writes "<label>.<Hook>" to a journal, counts its hooks and runs optional actions.
class Probe : public Cloneable<Probe, Behaviour> {
public:
    using Action = std::function<void(Probe&)>;

    std::vector<std::string>* journal = nullptr;
    std::string label;
    Action onAwake, onStart, onUpdate, onFixedUpdate, onDestroy;

    int awakes = 0, enables = 0, starts = 0, updates = 0, fixedUpdates = 0, disables = 0, destroys = 0;
    std::int64_t startFrame = -1, firstUpdateFrame = -1;

    void Awake() override { Hook("Awake", awakes, onAwake); }
    void OnEnable() override { Hook("OnEnable", enables, {}); }
    void Start() override {
        startFrame = Runtime::Current().FrameCount();
        Hook("Start", starts, onStart);
    }
    void Update() override {
        if (firstUpdateFrame < 0) firstUpdateFrame = Runtime::Current().FrameCount();
        Hook("Update", updates, onUpdate);
    }
    void FixedUpdate() override { Hook("FixedUpdate", fixedUpdates, onFixedUpdate); }
    void OnDisable() override { Hook("OnDisable", disables, {}); }
    void OnDestroy() override { Hook("OnDestroy", destroys, onDestroy); }

private:
    void Hook(const char* name, int& count, const Action& action) {
        ++count;
        if (journal) journal->push_back(label + "." + name);
        if (action) action(*this);
    }
};

class CoreFixture : public ::testing::Test {
protected:
    // `configure` runs before the probe is attached, so it can set what Awake does.
    Probe& AddProbe(GameObject& object, std::string label, const Probe::Action& configure = {}) {
        auto probe = std::make_unique<Probe>();
        probe->journal = &journal;
        probe->label = std::move(label);
        if (configure) configure(*probe);
        return static_cast<Probe&>(object.AddComponent(std::move(probe)));
    }
    Probe& NewProbe(const std::string& name) { return AddProbe(GameObject::Create(name), name); }

    void Frames(int count, float frameTime = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) runtime.Frame(frameTime);
    }

    // The runtime outlives the test body: actions that point at the body's locals
    // must not run while it tears the scenes down.
    void TearDown() override {
        for (const auto& object : runtime.Objects()) {
            if (!object) continue;
            for (const auto& component : object->Components())
                if (auto* probe = dynamic_cast<Probe*>(component.get())) {
                    probe->onAwake = probe->onStart = probe->onUpdate = probe->onFixedUpdate = probe->onDestroy = {};
                }
        }
    }

    std::vector<std::string> journal;
    ErrorCapture errors;
    Runtime runtime;
};

}  // namespace CoreTest
