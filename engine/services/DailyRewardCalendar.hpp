#pragma once
// The daily-reward calendar package: a day list (`content/tables/daily_rewards.json`: day, value, sprite name), one
// claim every 24 hours, day 1 again after the last day. Its state is its own, in the preferences database under
// "daily_calendar_" keys, outside the game's saved keys: the day to claim next and the instant of the last claim.
// The game uses it through Initialise, Show, RemainingTime and one click listener. A claim saves the new day and
// time, refreshes the popup, calls the listener with (day, value, sprite) and then OpenDoubleReward, which a game
// popup built on this one overrides.
//
// The component sits on the popup's root object: `days` holds one tile per day (children in day order, each with
// "Day" and "Value" texts, an "Icon" image and "Claimed" / "Today" marks), `claimButton` claims, `timeLeftText`
// shows the wait.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Sprite.hpp"

namespace leap {

class Preferences;
class Button;
class Text;

struct DailyRewardDay {
  int day = 1;
  int value = 0;
  std::string sprite;  // content name of the reward's sprite ("atlas.json#frame")
};

// Reads the day list: {"days": [{"day": 1, "value": 100, "sprite": "..."}, ...]}, days numbered 1, 2, ... in
// order. False with the problem named (`out` untouched) when anything has the wrong shape.
bool parseDailyRewardDays(const nlohmann::json& j, std::vector<DailyRewardDay>& out, std::string& problem);

class DailyRewardCalendar : public Component {
  LEAP_COMPONENT(DailyRewardCalendar)
 public:
  using ClickListener = std::function<void(int dayNumber, int rewardValue, SpriteRef rewardSprite)>;
  static constexpr const char* kDayKey = "daily_calendar_day";                // 1-based day to claim next
  static constexpr const char* kLastClaimKey = "daily_calendar_last_claim";  // Unix milliseconds, as text
  static constexpr std::chrono::hours kWait{24};

  Ref<GameObject> days;
  Ref<Button> claimButton;
  Ref<Text> timeLeftText;
  std::string table = "tables/daily_rewards.json";

  // Reads the day list (once) and the saved state from `prefs`, and refreshes the popup. Safe to call again.
  void Initialise(Preferences& prefs);
  // Shows the popup, refreshed.
  void Show();
  // Hides it (its close button).
  void Close();
  // Until the next claim: last claim + 24 h − now, zero only once that has passed (a clock set before the last
  // claim makes nothing due); zero when never claimed. 24 h when there is nothing to claim (no day list). Whole
  // seconds, rounded up.
  std::chrono::seconds RemainingTime() const;
  // The one listener: registering replaces the previous one.
  void SetClickListener(ClickListener listener) { listener_ = std::move(listener); }
  const ClickListener& clickListener() const { return listener_; }
  // The claim button: nothing unless a reward is due.
  void ClaimReward();
  // The day to claim next (1-based) and the loaded list.
  int currentDay() const { return day_; }
  const std::vector<DailyRewardDay>& dayList() const { return list_; }
  // "Next reward in 05:12:09", or "Claim your reward!" when one is due.
  static std::string FormatTimeLeft(std::chrono::seconds left);

  void Update() override;

 protected:
  // After a claim has been credited: the package itself offers nothing more.
  virtual void OpenDoubleReward(int rewardValue, int dayNumber, SpriteRef sprite);

 private:
  void Refresh();
  Preferences* prefs_ = nullptr;
  std::vector<DailyRewardDay> list_;
  std::vector<SpriteRef> sprites_;
  bool loaded_ = false;
  int day_ = 1;
  std::int64_t lastClaimMs_ = 0;
  bool claimed_ = false;  // a claim is saved
  ClickListener listener_;
  std::int64_t shownSeconds_ = -1;
};

}  // namespace leap
