#pragma once
// Any scene no other strategy knows: an operation that is not built yet (an empty
// placeholder) or an unknown scene. The player presses a finish or next button
// if the scene shows one, and otherwise says that it cannot go on. It never
// pretends to have played the operation.

#include <string>
#include <vector>

#include "app/harness/OperationStrategy.h"

namespace App::Harness {

class PlaceholderStrategy final : public OperationStrategy {
public:
    static constexpr double LookSeconds = 0.5;      // let the scene start before looking
    static constexpr double PatienceSeconds = 10.0;  // then give up
    static constexpr double AfterPressSeconds = 1.0;

    std::string_view Name() const override { return "placeholder"; }
    bool Recognises(const SceneQuery&) const override { return true; }
    void Begin(PlayContext& context) override;
    Status Step(PlayContext& context) override;

    // The buttons that move a scene on, in the order tried.
    static const std::vector<std::string>& WayOnButtons();

private:
    double _nextLook = 0.0;
    int _presses = 0;
};

}  // namespace App::Harness
