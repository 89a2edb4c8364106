/*
 * Gets past a scene by pressing whichever known way-on button can be pressed, at most three times
 * a visit. Step looks again at intervals and reports Stuck when the scene is still there after its
 * patience has run out.
 */
#include "app/harness/PlaceholderStrategy.h"

#include "app/harness/Aims.h"
#include "app/harness/PlayContext.h"
#include "app/harness/Session.h"
#include "platform/scene/Runtime.h"

namespace App::Harness {
namespace {

std::string SceneLabel(Session& session) {
    Platform::SceneManager& scenes = session.Query().runtime().Scenes();
    return "scene " + std::to_string(scenes.ActiveBuildIndex()) + " (" + scenes.ActiveScene().name() + ")";
}

}  // namespace

// The order matters when several buttons are usable: the first match is pressed. The list is built
// once, so the reference stays valid.
const std::vector<std::string>& PlaceholderStrategy::WayOnButtons() {
    static const std::vector<std::string> names = {"nextButton", "finishButton", "nextDayButton"};
    return names;
}

void PlaceholderStrategy::Begin(PlayContext&) {
    _nextLook = LookSeconds;
    _presses = 0;
}

OperationStrategy::Status PlaceholderStrategy::Step(PlayContext& context) {
    if (context.pointer().Busy() || context.visitSeconds < _nextLook) return Status::Playing;
    Session& session = context.session();
    // After the third press it only waits, so a slow scene change still has until ten seconds into
    // the visit.
    if (_presses < 3) {
        for (const std::string& name : WayOnButtons()) {
            if (!WidgetClickable(session, name)) continue;
            // Note keeps equal lines once, so repeated presses of one button leave a single note.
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
    context.stuckReason = SceneLabel(session) +
                          (_presses > 0 ? ": pressing its finish/next button did not move the game on"
                                        : ": no operation the player knows and no finish or next button to press");
    return Status::Stuck;
}

}  // namespace App::Harness
