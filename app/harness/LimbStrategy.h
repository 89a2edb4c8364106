#pragma once
// The limb operation, played as a person would:
//  1. tear: once the camera has come to the arm, press on the old hand and pull
//     it well away from the arm, holding until it tears off (pulled further on
//     each new try);
//  2. attach: once the tray of new hands has slid in and stands still, drag a
//     hand from the tray to the arm and let go; when the attach button shows,
//     press it (a drag that did not seat the hand is tried again, a little further);
//  3. screw: once the screw bar shows, press and hold anywhere until the screw is in;
//  4. finish: press the finish screen's next button.
// What it reads of the scene: the old hand (SpringHandUc), the spare hands on the
// tray (HandUc), the arm's socket (ZombiePointsUc.handPoint), the phase it is in
// (DetachedEvent, HandSelectedEvent, CompletedEvent) and the HUD.

#include "app/harness/OperationStrategy.h"
#include "app/harness/StrategyHelpers.h"
#include "platform/scene/GameObject.h"

namespace App::Harness {

class LimbStrategy final : public OperationStrategy {
public:
    static constexpr double LookSeconds = 1.2;      // the camera flies to the arm first
    static constexpr double PullSeconds = 0.8;      // the pull away from the arm
    static constexpr double PullHoldSeconds = 2.0;  // then held there
    static constexpr int PullAttempts = 4;
    static constexpr double DragSeconds = 0.8;
    static constexpr double SeatSeconds = 2.0;  // a dropped hand glides to the arm within this
    static constexpr int DragAttempts = 6;
    static constexpr double ScrewHoldSeconds = 4.5;  // about three seconds of turning, with margin
    static constexpr int ScrewAttempts = 3;
    static constexpr double PhaseSeconds = 20.0;  // a phase's next step shows within this

    std::string_view Name() const override { return "limb"; }
    bool Recognises(const SceneQuery& query) const override;
    void Begin(PlayContext& context) override;
    Status Step(PlayContext& context) override;

private:
    enum class Phase { Tear, Attach, Confirm, Screw, Finish };

    Status Tear(PlayContext& context);
    Status Attach(PlayContext& context);
    Status Confirm(PlayContext& context);
    Status Screw(PlayContext& context);
    Status Finish(PlayContext& context);
    Platform::GameObject* Socket(PlayContext& context) const;
    Status Stuck(PlayContext& context, const std::string& reason) const;

    Phase _phase = Phase::Tear;
    double _phaseStart = 0.0;
    double _nextAction = 0.0;
    int _attempts = 0;
    int _presses = 0;
    TrayWatch _tray;  // when the tray's spares stand still
};

}  // namespace App::Harness
