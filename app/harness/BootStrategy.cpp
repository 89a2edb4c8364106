/*
 * Claims the scene with build index 0 and just waits there: each step reports Playing until the
 * visit has lasted 15 seconds, then Stuck with a reason.
 */
#include "app/harness/BootStrategy.h"

#include "app/harness/PlayContext.h"
#include "app/harness/SceneQuery.h"
#include "platform/scene/Runtime.h"

namespace App::Harness {

bool BootStrategy::Recognises(const SceneQuery& query) const {
    return query.runtime().Scenes().ActiveBuildIndex() == 0;
}

OperationStrategy::Status BootStrategy::Step(PlayContext& context) {
    if (context.visitSeconds < PatienceSeconds) return Status::Playing;
    context.stuckReason = "the boot scene did not load the first operation";
    return Status::Stuck;
}

}  // namespace App::Harness
