// Cost of one audio frame against the frame budget.
//
// Sixteen sources play for one 1/60 s frame (735 output frames, stereo): the
// audio module refreshes their voices and the recording backend mixes them into
// its capture ring. Three shapes of load: mono clips at pitch 1 (the straight
// copy), mono clips at assorted pitches (resampled) and stereo clips at assorted
// pitches. The same sixteen voices through OpenAL Soft's loopback device give
// the cost of the library's own mixer for comparison. The summary prints the
// share of the 16.67 ms frame, the ratio to OpenAL, and the heap allocations of
// steady-state frames (global operator new is counted here).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/scene/Runtime.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Platform;

constexpr int SourceCount = 16;
constexpr double FrameTime = 1.0 / 60.0;
constexpr double FrameBudgetNs = 1e9 / 60.0;

enum class Load { MonoPitch1, MonoPitched, StereoPitched };
const char* const LoadNames[] = {"mono clips, pitch 1", "mono clips, pitched", "stereo clips, pitched"};

std::shared_ptr<const AudioClip> Tone(int index, int channels) {
    const int frames = 44100 / 2 + 997 * index;  // lengths that wrap at different moments
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    const double hz = 110.0 * (1 + index);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i * channels + c)] =
                0.05f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / 44100.0 + c));
    return AudioClip::Create("tone" + std::to_string(index), channels, 44100, std::move(samples));
}

// A runtime with sixteen looping sources on one audio module.
struct Scene {
    Runtime runtime;
    AudioModule* audio = nullptr;

    Scene(Load load, std::unique_ptr<AudioBackend> backend) {
        audio = &runtime.AddModule<AudioModule>(std::move(backend));
        for (int i = 0; i < SourceCount; ++i) {
            auto& source = GameObject::Create("source" + std::to_string(i)).AddComponent<AudioSource>();
            source.playOnAwake = false;
            source.clip = Tone(i, load == Load::StereoPitched ? 2 : 1);
            source.loop = true;
            source.SetVolume(0.5f);
            if (load != Load::MonoPitch1) source.SetPitch(0.5f + 0.03f * static_cast<float>(i));
            source.Play();
        }
        for (int i = 0; i < 10; ++i) audio->Advance(FrameTime);  // starts are behind us
    }
};

std::unique_ptr<AudioBackend> Recording() {
    RecordingOptions options;
    options.Channels = 2;
    options.KeepSeconds = 10.0;
    return std::make_unique<RecordingBackend>(options);
}

void BM_RecordingMix16(benchmark::State& state) {
    Scene scene(static_cast<Load>(state.range(0)), Recording());
    for (auto _ : state) scene.audio->Advance(FrameTime);
    state.SetLabel(LoadNames[state.range(0)]);
}
BENCHMARK(BM_RecordingMix16)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_OpenAlLoopbackMix16(benchmark::State& state) {
    auto loopback = OpenAlBackend::OpenLoopback(2, 44100, 10.0);
    if (!loopback) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    Scene scene(static_cast<Load>(state.range(0)), std::move(loopback));
    for (auto _ : state) scene.audio->Advance(FrameTime);
    state.SetLabel(LoadNames[state.range(0)]);
}
BENCHMARK(BM_OpenAlLoopbackMix16)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Fastest of `batches` batches of `frames` audio frames, in ns per frame.
double FastestFrameNs(Scene& scene, int batches, int frames) {
    double best = 1e300;
    for (int b = 0; b < batches; ++b) {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) scene.audio->Advance(FrameTime);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / frames);
    }
    return best;
}

void PrintSummary() {
    std::printf("\nsummary: %d looping sources, one %.2f ms audio frame (735 stereo frames), fastest of 200 batches\n",
                SourceCount, FrameTime * 1e3);
    for (int load = 0; load < 3; ++load) {
        // One runtime at a time: each scene is gone before the next is made.
        double ours = 0.0, theirs = 0.0;
        {
            Scene recording(static_cast<Load>(load), Recording());
            ours = FastestFrameNs(recording, 200, 20);
        }
        if (auto loopback = OpenAlBackend::OpenLoopback(2, 44100, 10.0)) {
            Scene openal(static_cast<Load>(load), std::move(loopback));
            theirs = FastestFrameNs(openal, 200, 20);
        }
        std::printf("  %-22s recording backend: %6.1f us per frame = %.3f %% of the 16.67 ms frame", LoadNames[load],
                    ours / 1e3, 100.0 * ours / FrameBudgetNs);
        if (theirs > 0.0) std::printf("; OpenAL loopback %6.1f us, ours / OpenAL %.2fx", theirs / 1e3, ours / theirs);
        std::printf("\n");
    }
    Scene steady(Load::StereoPitched, Recording());
    const TestSupport::CountAllocations allocations;
    for (int f = 0; f < 1000; ++f) steady.audio->Advance(FrameTime);
    std::printf("  heap allocations in 1000 steady-state audio frames: %ld\n", allocations.Count());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
