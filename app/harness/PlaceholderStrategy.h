#pragma once
// Any scene no other strategy knows. A stand-in scene (one carrying a
// StandInSceneUc, authored where an operation or the office is not built yet)
// is left through its continue button, pressed at its centre as a person would.
// Any other scene: an operation that is not built yet (an empty placeholder) or
// an unknown scene; the player presses a finish or next button if the scene
// shows one, and otherwise says that it cannot go on. It never pretends to
// have played the operation: a stand-in's figures go under "stand-in".

#include <string>
#include <vector>

#include "app/harness/OperationStrategy.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace App::Harness {

class PlaceholderStrategy final : public OperationStrategy {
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
