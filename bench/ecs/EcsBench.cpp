// Cost of the ecs against the frame budget and against hand-written loops.
//
// Pipeline: 15 systems over 200 entities, shaped like an operation scene: every system
// first tests a phase marker, then walks a filter over one or two kinds doing a little
// float math (gliding toward a target, integrating a velocity). The same work written
// as plain loops over std::vector runs in the same program. After the usual table, a
// summary prints the pipeline's share of a 60 Hz frame, the filter/plain ratios (timed
// in alternating batches, which holds up on a busy machine better than separate runs)
// and the heap allocations of steady-state frames (global operator new is counted here).

#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Platform::Ecs::Entity;
using Platform::Ecs::Filter;
using Platform::Ecs::System;
using Platform::Ecs::Systems;
using Platform::Ecs::World;

constexpr int EntityCount = 200;
constexpr int SystemCount = 15;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr double FrameBudgetNs = 1e9 / 60.0;

struct Vec3 {
    float X, Y, Z;
};

struct Motion {
    Vec3 Position;
    Vec3 Velocity;
};

struct Part {
    Vec3 Target;
    float Speed;
    bool InSocket;
};

struct PhaseEvent {};

// Falls and bounces off the floor without losing speed: values stay far from denormals
// however many iterations a benchmark runs, so the timing does not drift.
inline void Integrate(Motion& motion) {
    constexpr float Gravity = 9.81f;
    motion.Velocity.Y -= Gravity * FrameTime;
    motion.Position.X += motion.Velocity.X * FrameTime;
    motion.Position.Y += motion.Velocity.Y * FrameTime;
    motion.Position.Z += motion.Velocity.Z * FrameTime;
    if (motion.Position.Y < 0.0f) {
        motion.Position.Y = -motion.Position.Y;
        motion.Velocity.Y = -motion.Velocity.Y;
    }
}

// The glide rule: cover rate × frame time (capped at 1) of the remaining way.
inline void Glide(Motion& motion, Part& part) {
    float t = std::min(part.Speed * FrameTime, 1.0f);
    motion.Position.X += (part.Target.X - motion.Position.X) * t;
    motion.Position.Y += (part.Target.Y - motion.Position.Y) * t;
    motion.Position.Z += (part.Target.Z - motion.Position.Z) * t;
    part.InSocket = std::abs(part.Target.X - motion.Position.X) < 0.01f &&
                    std::abs(part.Target.Y - motion.Position.Y) < 0.01f &&
                    std::abs(part.Target.Z - motion.Position.Z) < 0.01f;
}

Motion MakeMotion(int i) {
    float f = static_cast<float>(i);
    return Motion{{f, 0.5f * f + 1.0f, -f}, {1.0f, 0.25f, -0.5f}};
}

Part MakePart(int i) {
    float f = static_cast<float>(i);
    return Part{{f * 0.1f, 1.0f, 2.0f}, 5.0f, false};
}

// Every other entity is a spare part; one marker entity opens the phase.
void Populate(World& world, int count) {
    for (int i = 0; i < count; ++i) {
        Entity entity = world.NewEntity();
        world.Add<Motion>(entity) = MakeMotion(i);
        if (i % 2 == 0) world.Add<Part>(entity) = MakePart(i);
    }
    world.Add<PhaseEvent>(world.NewEntity());
}

class IntegrateSystem final : public System {
public:
    void Init() override {
        _phase = GetWorld().Filter<PhaseEvent>();
        _motions = GetWorld().Filter<Motion>();
    }
    void Run() override {
        if (_phase.IsEmpty()) return;
        for (auto [entity, motion] : _motions) Integrate(motion);
    }

private:
    Filter<PhaseEvent> _phase;
    Filter<Motion> _motions;
};

class GlideSystem final : public System {
public:
    void Init() override {
        _phase = GetWorld().Filter<PhaseEvent>();
        _parts = GetWorld().Filter<Motion, Part>();
    }
    void Run() override {
        if (_phase.IsEmpty()) return;
        for (auto [entity, motion, part] : _parts) Glide(motion, part);
    }

private:
    Filter<PhaseEvent> _phase;
    Filter<Motion, Part> _parts;
};

struct Pipeline {
    World world;
    Systems systems{world};

    Pipeline() {
        Populate(world, EntityCount);
        for (int i = 0; i < SystemCount; ++i) {
            if (i % 3 == 2) {
                systems.Add<GlideSystem>();
            } else {
                systems.Add<IntegrateSystem>();
            }
        }
        systems.Init();
    }
};

// The same data and work as hand-written loops: parts refer to their owner's motion.
struct PlainPipeline {
    std::vector<Motion> motions;
    std::vector<Part> parts;
    std::vector<int> partOwner;
    std::vector<int> phase{1};

    PlainPipeline() {
        for (int i = 0; i < EntityCount; ++i) {
            motions.push_back(MakeMotion(i));
            if (i % 2 == 0) {
                parts.push_back(MakePart(i));
                partOwner.push_back(i);
            }
        }
    }
    void Run() {
        for (int s = 0; s < SystemCount; ++s) {
            if (phase.empty()) continue;
            if (s % 3 == 2) {
                for (std::size_t i = 0; i < parts.size(); ++i) Glide(motions[partOwner[i]], parts[i]);
            } else {
                for (Motion& motion : motions) Integrate(motion);
            }
        }
    }
};

void BM_EcsPipeline(benchmark::State& state) {
    Pipeline pipeline;
    for (int i = 0; i < 10; ++i) pipeline.systems.Run();
    const TestSupport::CountAllocations allocations;
    for (auto _ : state) {
        pipeline.systems.Run();
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_run"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EcsPipeline);

void BM_PlainPipeline(benchmark::State& state) {
    PlainPipeline pipeline;
    for (auto _ : state) {
        pipeline.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainPipeline);

// One filter over one kind against one std::vector loop of the same struct.
void BM_FilterLoop(benchmark::State& state) {
    World world;
    Populate(world, static_cast<int>(state.range(0)));
    auto motions = world.Filter<Motion>();
    for (auto _ : state) {
        for (auto [entity, motion] : motions) Integrate(motion);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FilterLoop)->Arg(EntityCount)->Arg(10000);

void BM_PlainLoop(benchmark::State& state) {
    std::vector<Motion> motions;
    for (int i = 0; i < state.range(0); ++i) motions.push_back(MakeMotion(i));
    for (auto _ : state) {
        for (Motion& motion : motions) Integrate(motion);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoop)->Arg(EntityCount)->Arg(10000);

// A two-kind filter against the indexed plain loop of PlainPipeline.
void BM_FilterLoopTwoKinds(benchmark::State& state) {
    World world;
    Populate(world, EntityCount);
    auto parts = world.Filter<Motion, Part>();
    for (auto _ : state) {
        for (auto [entity, motion, part] : parts) Glide(motion, part);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FilterLoopTwoKinds);

void BM_PlainLoopTwoKinds(benchmark::State& state) {
    PlainPipeline plain;
    for (auto _ : state) {
        for (std::size_t i = 0; i < plain.parts.size(); ++i) {
            Glide(plain.motions[plain.partOwner[i]], plain.parts[i]);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoopTwoKinds);

long SteadyStateAllocations(int frames) {
    Pipeline pipeline;
    for (int i = 0; i < 10; ++i) pipeline.systems.Run();
    const TestSupport::CountAllocations allocations;
    for (int i = 0; i < frames; ++i) pipeline.systems.Run();
    return allocations.Count();
}

struct Pair {
    double A;  // ns per call, fastest batch
    double B;
    double Ratio() const { return A / B; }
};

// Times a and b in alternating batches and keeps each one's fastest batch, so that both
// sides see the same machine: other processes slow a batch down, never speed it up.
template <class FnA, class FnB>
Pair Paired(FnA&& a, FnB&& b, int batch) {
    using Clock = std::chrono::steady_clock;
    Pair best{1e30, 1e30};
    for (int round = 0; round < 400; ++round) {
        auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            a();
            benchmark::ClobberMemory();
        }
        auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            b();
            benchmark::ClobberMemory();
        }
        auto t2 = Clock::now();
        best.A = std::min(best.A, std::chrono::duration<double, std::nano>(t1 - t0).count() / batch);
        best.B = std::min(best.B, std::chrono::duration<double, std::nano>(t2 - t1).count() / batch);
    }
    return best;
}

void PrintSummary() {
    std::printf("\nsummary (alternating batches, fastest of 400 each)\n");

    Pipeline ecs;
    PlainPipeline plain;
    Pair pipeline = Paired([&] { ecs.systems.Run(); }, [&] { plain.Run(); }, 20);
    std::printf("  pipeline, %d systems over %d entities: %.0f ns per frame = %.4f %% of the %.2f ms frame\n",
                SystemCount, EntityCount, pipeline.A, 100.0 * pipeline.A / FrameBudgetNs, FrameBudgetNs / 1e6);
    std::printf("  pipeline / the same work as plain loops (%.0f ns): %.2fx\n", pipeline.B, pipeline.Ratio());

    for (int count : {EntityCount, 10000}) {
        World world;
        Populate(world, count);
        auto filter = world.Filter<Motion>();
        std::vector<Motion> motions;
        for (int i = 0; i < count; ++i) motions.push_back(MakeMotion(i));
        Pair loop = Paired(
            [&] {
                for (auto [entity, motion] : filter) Integrate(motion);
            },
            [&] {
                for (Motion& motion : motions) Integrate(motion);
            },
            count > 1000 ? 5 : 200);
        std::printf("  one-kind filter / plain vector loop, %5d entities: %.2fx (%.0f / %.0f ns)\n", count,
                    loop.Ratio(), loop.A, loop.B);
    }

    World world;
    Populate(world, EntityCount);
    auto parts = world.Filter<Motion, Part>();
    Pair join = Paired(
        [&] {
            for (auto [entity, motion, part] : parts) Glide(motion, part);
        },
        [&] {
            for (std::size_t i = 0; i < plain.parts.size(); ++i) {
                Glide(plain.motions[plain.partOwner[i]], plain.parts[i]);
            }
        },
        200);
    std::printf("  two-kind filter / indexed plain loop,  %d entities: %.2fx (%.0f / %.0f ns)\n", EntityCount,
                join.Ratio(), join.A, join.B);

    std::printf("  heap allocations in 1000 steady-state frames: %ld\n", SteadyStateAllocations(1000));
}

}  // namespace

// Google Benchmark's table first, then the summary with the ratios asked of the ecs.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
