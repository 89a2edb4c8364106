// Steady-state animation frames must not touch the heap. This program links
// the allocation counter so that a test can count what a stretch of frames
// allocates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/AnimationModule.h"
#include "platform/animation/Animator.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "tests/support/AllocationCounter.h"

namespace Platform {
namespace {

TEST(AnimationAllocation, SteadyFramesWithParameterTrafficDoNotAllocate) {
    Runtime runtime;
    runtime.AddModule<AnimationModule>();

    auto swing = std::make_shared<AnimationClip>("Swing", 0.5f, false);
    swing->AddEulerKey("Arm", 0.0f, {0, 0, 0}).AddEulerKey("Arm", 0.5f, {-90, 0, 0});
    auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
    idle->AddPositionKey("", 0.0f, {0, 0, 0})
        .AddPositionKey("", 0.5f, {0, 0.1f, 0})
        .AddPositionKey("", 1.0f, {0, 0, 0});
    idle->AddScaleKey("Arm", 0.0f, {1, 1, 1}).AddScaleKey("Arm", 1.0f, {1.1f, 1, 1});
    auto c = std::make_shared<AnimatorController>("Hammer");
    c->AddBool("Kick").AddTrigger("Auch");
    c->AddState("Idle", idle);
    c->AddState("Swing", swing);
    c->AddState("Hurt", swing);
    c->AddTransition("Idle", "Swing").When("Kick").Over(0.1f);
    c->AddTransition("Swing", "Idle").AtExitTime(1.0f).Over(0.1f);
    c->AddAnyStateTransition("Hurt").When("Auch");
    c->AddTransition("Hurt", "Idle").AtExitTime(1.0f);
    ASSERT_TRUE(c->Compile().empty());

    // Names too long for a string's inline buffer, so building a fresh string
    // per event would show up. The log's ring slots are grown once up front.
    for (std::size_t i = 0; i < EventLog::Capacity; ++i) EventLog::Instance().Record("animator", std::string(64, 'x'));
    std::vector<Animator*> animators;
    for (int i = 0; i < 32; ++i) {
        GameObject& hammer = GameObject::Create("HammerPrefab(Clone)");
        GameObject& arm = GameObject::Create("Arm");
        arm.transform().SetParent(&hammer.transform(), false);
        Animator& animator = hammer.AddComponent<Animator>();
        animator.controller = c;
        animators.push_back(&animator);
    }
    static const int Kick = Animator::StringToHash("Kick");
    static const int Auch = Animator::StringToHash("Auch");
    auto frame = [&](int n) {
        for (Animator* a : animators) {
            a->SetBool(Kick, n % 40 == 0);  // one-frame pulses, as the hammer sends them
            if (n % 90 < 3) a->SetTrigger(Auch);
            (void)a->GetBool(Kick);
        }
        runtime.Frame(1.0f / 60.0f);
    };
    for (int n = 0; n < 400; ++n) frame(n);  // warm up: every state, transition and log slot used

    const TestSupport::CountAllocations allocations;
    for (int n = 400; n < 1600; ++n) frame(n);
    EXPECT_EQ(allocations.Count(), 0);
    EXPECT_TRUE(EventLog::Instance().Contains("animator", "HammerPrefab(Clone)->Swing"));
    EXPECT_TRUE(EventLog::Instance().Contains("animator", "HammerPrefab(Clone)->Hurt"));
}

}  // namespace
}  // namespace Platform
