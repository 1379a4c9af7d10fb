#pragma once
// The unlock popup of the level map's lock panel: buy the level open for coins or diamonds, after an
// are-you-sure. Buying marks the level before it completed, which opens it, and reloads the map.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class Text;
class Button;
class ShopManager;
class LevelLoader;
class CostForUnlockLevel;

class UnlockLevelManager : public Component {
  LEAP_COMPONENT(UnlockLevelManager)
 public:
  Ref<GameObject> areYouSurePanel;
  Ref<Text> unlockQuestionTitleText, unlockQuestionText;
  Ref<CostForUnlockLevel> costForUnlockLevel;
  Ref<Button> acceptUnlockingCostButton;
  Ref<ShopManager> shopManager;
  Ref<GameObject> notEnoughPanel;
  Ref<Text> unlockCoinsCostText, unlockDiamondsCostText;
  Ref<LevelLoader> levelLoader;
  int levelNumber = 0;  // shown number of the level to buy (from 1)
  int worldNumber = 0;

  void InitUnlockLevelManager(int levelNumber, int worldNumber);
  void UnlockForCoinsClicked();
  void UnlockForGemsClicked();
  void HideNotEnoughPanel();
  void HideAreYouSurePanel();

  int coins() const;
  int diamonds() const;

 private:
  enum class Currency { Coins, Diamonds };
  void Ask(Currency currency);
  void Accept(Currency currency);
};

}  // namespace leap
