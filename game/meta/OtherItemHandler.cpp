/*
 * Each of the three offers is a row of one table holding its saved accessors and its video place,
 * so clicking, paying and labelling share the same code. A click with uses left asks RewardedVideo
 * for a video, whose answer comes back to Complete. A finished video costs one use, may open a new
 * window and credits the gift, while a skipped one only raises the cancelled popup. Both ways end
 * in UpdateTexts, which reads the saved counts again. Uses are refilled in Start alone, before the
 * first labels are set.
 */
#include "game/meta/OtherItemHandler.hpp"

#include <cstdio>

#include "engine/core/GameObject.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/Services.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/meta/ShopManager.hpp"
#include "game/online/RewardedVideo.hpp"

namespace leap {

namespace {
using P = PlayerPrefsHandler;
// Pointers to the saved getters and setters of one offer, called on the PlayerPrefsHandler
// instance as (prefs.*o.uses)().
struct OfferRow {
  int (P::*uses)();
  bool (P::*setUses)(int);
  SavedDate (P::*windowEnd)();
  bool (P::*setWindowEnd)(SavedDate);
  const char* place;
};
// The order is a rule: Offer is cast to an index here, and SetTexts pairs its label and button
// arrays with the same positions. A row moved alone would charge one offer for another's gift.
const OfferRow kOffers[] = {
    {&P::GetUseLeftForFreeCoins, &P::SetUseLeftForFreeCoins, &P::GetNextTimeForFreeCoins, &P::SetNextTimeForFreeCoins,
     "shop_other_free_coins"},
    {&P::GetUseLeftForFreeDiamonds, &P::SetUseLeftForFreeDiamonds, &P::GetNextTimeForFreeDiamonds,
     &P::SetNextTimeForFreeDiamonds, "shop_other_free_diamond"},
    {&P::GetUseLeftForFreeHearts, &P::SetUseLeftForFreeHearts, &P::GetNextTimeForFreeHearts,
     &P::SetNextTimeForFreeHearts, "shop_other_free_heart"},
};
constexpr auto kWindow = std::chrono::hours(6);
std::chrono::system_clock::time_point now() { return Clock::current().now(); }
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

// Drops whole days from the local ticks and keeps the minute of the day: minute 875 gives 875 / 60
// = 14 and 875 % 60 = 35, so "14:35". The buffer needs six characters, the ending zero included.
std::string OtherItemHandler::ShortTime(SavedDate date) {
  const std::int64_t ticks = convert(date, DateKind::Local).ticks;
  const std::int64_t minutesOfDay = (ticks / (60 * SavedDate::kTicksPerSecond)) % (24 * 60);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(minutesOfDay / 60), static_cast<int>(minutesOfDay % 60));
  return buf;
}

void OtherItemHandler::Start() {
  P& prefs = P::Instance();
  // Both conditions are needed: a full offer is not written again, and a partly used one stays as
  // it is until its window end lies before now.
  for (const OfferRow& o : kOffers)
    if ((prefs.*o.uses)() != kUses && isBefore((prefs.*o.windowEnd)(), fromTimePoint(now())))
      (prefs.*o.setUses)(kUses);
  UpdateTexts();
}

void OtherItemHandler::SetTexts(int coinsLeft, int diamondsLeft, int heartsLeft) {
  P& prefs = P::Instance();
  const int left[] = {coinsLeft, diamondsLeft, heartsLeft};
  Text* labels[] = {coinsLeftText.get(), diamondsLeftText.get(), heartsLeftText.get()};
  Button* buttons[] = {freeCoinsButton.get(), freeDiamondsButton.get(), freeHeartsButton.get()};
  for (int i = 0; i < 3; ++i) {
    // The row is bound before the member call: GCC 12's UBSan build evaluates an index inside `(obj.*rows[i].f)()`
    // on one dispatch branch only and calls another row's getter.
    const OfferRow& o = kOffers[i];
    // With uses left the label is the count. At zero it turns into the time the window ends, and
    // the button below is switched off with it.
    if (labels[i]) labels[i]->text = left[i] > 0 ? std::to_string(left[i]) : ShortTime((prefs.*o.windowEnd)());
    if (buttons[i]) buttons[i]->interactable = left[i] > 0;
  }
}

void OtherItemHandler::UpdateTexts() {
  P& prefs = P::Instance();
  SetTexts(prefs.GetUseLeftForFreeCoins(), prefs.GetUseLeftForFreeDiamonds(), prefs.GetUseLeftForFreeHearts());
}

void OtherItemHandler::OnFreeCoinsButtonClicked() { Click(Offer::Coins); }
void OtherItemHandler::OnFreeDiamondButtonClicked() { Click(Offer::Diamond); }
void OtherItemHandler::OnFreeHeartButtonClicked() { Click(Offer::Heart); }
void OtherItemHandler::OnCompleteVideoCoins(bool completed, const std::string&) { Complete(Offer::Coins, completed); }
void OtherItemHandler::OnCompleteVideoDiamond(bool completed, const std::string&) { Complete(Offer::Diamond, completed); }
void OtherItemHandler::OnCompleteVideoHeart(bool completed, const std::string&) { Complete(Offer::Heart, completed); }

void OtherItemHandler::Click(Offer offer) {
  const OfferRow& o = kOffers[static_cast<int>(offer)];
  // Stops before a video is requested, so nobody watches one for an offer that has no uses left.
  if ((P::Instance().*o.uses)() <= 0) return;
  // The answer may come after the panel is gone, so the callbacks hold a Ref and look the handler
  // up again instead of keeping a bare this.
  const Ref<OtherItemHandler> self(this);
  RewardedVideo::Handlers handlers;
  handlers.onUnavailable = [self] {
    if (OtherItemHandler* h = self.get()) show(h->noVideoAvaivaiblePopup, true);
  };
  handlers.onAnswer = [self, offer](bool completed) {
    if (OtherItemHandler* h = self.get()) h->Complete(offer, completed);
  };
  RewardedVideo::Press(*this, o.place, std::move(handlers));
}

void OtherItemHandler::Complete(Offer offer, bool completed) {
  const OfferRow& o = kOffers[static_cast<int>(offer)];
  P& prefs = P::Instance();
  if (completed) {
    RewardedVideo::SendAdComplete(o.place);
    (prefs.*o.setUses)((prefs.*o.uses)() - 1);
    const auto t = now();
    // Only an ended window is replaced. A use at 10:00 sets the end to 16:00, and a second at
    // 11:00 leaves it there, so later uses do not push the refill back.
    if (isBefore((prefs.*o.windowEnd)(), fromTimePoint(t))) (prefs.*o.setWindowEnd)(fromTimePoint(t + kWindow, DateKind::Local));
    ShopManager* shop = shopManager.get();
    switch (offer) {
      case Offer::Coins:  // a gift, not collected: "coins_total" stays
        prefs.SetCoins(prefs.GetCoins() + 50);
        if (shop) shop->UpdateCoins(true);
        break;
      case Offer::Diamond:
        prefs.SetDiamonds(prefs.GetDiamonds() + 1);
        if (shop) shop->UpdateDiamonds();
        break;
      case Offer::Heart:
        prefs.SetHearts(prefs.GetHearts() + 1);
        if (shop) shop->UpdateHearts();
        break;
    }
  } else {
    RewardedVideo::SendAdSkip(o.place);
    show(videoCancelledPopup, true);
  }
  UpdateTexts();
}

// Reads all three balances into the header again, since nothing here tells which of them the
// purchase touched.
void OtherItemHandler::AfterItemBought() {
  if (ShopManager* shop = shopManager.get()) {
    shop->UpdateCoins(true);
    shop->UpdateDiamonds();
    shop->UpdateHearts();
  }
}

void OtherItemHandler::CloseVideoCancelledPopup() { show(videoCancelledPopup, false); }
void OtherItemHandler::CloseNoVideoPopup() { show(noVideoAvaivaiblePopup, false); }

// The names are plain strings, so renaming a member does not rename its entry. The spelling of
// "noVideoAvaivaiblePopup" is part of that contract.
LEAP_REGISTER(OtherItemHandler) {
  using H = OtherItemHandler;
  r.field("shopManager", &H::shopManager);
  r.field("coinsLeftText", &H::coinsLeftText);
  r.field("diamondsLeftText", &H::diamondsLeftText);
  r.field("heartsLeftText", &H::heartsLeftText);
  r.field("videoCancelledPopup", &H::videoCancelledPopup);
  r.field("noVideoAvaivaiblePopup", &H::noVideoAvaivaiblePopup);
  r.field("freeCoinsButton", &H::freeCoinsButton);
  r.field("freeDiamondsButton", &H::freeDiamondsButton);
  r.field("freeHeartsButton", &H::freeHeartsButton);
  r.method("OnFreeCoinsButtonClicked", &H::OnFreeCoinsButtonClicked);
  r.method("OnFreeDiamondButtonClicked", &H::OnFreeDiamondButtonClicked);
  r.method("OnFreeHeartButtonClicked", &H::OnFreeHeartButtonClicked);
  r.method("CloseVideoCancelledPopup", &H::CloseVideoCancelledPopup);
  r.method("CloseNoVideoPopup", &H::CloseNoVideoPopup);
  r.method("AfterItemBought", &H::AfterItemBought);
}

}  // namespace leap
