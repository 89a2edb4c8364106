// Steady-state audio frames must not touch the heap. This program replaces the
// global operator new so that a test can count what a stretch of frames allocates.

#include <atomic>
#include <cstdlib>
#include <new>

#include "AudioFixture.h"

namespace {
std::atomic<long> allocations{0};
}

// None of these is inlined, so that the compiler never pairs a new-expression with a
// bare free() and warns about a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using namespace Platform;
using namespace AudioTest;

class AudioAllocation : public AudioFixture {
protected:
    AudioAllocation() : AudioFixture(2) {}
};

TEST_F(AudioAllocation, SteadyFramesOfSixteenSourcesAllocateNothing) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 16; ++i) {
        AudioSource& source = NewSource("s" + std::to_string(i));
        source.clip = i % 2 ? Cosine("tone", 220.0 + 20 * i, 0.5, 0.05f) : Saw("saw", 3000 + 100 * i);
        source.loop = true;
        source.SetPitch(0.5f + 0.05f * static_cast<float>(i));
        source.Play();
        sources.push_back(&source);
    }
    Frames(10);  // warm up: starts are behind us
    const long before = allocations.load();
    for (int frame = 0; frame < 120; ++frame) {
        // What the game does every frame: volume ramps, pitch ramps, the mute switch.
        for (std::size_t i = 0; i < sources.size(); ++i) {
            AudioSource& source = *sources[i];
            source.SetVolume(source.volume() - 0.01f);
            source.SetPitch(source.pitch() + 0.001f);
            source.mute = (frame / 30) % 2 == 1;
        }
        runtime.Frame(Frame);
    }
    EXPECT_EQ(allocations.load() - before, 0);
    for (AudioSource* source : sources) EXPECT_TRUE(source->isPlaying());
}

}  // namespace
