/*
 * Turns calendar claims into saved currency. Start gives the calendar its storage and a click
 * listener; each claim it reports goes through CalendarRewardButtonClicked to HandleReward, and
 * then the notification dot is worked out again. The popup keeps the last claim and, once a video
 * is completed, sends it through that same listener, so a doubled reward is credited by the same
 * path as the first. The manager is also reachable through a static handle, which the report
 * section reads.
 */
#include "game/meta/DailyRewardManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Registry.hpp"
#include "game/core/MenuManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/ShopManager.hpp"
#include "game/online/RewardedVideo.hpp"

namespace leap {

bool DailyRewardManager::alreadyShown = false;

namespace {
Ref<DailyRewardManager>& live() {
  static Ref<DailyRewardManager> m;
  return m;
}

bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

// Gives JSON null when there is no manager or no calendar. `claimable` needs a zero wait and at
// least one day in the list, so an empty calendar with no time left is not claimable.
nlohmann::json dailyRewardSection() {
  DailyRewardManager* m = DailyRewardManager::current();
  DailyRewardCalendar* c = m ? m->calendar.get() : nullptr;
  if (!c) return nullptr;
  const auto* popup = dynamic_cast<DailyRewardPopup*>(c);
  const long long left = c->RemainingTime().count();
  return {{"day", c->currentDay()},
          {"days", c->dayList().size()},
          {"time_left", left},
          {"claimable", left == 0 && !c->dayList().empty()},
          {"notification", shown(m->notification)},
          {"popup_shown", c->gameObject().activeInHierarchy()},
          {"double_offer_shown", popup && shown(popup->doubleRewardPanel)}};
}

// The constant exists for its initialiser: the comma expression adds the startup hook during
// static initialisation and then yields true.
[[maybe_unused]] const bool kDailyRewardReport = (App::addStartupHook([](World&, const AppOptions&) {
                                                    Report::addSection("daily_reward", dailyRewardSection);
                                                  }),
                                                  true);

// Compares names, not handles, so two references to the same-named sprite match; a null on either
// side never matches.
bool sameSprite(const SpriteRef& a, const SpriteRef& b) { return a && b && a->name == b->name; }
}  // namespace

// ---------------------------------------------------------------------------------------------- the doubling

void DailyRewardPopup::OpenDoubleReward(int rewardValue, int dayNumber, SpriteRef sprite) {
  lastRewardValue = rewardValue;
  lastRewardDayNumber = dayNumber;
  lastRewardSprite = std::move(sprite);
  // The claim is stored before this test, so the fields describe the newest claim even when no
  // video can be offered.
  if (!RewardedVideo::Offer(kPlace)) return;
  if (GameObject* p = doubleRewardPanel.get()) p->SetActive(true);
}

void DailyRewardPopup::ShowRewardVideo() {
  // The answer may come after the popup is gone, so the handler holds a Ref and looks the popup up
  // again instead of capturing `this`.
  const Ref<DailyRewardPopup> self(this);
  RewardedVideo::Handlers handlers;
  handlers.onUnavailable = [] {};
  handlers.onAnswer = [self](bool completed) {
    if (DailyRewardPopup* p = self.get()) p->OnCompleteVideo(completed, "");
  };
  RewardedVideo::Press(*this, kPlace, std::move(handlers));
  // Only the panel closes here; the claim stays in the last* fields, where OnCompleteVideo needs
  // it.
  CloseDoubleReward();
}

void DailyRewardPopup::CloseDoubleReward() {
  if (GameObject* p = doubleRewardPanel.get()) p->SetActive(false);
}

void DailyRewardPopup::OnCompleteVideo(bool completed, const std::string&) {
  if (completed && lastRewardSprite) {
    // Forgotten before the credit: a second report for the same claim pays nothing.
    const SpriteRef sprite = std::move(lastRewardSprite);
    lastRewardSprite = nullptr;
    // Replays the claim with its original value, not twice the value: a claim of 50 coins credits
    // 50 at the claim and 50 more here, 100 in all.
    if (clickListener()) clickListener()(lastRewardDayNumber, lastRewardValue, sprite);
    RewardedVideo::SendAdComplete(kPlace);
  } else {
    RewardedVideo::SendAdSkip(kPlace);
  }
}

// ---------------------------------------------------------------------------------------------- the manager

DailyRewardManager* DailyRewardManager::current() { return live().get(); }

void DailyRewardManager::Start() {
  // Set before the early return, so current() finds the manager even when it has no calendar.
  live() = Ref<DailyRewardManager>(this);
  DailyRewardCalendar* c = calendar.get();
  if (!c) return;
  c->Initialise(PlayerPrefsHandler::backend());
  const Ref<DailyRewardManager> self(this);
  // The listener is in place before the popup can be opened from here, so no claim made in it goes
  // unheard.
  c->SetClickListener([self](int day, int value, SpriteRef sprite) {
    if (DailyRewardManager* m = self.get()) m->CalendarRewardButtonClicked(day, value, std::move(sprite));
  });
  if (c->RemainingTime().count() == 0) {
    if (GameObject* n = notification.get()) n->SetActive(true);
    // The flag is static and outlives this component: when the menu is loaded again in the same
    // run the dot still comes back, but the popup no longer opens by itself.
    if (!alreadyShown) {
      alreadyShown = true;
      StartCoroutine("OpenPopupDelayed", OpenPopupDelayed());
    }
  }
}

Routine DailyRewardManager::OpenPopupDelayed() {
  co_await WaitForSeconds(0.5);
  OpenDailyReward();
}

void DailyRewardManager::OpenDailyReward() {
  DailyRewardCalendar* c = calendar.get();
  if (!c) return;
  c->Show();
  MenuManager::stack.push_back(Ref<GameObject>(&c->gameObject()));
}

// Credits first, then reads the calendar's remaining time again for the dot. The day number plays
// no part in the credit.
void DailyRewardManager::CalendarRewardButtonClicked(int, int rewardValue, SpriteRef rewardSprite) {
  HandleReward(rewardValue, rewardSprite);
  InitNotification();
}

void DailyRewardManager::HandleReward(int rewardValue, const SpriteRef& rewardSprite) {
  if (rewardSound) SoundManager::Instance().PlaySound(rewardSound, transform(), AudioChannel::Effect, 0, false, 20);
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  // The first matching name wins. A sprite that matches none of the three credits nothing, though
  // the sound and the shop refresh still happen.
  if (sameSprite(rewardSprite, coinsSprite)) {
    prefs.SetCoins(prefs.GetCoins() + rewardValue);
    prefs.SetCoinsTotal(prefs.GetCoinsTotal() + rewardValue);
  } else if (sameSprite(rewardSprite, diamondSprite)) {
    prefs.SetDiamonds(prefs.GetDiamonds() + rewardValue);
  } else if (sameSprite(rewardSprite, heartSprite)) {
    // No cap is applied here: 5 hearts and a reward of 2 give 7. HealthHeartManager only adds
    // hearts below its maximum and never lowers the count, so the surplus stays until spent.
    prefs.SetHearts(prefs.GetHearts() + rewardValue);
  }
  // The shop labels are refreshed after the credit so that they can show the new amounts; without
  // a shop the saved data is still updated.
  if (ShopManager* shop = shopManager.get()) {
    shop->UpdateCoins(true);
    shop->UpdateDiamonds();
    shop->UpdateHearts();
  }
}

void DailyRewardManager::InitNotification() {
  DailyRewardCalendar* c = calendar.get();
  // A missing calendar hides the dot, the same as a reward that is not yet due.
  if (GameObject* n = notification.get()) n->SetActive(c && c->RemainingTime().count() == 0);
}

LEAP_REGISTER(DailyRewardPopup) {
  using P = DailyRewardPopup;
  r.base("DailyRewardCalendar");
  r.field("doubleRewardPanel", &P::doubleRewardPanel);
  r.method("ShowRewardVideo", &P::ShowRewardVideo);
  r.method("CloseDoubleReward", &P::CloseDoubleReward);
}

LEAP_REGISTER(DailyRewardManager) {
  using M = DailyRewardManager;
  r.field("notification", &M::notification);
  r.field("coinsSprite", &M::coinsSprite);
  r.field("diamondSprite", &M::diamondSprite);
  r.field("heartSprite", &M::heartSprite);
  r.field("rewardSound", &M::rewardSound);
  r.field("doubleRewardPanel", &M::doubleRewardPanel);
  r.field("shopManager", &M::shopManager);
  r.field("calendar", &M::calendar);
  r.method("OpenDailyReward", &M::OpenDailyReward);
}

}  // namespace leap
