// The OpenAL backend: loading the library only when sound first needs it,
// falling back to silence without the library or a device, driving a device
// (OpenAL Soft's null driver), and what its loopback device renders.

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/OpenAlLibrary.h"
#include "platform/log/Log.h"

using namespace Platform;
using namespace AudioTest;

namespace {

// No test may depend on the machine's sound card: OpenAL Soft reads this once,
// on its first call. A developer can still point it elsewhere.
const bool g_nullDriver = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

bool OpenAlLoaded() {
    void* handle = ::dlopen(OpenAlLibrary::DefaultFileName, RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

// Read before any test runs: a library linked in would be loaded by now.
const bool g_openAlLoadedAtStart = OpenAlLoaded();

struct LogCount {
    int Warnings = 0;
    int Errors = 0;
    std::vector<std::string> Messages;
    int Sink;
    LogCount()
        : Sink(Log::AddSink([this](LogLevel level, std::string_view message) {
              Warnings += level == LogLevel::Warning;
              Errors += level == LogLevel::Error;
              Messages.emplace_back(message);
          })) {}
    ~LogCount() { Log::RemoveSink(Sink); }
};

// Plays, loops, pauses, ramps and stops sounds for a second through `module`.
void Exercise(Runtime& runtime) {
    auto& a = GameObject::Create("a").AddComponent<AudioSource>();
    a.clip = Constant("loop", 0.2, 0.3f);
    a.loop = true;
    auto& b = GameObject::Create("b").AddComponent<AudioSource>();
    b.playOnAwake = false;
    for (int frame = 0; frame < 60; ++frame) {
        if (frame % 7 == 0) b.PlayOneShot(Cosine("shot", 440.0, 0.1, 0.5f));
        a.SetVolume(static_cast<float>(frame % 10) / 10.0f);
        a.SetPitch(0.5f + static_cast<float>(frame % 5) / 10.0f);
        a.mute = frame % 20 > 15;
        if (frame == 30) a.Pause();
        if (frame == 35) a.UnPause();
        runtime.Frame(Frame);
    }
    EXPECT_TRUE(a.isPlaying());
    a.Stop();
    b.Stop();
    runtime.Frame(Frame);
}

TEST(OpenAlLibrary, IsLoadedByTheFirstOpenNotAtStart) {
    EXPECT_FALSE(g_openAlLoadedAtStart) << "something links OpenAL: headless runs would load it";
    ASSERT_TRUE(OpenAlLibrary::Load()) << OpenAlLibrary::Error();
    EXPECT_TRUE(OpenAlLoaded());
    EXPECT_EQ(OpenAlLibrary::Error(), "");
}

// Without a usable library (none by that name, or one that is not OpenAL) the
// game runs silent after one warning that says which file and why.
TEST(OpenAlLibrary, WithoutItTheGameRunsSilentAfterOneWarningThatNamesIt) {
    ASSERT_TRUE(g_nullDriver);
    struct Case {
        const char* FileName;
        const char* Why;
    };
    const Case cases[] = {
        {"libzc-no-such-openal.so.1", "cannot load libzc-no-such-openal.so.1: "},
        {"libm.so.6", "libm.so.6 lacks alGetError, "},
    };
    struct Restore {
        ~Restore() { EXPECT_TRUE(OpenAlLibrary::ReloadForTests(OpenAlLibrary::DefaultFileName)); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FileName);
        EXPECT_FALSE(OpenAlLibrary::ReloadForTests(c.FileName));
        EXPECT_EQ(OpenAlLibrary::Error().rfind(c.Why, 0), 0u) << OpenAlLibrary::Error();
        LogCount log;
        std::unique_ptr<AudioBackend> backend = OpenAlBackend::Open();
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(backend->Name(), "null");
        ASSERT_EQ(log.Warnings, 1);
        EXPECT_NE(log.Messages.back().find(c.Why), std::string::npos) << log.Messages.back();
        EXPECT_NE(log.Messages.back().find("runs silent"), std::string::npos) << log.Messages.back();
        {
            Runtime runtime;
            runtime.AddModule<AudioModule>(std::move(backend));
            Exercise(runtime);
        }
        EXPECT_EQ(log.Warnings, 1);
        EXPECT_EQ(log.Errors, 0);
        EXPECT_EQ(OpenAlBackend::OpenLoopback(), nullptr);
    }
    ASSERT_TRUE(OpenAlLibrary::ReloadForTests(OpenAlLibrary::DefaultFileName));
    EXPECT_EQ(OpenAlBackend::Open()->Name(), "openal") << "the real library works again";
}

TEST(OpenAlBackend, NoDeviceWarnsOnceAndTheGameRunsSilent) {
    ASSERT_TRUE(g_nullDriver);
    LogCount log;
    std::unique_ptr<AudioBackend> backend = OpenAlBackend::Open("zc-no-such-sound-device");
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->Name(), "null");
    EXPECT_EQ(log.Warnings, 1);
    Runtime runtime;
    runtime.AddModule<AudioModule>(std::move(backend));
    Exercise(runtime);
    EXPECT_EQ(log.Warnings, 1);
    EXPECT_EQ(log.Errors, 0);
}

TEST(OpenAlBackend, DrivesADeviceWithOneBufferPerLiveClip) {
    LogCount log;
    std::unique_ptr<AudioBackend> opened = OpenAlBackend::Open();
    ASSERT_EQ(opened->Name(), "openal") << "the null driver always opens";
    auto* backend = static_cast<OpenAlBackend*>(opened.get());
    Runtime runtime;
    AudioModule& audio = runtime.AddModule<AudioModule>(std::move(opened));
    Exercise(runtime);
    EXPECT_EQ(audio.ActiveVoiceCount(), 0);

    auto& source = GameObject::Create("c").AddComponent<AudioSource>();
    source.playOnAwake = false;
    const auto kept = Constant("kept", 0.05, 0.5f);
    const int before = backend->BufferCount();  // clips of Exercise still alive
    const int uploads = backend->UploadCount();
    for (int i = 0; i < 5; ++i) {
        source.PlayOneShot(kept);  // uploaded once
        runtime.Frame(Frame);
    }
    EXPECT_EQ(backend->BufferCount(), before + 1);
    EXPECT_EQ(backend->UploadCount(), uploads + 1);
    {
        source.PlayOneShot(Constant("gone", 0.02, 0.5f));
        for (int i = 0; i < 3; ++i) runtime.Frame(Frame);
    }
    // The clip is gone, and so is its buffer once another clip is uploaded.
    EXPECT_EQ(backend->BufferCount(), before + 1);
    source.PlayOneShot(Constant("new", 0.02, 0.5f));
    runtime.Frame(Frame);
    EXPECT_EQ(backend->BufferCount(), before + 2);
    EXPECT_EQ(log.Warnings, 0);
    EXPECT_EQ(log.Errors, 0);
}

class OpenAlLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = OpenAlBackend::OpenLoopback(1, Rate, 10.0);
        if (!backend) GTEST_SKIP() << "this OpenAL has no loopback device";
        loopback = backend.get();
        audio = &runtime.AddModule<AudioModule>(std::move(backend));
    }
    std::vector<float> Rendered() const { return loopback->Rendered()->Samples(); }
    AudioSource& NewSource() {
        auto& source = GameObject::Create("s").AddComponent<AudioSource>();
        source.playOnAwake = false;
        return source;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Frame(Frame);
    }
    Runtime runtime;
    OpenAlBackend* loopback = nullptr;
    AudioModule* audio = nullptr;
};

TEST_F(OpenAlLoopback, RendersLengthAndLevel) {
    AudioSource& source = NewSource();
    source.clip = Constant("tone", 0.25, 0.5f);
    source.SetVolume(0.5f);
    source.Play();
    Frames(30);
    const std::vector<float> rendered = Rendered();
    ASSERT_EQ(rendered.size(), 30u * FrameSamples);
    const Span span = Sounding(rendered, 1e-3f);
    EXPECT_LE(span.First, 64);
    EXPECT_NEAR(static_cast<double>(span.Length()), 11025.0, 64.0);
    // 16-bit upload: 0.5 is 16384 / 32768 within one step.
    EXPECT_NEAR(rendered[static_cast<std::size_t>(span.First + 5000)], 0.25f, 2e-3f);
}

TEST_F(OpenAlLoopback, PitchHalvesTheFrequencyAndMuteKeepsTiming) {
    AudioSource& source = NewSource();
    source.clip = Cosine("sine", 441.0, 1.0, 0.5f);
    source.loop = true;
    source.SetPitch(0.5f);
    source.Play();
    Frames(30);
    source.mute = true;
    Frames(10);
    source.mute = false;
    Frames(10);
    const std::vector<float> rendered = Rendered();
    EXPECT_NEAR(Frequency(rendered, 2000, 18000, Rate), 220.5, 2.0);
    // Muted frames are (nearly) silent: OpenAL fades gain changes in.
    const std::size_t mutedFrom = 31 * FrameSamples, mutedTo = 40 * FrameSamples;
    for (std::size_t i = mutedFrom; i < mutedTo; ++i) ASSERT_LT(std::fabs(rendered[i]), 1e-3f) << i;
    EXPECT_GT(*std::max_element(rendered.begin() + 41 * FrameSamples, rendered.end()), 0.45f);
    EXPECT_TRUE(source.isPlaying());
}

}  // namespace
