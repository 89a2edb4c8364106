/*
 * Plays the trepanation as a state machine that is polled through Step. Step compares the current
 * phase with the scene's markers, moves on through Enter when a later phase is reached, and hands
 * over to that phase's method in the same step. The methods share one set of clocks and counters,
 * which Enter resets, so a limit applies to one stay in a phase. They queue holds, drags and taps
 * on the context's pointer, and Step does nothing while a gesture is running. A phase that uses up
 * its attempts, presses or time returns Stuck with a reason.
 */
#include "app/harness/TrepanationStrategy.h"

#include <string>

#include "app/harness/Aims.h"
#include "app/harness/PlayContext.h"
#include "app/harness/Session.h"
#include "app/harness/StrategyHelpers.h"
#include "platform/input/Input.h"
#include "platform/scene/Runtime.h"

namespace App::Harness {
namespace {

constexpr const char* PointsType = "Trepanation.SceneComponents.ZombiePointsUc";
constexpr const char* BrainTag = "Brain";
// Where the pulled brain is aimed, from where it lies: up and toward the camera.
constexpr glm::vec3 PullOffset{0.0f, 0.3f, -0.25f};

// Walks the runtime's object list, skipping empty entries and inactive objects, and returns the
// first match or null. Extract searches again for each pull instead of keeping the pointer.
Platform::GameObject* Brain(Session& session) {
    for (const auto& object : session.Query().runtime().Objects())
        if (object && SceneQuery::IsActive(*object) && object->CompareTag(BrainTag)) return object.get();
    return nullptr;
}

// Null when the component is absent or its field yields no object; Insert reports both in the same
// way.
Platform::GameObject* Socket(Session& session) {
    SceneQuery& query = session.Query();
    Platform::Component* points = query.FindComponent(PointsType);
    return points ? query.FieldObject(*points, "headInsertPoint") : nullptr;
}

}  // namespace

bool TrepanationStrategy::Recognises(const SceneQuery& query) const {
    return query.FindComponent("EcsTrepanationStartup") != nullptr;
}

// Replaces the whole object, so phase, counters and tray watch return to their defaults together.
void TrepanationStrategy::Begin(PlayContext&) { *this = TrepanationStrategy(); }

// Values that differ from these defaults must be set after the call, as Insert does with _presses
// and Step with _nextAction; set earlier, they would be overwritten. Returning to Insert from
// Confirm passes through here too, so the drags are counted from zero again and the tray has to
// settle anew.
void TrepanationStrategy::Enter(Phase phase, PlayContext& context) {
    _phase = phase;
    _phaseStart = context.visitSeconds;
    _nextAction = context.visitSeconds;
    _heldSeconds = 0.0;
    _attempts = 0;
    _presses = 0;
    _tray.Reset();
}

void TrepanationStrategy::HoldAnywhere(PlayContext& context) {
    const Platform::Input& input = Platform::Input::Get();
    // Low on the screen, on the patient's chest: no button lies there while holding counts.
    const glm::vec2 point(0.5f * static_cast<float>(input.ScreenWidth()),
                          0.3f * static_cast<float>(input.ScreenHeight()));
    const std::int64_t frames = context.session().Driver().FramesFor(HoldSeconds);
    context.pointer().Hold(AimAtPoint(point), frames);
    // The full length is added when the hold is queued. At 2.5 s a hold, Grind reaches its 40 s
    // after 16 holds and Staple its 60 s after 24.
    _heldSeconds += HoldSeconds;
}

// Repeats holds until Step sees ExtractionEvent. The limit counts seconds held, not time since the
// phase began, so the pauses do not use it up.
OperationStrategy::Status TrepanationStrategy::Grind(PlayContext& context) {
    // A person waits for the grinder to come to the head before pressing.
    if (context.visitSeconds - _phaseStart < 1.5 || context.visitSeconds < _nextAction) return Status::Playing;
    if (_heldSeconds >= GrindSeconds) {
        context.stuckReason = "trepanation: holding the grinder for " + std::to_string(static_cast<int>(GrindSeconds)) +
                              " s did not open the skull";
        return Status::Stuck;
    }
    HoldAnywhere(context);
    _nextAction = context.visitSeconds + 0.3;  // a breath between holds
    return Status::Playing;
}

OperationStrategy::Status TrepanationStrategy::Extract(PlayContext& context) {
    // The cap lifts and the camera moves over the open head first.
    if (context.visitSeconds - _phaseStart < 1.2 || context.visitSeconds < _nextAction) return Status::Playing;
    // Reached only after the pause that follows a pull, so the fifth pull also has its time to
    // work before the phase gives up.
    if (_attempts >= PullAttempts) {
        context.stuckReason =
            "trepanation: " + std::to_string(PullAttempts) + " pulls did not take the brain out of the head";
        return Status::Stuck;
    }
    Platform::GameObject* brain = Brain(context.session());
    if (!brain) {
        context.stuckReason = "trepanation: cannot see the brain in the open head";
        return Status::Stuck;
    }
    Session& session = context.session();
    const Platform::Ref<Platform::GameObject> target(brain);
    context.pointer().Drag(AimAtObject(session, target), AimAtObject(session, target, PullOffset),
                           session.Driver().FramesFor(PullSeconds));
    ++_attempts;
    // Counted from the start of the pull: 0.6 s of dragging plus 1.5 s for the brain to come out
    // makes 2.1 s. If InsertEvent appears by then, Step changes phase and no further pull is made.
    _nextAction = context.visitSeconds + PullSeconds + OutSeconds;
    return Status::Playing;
}

// The button is tested ahead of the waits and the attempt limit, so an item that has been seated
// is confirmed even after the last permitted drag.
OperationStrategy::Status TrepanationStrategy::Insert(PlayContext& context) {
    Session& session = context.session();
    if (WidgetClickable(session, "chooseThisButton")) {
        context.pointer().Tap(AimAtWidget(session, "chooseThisButton"));
        Enter(Phase::Confirm, context);
        // Has to follow Enter, which sets the count to zero. This tap is the first of the three
        // that Confirm allows.
        _presses = 1;
        return Status::Playing;
    }
    if (context.visitSeconds < _nextAction) return Status::Playing;
    if (!_tray.Settled(context.session(), "ItemUc")) return Status::Playing;
    // Comes after the seating pause and the tray check, so the sixth drag is given its time as
    // well.
    if (_attempts >= DragAttempts) {
        context.stuckReason =
            "trepanation: " + std::to_string(DragAttempts) + " drags did not seat a new item in the head";
        return Status::Stuck;
    }
    Platform::GameObject* socket = Socket(context.session());
    if (!socket) {
        context.stuckReason = "trepanation: cannot see the open head to put the new item in";
        return Status::Stuck;
    }
    std::vector<Platform::GameObject*> items;
    ForEachActiveWith(session, "ItemUc", [&](Platform::GameObject& item) { items.push_back(&item); });
    // A different item each day, and another one every second attempt; a miss is
    // dragged a little further into the head.
    const std::size_t pick = static_cast<std::size_t>(context.day - 1 + _attempts / 2) % items.size();
    // The shift along x grows by 0.05 with each attempt: none for the first drag, 0.05 for the
    // second, 0.25 for the sixth. With three items on day 2, those drags take items 1, 1 and 0.
    const glm::vec3 past(0.05f * static_cast<float>(_attempts), 0.0f, 0.0f);
    const std::int64_t frames = session.Driver().FramesFor(DragSeconds);
    context.pointer().Drag(AimAtObject(session, Platform::Ref<Platform::GameObject>(items[pick])),
                           AimAtObject(session, Platform::Ref<Platform::GameObject>(socket), past), frames, frames / 4);
    ++_attempts;
    // Counted from the start of the drag, unlike a wait that begins when the pointer is free: 0.8
    // s and a quarter more for the extra frames passed to Drag, plus 2 s to seat, makes 3 s.
    _nextAction = context.visitSeconds + DragSeconds * 1.25 + SeatSeconds;
    return Status::Playing;
}

// Waits for Step to see FastenEvent. After a second without it, a button that is still clickable
// is pressed again, up to three presses counting the one in Insert; a button that is gone means
// going back to the tray.
OperationStrategy::Status TrepanationStrategy::Confirm(PlayContext& context) {
    if (context.visitSeconds - _phaseStart < 1.0) return Status::Playing;
    if (_presses >= 3) {
        context.stuckReason = "trepanation: pressing the choose button did not close the head";
        return Status::Stuck;
    }
    if (WidgetClickable(context.session(), "chooseThisButton")) {
        context.pointer().Tap(AimAtWidget(context.session(), "chooseThisButton"));
        ++_presses;
        // Restarts the one second wait, so _phaseStart here means the last press and not the entry
        // into the phase.
        _phaseStart = context.visitSeconds;
        return Status::Playing;
    }
    Enter(Phase::Insert, context);  // the item slipped out: seat it again
    return Status::Playing;
}

// Works like Grind with its own limit, and ends when Step sees CompletedEvent.
OperationStrategy::Status TrepanationStrategy::Staple(PlayContext& context) {
    // The cap glides back and the stapler comes over the head first.
    if (context.visitSeconds - _phaseStart < 1.5 || context.visitSeconds < _nextAction) return Status::Playing;
    if (_heldSeconds >= StapleSeconds) {
        context.stuckReason = "trepanation: holding the stapler for " +
                              std::to_string(static_cast<int>(StapleSeconds)) + " s did not set the last staple";
        return Status::Stuck;
    }
    HoldAnywhere(context);
    _nextAction = context.visitSeconds + 0.3;
    return Status::Playing;
}

// Polls for the button every 0.1 s and leaves 1.5 s after a press. The 20 s limit runs from the
// entry into the phase and is tested only while the button cannot be clicked.
OperationStrategy::Status TrepanationStrategy::Finish(PlayContext& context) {
    if (context.visitSeconds < _nextAction) return Status::Playing;
    if (WidgetClickable(context.session(), "finishButton")) {
        if (_presses >= 3) {
            context.stuckReason = "trepanation: pressing the finish screen's button did not leave the scene";
            return Status::Stuck;
        }
        context.pointer().Tap(AimAtWidget(context.session(), "finishButton"));
        ++_presses;
        _nextAction = context.visitSeconds + 1.5;
        return Status::Playing;
    }
    if (context.visitSeconds - _phaseStart > FinishSeconds) {
        context.stuckReason = "trepanation: the finish screen's button never became usable";
        return Status::Stuck;
    }
    _nextAction = context.visitSeconds + 0.1;
    return Status::Playing;
}

OperationStrategy::Status TrepanationStrategy::Step(PlayContext& context) {
    // Markers are not read during a gesture either, so a phase reached in the middle of a hold is
    // taken up once the hold has ended.
    if (context.pointer().Busy()) return Status::Playing;
    Session& session = context.session();
    // The markers only move forward; a person sees the phase that is reached.
    if (_phase != Phase::Finish && HasMarker(session, "CompletedEvent")) {
        Enter(Phase::Finish, context);
        // Set after Enter, which has just put _nextAction to the current time.
        _nextAction = context.visitSeconds + 0.5;  // the camera turns back, the screen shows
    } else if ((_phase == Phase::Insert || _phase == Phase::Confirm) && HasMarker(session, "FastenEvent")) {
        // Accepted from Insert as well as Confirm, because Confirm may already have gone back to
        // Insert when the marker appears.
        Enter(Phase::Staple, context);
    } else if (_phase == Phase::Extract && HasMarker(session, "InsertEvent")) {
        // One change is made per step. If both ExtractionEvent and InsertEvent are present during
        // Grind, this step enters Extract and the next one enters Insert.
        Enter(Phase::Insert, context);
    } else if (_phase == Phase::Grind && HasMarker(session, "ExtractionEvent")) {
        Enter(Phase::Extract, context);
    }
    // Runs after the markers are handled, so a phase just entered gets its first call in this step
    // and applies its own opening wait.
    switch (_phase) {
        case Phase::Grind: return Grind(context);
        case Phase::Extract: return Extract(context);
        case Phase::Insert: return Insert(context);
        case Phase::Confirm: return Confirm(context);
        case Phase::Staple: return Staple(context);
        case Phase::Finish: return Finish(context);
    }
    return Status::Playing;
}

}  // namespace App::Harness
