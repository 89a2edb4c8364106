#pragma once
// What the three operation SoundManagers share: one-shot effects picked at random
// from a clip list and played after a delay, the breathing loop whose volume the
// liveliness step sets from the camera's distance, the mute switch of the whole
// run (GameManager.mute) applied to every source each frame, and the picture of
// the sound button.
//
//   class SoundManager final : public Operation::SoundManagerBase<SoundManager> {
//   public:
//       Operation::ClipList hammerClips;
//       void PlayHammer(float delay) { PlayRandom(hammerClips, delay); }
//   };
//
// A member with a tool loop (limb, trepanation) starts it in StartToolLoop and
// mutes it in MuteToolLoop (see ToolLoop.h). All waits count scaled time: a pause
// holds delayed sounds and the breathing after the clip that is sounding.

#include <memory>
#include <vector>

#include "operation/sound/SoundData.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/random/Random.h"
#include "platform/routines/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunState.h"
#include "platform/ui/Sprite.h"
#include "shell/Extension/SingletonDestroy.h"
#include "shell/SceneComponents/GameManager.h"

namespace Operation {

using ClipList = std::vector<std::shared_ptr<const Platform::AudioClip>>;

template <class Derived>
class SoundManagerBase : public Extension::SingletonDestroy<Derived> {
public:
    static constexpr float StartBreathVolume = 0.5f;

    Platform::SpritePtr muteSprite;    // sound button while muted
    Platform::SpritePtr unmuteSprite;  // sound button while sound is on
    ClipList breathClips;              // played in order, round and round
    ClipList zombieReactionClips;      // the patient reacts to a seated part
    ClipList winClips;                 // the operation is won

    void MuteButton() {
        SceneComponents::GameManager& game = SceneComponents::GameManager::Instance();
        game.mute = !game.mute;
    }
    Platform::SpritePtr GetMuteSprite() const {
        return SceneComponents::GameManager::Instance().mute ? muteSprite : unmuteSprite;
    }
    void SetBreathVolume(float volume) {
        if (Platform::AudioSource* breath = _sources->breath.Get()) breath->SetVolume(volume);
    }
    void PlayZombieReaction(float delay) { PlayRandom(zombieReactionClips, delay); }
    void PlayWin(float delay) { PlayRandom(winClips, delay); }

    void Awake() override {
        Platform::GameObject& object = this->gameObject();
        _sources->oneShot = Platform::Ref<Platform::AudioSource>(object.template GetComponent<Platform::AudioSource>());
        Platform::AudioSource& breath = object.template AddComponent<Platform::AudioSource>();
        _sources->breath = Platform::Ref<Platform::AudioSource>(breath);
        breath.SetVolume(StartBreathVolume);
        this->StartRoutine("PlayBreath", PlayBreath());
        StartToolLoop();
    }

    // Muting silences a source without stopping it, so loops keep their timing.
    void Update() override {
        const bool mute = SceneComponents::GameManager::Instance().mute;
        if (Platform::AudioSource* source = _sources->oneShot.Get()) source->mute = mute;
        if (Platform::AudioSource* source = _sources->breath.Get()) source->mute = mute;
        MuteToolLoop(mute);
    }

    Platform::AudioSource* OneShotSource() const { return _sources->oneShot.Get(); }
    Platform::AudioSource* BreathSource() const { return _sources->breath.Get(); }

protected:
    SoundManagerBase() = default;
    // Authored fields only; the copy makes its own sources when it wakes.
    SoundManagerBase(const SoundManagerBase&) = default;

    // One random clip of `clips` after `delay` seconds; requests never cancel each other.
    void PlayRandom(const ClipList& clips, float delay) {
        if (clips.empty()) return;  // authored lists hold at least one clip
        const int index = Platform::Random::Range(0, static_cast<int>(clips.size()));
        this->StartRoutine("PlayOneShot",
                           PlayOneShot(SceneComponents::SoundData(clips[static_cast<std::size_t>(index)], delay)));
    }

    virtual void StartToolLoop() {}
    virtual void MuteToolLoop(bool /*mute*/) {}

private:
    Platform::Routine PlayOneShot(SceneComponents::SoundData soundData) {
        co_await Platform::WaitSeconds{soundData.Delay};
        if (Platform::AudioSource* source = _sources->oneShot.Get()) source->PlayOneShot(soundData.AudioClip);
    }

    Platform::Routine PlayBreath() {
        if (breathClips.empty()) co_return;
        std::size_t breathIndex = 0;
        for (;;) {
            const std::shared_ptr<const Platform::AudioClip>& clip = breathClips[breathIndex];
            if (Platform::AudioSource* breath = _sources->breath.Get()) breath->PlayOneShot(clip);
            // A clip of no length still yields a frame, so the loop cannot spin.
            const float length = clip ? clip->length() : 0.0f;
            if (length > 0.0f) {
                co_await Platform::WaitSeconds{length};
            } else {
                co_await Platform::NextFrame{};
            }
            breathIndex += 1;
            if (breathIndex == breathClips.size()) breathIndex = 0;
        }
    }

    // Found and added when the service wakes; a copy makes its own.
    struct Sources {
        Platform::Ref<Platform::AudioSource> oneShot;  // the one authored on this object: every one-shot
        Platform::Ref<Platform::AudioSource> breath;   // added at start: the breathing
    };
    Platform::RunState<Sources> _sources;
};

}  // namespace Operation
