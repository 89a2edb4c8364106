// Source lifecycle: what starts and stops sounds, settings, the event log.

#include "AudioFixture.h"
#include "platform/log/Log.h"

using namespace Platform;
using namespace AudioTest;

namespace {

// The fixture's default output is mono, so an index into Mixed() is also an output frame.
class AudioSourceLife : public AudioFixture {
protected:
    // A looping main voice and a long one-shot, both sounding.
    AudioSource& PlayBoth(GameObject& object) {
        auto& source = object.AddComponent<AudioSource>();
        source.playOnAwake = false;
        source.clip = Constant("loop", 0.1, 0.5f);
        source.loop = true;
        source.Play();
        // Five seconds outlast the few frames these tests run, so this voice ends only when
        // something stops it. The voice count below is that of the whole module, so no other
        // source may be sounding when this is called.
        source.PlayOneShot(Constant("long", 5.0, 0.25f));
        Frames(2);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_EQ(audio->ActiveVoiceCount(), 2);
        return source;
    }
};

TEST_F(AudioSourceLife, SettingsAreKeptInRange) {
    AudioSource& source = NewSource();
    struct Case {
        float Set;
        float Volume;
        float Pitch;
    };
    // One input is given to both setters, as their ranges differ: 2.0 is cut to 1 as a volume but
    // stands as a pitch.
    for (const Case c : {Case{-1.0f, 0.0f, AudioSource::MinPitch}, Case{0.3f, 0.3f, 0.3f}, Case{2.0f, 1.0f, 2.0f},
                         Case{7.0f, 1.0f, AudioSource::MaxPitch}}) {
        source.SetVolume(c.Set);
        source.SetPitch(c.Set);
        EXPECT_FLOAT_EQ(source.volume(), c.Volume) << c.Set;
        EXPECT_FLOAT_EQ(source.pitch(), c.Pitch) << c.Set;
    }
    // A one-shot scale is kept in [0, 1] as well.
    source.SetVolume(0.5f);
    // The scales 3 and -1 become 1 and 0, so the mix is 0.5 × 1 + 0.5 × 0 = 0.5. Left as they
    // were, they would add up to 1.5 - 0.5 = 1.
    source.PlayOneShot(Constant("a", 0.1, 1.0f), 3.0f);
    source.PlayOneShot(Constant("b", 0.1, 1.0f), -1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Mixed()[0], 0.5f);
}

TEST_F(AudioSourceLife, DeactivationOrDisablingStopsEverything) {
    enum class Off { ObjectInactive, ParentInactive, SourceDisabled };
    // Whichever of the three is switched off, the outcome must be the same: both voices are freed
    // at once, before another frame runs.
    for (Off off : {Off::ObjectInactive, Off::ParentInactive, Off::SourceDisabled}) {
        SCOPED_TRACE(static_cast<int>(off));
        GameObject& parent = GameObject::Create("parent");
        GameObject& child = GameObject::Create("child");
        child.transform().SetParent(&parent.transform(), false);
        AudioSource& source = PlayBoth(child);
        switch (off) {
            case Off::ObjectInactive: child.SetActive(false); break;
            case Off::ParentInactive: parent.SetActive(false); break;
            case Off::SourceDisabled: source.SetEnabled(false); break;
        }
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(audio->ActiveVoiceCount(), 0);
        // PlayBoth has already put sound into the capture and a "loop" event into the log.
        // Clearing the one and noting the next sequence number of the other limits the checks
        // below to what happens while the source is off.
        recording->Mixed().Clear();
        const std::uint64_t events = EventLog::Instance().NextSequence();
        source.Play();  // ignored while off
        // This plays the source's own clip, so an event from either call would be named "loop" and
        // the single log check covers both.
        source.PlayOneShot(source.clip);
        Frames(2);
        EXPECT_EQ(Sounding(Mixed()).Length(), 0);
        EXPECT_FALSE(EventLog::Instance().Contains("sound", "loop", events));
        // Back on: silent, since it does not play on awake.
        parent.SetActive(true);
        // All three switches are set back in every round, including those that were never off, so
        // that one path serves each case.
        child.SetActive(true);
        source.SetEnabled(true);
        Frames(1);
        EXPECT_FALSE(source.isPlaying());
        GameObject::Destroy(parent);
        Frames(1);
    }
}

TEST_F(AudioSourceLife, PlayOnAwakeStartsOnStartAndOnReenable) {
    GameObject& object = GameObject::Create("radio");
    auto& source = object.AddComponent<AudioSource>();
    source.clip = Constant("song", 1.0, 0.5f);
    EXPECT_TRUE(source.playOnAwake);   // the default
    EXPECT_FALSE(source.isPlaying());  // not before its start
    // The start runs ahead of the mix within the same frame, so the sound is there from output
    // sample 0 and not one frame late.
    Frames(1);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(Sounding(Mixed()).First, 0);
    Frames(5);
    object.SetActive(false);
    object.SetActive(true);
    // Becoming active again starts the clip at once, with no frame in between.
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);  // from the top again

    // A Play before the start is not doubled by play-on-awake.
    auto& early = GameObject::Create("early").AddComponent<AudioSource>();
    early.clip = Constant("jingle", 1.0, 0.5f);
    const std::uint64_t from = EventLog::Instance().NextSequence();
    // playOnAwake is left at its default here, so both the explicit call and the start in the
    // first frame could play the clip.
    early.Play();
    Frames(3);
    EXPECT_NEAR(early.time(), 3.0 * FrameSamples / Rate, 1e-6);
    std::size_t plays = 0;
    // A second start ahead of the first mix would leave the position unchanged, so only the number
    // of logged plays can reveal it.
    for (const LoggedEvent& e : EventLog::Instance().Since(from)) plays += e.Kind == "sound" && e.Name == "jingle";
    EXPECT_EQ(plays, 1u);
}

TEST_F(AudioSourceLife, DestroyedSourceFreesItsVoices) {
    GameObject& object = GameObject::Create("doomed");
    PlayBoth(object);
    // Nobody calls Stop: destroying the object has to release both voices by the end of the next
    // frame. Left alone, the loop would never end.
    GameObject::Destroy(object);
    Frames(1);
    EXPECT_EQ(audio->ActiveVoiceCount(), 0);
    recording->Mixed().Clear();
    Frames(1);
    EXPECT_EQ(Sounding(Mixed()).Length(), 0);
}

TEST_F(AudioSourceLife, CopyTakesSettingsButNotPlayback) {
    GameObject& original = GameObject::Create("original");
    AudioSource& source = PlayBoth(original);
    source.SetVolume(0.3f);
    source.SetPitch(0.7f);
    source.mute = true;
    GameObject& copy = GameObject::Instantiate(original);
    auto* copied = copy.GetComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    // The pointers are equal: both sources share one clip, and its samples are not duplicated.
    EXPECT_EQ(copied->clip, source.clip);
    EXPECT_TRUE(copied->loop);
    // PlayBoth had turned this off, so the value comes from the original and not from the default,
    // which is true.
    EXPECT_FALSE(copied->playOnAwake);
    EXPECT_TRUE(copied->mute);
    EXPECT_FLOAT_EQ(copied->volume(), 0.3f);
    EXPECT_FLOAT_EQ(copied->pitch(), 0.7f);
    EXPECT_FALSE(copied->isPlaying());
    EXPECT_EQ(copied->OneShotCount(), 0);
    // Both voices are still those of the original, so copying neither moved nor added one.
    EXPECT_EQ(audio->ActiveVoiceCount(), 2);
}

TEST_F(AudioSourceLife, StopEndsAllVoicesAndPauseHoldsTheMainOne) {
    GameObject& object = GameObject::Create("deck");
    AudioSource& source = PlayBoth(object);
    source.Pause();
    EXPECT_TRUE(source.isPaused());
    EXPECT_TRUE(source.isPlaying());  // the one-shot goes on
    const float heldAt = source.time();
    Frames(4);
    // Two frames were played before the pause, so the position stays at 1470 / 44100, about 0.033
    // s, through four more frames.
    EXPECT_FLOAT_EQ(source.time(), heldAt);
    source.UnPause();
    Frames(1);
    // The clip goes on from where it was held. The remainder is needed because the position counts
    // within the 0.1 s loop.
    EXPECT_NEAR(source.time(), std::fmod(heldAt + FrameSamples / 44100.0, 0.1), 1e-6);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.OneShotCount(), 0);
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    EXPECT_EQ(audio->ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceLife, SeekMovesTheMainVoice) {
    AudioSource& source = NewSource();
    source.clip = Saw("saw", 44100);
    source.Play();
    Frames(1);
    // Half a second into the one-second saw is its frame 22050, and the very next output sample
    // must be that one.
    source.SetTime(0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(Mixed()[FrameSamples], source.clip->Sample(22050, 0));
    source.SetTime(5.0f);  // past the end: it is over at the next mix
    Frames(1);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceLife, EverySoundPlayedIsLogged) {
    const std::uint64_t from = EventLog::Instance().NextSequence();
    AudioSource& source = NewSource("nurse");
    source.clip = Constant("breath", 0.2, 0.5f);
    source.SetVolume(0.8f);
    source.mute = true;  // muted sounds are still played
    source.Play();
    // The logged value is the source's volume times the one-shot's scale, 0.8 × 0.5 = 0.4. Mute
    // does not enter into it, whereas the backend's own list below reports the muted start as 0.
    source.PlayOneShot(Constant("scream", 0.2, 0.5f), 0.5f);
    Frames(1);
    const std::vector<LoggedEvent> events = EventLog::Instance().Since(from);
    std::vector<std::pair<std::string, double>> sounds;
    // A sound logged without a value becomes -1, which fails the level checks below.
    for (const LoggedEvent& e : events)
        if (e.Kind == "sound") sounds.emplace_back(e.Name, e.Value.value_or(-1.0));
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].first, "breath");
    EXPECT_NEAR(sounds[0].second, 0.8, 1e-6);
    EXPECT_EQ(sounds[1].first, "scream");
    EXPECT_NEAR(sounds[1].second, 0.4, 1e-6);

    const std::vector<PlayedSound> played = recording->Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].Source, "nurse");
    EXPECT_EQ(played[0].Clip, "breath");
    EXPECT_EQ(played[0].Volume, 0.0f);  // muted at the start
    EXPECT_EQ(played[1].Clip, "scream");
    EXPECT_TRUE(played[1].OneShot);
}

TEST_F(AudioSourceLife, ClipOutlivesItsLastOtherOwnerWhileSounding) {
    AudioSource& source = NewSource();
    source.clip = Constant("only", 0.5, 0.5f);
    source.Play();
    // The only pointer to this clip outside the voice is a temporary that is gone after this
    // statement.
    source.PlayOneShot(std::shared_ptr<const AudioClip>(Constant("temp", 0.5, 0.25f)));
    source.clip.reset();  // the voices hold the clips now
    Frames(3);
    // Both clips still sound on the last sample of the third frame: 0.5 + 0.25.
    EXPECT_FLOAT_EQ(Mixed()[3 * FrameSamples - 1], 0.75f);
}

TEST_F(AudioSourceLife, FullVoicePoolWarnsOnceAndRecovers) {
    int warnings = 0;
    // The sink refers to a local variable, so it has to be removed before the test returns.
    const int sink = Log::AddSink([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    AudioSource& source = NewSource();
    const auto blip = Constant("blip", 0.05, 0.01f);
    // The last five calls find no free voice. They are dropped without displacing a sounding one,
    // and together they give one warning.
    for (int i = 0; i < AudioModule::MaxVoices + 5; ++i) source.PlayOneShot(blip);
    EXPECT_EQ(audio->ActiveVoiceCount(), AudioModule::MaxVoices);
    EXPECT_EQ(source.OneShotCount(), AudioModule::MaxVoices);
    // A blip of 0.05 s is 2205 samples, three frames, so the fourth is to spare.
    Frames(4);  // they end
    EXPECT_EQ(audio->ActiveVoiceCount(), 0);
    source.PlayOneShot(blip);
    EXPECT_EQ(audio->ActiveVoiceCount(), 1);
    Log::RemoveSink(sink);
    EXPECT_EQ(warnings, 1);
}

// A plain test, because the fixture would add an audio module. The log entry comes from the source
// itself, so it is made even with nothing there to mix the sound.
TEST(AudioSourceWithoutModule, LogsButStaysSilent) {
    Runtime runtime;
    auto& source = GameObject::Create("s").AddComponent<AudioSource>();
    source.clip = Constant("c", 0.1, 0.5f);
    const std::uint64_t from = EventLog::Instance().NextSequence();
    source.Play();
    runtime.Frame(Frame);
    EXPECT_TRUE(EventLog::Instance().Contains("sound", "c", from));
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
