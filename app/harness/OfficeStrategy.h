#pragma once
// The office, as a player saving up would play it: look at the three upgrade
// cards, buy the cheapest one that can be bought (a card's button is
// interactable only while its price is below the balance; on a tie furniture
// comes first, then decor, then the interior), watch the camera show it, and
// press the next-day button. One purchase a visit; with --no-buy it only leaves.
//
// Its report adds to the summary "purchases" (day, track, level bought, price)
// and "officeVisits" (day, balance on arriving and on leaving, the upgrade
// levels on leaving, what was bought).

#include <limits>
#include <vector>

#include "app/harness/OperationStrategy.h"

namespace App::Harness {

class OfficeStrategy final : public OperationStrategy {
public:
    static constexpr double RevealSeconds = 1.0;    // let the office show itself first
    static constexpr double PurchaseSeconds = 3.0;  // the camera flies to what was bought and the piece grows in
    static constexpr int MaxPurchasesPerVisit = 1;

    std::string_view Name() const override { return "office"; }
    bool Recognises(const SceneQuery& query) const override;
    void Begin(PlayContext& context) override;
    Status Step(PlayContext& context) override;
    void Report(Json& summary) const override;

    int Purchases() const { return static_cast<int>(_purchases.size()); }

    // What a card's cost text says it costs ("300$"), or the highest int when it says no price.
    static int PriceOf(const std::string& costText);

private:
    struct Visit {
        int day = 0;
        int moneyOnArrival = 0;
        int moneyOnLeaving = 0;
        Json upgradesOnLeaving;
        Json bought;  // null, or the purchase
    };

    // The cheapest card whose button a tap would reach now; -1 when none.
    int CheapestOffer(PlayContext& context) const;
    // After a tap on a card: the purchase if the balance went down.
    void CheckPurchase(PlayContext& context);

    double _nextAction = 0.0;
    int _tapped = -1;  // the card tapped, until the purchase is checked
    int _moneyBeforeTap = 0;
    std::string _levelBeforeTap;
    int _tapsThisVisit = 0;
    int _leaveTries = 0;
    std::vector<Json> _purchases;
    std::vector<Visit> _visits;
};

}  // namespace App::Harness
