#pragma once
// Shared fixture for the physics tests: a fresh runtime with a physics world, helpers
// that build bodies and colliders, a capture of logged errors and a behaviour that
// journals the trigger callbacks it receives.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"
#include "platform/scene/Runtime.h"
#include "tests/support/LogCapture.h"

namespace PhysicsTest {

using namespace Platform;

// Journals "Enter:<other>", "Stay:<other>", "Exit:<other>".
class TriggerLog : public Cloneable<TriggerLog, Behaviour> {
public:
    using Hook = std::function<void(TriggerLog&, Collider&)>;
    std::vector<std::string> events;
    Hook onEnter, onStay, onExit;

    void OnTriggerEnter(Collider& other) override { Note("Enter", other, onEnter); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other, onStay); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other, onExit); }

    int Count(std::string_view kind) const {
        int count = 0;
        for (const auto& e : events) count += e.rfind(std::string(kind) + ":", 0) == 0;
        return count;
    }
    // Enter first, Exit last (when ended), only Stay between: one clean pair lifetime.
    bool IsOneLifetime(bool ended) const {
        if (events.empty() || events.front().rfind("Enter:", 0) != 0) return false;
        const std::size_t last = events.size() - 1;
        if (ended && (last == 0 || events[last].rfind("Exit:", 0) != 0)) return false;
        for (std::size_t i = 1; i < (ended ? last : events.size()); ++i)
            if (events[i].rfind("Stay:", 0) != 0) return false;
        return true;
    }

private:
    void Note(const char* kind, Collider& other, const Hook& hook) {
        events.push_back(std::string(kind) + ":" + other.gameObject().name());
        if (hook) hook(*this, other);
    }
};

using ErrorCapture = TestSupport::LogCapture;  // the error lines logged while it lives

class PhysicsFixture : public ::testing::Test {
protected:
    Runtime runtime;
    PhysicsWorld& world = runtime.AddModule<PhysicsWorld>();

    // Physics steps alone; Frames also flushes destroyed objects at each frame's end.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) world.FixedStep(Runtime::FixedDeltaTime);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Frame(Runtime::FixedDeltaTime);
    }

    static GameObject& Object(const std::string& name, glm::vec3 position) {
        GameObject& object = GameObject::Create(name);
        object.transform().SetPosition(position);
        return object;
    }
    static BoxCollider& AddBox(GameObject& object, glm::vec3 size = glm::vec3(1.0f), bool trigger = false) {
        auto& box = object.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }
    static Rigidbody& AddBody(GameObject& object, bool kinematic = false, bool gravity = true) {
        auto& body = object.AddComponent<Rigidbody>();
        body.SetIsKinematic(kinematic);
        body.SetUseGravity(gravity);
        return body;
    }
    // A floor whose top face is at y = 0.
    static GameObject& Floor() {
        GameObject& floor = Object("floor", {0.0f, -0.5f, 0.0f});
        AddBox(floor, {20.0f, 1.0f, 20.0f});
        return floor;
    }
    static Ray RayFrom(glm::vec3 origin, glm::vec3 direction) { return Ray{origin, glm::normalize(direction)}; }
};

}  // namespace PhysicsTest
