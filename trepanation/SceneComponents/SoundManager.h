#pragma once
// The trepanation scene's sound service (operation/sound/SoundManagerBase.h): the
// shared breathing, reactions and win sound, the skull cap and the stapler, and
// the grinder loop that swells while the grinder works.

#include "operation/sound/SoundManagerBase.h"
#include "operation/sound/ToolLoop.h"

namespace Trepanation::SceneComponents {

class SoundManager final : public Operation::SoundManagerBase<SoundManager> {
public:
    static constexpr float GrinderTopPitch = 0.9f;

    Operation::ClipList grinderToolClips;  // its first clip is the grinder loop
    Operation::ClipList cupOfHeadClips;    // the skull cap is lifted or put back
    Operation::ClipList staplerClips;      // a staple is set

    SoundManager() = default;
    // The grinder loop's copy keeps its top pitch and starts idle, without a source.
    SoundManager(const SoundManager& other) = default;

    void PlayOpenCupOfHead(float delay) { PlayRandom(cupOfHeadClips, delay); }
    void PlayStapler(float delay) { PlayRandom(staplerClips, delay); }
    // The grinder works (true) or rests (false).
    void GrinderToolPlay(bool play) { _grinderTool.SetRun(play); }

    const Operation::ToolLoop& GrinderTool() const { return _grinderTool; }

protected:
    void StartToolLoop() override {
        if (!grinderToolClips.empty()) _grinderTool.Start(*this, grinderToolClips.front(), "PlayGrinderTool");
    }
    void MuteToolLoop(bool mute) override { _grinderTool.SetMute(mute); }

private:
    Operation::ToolLoop _grinderTool{GrinderTopPitch};
};

}  // namespace Trepanation::SceneComponents
