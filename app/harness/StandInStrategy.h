#pragma once
// Any scene no other strategy knows: a stand-in for a scene that is not built
// yet. One carrying a StandInSceneUc (as the game authors its stand-ins) is left
// through its continue button, pressed at its centre as a person would. Any
// other scene (an unmarked stand-in, or a scene nobody knows) is left through a
// finish or next button if it shows one; otherwise the player says that it
// cannot go on. It never pretends to have played the operation: the figures of
// marked stand-ins go under "stand-in", those of unmarked scenes under
// "placeholder", the name the summary has always used for them.

#include <string>
#include <vector>

#include "app/harness/OperationStrategy.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace App::Harness {

class StandInStrategy final : public OperationStrategy {
public:
    static constexpr double LookSeconds = 0.5;       // let the scene start before looking
    static constexpr double PatienceSeconds = 10.0;  // then give up
    static constexpr double AfterPressSeconds = 1.0;
    static constexpr int MaxPresses = 3;

    // Names the visit under way (Begin decides it).
    std::string_view Name() const override { return _standIn ? "stand-in" : "placeholder"; }
    bool Recognises(const SceneQuery&) const override { return true; }
    void Begin(PlayContext& context) override;
    Status Step(PlayContext& context) override;

    // The visit under way is a stand-in scene.
    bool StandIn() const { return _standIn; }

    // The buttons that move a scene on, in the order tried.
    static const std::vector<std::string>& WayOnButtons();

private:
    Status StepStandIn(PlayContext& context);

    double _nextLook = 0.0;
    int _presses = 0;
    bool _standIn = false;
    Platform::Ref<Platform::GameObject> _continueButton;
};

}  // namespace App::Harness
