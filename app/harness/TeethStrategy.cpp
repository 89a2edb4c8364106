/*
 * Plays the teeth operation as a state machine that is polled through Step. Step first turns scene
 * markers into phase changes, then runs the method of the current phase, which looks at the scene
 * again, queues at most one gesture on the context's pointer and returns. While the pointer is
 * busy no phase method runs. Waits are deadlines compared with visitSeconds, so nothing blocks,
 * and phase, counters and tooth records live in the members between steps. When a limit runs out,
 * the phase method fills stuckReason and returns Stuck.
 */
#include "app/harness/TeethStrategy.h"

#include <algorithm>
#include <cmath>

#include "app/harness/Aims.h"
#include "app/harness/PlayContext.h"
#include "app/harness/Session.h"
#include "app/harness/StrategyHelpers.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

namespace App::Harness {
namespace {

// Heights above the socket the new teeth are dragged to, attempt by attempt: a set
// snaps in once raised far enough past the socket, so a miss is tried higher.
constexpr float DragHeights[] = {0.35f, 0.6f, 0.35f, 0.9f, 0.5f, 1.2f};

}  // namespace

bool TeethStrategy::Recognises(const SceneQuery& query) const {
    return query.FindComponent("EcsTeethStartup") != nullptr;
}

// Assigning a fresh object puts back the defaults in the header, so a new member with a default
// initialiser is reset here without further code.
void TeethStrategy::Begin(PlayContext&) { *this = TeethStrategy(); }

// Prefers the point the scene's component refers to; the lookup by object name covers both a
// missing component and an empty field. May return null, which Insert reports as stuck.
Platform::GameObject* TeethStrategy::Socket(PlayContext& context) const {
    SceneQuery& query = context.session().Query();
    if (Platform::Component* points = query.FindComponent("Teeth.SceneComponents.ZombiePointsUc"))
        if (Platform::GameObject* socket = query.FieldObject(*points, "teethPoint")) return socket;
    return query.FindObject("teethCollider");
}

// Picks the first seated tooth that is not skipped, or null when none can be aimed at. It also
// keeps the records Knock relies on: resting positions, the tooth count and the time of the last
// progress.
Platform::GameObject* TeethStrategy::NextTooth(PlayContext& context) {
    Platform::GameObject* chosen = nullptr;
    Platform::GameObject* anySkipped = nullptr;
    int left = 0;
    bool loosened = false;
    ForEachActiveWith(context.session(), "TeethUc", [&](Platform::GameObject& tooth) {
        // Loose teeth are counted too, so the count drops only once a tooth is no longer active.
        ++left;
        const std::uint32_t id = tooth.Id().Index;
        const glm::vec3 position = tooth.transform().Position();
        auto seated = _seatedAt.find(id);
        // The first position seen becomes the baseline, so a tooth is compared with itself on
        // first sight and is not taken for loose.
        if (seated == _seatedAt.end()) seated = _seatedAt.emplace(id, position).first;
        if (Moved(position, seated->second, LooseDistance)) {
            // The tooth being tapped counts as progress as soon as it moves, before the count
            // drops.
            if (_tooth.Get() == &tooth) loosened = true;
            return;  // loose and falling: nothing to aim at
        }
        if (std::find(_skipped.begin(), _skipped.end(), id) != _skipped.end()) {
            if (!anySkipped) anySkipped = &tooth;
            return;
        }
        if (!chosen) chosen = &tooth;
    });
    // The negative start value of _teethLeft makes the first call start the stall clock. A rising
    // count is not progress.
    if (_teethLeft < 0 || left < _teethLeft || loosened) _lastProgress = context.visitSeconds;
    _teethLeft = left;
    if (!chosen && anySkipped) {
        _skipped.clear();  // every tooth was given up on once: go round again
        chosen = anySkipped;
    }
    return chosen;
}

OperationStrategy::Status TeethStrategy::Knock(PlayContext& context) {
    const double now = context.visitSeconds;
    if (now < _nextAction) return Status::Playing;
    // After a tap, wait for its blow (a person watches the hammer strike) or give up on it.
    if (_tapped) {
        const Platform::EventLog& log = Platform::EventLog::Instance();
        const bool blow = log.Contains("haptic", "heavy", _tapSequence) || log.Contains("", "Kick=true", _tapSequence);
        if (!blow && now - _tapTime < BlowWaitSeconds) return Status::Playing;
        _tapped = false;
        if (blow) {
            _nextAction = now + AfterBlowSeconds;
            return Status::Playing;
        }
    }
    // Read before NextTooth, so that the tooth tapped last can be compared with the new choice.
    Platform::GameObject* current = _tooth.Get();
    Platform::GameObject* next = NextTooth(context);
    // After 8 taps the tooth goes on the skipped list and the choice is made again. With teeth A
    // and B, A gets 8 taps, then B; once both are skipped the list is cleared and A is chosen
    // again.
    if (current && current == next && _tapsOnTooth >= TapsPerTooth) {
        _skipped.push_back(current->Id().Index);
        next = NextTooth(context);
    }
    // Checked after NextTooth, which may just have moved _lastProgress and has refreshed the count
    // used in the message.
    if (now - _lastProgress > StallSeconds) {
        context.stuckReason = "teeth: tapping the mouth knocked no tooth out for " +
                              std::to_string(static_cast<int>(StallSeconds)) + " s (" + std::to_string(_teethLeft) +
                              " teeth left)";
        return Status::Stuck;
    }
    if (!next) {
        _nextAction = now + 0.1;  // teeth are falling or the mouth is not in view yet
        return Status::Playing;
    }
    if (next != current) _tapsOnTooth = 0;
    _tooth = Platform::Ref<Platform::GameObject>(next);
    ++_tapsOnTooth;
    context.pointer().Tap(AimAtObject(context.session(), _tooth));
    _tapped = true;
    _tapTime = now;
    // The search for the blow starts at this log position, so the blow of an earlier tap cannot be
    // taken for this one's.
    _tapSequence = Platform::EventLog::Instance().NextSequence();
    return Status::Playing;
}

// The button is looked for before any waiting, because its appearance means the last drag worked.
// Otherwise a drag is made once the previous one has had its time and the tray stands still.
OperationStrategy::Status TeethStrategy::Insert(PlayContext& context) {
    const double now = context.visitSeconds;
    Session& session = context.session();
    if (WidgetClickable(session, "chooseThisButton")) {
        context.pointer().Tap(AimAtWidget(session, "chooseThisButton"));
        _phase = Phase::Confirm;
        _phaseStart = now;
        // This tap is the first of the three that Confirm allows.
        _presses = 1;
        return Status::Playing;
    }
    // Here _dragEnded is either -1, meaning nothing to wait for, or the time the drag ended; Step
    // has already replaced -2.
    if (_dragEnded >= 0.0 && now < _dragEnded + SeatSeconds) return Status::Playing;
    if (!_tray.Settled(context.session(), "ToothUc")) return Status::Playing;
    // Tested after the waits, so the sixth drag also gets its time to seat.
    if (_dragAttempts >= DragAttempts) {
        context.stuckReason =
            "teeth: " + std::to_string(DragAttempts) + " drags did not seat a new set of teeth in the mouth";
        return Status::Stuck;
    }
    Platform::GameObject* socket = Socket(context);
    if (!socket) {
        context.stuckReason = "teeth: cannot see the mouth to put the new teeth in";
        return Status::Stuck;
    }
    std::vector<Platform::GameObject*> spares;
    ForEachActiveWith(session, "ToothUc", [&](Platform::GameObject& spare) { spares.push_back(&spare); });
    // A different set each day, and another one every second attempt.
    const std::size_t pick = static_cast<std::size_t>(context.day - 1 + _dragAttempts / 2) % spares.size();
    // On day 1 with four spares, attempts 0 to 5 take sets 0, 0, 1, 1, 2, 2 at heights 0.35, 0.6,
    // 0.35, 0.9, 0.5 and 1.2.
    const float height = DragHeights[_dragAttempts % std::size(DragHeights)];
    const std::int64_t frames = session.Driver().FramesFor(DragSeconds);
    context.pointer().Drag(AimAtObject(session, Platform::Ref<Platform::GameObject>(spares[pick])),
                           AimAtObject(session, Platform::Ref<Platform::GameObject>(socket), {0.0f, height, 0.0f}),
                           frames, frames / 4);
    ++_dragAttempts;
    // Measured from the end of the gesture (see Step).
    _dragEnded = -2.0;
    return Status::Playing;
}

// Success is not seen here: Step leaves this phase when CompletedEvent shows up. Presses are at
// least 2 s apart, and the third gets the same 2 s before the phase gives up.
OperationStrategy::Status TeethStrategy::Confirm(PlayContext& context) {
    if (context.visitSeconds - _phaseStart < 2.0) return Status::Playing;
    if (_presses >= 3) {
        context.stuckReason = "teeth: pressing the choose button did not finish the operation";
        return Status::Stuck;
    }
    if (WidgetClickable(context.session(), "chooseThisButton")) {
        context.pointer().Tap(AimAtWidget(context.session(), "chooseThisButton"));
        ++_presses;
        _phaseStart = context.visitSeconds;
        return Status::Playing;
    }
    _phase = Phase::Insert;  // the set slipped out: seat it again
    // Clears the seating wait. _dragAttempts is kept, so the six drags are shared by all returns
    // to Insert.
    _dragEnded = -1.0;
    return Status::Playing;
}

OperationStrategy::Status TeethStrategy::Finish(PlayContext& context) {
    const double now = context.visitSeconds;
    if (now < _nextAction) return Status::Playing;
    if (WidgetClickable(context.session(), "nextButton")) {
        if (_presses >= 3) {
            context.stuckReason = "teeth: pressing the finish screen's next button did not leave the scene";
            return Status::Stuck;
        }
        context.pointer().Tap(AimAtWidget(context.session(), "nextButton"));
        ++_presses;
        _nextAction = now + 1.5;
        return Status::Playing;
    }
    // The time limit is tested only while the button cannot be clicked; a button that stays
    // clickable runs into the press limit instead.
    if (now - _phaseStart > FinishSeconds) {
        context.stuckReason = "teeth: the finish screen's next button never became usable";
        return Status::Stuck;
    }
    _nextAction = now + 0.1;
    return Status::Playing;
}

OperationStrategy::Status TeethStrategy::Step(PlayContext& context) {
    // -2 marks a drag that was queued and not yet seen to end. The exact comparison works because
    // the value is stored as that same literal.
    if (_dragEnded == -2.0 && !context.pointer().Busy()) _dragEnded = context.visitSeconds;
    if (context.pointer().Busy()) return Status::Playing;
    Session& session = context.session();
    // CompletedEvent is tested first and is accepted from any earlier phase. Leaving out Finish
    // itself keeps its clock and press count from being reset on each step.
    if (_phase != Phase::Finish && HasMarker(session, "CompletedEvent")) {
        _phase = Phase::Finish;
        _phaseStart = context.visitSeconds;
        // Without this, presses made in Confirm would use up those of the finish screen.
        _presses = 0;
        _nextAction = context.visitSeconds + 0.5;  // the camera turns back, the screen shows
    } else if (_phase == Phase::Knock && HasMarker(session, "ToothlessEvent")) {
        _phase = Phase::Insert;
        _phaseStart = context.visitSeconds;
    }
    switch (_phase) {
        case Phase::Knock: return Knock(context);
        case Phase::Insert: return Insert(context);
        case Phase::Confirm: return Confirm(context);
        case Phase::Finish: return Finish(context);
    }
    return Status::Playing;
}

}  // namespace App::Harness
