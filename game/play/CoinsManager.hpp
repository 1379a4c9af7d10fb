#pragma once
// The coins of a level attempt: counted on pickup (every hundredth also wins a diamond), shown on the HUD over the
// saved balance, added to the saved "coins" and "coins_total" once, when the end or the lose panel opens.
#include <cstdint>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "game/play/DiamondsManager.hpp"

namespace leap {

// What a coin offers the coin-gravity power-up: it starts flying to the hero.
class CoinGravityReceiver {
 public:
  virtual ~CoinGravityReceiver() = default;
  virtual void ApplyGravitiy() = 0;
};

class CoinsManager : public Component {
  LEAP_COMPONENT(CoinsManager)
 public:
  Ref<Text> currentCoinsLabel;
  Ref<RectTransform> currentCoinsText;  // the label's rectangle, punched on change
  Ref<RectTransform> coinsImage;        // the HUD icon, punched on change
  Vec3 currentCoinsTextEndScale{1.3f, 1.3f, 1};
  Vec3 coinsImageEndScale{1.3f, 1.3f, 1};
  float scaleTime = 0.25f;
  AudioClipRef coinAudioClip;  // the pickup sound; the coin plays it
  Ref<DiamondsManager> diamondsManager;
  int32_t howManyCoinsNeedToBeCollectedForDiamondReward = 100;  // below 1: no coin wins a diamond (logged)
  int32_t coinsCollectedInGame = 0;
  int32_t coinsAtStart = 0;  // the saved balance when the level began

  // Reads the saved balance and shows it.
  void Start() override;
  // While enabled it answers the lose flow's coin calls (FlowSeams: saveCollectedCoins, coinsCollectedInGame).
  void OnEnable() override;
  void OnDisable() override;

  // One coin picked up: counted, the diamond rule, the HUD.
  void CoinCollected();
  // HUD = balance at start + this attempt's coins, with a punch.
  void UpdateCoinsText();
  // Reads the saved balance again (it changed during the level) and shows it with the attempt's coins.
  void UpdateCoinsAtStart();
  // Counts coins into the attempt without the diamond rule or the HUD (the end panel's doubling).
  void AddCoinsCollectedInGame(int coins);
  // Saved "coins_total" and "coins" + coins, at once.
  void AddAndSaveCoins(int coins);
  // Adds this attempt's coins to the saved balances; only the first call of the scene counts.
  void SaveCollectedCoins();
  // Every coin whose collider overlaps the circle starts flying to the hero.
  void ApplyGravityToCoins(Vec2 playerPosition, float radius);

  int32_t GetCoins() const { return coinsAtStart + coinsCollectedInGame; }
  int32_t GetCoinsCollectedInGame() const { return coinsCollectedInGame; }
  const AudioClipRef& GetCoinAudioClip() const { return coinAudioClip; }

  bool coinsSaved() const { return saved_; }

 private:
  // False (logged once) when the rule cannot be applied.
  bool diamondRuleUsable();
  bool saved_ = false;
  bool ruleReported_ = false;
};

}  // namespace leap
