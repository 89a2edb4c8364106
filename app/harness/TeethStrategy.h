#pragma once
// The teeth operation, played as a person would:
//  1. knock: tap on a rotten tooth in the open mouth, wait for the hammer's blow,
//     tap again; move on to another tooth once this one comes loose (it drops);
//  2. insert: once the tray has slid in and stands still, drag a new set of teeth
//     from the tray up into the mouth and let go; when the choose button shows,
//     press it (a drag that did not seat the teeth is tried again, a little higher);
//  3. finish: press the finish screen's next button.
// What it reads of the scene: the teeth it sees (TeethUc), the spares on the
// tray (ToothUc), the mouth's socket (ZombiePointsUc.teethPoint), the phase it is
// in (ToothlessEvent, CompletedEvent) and the HUD's buttons.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "app/harness/OperationStrategy.h"
#include "app/harness/StrategyHelpers.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace App::Harness {

class TeethStrategy final : public OperationStrategy {
public:
    static constexpr double BlowWaitSeconds = 1.5;   // a tap's blow should have come by then
    static constexpr double AfterBlowSeconds = 0.2;  // the hammer swings back before the next tap
    static constexpr int TapsPerTooth = 8;           // then try another tooth
    static constexpr double StallSeconds = 40.0;     // no tooth out for this long: give up
    static constexpr float LooseDistance = 0.05f;    // a tooth this far from where it sat has come loose
    static constexpr double DragSeconds = 0.6;
    static constexpr double SeatSeconds = 2.0;  // a dropped set glides into the mouth within this
    static constexpr int DragAttempts = 6;
    static constexpr double FinishSeconds = 20.0;  // the finish screen shows within this

    std::string_view Name() const override { return "teeth"; }
    bool Recognises(const SceneQuery& query) const override;
    void Begin(PlayContext& context) override;
    Status Step(PlayContext& context) override;

private:
    enum class Phase { Knock, Insert, Confirm, Finish };

    Status Knock(PlayContext& context);
    Status Insert(PlayContext& context);
    Status Confirm(PlayContext& context);
    Status Finish(PlayContext& context);
    Platform::GameObject* NextTooth(PlayContext& context);
    Platform::GameObject* Socket(PlayContext& context) const;

    Phase _phase = Phase::Knock;
    double _nextAction = 0.0;
    // Knocking.
    Platform::Ref<Platform::GameObject> _tooth;
    int _tapsOnTooth = 0;
    bool _tapped = false;  // waiting for the last tap's blow
    double _tapTime = 0.0;
    std::uint64_t _tapSequence = 0;                          // event log position at the tap
    std::unordered_map<std::uint32_t, glm::vec3> _seatedAt;  // where each tooth sat when first seen
    std::vector<std::uint32_t> _skipped;                     // teeth given up on
    int _teethLeft = -1;
    double _lastProgress = 0.0;
    // Inserting.
    TrayWatch _tray;  // when the tray's spares stand still
    int _dragAttempts = 0;
    double _dragEnded = -1.0;
    // Confirming and finishing.
    int _presses = 0;
    double _phaseStart = 0.0;
};

}  // namespace App::Harness
