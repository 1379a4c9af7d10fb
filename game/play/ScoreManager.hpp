#pragma once
// The attempt's score: weighted counts of coins, kills, star pickups, scored items, destroyed boxes and the seconds
// left, added to the saved "score_total" when the end panel opens and counted up there line by line in real time.
// It sits on the level-manager object, so its counters and its count-up live while the end panel is hidden.
#include <array>
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/World.hpp"
#include "game/hazards/EnemyKillManager.hpp"
#include "game/play/CoinsManager.hpp"
#include "game/play/SlidingNumber.hpp"
#include "game/play/StarManager.hpp"
#include "game/play/TimeManager.hpp"

namespace leap {

struct ScoreLine {
  const char* name;  // as the panel shows it
  int32_t value;
};

class ScoreManager : public Component {
  LEAP_COMPONENT(ScoreManager)
 public:
  static constexpr size_t kLines = 6;

  Ref<EnemyKillManager> enemyKillManager;
  Ref<CoinsManager> coinsManager;
  Ref<StarManager> starManager;
  Ref<TimeManager> timeManager;
  Ref<SlidingNumber> score;  // the end panel's total
  int32_t coinCollectedScore = 50;
  int32_t killsCollectedScore = 500;
  int32_t starCollectedScore = 1000;
  int32_t itemsCollectedScore = 80;
  int32_t boxBrokenScore = 50;
  int32_t timeRemainingMultiplier = 10;
  AudioClipRef scoreLoopSound;  // one tick per line
  Prefab scoreAmountPrefab;     // the pop-up of a line, carrying a ScoreAmount
  Ref<GameObject> parent;       // where the pop-ups appear
  int32_t collectedItems = 0;   // scored item pickups of this attempt
  int32_t boxBrokenAmount = 0;  // boxes and blocks destroyed in this attempt

  // Handlers of the class-wide scored-item and destroyed-box events, one each: subscribe them in OnEnable and remove
  // them in OnDisable, so nothing is counted while this component is off.
  void IncrementItemCounter();
  void IncrementBoxBrokenCounter();
  void OnEnable() override;
  void OnDisable() override;

  // The end panel opened: the level score saved, then the count-up "DisplayScoreE" begins.
  void DisplayScore();
  // Saved "score_total" + the level score.
  void SaveScore();
  // Ends the count-up where it is (the coins doubling); the saved total already holds the whole score.
  void Stop();
  // One line: the tick, the total glides up by scoreValue, a pop-up under parent shows it.
  void AddScoreToWholeScore(const std::string& name, int scoreValue);

  // The six lines the level would score now, in count-up order: Coins, Kills, Stars, Items, Destroyed Blocks, Time.
  std::array<ScoreLine, kLines> Lines() const;
  // Their sum.
  int32_t LevelScore() const;

 private:
  SubscriptionId itemSubscription_ = 0;
  SubscriptionId boxSubscription_ = 0;
  Routine DisplayScoreE(std::array<ScoreLine, kLines> lines);
};

}  // namespace leap
