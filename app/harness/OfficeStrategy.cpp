/*
 * Plays a visit to the office: buys at most one upgrade, then presses the next-day button, with a
 * wait after each tap. Whether a tap bought something is judged by the stored balance, read before
 * the tap and again at the first step after the wait. Begin opens a visit record, Step and
 * CheckPurchase fill it in, and Report writes out the records of all visits, which Begin leaves in
 * place.
 */
#include "app/harness/OfficeStrategy.h"

#include <cctype>
#include <charconv>

#include "app/harness/Aims.h"
#include "app/harness/PlayContext.h"
#include "app/harness/SceneQuery.h"
#include "app/harness/Session.h"
#include "platform/scene/GameObject.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Text.h"

namespace App::Harness {
namespace {

// The widget names of one upgrade card. A card is referred to by its index in Cards, which is what
// _tapped holds.
struct Card {
    const char* track;
    const char* button;
    const char* costText;
    const char* levelText;
};

// In the order a tie is broken.
constexpr Card Cards[] = {
    {"furniture", "furnitureUpgrade.button", "furnitureUpgrade.costText", "furnitureUpgrade.levelText"},
    {"decor", "decorUpgrade.button", "decorUpgrade.costText", "decorUpgrade.levelText"},
    {"interior", "interiorUpgrade.button", "interiorUpgrade.costText", "interiorUpgrade.levelText"},
};

int Money() { return Platform::Prefs::GetInt("Money"); }

// The text a HUD widget shows, or "" when there is none.
std::string TextOf(Session& session, const char* widget) {
    const Platform::GameObject* object = session.Query().FindWidget(widget);
    const Platform::Text* text = object ? object->GetComponent<Platform::Text>() : nullptr;
    return text ? text->text : std::string();
}

// Takes the snapshot's section when there is one and otherwise builds an object from the stored
// indexes. The result is not null either way, which Report relies on to tell a visit that was left
// from one that was not.
Json Upgrades() {
    Json upgrades = SnapshotSections::Read("upgrades");
    if (!upgrades.is_null()) return upgrades;
    upgrades = Json::object();
    upgrades["furniture"] = Platform::Prefs::GetInt("FurnitureIndex");
    upgrades["decor"] = Platform::Prefs::GetInt("DecorIndex");
    upgrades["room"] = Platform::Prefs::GetInt("RoomIndex");
    return upgrades;
}

}  // namespace

// Accepts only digits followed by a single "$": "300$" gives 300, while "300", "$300", an empty
// text and a number too large for int give the highest int. Such a card loses to any card with a
// lower readable price.
int OfficeStrategy::PriceOf(const std::string& costText) {
    std::size_t digits = 0;
    while (digits < costText.size() && std::isdigit(static_cast<unsigned char>(costText[digits]))) ++digits;
    int price = 0;
    if (digits == 0 || costText.compare(digits, std::string::npos, "$") != 0) return std::numeric_limits<int>::max();
    const auto [end, error] = std::from_chars(costText.data(), costText.data() + digits, price);
    return error == std::errc() ? price : std::numeric_limits<int>::max();
}

bool OfficeStrategy::Recognises(const SceneQuery& query) const {
    return query.FindComponent("EcsOfficeStartup") != nullptr;
}

// The first wait can be a plain constant because visitSeconds counts from the start of the visit.
void OfficeStrategy::Begin(PlayContext& context) {
    _nextAction = RevealSeconds;
    _tapped = -1;
    _tapsThisVisit = 0;
    _leaveTries = 0;
    Visit visit;
    visit.day = context.day;
    visit.moneyOnArrival = Money();
    _visits.push_back(visit);
    if (!context.options().buy) context.Note("office: --no-buy, nothing bought");
}

int OfficeStrategy::CheapestOffer(PlayContext& context) const {
    Session& session = context.session();
    int best = -1;
    int bestPrice = 0;
    for (int card = 0; card < static_cast<int>(std::size(Cards)); ++card) {
        if (!WidgetClickable(session, Cards[card].button)) continue;
        const int price = PriceOf(TextOf(session, Cards[card].costText));
        // The strict comparison keeps the earlier card on a tie: with furniture at 300, decor at
        // 200 and interior at 200, decor is chosen. A card without a readable price is still taken
        // when it is the only one that can be pressed.
        if (best < 0 || price < bestPrice) {
            best = card;
            bestPrice = price;
        }
    }
    return best;
}

// Needs _tapped to be a valid index, and clears it so that each tap is checked once. The cost is
// the drop in the balance, not the card's text: 500 before and 200 after records 300.
void OfficeStrategy::CheckPurchase(PlayContext& context) {
    const Card& card = Cards[_tapped];
    const int paid = _moneyBeforeTap - Money();
    _tapped = -1;
    if (paid <= 0) {
        context.Note(std::string("office: a tap on the ") + card.track + " card bought nothing");
        return;
    }
    Json purchase = Json::object();
    purchase["day"] = context.day;
    purchase["track"] = card.track;
    int level = 0;
    // The whole text must be a number: "3" gives 3, while "3a" or an empty text is recorded as
    // null.
    const auto [end, error] =
        std::from_chars(_levelBeforeTap.data(), _levelBeforeTap.data() + _levelBeforeTap.size(), level);
    purchase["level"] =
        error == std::errc() && end == _levelBeforeTap.data() + _levelBeforeTap.size() ? Json(level) : Json(nullptr);
    purchase["cost"] = paid;
    _purchases.push_back(purchase);
    if (!_visits.empty()) _visits.back().bought = purchase;
}

OperationStrategy::Status OfficeStrategy::Step(PlayContext& context) {
    if (context.pointer().Busy() || context.visitSeconds < _nextAction) return Status::Playing;
    Session& session = context.session();
    // Settles the last tap first, before a new tap can overwrite the values remembered for it.
    if (_tapped >= 0) CheckPurchase(context);
    if (context.options().buy && _tapsThisVisit < MaxPurchasesPerVisit) {
        const int card = CheapestOffer(context);
        if (card >= 0) {
            _tapped = card;
            _moneyBeforeTap = Money();
            _levelBeforeTap = TextOf(session, Cards[card].levelText);
            // Counts taps, not purchases, so a tap that bought nothing also uses up the visit's
            // one try.
            ++_tapsThisVisit;
            context.pointer().Tap(AimAtWidget(session, Cards[card].button));
            _nextAction = context.visitSeconds + PurchaseSeconds;
            return Status::Playing;
        }
    }
    if (WidgetClickable(session, "nextDayButton")) {
        // Three presses at least a second apart are allowed; a button still usable after that
        // means stuck.
        if (++_leaveTries > 3) {
            context.stuckReason = "office: pressing the next-day button did not leave the office";
            return Status::Stuck;
        }
        // Recorded before each press, as the scene may be gone afterwards; a repeated press
        // overwrites the figures.
        if (!_visits.empty()) {
            _visits.back().moneyOnLeaving = Money();
            _visits.back().upgradesOnLeaving = Upgrades();
        }
        context.pointer().Tap(AimAtWidget(session, "nextDayButton"));
        _nextAction = context.visitSeconds + 1.0;
        return Status::Playing;
    }
    // Eleven seconds from the start of the visit, with the wait after a purchase included.
    if (context.visitSeconds > RevealSeconds + 10.0) {
        context.stuckReason = "office: the next-day button never became usable";
        return Status::Stuck;
    }
    _nextAction = context.visitSeconds + 0.25;
    return Status::Playing;
}

void OfficeStrategy::Report(Json& summary) const {
    Json purchases = Json::array();
    for (const Json& purchase : _purchases) purchases.push_back(purchase);
    summary["purchases"] = std::move(purchases);
    Json visits = Json::array();
    for (const Visit& visit : _visits) {
        Json entry = Json::object();
        entry["day"] = visit.day;
        entry["moneyOnArrival"] = visit.moneyOnArrival;
        // Without upgrade levels the visit never reached the next-day press, so its balance is
        // written as null and not as a misleading 0.
        entry["moneyOnLeaving"] = visit.upgradesOnLeaving.is_null() ? Json(nullptr) : Json(visit.moneyOnLeaving);
        entry["upgradesOnLeaving"] = visit.upgradesOnLeaving;
        entry["bought"] = visit.bought;
        visits.push_back(std::move(entry));
    }
    summary["officeVisits"] = std::move(visits);
}

}  // namespace App::Harness
