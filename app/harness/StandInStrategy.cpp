#include "app/harness/StandInStrategy.h"

#include "app/harness/Aims.h"
#include "app/harness/PlayContext.h"
#include "app/harness/Session.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectFrame.h"
#include "platform/ui/RectTransform.h"

namespace App::Harness {
namespace {

constexpr const char* StandInType = "StandInSceneUc";

std::string SceneLabel(Session& session) {
    Platform::SceneManager& scenes = session.Query().runtime().Scenes();
    return "scene " + std::to_string(scenes.ActiveBuildIndex()) + " (" + scenes.ActiveScene().name() + ")";
}

// A tap there would reach the button's listeners: as the `interactable` condition.
bool Clickable(const Platform::GameObject* object) {
    if (!object || !SceneQuery::IsActive(*object)) return false;
    const Platform::Button* button = object->GetComponent<Platform::Button>();
    if (!button || !button->IsClickable()) return false;
    // A button without a graphic counts as clickable; one whose graphic is disabled does not.
    const Platform::Graphic* graphic = button->image();
    return !graphic || graphic->enabled;
}

// The centre of the object's rectangle on the screen, every frame.
PointerPlayer::Aim AimAtRectCentre(Platform::Ref<Platform::GameObject> object) {
    // Captures the Ref rather than a raw pointer and asks it again on each call, so an object that
    // has gone or been switched off makes the aim fail instead of yielding an old point.
    return [object](glm::vec2& screen) {
        Platform::GameObject* target = object.Get();
        if (!target || !SceneQuery::IsActive(*target)) return false;
        Platform::RectFrame frame;
        if (!Platform::RectTransform::FrameOf(target->transform(), frame)) return false;
        screen = frame.ScreenRect().Center();
        return true;
    };
}

}  // namespace

const std::vector<std::string>& StandInStrategy::WayOnButtons() {
    static const std::vector<std::string> names = {"nextButton", "finishButton", "nextDayButton"};
    return names;
}

// Resets everything a visit changes, since the same strategy object can serve several scenes.
void StandInStrategy::Begin(PlayContext& context) {
    _nextLook = LookSeconds;
    _presses = 0;
    _continueButton = {};
    SceneQuery& query = context.session().Query();
    const Platform::Component* standIn = query.FindComponent(StandInType);
    _standIn = standIn != nullptr;
    if (standIn) _continueButton = Platform::Ref<Platform::GameObject>(query.FieldObject(*standIn, "continueButton"));
}

OperationStrategy::Status StandInStrategy::StepStandIn(PlayContext& context) {
    Session& session = context.session();
    // The press is tried before the patience check, so a button that becomes usable late is still
    // pressed, even after PatienceSeconds.
    if (_presses < MaxPresses && Clickable(_continueButton.Get())) {
        context.Note(SceneLabel(session) + ": a stand-in; pressed its continue button");
        context.pointer().Tap(AimAtRectCentre(_continueButton));
        ++_presses;
        // Gives the game a second to react before looking again. With a button that stays
        // clickable, presses fall at about 0.5, 1.5 and 2.5 s; from 3.5 s on the strategy just
        // looks every 0.25 s until 10 s have passed, then reports Stuck.
        _nextLook = context.visitSeconds + AfterPressSeconds;
        return Status::Playing;
    }
    if (context.visitSeconds < PatienceSeconds) {
        _nextLook = context.visitSeconds + 0.25;
        return Status::Playing;
    }
    context.stuckReason =
        SceneLabel(session) + (_presses > 0 ? ": pressing the stand-in's continue button did not move the game on"
                                            : ": the stand-in's continue button is missing or cannot be pressed");
    return Status::Stuck;
}

OperationStrategy::Status StandInStrategy::Step(PlayContext& context) {
    // A tap takes several frames, so nothing new is decided while the pointer is still busy with
    // the last one.
    if (context.pointer().Busy() || context.visitSeconds < _nextLook) return Status::Playing;
    if (_standIn) return StepStandIn(context);
    Session& session = context.session();
    if (_presses < MaxPresses) {
        // The order of the list is the priority: with both "nextButton" and "finishButton"
        // clickable, "nextButton" is pressed. Each look presses one button at most.
        for (const std::string& name : WayOnButtons()) {
            if (!WidgetClickable(session, name)) continue;
            context.Note(SceneLabel(session) + ": nothing to play here yet; pressed " + name);
            context.pointer().Tap(AimAtWidget(session, name));
            ++_presses;
            _nextLook = context.visitSeconds + AfterPressSeconds;
            return Status::Playing;
        }
    }
    if (context.visitSeconds < PatienceSeconds) {
        _nextLook = context.visitSeconds + 0.25;
        return Status::Playing;
    }
    // The two reasons keep apart a button that had no effect and a scene that offered none.
    context.stuckReason =
        SceneLabel(session) + (_presses > 0 ? ": pressing its finish/next button did not move the game on"
                                            : ": no operation the player knows and no finish or next button to press");
    return Status::Stuck;
}

}  // namespace App::Harness
