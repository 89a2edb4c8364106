/*
 * Adapts the limb sound manager to the generic tool sound tests by specialising ToolSoundMember.
 * The suite can load clips through Fill, switch the loop with Run, observe it through Tool and go
 * through the single sounds from OneShots, without naming the manager's own methods.
 */
#pragma once
// The limb scene's sound manager as the shared sound tests drive it: the
// screwdriver is its tool loop.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "limb/SceneComponents/SoundManager.h"
#include "tests/operation/ToolSoundSuite.h"

namespace OperationTest {

using LimbSound = Limb::SceneComponents::SoundManager;

template <>
struct ToolSoundMember<LimbSound> {
    static constexpr float TopPitch = 0.8f;
    static void Fill(LimbSound& sound, const SoundClips& tool, const std::function<SoundClips(const char*)>& clips) {
        sound.detachClips = clips("detach");
        sound.screamClips = clips("scream");
        // The tool clips come from the caller, unlike the other two lists, which are requested by
        // name.
        sound.screwdriverClips = tool;
    }
    static void Run(LimbSound& sound, bool run) { sound.ScrewDriverPlay(run); }
    static const Operation::ToolLoop& Tool(const LimbSound& sound) { return sound.Screwdriver(); }
    // Pairs each play call with the name of its sound.
    static std::vector<std::pair<std::function<void(LimbSound&, float)>, std::string>> OneShots() {
        return {{[](LimbSound& s, float d) { s.PlayDetach(d); }, "detach"},
                {[](LimbSound& s, float d) { s.PlayZombieScream(d); }, "scream"},
                {[](LimbSound& s, float d) { s.PlayZombieReaction(d); }, "reaction"},
                {[](LimbSound& s, float d) { s.PlayWin(d); }, "win"}};
    }
};

}  // namespace OperationTest
