#pragma once
// The boot scene plays itself: the analytics start-up loads the first operation.
// The player only waits, and gives up if nothing happens.

#include "app/harness/OperationStrategy.h"

namespace App::Harness {

class BootStrategy final : public OperationStrategy {
public:
    static constexpr double PatienceSeconds = 15.0;

    std::string_view Name() const override { return "boot"; }
    bool Recognises(const SceneQuery& query) const override;
    void Begin(PlayContext&) override {}
    Status Step(PlayContext& context) override;
};

}  // namespace App::Harness
