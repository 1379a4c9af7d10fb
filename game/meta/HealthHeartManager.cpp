/*
 * Grants hearts for elapsed time, both for the time away and while the header is on screen. Start
 * first settles the missed refills, then derives the next refill from the saved time, and only
 * then starts the countdown coroutine, which grants further hearts as they fall due. The saved
 * refill time is the anchor of it all: it marks the moment from which the next heart is counted.
 */
#include "game/meta/HealthHeartManager.hpp"

#include <cstdio>

#include "engine/core/Registry.hpp"
#include "engine/core/Services.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/meta/ShopManager.hpp"

namespace leap {

int HealthHeartManager::maxHearts = 5;

namespace {
using TimePoint = std::chrono::system_clock::time_point;
TimePoint now() { return Clock::current().now(); }
// Refill times are kept as local dates; the arithmetic is on instants, so a daylight-saving change neither
// shortens nor stretches a refill.
void storeRefill(TimePoint t) { PlayerPrefsHandler::Instance().SetLastHeartReward(toText(fromTimePoint(t, DateKind::Local))); }
SavedDate savedRefill() { return fromText(PlayerPrefsHandler::Instance().GetLastHeartReward()); }
void setText(const Ref<Text>& t, const std::string& s) {
  if (Text* label = t.get()) label->text = s;
}
}  // namespace

// Minutes are not folded into hours: 75 minutes reads "75:00". A negative remainder reads "00:00".
std::string HealthHeartManager::FormatRemaining(std::chrono::system_clock::duration remaining) {
  using namespace std::chrono;
  long long s = duration_cast<seconds>(remaining).count();
  if (duration_cast<seconds>(remaining) < remaining) ++s;  // 14:59.6 left reads 15:00
  if (s < 0) s = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
  return buf;
}

void HealthHeartManager::Start() {
  if (ShopManager* shop = shopManager.get(); shop && shop->IsShopMangerInGame()) return;
  HandleStart();
  lastReward = savedRefill();
  // Must follow HandleStart, which may have moved the saved time forward.
  nextReward = fromTimePoint(toTimePoint(lastReward) + step(), DateKind::Local);
  setText(heartAmount, std::to_string(PlayerPrefsHandler::Instance().GetHearts()));
  HandleTaskStart();
}

void HealthHeartManager::HandleStart() {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  const TimePoint t = now();
  // No saved time means a first run: counting starts now and the stock is filled up to the
  // maximum.
  if (prefs.GetLastHeartReward().empty()) {
    storeRefill(t);
    if (prefs.GetHearts() < maxHearts) prefs.SetHearts(maxHearts);
    return;
  }
  TimePoint last = toTimePoint(savedRefill());
  // Moves the anchor by whole steps, not to the present, so a part-elapsed refill is kept. With 2
  // hearts, a saved time of 10:00, 30-minute steps and 11:10 now, it grants at 10:30 and 11:00 and
  // stops because 11:30 is still ahead: 4 hearts, 11:00 saved, 20 minutes to go.
  while (prefs.GetHearts() < maxHearts) {
    if (last + step() > t) break;
    last += step();
    storeRefill(last);
    prefs.SetHearts(prefs.GetHearts() + 1);
    if (prefs.GetHearts() >= maxHearts) storeRefill(t);
  }
  // At the cap the leftover time is dropped, so full hearts bank no progress.
  if (prefs.GetHearts() >= maxHearts) storeRefill(t);
}

void HealthHeartManager::HandleTaskStart() {
  if (PlayerPrefsHandler::Instance().GetHearts() < maxHearts)
    StartCoroutine("UpdateDisplayText", UpdateDisplayText());
  else
    setText(text, "FULL");
}

Routine HealthHeartManager::UpdateDisplayText() {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  while (true) {
    if (prefs.GetHearts() >= maxHearts) {
      setText(text, "FULL");
      co_return;
    }
    const TimePoint t = now();
    const auto remaining = toTimePoint(nextReward) - t;
    if (remaining <= std::chrono::system_clock::duration::zero()) {
      prefs.SetHearts(prefs.GetHearts() + 1);
      setText(heartAmount, std::to_string(prefs.GetHearts()));
      storeRefill(t);
      nextReward = fromTimePoint(t + step(), DateKind::Local);
      // Goes round without waiting, so the label shows "FULL" or the new countdown at once.
      continue;
    }
    setText(text, FormatRemaining(remaining));
    // Each pass measures against the clock again, so late wake-ups do not add up.
    co_await WaitForSecondsRealtime(1);
  }
}

void HealthHeartManager::HandleAfterHeartDecrease() {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  // Expects the heart to be already taken off: with a maximum of 5, a count of 4 means the stock
  // was full. From 3 or fewer a refill is already running and its time is left alone.
  if (prefs.GetHearts() + 1 == maxHearts) storeRefill(now());
}

LEAP_REGISTER(HealthHeartManager) {
  using H = HealthHeartManager;
  r.field("shopManager", &H::shopManager);
  r.field("text", &H::text);
  r.field("heartAmount", &H::heartAmount);
  r.field("format", &H::format);
  r.field("rewardMinutes", &H::rewardMinutes);
}

}  // namespace leap
