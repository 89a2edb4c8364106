/*
 * Hands the app service the current frame number late in a frame, only when a callback is waiting.
 */
#include "platform/analytics/AnalyticsModule.h"

#include "platform/analytics/AppAnalytics.h"

namespace Platform {

void AnalyticsModule::LateFrame(float /*deltaTime*/) {
    AppAnalytics& app = AppAnalytics::Instance();
    if (app.HasPending()) app.DeliverPending(Runtime::Current().FrameCount());
}

}  // namespace Platform
