#include "app/harness/OfficeStrategy.h"

#include "app/harness/Aims.h"
#include "app/harness/PlayContext.h"
#include "app/harness/SceneQuery.h"

namespace App::Harness {
namespace {

const char* const UpgradeButtons[] = {"furnitureUpgrade.button", "decorUpgrade.button", "interiorUpgrade.button"};

}  // namespace

bool OfficeStrategy::Recognises(const SceneQuery& query) const {
    return query.FindComponent("EcsOfficeStartup") != nullptr;
}

void OfficeStrategy::Begin(PlayContext& context) {
    _nextAction = RevealSeconds;
    _purchases = 0;
    _leaveTries = 0;
    if (!context.options().buy) context.Note("office: --no-buy, nothing bought");
}

OperationStrategy::Status OfficeStrategy::Step(PlayContext& context) {
    if (context.pointer().Busy() || context.visitSeconds < _nextAction) return Status::Playing;
    Session& session = context.session();
    if (context.options().buy && _purchases < MaxPurchasesPerVisit) {
        for (const char* button : UpgradeButtons) {
            if (!WidgetClickable(session, button)) continue;
            context.pointer().Tap(AimAtWidget(session, button));
            ++_purchases;
            _nextAction = context.visitSeconds + PurchaseSeconds;
            return Status::Playing;
        }
    }
    if (WidgetClickable(session, "nextDayButton")) {
        if (++_leaveTries > 3) {
            context.stuckReason = "office: pressing the next-day button did not leave the office";
            return Status::Stuck;
        }
        context.pointer().Tap(AimAtWidget(session, "nextDayButton"));
        _nextAction = context.visitSeconds + PurchaseSeconds;
        return Status::Playing;
    }
    if (context.visitSeconds > RevealSeconds + 10.0) {
        context.stuckReason = "office: the next-day button never became usable";
        return Status::Stuck;
    }
    _nextAction = context.visitSeconds + 0.25;
    return Status::Playing;
}

}  // namespace App::Harness
