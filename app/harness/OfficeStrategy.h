#pragma once
// The office: buy every upgrade the balance allows (an upgrade button is
// interactable only while its price is below the balance), one at a time with a
// pause for the camera to show the new piece, then press the next-day button.
// With --no-buy it only leaves.

#include "app/harness/OperationStrategy.h"

namespace App::Harness {

class OfficeStrategy final : public OperationStrategy {
public:
    static constexpr double RevealSeconds = 1.0;    // let the office show itself first
    static constexpr double PurchaseSeconds = 2.0;  // the camera flies to what was bought
    static constexpr int MaxPurchasesPerVisit = 30;

    std::string_view Name() const override { return "office"; }
    bool Recognises(const SceneQuery& query) const override;
    void Begin(PlayContext& context) override;
    Status Step(PlayContext& context) override;

    int Purchases() const { return _purchases; }

private:
    double _nextAction = 0.0;
    int _purchases = 0;
    int _leaveTries = 0;
};

}  // namespace App::Harness
