// Cost of the engine core's frame against the 60 Hz budget.
//
// Scene: 100 small trees of 5 objects (root, two children, a grandchild under each),
// 500 objects in all, with 20 behaviours doing the kind of small work game code
// does: drifting and turning roots, nested objects turning toward a target (world
// poses through two parents), fixed-step glides, and two breathing routines that
// wait in game time. The summary prints the scene frame and the empty runtime's
// frame as shares of the 16.67 ms budget, and counts heap allocations in
// steady-state frames (global operator new is counted in this program).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/log/Log.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Platform;

constexpr float FrameTime = 1.0f / 60.0f;
constexpr double FrameBudgetNs = 1e9 / 60.0;
constexpr int Trees = 100;  // 5 objects each

class Drifter final : public Cloneable<Drifter, Behaviour> {
public:
    glm::vec3 velocity{0.3f, 0.0f, 0.1f};
    float turnRate = 30.0f;  // degrees per second
    void Update() override {
        Transform& t = transform();
        const float dt = Time::DeltaTime();
        t.Translate(velocity * dt);
        t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(glm::radians(turnRate * dt), glm::vec3(0, 1, 0)));
    }
};

class Watcher final : public Cloneable<Watcher, Behaviour> {
public:
    Ref<Transform> target;
    void Update() override {
        if (const Transform* t = target.Get()) transform().LookAt(t->Position());
    }
};

class Glider final : public Cloneable<Glider, Behaviour> {
public:
    glm::vec3 goal{0.0f, 1.0f, 2.0f};
    float rate = 3.0f;
    void FixedUpdate() override {
        Transform& t = transform();
        const float share = std::min(1.0f, rate * Time::DeltaTime());
        t.SetLocalPosition(t.LocalPosition() + (goal - t.LocalPosition()) * share);
        if (glm::length(goal - t.LocalPosition()) < 0.01f) goal = -goal;
    }
};

Routine Breathe(Transform* chest) {
    for (;;) {
        chest->SetLocalScale(glm::vec3(1.05f));
        co_await WaitSeconds{0.5f};
        for (int i = 0; i < 10; ++i) {
            chest->SetLocalScale(chest->LocalScale() * 0.995f);
            co_await NextFrame{};
        }
    }
}

class Breather final : public Cloneable<Breather, Behaviour> {
public:
    void Start() override { StartRoutine("Breathe", Breathe(&transform())); }
};

// 100 trees; behaviours: 8 drifters on roots, 6 watchers on grandchildren, 4 gliders
// on children, 2 breathers on roots.
void BuildScene(Scene&) {
    std::vector<GameObject*> roots, children, grandchildren;
    for (int i = 0; i < Trees; ++i) {
        GameObject& root = GameObject::Create("tree");
        root.transform().SetPosition({static_cast<float>(i % 10), 0.0f, static_cast<float>(i / 10)});
        roots.push_back(&root);
        for (int c = 0; c < 2; ++c) {
            GameObject& child = GameObject::Create("branch");
            child.transform().SetParent(&root.transform(), false);
            child.transform().SetLocalPosition({c == 0 ? -0.5f : 0.5f, 1.0f, 0.0f});
            children.push_back(&child);
            GameObject& leaf = GameObject::Create("leaf");
            leaf.transform().SetParent(&child.transform(), false);
            leaf.transform().SetLocalPosition({0.0f, 0.5f, 0.2f});
            grandchildren.push_back(&leaf);
        }
    }
    for (int i = 0; i < 8; ++i) roots[static_cast<std::size_t>(i * 12)]->AddComponent<Drifter>();
    for (int i = 0; i < 6; ++i)
        grandchildren[static_cast<std::size_t>(i * 31)]->AddComponent<Watcher>().target =
            roots[static_cast<std::size_t>(i * 12)]->transform();
    for (int i = 0; i < 4; ++i) children[static_cast<std::size_t>(i * 47 + 3)]->AddComponent<Glider>();
    roots[5]->AddComponent<Breather>();
    roots[77]->AddComponent<Breather>();
}

// A runtime with the bench scene loaded and run for a second, so that routines,
// fixed steps and every buffer have reached their steady state.
struct SceneRig {
    Runtime runtime;
    SceneRig() {
        runtime.Scenes().SetBuildEntry(1, "bench", BuildScene);
        runtime.Scenes().LoadSceneNow(1);
        for (int i = 0; i < 60; ++i) runtime.Frame(FrameTime);
    }
};

void BM_SceneFrame(benchmark::State& state) {
    SceneRig rig;
    for (auto _ : state) rig.runtime.Frame(FrameTime);
    state.counters["objects"] = static_cast<double>(rig.runtime.Objects().size());
}
BENCHMARK(BM_SceneFrame);

void BM_EmptyFrame(benchmark::State& state) {
    Runtime runtime;
    for (auto _ : state) runtime.Frame(FrameTime);
}
BENCHMARK(BM_EmptyFrame);

// Not steady state: what one spawn costs (a 5-object template with two behaviours,
// instantiated and destroyed in the same frame).
GameObject& MakeSpawnTemplate(Runtime& runtime) {
    Scene& templates = runtime.Scenes().TemplateScene();
    GameObject& tpl = GameObject::Create("spawn", &templates);
    tpl.AddComponent<Drifter>();
    for (int c = 0; c < 2; ++c) {
        GameObject& child = GameObject::Create("part", &templates);
        child.transform().SetParent(&tpl.transform(), false);
        GameObject& leaf = GameObject::Create("leaf", &templates);
        leaf.transform().SetParent(&child.transform(), false);
        if (c == 0) leaf.AddComponent<Watcher>().target = child.transform();
    }
    return tpl;
}

void SpawnFrame(Runtime& runtime, const GameObject& tpl) {
    GameObject::Destroy(GameObject::Instantiate(tpl));
    runtime.Frame(FrameTime);
}

void BM_SpawnAndDestroyFrame(benchmark::State& state) {
    SceneRig rig;
    const GameObject& tpl = MakeSpawnTemplate(rig.runtime);
    for (auto _ : state) SpawnFrame(rig.runtime, tpl);
}
BENCHMARK(BM_SpawnAndDestroyFrame);

// Per-frame time of `runtime`: median and fastest over batches of frames.
struct Timing {
    double medianNs, fastestNs;
};

Timing Measure(Runtime& runtime, int batches, int framesPerBatch) {
    std::vector<double> perFrame;
    perFrame.reserve(static_cast<std::size_t>(batches));
    for (int b = 0; b < batches; ++b) {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < framesPerBatch; ++f) runtime.Frame(FrameTime);
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        perFrame.push_back(elapsed.count() / framesPerBatch);
    }
    std::sort(perFrame.begin(), perFrame.end());
    return {perFrame[perFrame.size() / 2], perFrame.front()};
}

long AllocationsOver(Runtime& runtime, int frames) {
    const TestSupport::CountAllocations allocations;
    for (int f = 0; f < frames; ++f) runtime.Frame(FrameTime);
    return allocations.Count();
}

void PrintSummary() {
    constexpr int Frames = 600;
    std::printf("\nsummary (batches of 100 frames, median and fastest of 100 batches)\n");
    {
        SceneRig rig;
        const std::size_t objects = rig.runtime.Objects().size();
        const long allocs = AllocationsOver(rig.runtime, Frames);
        const Timing t = Measure(rig.runtime, 100, 100);
        std::printf("  scene frame, %zu objects, 20 behaviours: %.0f ns median (%.0f fastest) = %.3f %% of the "
                    "%.2f ms frame\n",
                    objects, t.medianNs, t.fastestNs, 100.0 * t.medianNs / FrameBudgetNs, FrameBudgetNs / 1e6);
        std::printf("  scene frame heap allocations: %ld in %d steady-state frames (%.3f per frame)\n", allocs, Frames,
                    static_cast<double>(allocs) / Frames);
        // A frame that spawns does allocate: proof that the counter sees the core's allocations.
        const GameObject& tpl = MakeSpawnTemplate(rig.runtime);
        const TestSupport::CountAllocations allocations;
        for (int f = 0; f < 100; ++f) SpawnFrame(rig.runtime, tpl);
        std::printf("  for comparison, a frame that spawns and destroys a 5-object template: %.1f allocations\n",
                    static_cast<double>(allocations.Count()) / 100.0);
    }
    {
        Runtime runtime;
        for (int i = 0; i < 60; ++i) runtime.Frame(FrameTime);
        const long allocs = AllocationsOver(runtime, Frames);
        const Timing t = Measure(runtime, 100, 100);
        const double share = 100.0 * t.medianNs / FrameBudgetNs;
        std::printf("  empty runtime frame: %.0f ns median (%.0f fastest) = %.4f %% of the frame (goal < 1 %%: %s)\n",
                    t.medianNs, t.fastestNs, share, share < 1.0 ? "met" : "MISSED");
        std::printf("  empty frame heap allocations: %ld in %d frames\n", allocs, Frames);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetConsoleLevel(LogLevel::Warning);  // scene loads log at info level
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
