/*
 * Plays the limb scene as a state machine that Step drives. Markers in the scene, not the
 * strategy's own gestures, decide when tearing, attaching and screwing are done; the handler of
 * the current phase then starts at most one gesture and sets the earliest time for the next. The
 * handlers share the phase, its start time and two counters. A marker restarts all of these
 * through Step, while Attach and Confirm switch to each other directly and so keep the count of
 * drags. Each handler ends in Stuck once its tries or its time run out.
 */
#include "app/harness/LimbStrategy.h"

#include <string>

#include "app/harness/Aims.h"
#include "app/harness/PlayContext.h"
#include "app/harness/Session.h"
#include "app/harness/StrategyHelpers.h"
#include "platform/scene/Runtime.h"

namespace App::Harness {
namespace {

// How far along world x from the arm each pull goes, try by try: past the tearing
// distance, further each time a pull did not tear the hand off.
constexpr float PullDistances[] = {1.75f, 1.9f, 2.1f, 2.3f};
// Where past the socket a new hand is dragged to (towards the patient), try by try.
constexpr float DragDepths[] = {0.0f, 0.08f, 0.0f, 0.15f, 0.05f, 0.25f};
// The old hand is pulled along the floor of its reach, just under its height.
constexpr float PullDrop = -0.06f;

// Goes through all the matches and keeps the first one reported; null when none is active.
Platform::GameObject* FirstActiveWith(Session& session, std::string_view type) {
    Platform::GameObject* found = nullptr;
    ForEachActiveWith(session, type, [&](Platform::GameObject& object) {
        if (!found) found = &object;
    });
    return found;
}

// Being active is enough here, since the screw bar is watched and not pressed. A missing widget
// counts as not shown.
bool WidgetShown(Session& session, const std::string& name) {
    const Platform::GameObject* widget = session.Query().FindWidget(name);
    return widget != nullptr && SceneQuery::IsActive(*widget);
}

}  // namespace

bool LimbStrategy::Recognises(const SceneQuery& query) const {
    return query.FindComponent("EcsLimbStartup") != nullptr;
}

// Assigning a fresh object puts every field back to its initialiser, the tray watch included, so
// nothing carries over from an earlier visit.
void LimbStrategy::Begin(PlayContext&) { *this = LimbStrategy(); }

// Returns the status so that a handler can give its reason and stop in one statement.
OperationStrategy::Status LimbStrategy::Stuck(PlayContext& context, const std::string& reason) const {
    context.stuckReason = "limb: " + reason;
    return Status::Stuck;
}

// Prefers the point the scene's component refers to, then an object found by name; null when there
// is neither. It is looked up anew for each gesture, so no pointer is kept between frames.
Platform::GameObject* LimbStrategy::Socket(PlayContext& context) const {
    SceneQuery& query = context.session().Query();
    if (Platform::Component* points = query.FindComponent("Limb.SceneComponents.ZombiePointsUc"))
        if (Platform::GameObject* socket = query.FieldObject(*points, "handPoint")) return socket;
    return query.FindObject("HandPoint");
}

// Success is not tested here: Step looks for DetachedEvent before it calls this again. The first
// pull ends 1.75 along x from the socket and 0.06 below it, the fourth 2.3 along x.
OperationStrategy::Status LimbStrategy::Tear(PlayContext& context) {
    const double now = context.visitSeconds;
    if (now < LookSeconds || now < _nextAction) return Status::Playing;
    Session& session = context.session();
    // This also keeps the index into PullDistances in range: the table has four entries, as many
    // as PullAttempts, so a higher limit needs more distances.
    if (_attempts >= PullAttempts)
        return Stuck(context, std::to_string(PullAttempts) + " pulls did not tear the old hand off");
    Platform::GameObject* hand = FirstActiveWith(session, "SpringHandUc");
    Platform::GameObject* socket = Socket(context);
    if (!hand || !socket) return Stuck(context, "cannot see the old hand on the arm");
    const float distance = PullDistances[_attempts];
    context.pointer().Drag(
        AimAtObject(session, Platform::Ref<Platform::GameObject>(hand)),
        AimAtObject(session, Platform::Ref<Platform::GameObject>(socket), {distance, PullDrop, 0.0f}),
        session.Driver().FramesFor(PullSeconds), session.Driver().FramesFor(PullHoldSeconds));
    ++_attempts;
    _nextAction = now + 0.5;  // counted from the end of the gesture: Step waits while it runs
    return Status::Playing;
}

OperationStrategy::Status LimbStrategy::Attach(PlayContext& context) {
    const double now = context.visitSeconds;
    Session& session = context.session();
    // Looked at before the wait and the drag limit, so a seated hand is confirmed as soon as the
    // button can be pressed, even after the sixth drag.
    if (WidgetClickable(session, "attachButton")) {
        context.pointer().Tap(AimAtWidget(session, "attachButton"));
        _phase = Phase::Confirm;
        _phaseStart = now;
        _presses = 1;
        return Status::Playing;
    }
    if (now < _nextAction) return Status::Playing;
    if (!_tray.Settled(context.session(), "HandUc")) return Status::Playing;
    if (_attempts >= DragAttempts)
        return Stuck(context, std::to_string(DragAttempts) + " drags did not seat a new hand at the arm");
    Platform::GameObject* socket = Socket(context);
    if (!socket) return Stuck(context, "cannot see the arm to put the new hand on");
    // With three spares, the six drags of day 1 take hands 0, 0, 1, 1, 2, 2, and those of day 2
    // take 1, 1, 2, 2, 0, 0.
    std::vector<Platform::GameObject*> spares;
    ForEachActiveWith(session, "HandUc", [&](Platform::GameObject& spare) { spares.push_back(&spare); });
    // A different hand each day, and another one every second attempt.
    const std::size_t pick = static_cast<std::size_t>(context.day - 1 + _attempts / 2) % spares.size();
    // The two drags of one hand differ in depth: 0 then 0.08 for the first pair, 0 then 0.15 for
    // the second.
    const float depth = DragDepths[_attempts % std::size(DragDepths)];
    const std::int64_t frames = session.Driver().FramesFor(DragSeconds);
    context.pointer().Drag(AimAtObject(session, Platform::Ref<Platform::GameObject>(spares[pick])),
                           AimAtObject(session, Platform::Ref<Platform::GameObject>(socket), {0.0f, 0.0f, depth}),
                           frames, frames / 4);
    ++_attempts;
    _nextAction = now + SeatSeconds;
    return Status::Playing;
}

// Gives each press a second to bring HandSelectedEvent, which Step turns into the screw phase. The
// press made in Attach counts as the first of three.
OperationStrategy::Status LimbStrategy::Confirm(PlayContext& context) {
    if (context.visitSeconds - _phaseStart < 1.0) return Status::Playing;
    if (_presses >= 3) return Stuck(context, "pressing the attach button did not confirm the new hand");
    if (WidgetClickable(context.session(), "attachButton")) {
        context.pointer().Tap(AimAtWidget(context.session(), "attachButton"));
        ++_presses;
        _phaseStart = context.visitSeconds;
        return Status::Playing;
    }
    // Set directly and not through Step's enter, which would clear _attempts and let the drags go
    // on without limit.
    _phase = Phase::Attach;  // the hand slipped off: seat it again
    _nextAction = 0.0;
    return Status::Playing;
}

OperationStrategy::Status LimbStrategy::Screw(PlayContext& context) {
    const double now = context.visitSeconds;
    Session& session = context.session();
    if (now < _nextAction) return Status::Playing;
    // The time limit applies only while the bar is hidden and counts from the start of the phase,
    // not from the last hold.
    if (!WidgetShown(session, "barParent")) {
        if (now - _phaseStart > PhaseSeconds) return Stuck(context, "the screw bar never showed");
        return Status::Playing;
    }
    if (_attempts >= ScrewAttempts)
        return Stuck(context, std::to_string(ScrewAttempts) + " holds did not drive the screw in");
    // Anywhere on the screen will do; the middle is clear of the HUD's buttons.
    const Platform::Input& input = session.Query().runtime().input();
    const glm::vec2 middle(static_cast<float>(input.ScreenWidth()) * 0.5f,
                           static_cast<float>(input.ScreenHeight()) * 0.45f);
    context.pointer().Hold(AimAtPoint(middle), session.Driver().FramesFor(ScrewHoldSeconds));
    ++_attempts;
    _nextAction = now + 0.5;
    return Status::Playing;
}

// Looks for the button every 0.1 seconds and leaves 1.5 seconds after a press for the scene to
// change. Presses do not restart the 20 seconds, which count from entering the phase.
OperationStrategy::Status LimbStrategy::Finish(PlayContext& context) {
    const double now = context.visitSeconds;
    if (now < _nextAction) return Status::Playing;
    if (WidgetClickable(context.session(), "nextButton")) {
        if (_presses >= 3) return Stuck(context, "pressing the finish screen's next button did not leave the scene");
        context.pointer().Tap(AimAtWidget(context.session(), "nextButton"));
        ++_presses;
        _nextAction = now + 1.5;
        return Status::Playing;
    }
    if (now - _phaseStart > PhaseSeconds) return Stuck(context, "the finish screen's next button never became usable");
    _nextAction = now + 0.1;
    return Status::Playing;
}

OperationStrategy::Status LimbStrategy::Step(PlayContext& context) {
    // A gesture runs to its end before any marker is looked at, so a pull is held for its full
    // time even if the hand comes off early.
    if (context.pointer().Busy()) return Status::Playing;
    Session& session = context.session();
    // The half second holds back the new phase's first gesture, because the switch below runs its
    // handler in this same step.
    const auto enter = [&](Phase phase) {
        _phase = phase;
        _phaseStart = context.visitSeconds;
        _nextAction = context.visitSeconds + 0.5;
        _attempts = 0;
        _presses = 0;
    };
    // Completion wins from any phase. Finish is excluded because entering it again would reset its
    // press count and its start time, and neither limit could then be reached.
    if (_phase != Phase::Finish && HasMarker(session, "CompletedEvent")) {
        enter(Phase::Finish);
    } else if ((_phase == Phase::Attach || _phase == Phase::Confirm) && HasMarker(session, "HandSelectedEvent")) {
        enter(Phase::Screw);
    } else if (_phase == Phase::Tear && HasMarker(session, "DetachedEvent")) {
        enter(Phase::Attach);
    }
    switch (_phase) {
        case Phase::Tear: return Tear(context);
        case Phase::Attach: return Attach(context);
        case Phase::Confirm: return Confirm(context);
        case Phase::Screw: return Screw(context);
        case Phase::Finish: return Finish(context);
    }
    return Status::Playing;
}

}  // namespace App::Harness
