/*
 * Adapts the trepanation SoundManager to the suite's ToolSoundMember template, so tests written
 * once against that template can fill its clips, start and stop the grinder loop, inspect it and
 * fire each listed one-shot without naming the class's own members.
 */
#pragma once
// The trepanation scene's sound manager as the shared sound tests drive it: the
// grinder is its tool loop.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/operation/ToolSoundSuite.h"
#include "trepanation/SceneComponents/SoundManager.h"

namespace OperationTest {

using TrepanationSound = Trepanation::SceneComponents::SoundManager;

template <>
struct ToolSoundMember<TrepanationSound> {
    static constexpr float TopPitch = 0.9f;
    static void Fill(TrepanationSound& sound, const SoundClips& tool,
                     const std::function<SoundClips(const char*)>& clips) {
        sound.grinderToolClips = tool;
        // The strings passed to clips here reappear in OneShots beside the matching play calls, so
        // rename them in both places.
        sound.cupOfHeadClips = clips("cup");
        sound.staplerClips = clips("stapler");
    }
    static void Run(TrepanationSound& sound, bool run) { sound.GrinderToolPlay(run); }
    static const Operation::ToolLoop& Tool(const TrepanationSound& sound) { return sound.GrinderTool(); }
    // Pairs each play call, which gets the float unchanged, with a clip name; "reaction" and "win"
    // have no clips assigned in Fill.
    static std::vector<std::pair<std::function<void(TrepanationSound&, float)>, std::string>> OneShots() {
        return {{[](TrepanationSound& s, float d) { s.PlayOpenCupOfHead(d); }, "cup"},
                {[](TrepanationSound& s, float d) { s.PlayStapler(d); }, "stapler"},
                {[](TrepanationSound& s, float d) { s.PlayZombieReaction(d); }, "reaction"},
                {[](TrepanationSound& s, float d) { s.PlayWin(d); }, "win"}};
    }
};

}  // namespace OperationTest
