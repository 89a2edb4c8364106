// Steady-state audio frames must not touch the heap. This program links the
// allocation counter so that a test can count what a stretch of frames allocates.

#include "AudioFixture.h"
#include "tests/support/AllocationCounter.h"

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
    const TestSupport::CountAllocations allocations;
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
    EXPECT_EQ(allocations.Count(), 0);
    for (AudioSource* source : sources) EXPECT_TRUE(source->isPlaying());
}

}  // namespace
