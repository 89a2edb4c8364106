#pragma once
// Delivers the app analytics service's callbacks on the frame after they were
// caused, as a real service's answers arrive later. Add it to the runtime
// before any scene asks for analytics.

#include "platform/scene/Runtime.h"

namespace Platform {

class AnalyticsModule final : public RuntimeModule {
public:
    void LateFrame(float deltaTime) override;
};

}  // namespace Platform
