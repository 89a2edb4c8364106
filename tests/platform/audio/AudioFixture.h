#pragma once
// A runtime with an audio module over a recording backend, and a few helpers
// to make sources and read back what was mixed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioTestSignals.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/audio/VoiceMixer.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"

namespace AudioTest {

constexpr float Frame = 1.0f / 60.0f;
constexpr int FrameSamples = 735;  // 44100 / 60
constexpr int Rate = 44100;

class AudioFixture : public ::testing::Test {
protected:
    explicit AudioFixture(int channels = 1) {
        Platform::RecordingOptions options;
        options.Channels = channels;
        options.KeepSeconds = 10.0;
        audio = &runtime.AddModule<Platform::AudioModule>(std::make_unique<Platform::RecordingBackend>(options));
        recording = audio->BackendAs<Platform::RecordingBackend>();
        Platform::Time::SetTimeScale(1.0f);
    }

    // A source on a new object, silent until told to play.
    Platform::AudioSource& NewSource(const std::string& name = "speaker") {
        auto& source = Platform::GameObject::Create(name).AddComponent<Platform::AudioSource>();
        source.playOnAwake = false;
        return source;
    }

    void Frames(int count, float dt = Frame) {
        for (int i = 0; i < count; ++i) runtime.Frame(dt);
    }

    // Channel 0 of everything mixed so far.
    std::vector<float> Mixed(int channel = 0) const {
        return Channel(recording->Mixed().Samples(), recording->Mixed().channels(), channel);
    }

    Platform::Runtime runtime;
    Platform::AudioModule* audio = nullptr;
    Platform::RecordingBackend* recording = nullptr;
};

}  // namespace AudioTest
