/*
 * Runs a repeating list of daily rewards with a 24 hour wait between claims. Initialise must come
 * first: it loads the list once, reads the saved day and claim time, and gives ClaimReward the
 * preferences it writes to. The remaining time is worked out from the last claim on each call, and
 * both the claim check and the display use it. Update redraws only when the shown second changes.
 * If the list cannot be loaded it stays empty, and nothing can be claimed.
 */
#include "engine/services/DailyRewardCalendar.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/Services.hpp"
#include "engine/services/Preferences.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"

namespace leap {

bool parseDailyRewardDays(const nlohmann::json& j, std::vector<DailyRewardDay>& out, std::string& problem) {
  if (!j.is_object() || !j.contains("days") || !j["days"].is_array()) {
    problem = "expected an object with a \"days\" list";
    return false;
  }
  const nlohmann::json& list = j["days"];
  if (list.empty() || list.size() > 365) {
    problem = "/days: expected 1 to 365 days";
    return false;
  }
  // Days collect in a local list and reach out only after the last one passes, so a bad entry late
  // in the list leaves the caller's data alone.
  std::vector<DailyRewardDay> days;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = "/days/" + std::to_string(i);
    const nlohmann::json& d = list[i];
    if (!d.is_object()) {
      problem = at + ": expected an object";
      return false;
    }
    // Tests presence, then type, then range, so a missing or non-numeric value is never converted.
    // A number written as 5.0 is not an integer here and is refused.
    const auto whole = [&](const char* key, long long lo, long long hi, long long& v) {
      if (!d.contains(key) || !d[key].is_number_integer() || d[key].get<long long>() < lo ||
          d[key].get<long long>() > hi) {
        problem = at + "/" + key + ": expected a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi);
        return false;
      }
      v = d[key].get<long long>();
      return true;
    };
    long long day = 0, value = 0;
    if (!whole("day", 1, 365, day) || !whole("value", 1, 1000000, value)) return false;
    // Entry 0 must be day 1, entry 1 day 2, and so on. The calendar relies on this when it finds a
    // day's reward at index day - 1.
    if (day != static_cast<long long>(i) + 1) {
      problem = at + "/day: expected " + std::to_string(i + 1) + " (days in order from 1)";
      return false;
    }
    if (!d.contains("sprite") || !d["sprite"].is_string() || d["sprite"].get<std::string>().empty()) {
      problem = at + "/sprite: expected a sprite name";
      return false;
    }
    days.push_back({static_cast<int>(day), static_cast<int>(value), d["sprite"].get<std::string>()});
  }
  out = std::move(days);
  return true;
}

namespace {
std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(Clock::current().now().time_since_epoch()).count();
}
}  // namespace

void DailyRewardCalendar::Initialise(Preferences& prefs) {
  prefs_ = &prefs;
  if (!loaded_) {
    loaded_ = true;
    ContentError err;
    std::string problem;
    auto doc = ContentCache::loadJson(table, &err);
    if (!doc) logError("daily reward: ", err.message(), "; no rewards to claim");
    else if (!parseDailyRewardDays(*doc, list_, problem))
      logError("daily reward: ", table, " at ", problem, "; no rewards to claim");
    // Sprites are loaded in list order, so one index serves both lists.
    for (const DailyRewardDay& d : list_) sprites_.push_back(loadSprite(d.sprite));
  }
  const int saved = prefs.getInt(kDayKey, 1);
  day_ = saved;
  // A saved day outside the list would index past its end when claimed: with 7 days, a saved 9
  // becomes 1. With an empty list the day stays as read, since nothing uses it as an index.
  if (!list_.empty() && (saved < 1 || saved > static_cast<int>(list_.size()))) {
    logWarning("daily reward: saved day ", saved, " is not in the list; day 1 is next");
    day_ = 1;
  }
  // Claim state is cleared first, so a repeated call takes it wholly from the preferences and
  // keeps nothing from before.
  claimed_ = false;
  lastClaimMs_ = 0;
  if (prefs.hasKey(kLastClaimKey)) {
    const std::string text = prefs.getString(kLastClaimKey, "");
    std::int64_t ms = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // The whole text must be a number: "123abc" parses as 123 but stops early and is refused.
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) {
      claimed_ = true;
      lastClaimMs_ = ms;
    } else {
      logWarning("daily reward: saved claim time \"", text, "\" is not a number; a reward is due");
    }
  }
  Refresh();
}

std::chrono::seconds DailyRewardCalendar::RemainingTime() const {
  using namespace std::chrono;
  if (list_.empty()) return duration_cast<seconds>(kWait);
  if (!claimed_) return seconds(0);
  const std::int64_t waitMs = duration_cast<milliseconds>(kWait).count();
  // A claim time near the ends of the range (a corrupt save) must not overflow.
  const std::int64_t due = lastClaimMs_ > INT64_MAX - waitMs ? INT64_MAX : lastClaimMs_ + waitMs;
  const std::int64_t now = nowMs();
  if (now >= due) return seconds(0);
  const std::int64_t leftMs = due - now;
  // Rounding up keeps the result at 1 while even 1 ms is left, and 1500 ms gives 2. Zero therefore
  // means the wait is really over, which ClaimReward relies on.
  return seconds(leftMs / 1000 + (leftMs % 1000 != 0 ? 1 : 0));
}

void DailyRewardCalendar::Show() {
  gameObject().SetActive(true);
  Refresh();
}

void DailyRewardCalendar::Close() { gameObject().SetActive(false); }

// The button state is not trusted here: the same conditions are checked again, so a second call
// straight after a claim finds 24 hours left and returns.
void DailyRewardCalendar::ClaimReward() {
  if (!prefs_ || list_.empty() || RemainingTime() > std::chrono::seconds(0)) return;
  // The claimed day is kept aside because day_ moves on before the log, the listener and the
  // double reward use it.
  const int day = day_;
  const DailyRewardDay& reward = list_[static_cast<size_t>(day - 1)];
  const SpriteRef sprite = sprites_[static_cast<size_t>(day - 1)];
  // Moves to the next day and wraps after the last: in a 7 day list 3 gives 4, and 7 gives 0 + 1 =
  // 1.
  day_ = day % static_cast<int>(list_.size()) + 1;
  // The next wait runs from the moment of this claim, not from when the reward became due, so a
  // late claim moves later ones too.
  lastClaimMs_ = nowMs();
  claimed_ = true;
  // Both or neither: a claim half saved would pay again or skip a day.
  prefs_->transaction([&] {
    prefs_->setInt(kDayKey, day_);
    prefs_->setString(kLastClaimKey, std::to_string(lastClaimMs_));
  });
  logInfo("daily reward: day ", day, " claimed (", reward.value, " ", reward.sprite, ")");
  Refresh();
  // The new state is saved and shown before the listener runs, so a listener that asks for the
  // remaining time or current day sees the claim as done.
  if (listener_) listener_(day, reward.value, sprite);
  // The argument order differs from the listener's: value first, then day. Both are int, so a swap
  // would compile.
  OpenDoubleReward(reward.value, day, sprite);
}

void DailyRewardCalendar::OpenDoubleReward(int, int, SpriteRef) {}

std::string DailyRewardCalendar::FormatTimeLeft(std::chrono::seconds left) {
  const long long s = left.count();
  if (s <= 0) return "Claim your reward!";
  char buf[48];
  // Hours are not wrapped into days: a full wait shows 24:00:00, and 90061 seconds shows 25:01:01.
  std::snprintf(buf, sizeof buf, "Next reward in %02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

void DailyRewardCalendar::Update() {
  // The wait label counts down while the popup is up; it changes once a second.
  const std::int64_t left = RemainingTime().count();
  if (left != shownSeconds_) Refresh();
}

// Copies the current state into whatever parts of the popup are present; an unset reference or a
// tile without one of the named children is skipped.
void DailyRewardCalendar::Refresh() {
  const std::chrono::seconds left = RemainingTime();
  // Remembering the displayed value is what stops Update from refreshing again within the same
  // second.
  shownSeconds_ = left.count();
  const bool due = left.count() == 0;
  if (Text* t = timeLeftText.get()) t->text = FormatTimeLeft(left);
  if (Button* b = claimButton.get()) b->interactable = due && !list_.empty();
  GameObject* holder = days.get();
  if (!holder) return;
  const Transform& tiles = holder->transform();
  for (int i = 0; i < tiles.childCount(); ++i) {
    GameObject& tile = tiles.child(i)->gameObject();
    // Tiles beyond the list are hidden, and days beyond the tiles are not shown: 10 tiles with 7
    // days leave the last 3 off.
    const bool used = i < static_cast<int>(list_.size());
    tile.SetActive(used);
    if (!used) continue;
    const int number = i + 1;
    if (Transform* t = tiles.child(i)->find("Day"))
      if (Text* label = t->gameObject().GetComponent<Text>()) label->text = "Day " + std::to_string(number);
    if (Transform* t = tiles.child(i)->find("Value"))
      if (Text* label = t->gameObject().GetComponent<Text>()) label->text = std::to_string(list_[i].value);
    if (Transform* t = tiles.child(i)->find("Icon"))
      if (Image* icon = t->gameObject().GetComponent<Image>()) icon->sprite = sprites_[static_cast<size_t>(i)];
    // With day 3 next, tiles 1 and 2 are marked claimed and tile 3 is today. Once the last day is
    // claimed the next day is 1, so all claimed marks clear.
    if (Transform* t = tiles.child(i)->find("Claimed")) t->gameObject().SetActive(number < day_);
    if (Transform* t = tiles.child(i)->find("Today")) t->gameObject().SetActive(number == day_);
  }
}

// The registered names are plain strings, separate from the C++ names beside them, so renaming a
// member does not rename its entry.
LEAP_REGISTER(DailyRewardCalendar) {
  using C = DailyRewardCalendar;
  r.field("days", &C::days);
  r.field("claimButton", &C::claimButton);
  r.field("timeLeftText", &C::timeLeftText);
  r.field("table", &C::table);
  r.method("ClaimReward", &C::ClaimReward);
  r.method("Show", &C::Show);
  r.method("Close", &C::Close);
}

}  // namespace leap
