#pragma once
// The trepanation, played as a person would:
//  1. grind: once the grinder hovers by the head, hold the finger down (anywhere
//     but the buttons) until the skull opens, letting go now and then;
//  2. extract: press on the brain in the open head and pull it up toward the
//     camera, again if it did not come out;
//  3. insert: once the tray has slid in and stands still, drag an item from it
//     into the open head and let go; when the choose button shows, press it (a
//     drag that did not seat the item is tried again, a little further);
//  4. staple: hold the finger down until the last staple is set;
//  5. finish: press the finish screen's continue button.
// What it reads of the scene: the phase markers (ExtractionEvent, InsertEvent,
// FastenEvent, CompletedEvent), the brain (the object tagged "Brain"), the items
// on the tray (ItemUc), the head's socket (ZombiePointsUc.headInsertPoint), the
// grinder (GrinderToolUc) and the HUD's buttons.

#include "app/harness/OperationStrategy.h"
#include "app/harness/StrategyHelpers.h"
#include "platform/scene/GameObject.h"

namespace App::Harness {

class TrepanationStrategy final : public OperationStrategy {
public:
    static constexpr double HoldSeconds = 2.5;    // one hold of the grinder or the stapler
    static constexpr double GrindSeconds = 40.0;  // held this long without the skull opening: give up
    static constexpr double StapleSeconds = 60.0;
    static constexpr int PullAttempts = 5;
    static constexpr double PullSeconds = 0.6;
    static constexpr double OutSeconds = 1.5;  // a pulled brain is out of the head within this
    static constexpr double DragSeconds = 0.8;
    static constexpr double SeatSeconds = 2.0;  // a dropped item glides into the head within this
    static constexpr int DragAttempts = 6;
    static constexpr double FinishSeconds = 20.0;  // the finish screen shows within this

    std::string_view Name() const override { return "trepanation"; }
    bool Recognises(const SceneQuery& query) const override;
    void Begin(PlayContext& context) override;
    Status Step(PlayContext& context) override;

private:
    enum class Phase { Grind, Extract, Insert, Confirm, Staple, Finish };

    void Enter(Phase phase, PlayContext& context);
    Status Grind(PlayContext& context);
    Status Extract(PlayContext& context);
    Status Insert(PlayContext& context);
    Status Confirm(PlayContext& context);
    Status Staple(PlayContext& context);
    Status Finish(PlayContext& context);
    // A long press somewhere that is neither a button nor the patient's face.
    void HoldAnywhere(PlayContext& context);

    Phase _phase = Phase::Grind;
    double _phaseStart = 0.0;
    double _nextAction = 0.0;
    double _heldSeconds = 0.0;  // holding in this phase so far
    int _attempts = 0;
    int _presses = 0;
    TrayWatch _tray;  // when the tray's spares stand still
};

}  // namespace App::Harness
