#pragma once
// The items and weapons panels: upgrade levels for the eight power-up items (and the stock of each, as it was when
// the panel opened), and for the green arrow with its select button. Built on the hero panel's pieces.
#include <array>

#include "game/meta/UpgradeScreen.hpp"

namespace leap {

class ItemsUpgrade : public AbstractUpgradeScreen {
  LEAP_COMPONENT(ItemsUpgrade)
 public:
  // Plus time (amount), gravity coins (radius), super, speed (duration), speed (speed), shield, magnet, freeze,
  // feather (duration).
  static constexpr size_t kBlockCount = 9;
  std::array<UpgradeBlock, kBlockCount> blocks;
  // Stocks of plus time, gravity coins, super, speed, shield, magnet, freeze, feather.
  std::array<Ref<Text>, 8> youHaveInfo;

  void OnEnable() override;
  void PressUpgrade(size_t block);
  void InitUpgradeStates();
  void InitUpgradeStatesOf(Item item);
  void SetYouHaveInformation();
};

class WeaponsUpgrade : public AbstractUpgradeScreen {
  LEAP_COMPONENT(WeaponsUpgrade)
 public:
  Ref<Button> greenArrowSelectButton;
  Ref<Text> greenArrowSelectButtonText, greenArrowSelectText;
  std::array<UpgradeBlock, 3> blocks;  // attack, speed, fire rate

  void OnEnable() override;
  void GreenArrowSelectButtonPressed();
  void PressUpgrade(WeaponAttribute attribute);
  void InitSelectedInformation();
  void InitUnlockedInformation() {}  // the green arrow is never locked
  void InitUpgradeStates() { InitUpgradeStatesOfGreenArrow(); }
  void InitUpgradeStatesOfGreenArrow();
};

}  // namespace leap
