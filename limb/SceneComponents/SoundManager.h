#pragma once
// The limb scene's sound service (operation/sound/SoundManagerBase.h): the shared
// breathing, reactions and win sound, the tearing hand and the scream, and the
// screwdriver loop that swells while the screw spins.

#include "operation/sound/SoundManagerBase.h"
#include "operation/sound/ToolLoop.h"

namespace Limb::SceneComponents {

class SoundManager final : public Operation::SoundManagerBase<SoundManager> {
public:
    static constexpr float ScrewdriverTopPitch = 0.8f;

    Operation::ClipList detachClips;       // the old hand tears off
    Operation::ClipList screamClips;       // the patient screams as it does
    Operation::ClipList screwdriverClips;  // its first clip is the screwdriver loop

    SoundManager() = default;
    SoundManager(const SoundManager& other) = default;

    void PlayDetach(float delay) { PlayRandom(detachClips, delay); }
    void PlayZombieScream(float delay) { PlayRandom(screamClips, delay); }
    // The screwdriver spins (true) or rests (false).
    void ScrewDriverPlay(bool play) { _screwdriver.SetRun(play); }

    const Operation::ToolLoop& Screwdriver() const { return _screwdriver; }

protected:
    void StartToolLoop() override {
        if (!screwdriverClips.empty()) _screwdriver.Start(*this, screwdriverClips.front(), "PlayScrewdriver");
    }
    void MuteToolLoop(bool mute) override { _screwdriver.SetMute(mute); }

private:
    // A copy takes the top pitch only (ToolLoop's copy): no source, not running.
    Operation::ToolLoop _screwdriver{ScrewdriverTopPitch};
};

}  // namespace Limb::SceneComponents
