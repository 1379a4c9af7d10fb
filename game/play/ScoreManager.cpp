/*
 * Counts item and box events while enabled, reads coins, kills, stars and time from their own
 * managers, and weights them all into six score lines. DisplayScore takes those lines, saves the
 * level score, then hands the lines to a coroutine that feeds them one at a time to the total and
 * to a pop-up. The whole score is stored before the count-up begins, so stopping it changes only
 * what is shown.
 */
#include "game/play/ScoreManager.hpp"

#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/play/AbstractItem.hpp"
#include "game/play/Boxes.hpp"
#include "game/play/ScoreAmount.hpp"

namespace leap {

void ScoreManager::IncrementItemCounter() { ++collectedItems; }

void ScoreManager::OnEnable() {
  // An id of 0 means not subscribed, so enabling twice cannot make one pickup count twice.
  if (!itemSubscription_) itemSubscription_ = AbstractItem::OnCollectActionScore.subscribe([this] { IncrementItemCounter(); });
  if (!boxSubscription_) boxSubscription_ = AbstractBox::OnBoxDestroyed.subscribe([this] { IncrementBoxBrokenCounter(); });
}

void ScoreManager::OnDisable() {
  if (itemSubscription_) AbstractItem::OnCollectActionScore.unsubscribe(itemSubscription_);
  if (boxSubscription_) AbstractBox::OnBoxDestroyed.unsubscribe(boxSubscription_);
  // Zeroed so that the next OnEnable subscribes again; the counts themselves are kept.
  itemSubscription_ = boxSubscription_ = 0;
}
void ScoreManager::IncrementBoxBrokenCounter() { ++boxBrokenAmount; }

std::array<ScoreLine, ScoreManager::kLines> ScoreManager::Lines() const {
  // A manager that is not set contributes 0 to its line instead of failing.
  const CoinsManager* coins = coinsManager.get();
  const EnemyKillManager* kills = enemyKillManager.get();
  const StarManager* stars = starManager.get();
  const TimeManager* clock = timeManager.get();
  return {{
      {"Coins", coinCollectedScore * (coins ? coins->GetCoinsCollectedInGame() : 0)},
      {"Kills", killsCollectedScore * (kills ? kills->GetAmountOfEnemiesKilledInGame() : 0)},
      {"Stars", starCollectedScore * (stars ? stars->GetAmountOfCollectedStarsInGame() : 0)},
      {"Items", itemsCollectedScore * collectedItems},
      {"Destroyed Blocks", boxBrokenScore * boxBrokenAmount},
      {"Time", timeRemainingMultiplier * (clock ? clock->GetTime() : 0)},
  }};
}

// With the default weights, 3 coins, 2 kills, 1 star, 5 items, 4 boxes and 30 on the clock give
// 150 + 1000 + 1000 + 400 + 200 + 300 = 3050.
int32_t ScoreManager::LevelScore() const {
  int32_t sum = 0;
  for (const ScoreLine& line : Lines()) sum += line.value;
  return sum;
}

void ScoreManager::SaveScore() {
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  // Adds to the stored total rather than replacing it, so each further call adds the level's score
  // again.
  store.SetScoreTotal(store.GetScoreTotal() + LevelScore());
}

void ScoreManager::DisplayScore() {
  // The lines are taken with the score they sum to, so what the panel counts up is what was saved.
  const auto lines = Lines();
  SaveScore();
  // Stop ends the coroutine by this name, so the two strings must match.
  StartCoroutine("DisplayScoreE", DisplayScoreE(lines));
}

// The lines come by value because the coroutine runs on after DisplayScore and its local array are
// gone.
Routine ScoreManager::DisplayScoreE(std::array<ScoreLine, kLines> lines) {
  co_await WaitForSecondsRealtime(0.25);
  for (const ScoreLine& line : lines) {
    AddScoreToWholeScore(line.name, line.value);
    // At SlidingNumber's default speed a glide lasts about 0.67 s, so the total settles before the
    // next line arrives.
    co_await WaitForSecondsRealtime(1);
  }
}

// A glide or pop-up already begun finishes by itself, as other components run those.
void ScoreManager::Stop() { StopCoroutine("DisplayScoreE"); }

void ScoreManager::AddScoreToWholeScore(const std::string& name, int scoreValue) {
  if (scoreLoopSound)
    SoundManager::Instance().PlaySound(scoreLoopSound, transform(), AudioChannel::Effect, 0, false, 20);
  if (SlidingNumber* total = score.get()) total->AddToNumber(static_cast<float>(scoreValue));
  GameObject* under = parent.get();
  // Without a prefab or a parent the total still counts up, just with no pop-up.
  if (!scoreAmountPrefab.valid() || !under) return;
  GameObject* popUp = Instantiate(scoreAmountPrefab, under->transform().position(), {}, &under->transform());
  if (!popUp) return;
  if (ScoreAmount* amount = popUp->GetComponent<ScoreAmount>()) amount->Display(name, scoreValue);
}

LEAP_REGISTER(ScoreManager) {
  r.field("enemyKillManager", &ScoreManager::enemyKillManager);
  r.field("coinsManager", &ScoreManager::coinsManager);
  r.field("starManager", &ScoreManager::starManager);
  r.field("timeManager", &ScoreManager::timeManager);
  r.field("score", &ScoreManager::score);
  r.field("coinCollectedScore", &ScoreManager::coinCollectedScore);
  r.field("killsCollectedScore", &ScoreManager::killsCollectedScore);
  r.field("starCollectedScore", &ScoreManager::starCollectedScore);
  r.field("itemsCollectedScore", &ScoreManager::itemsCollectedScore);
  r.field("boxBrokenScore", &ScoreManager::boxBrokenScore);
  r.field("timeRemainingMultiplier", &ScoreManager::timeRemainingMultiplier);
  r.field("scoreLoopSound", &ScoreManager::scoreLoopSound);
  r.field("scoreAmountPrefab", &ScoreManager::scoreAmountPrefab);
  r.field("parent", &ScoreManager::parent);
  r.field("collectedItems", &ScoreManager::collectedItems);
  r.field("boxBrokenAmount", &ScoreManager::boxBrokenAmount);
  r.method("IncrementItemCounter", &ScoreManager::IncrementItemCounter);
  r.method("IncrementBoxBrokenCounter", &ScoreManager::IncrementBoxBrokenCounter);
  r.method("DisplayScore", &ScoreManager::DisplayScore);
  r.method("SaveScore", &ScoreManager::SaveScore);
  r.method("Stop", &ScoreManager::Stop);
}

}  // namespace leap
