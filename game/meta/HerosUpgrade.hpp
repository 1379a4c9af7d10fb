#pragma once
// The heroes panel: picks the hero of the next levels, unlocks Ninja Frog, Pink Man and Virtual Guy for diamonds,
// and sells each hero's speed, jump and health levels. It keeps no state: the saved data is the truth and the
// panel redraws from it when enabled and after every purchase or selection.
#include <array>

#include "game/meta/UpgradeScreen.hpp"

namespace leap {

class HerosUpgrade : public AbstractUpgradeScreen {
  LEAP_COMPONENT(HerosUpgrade)
 public:
  // Unlock widgets of Ninja Frog, Pink Man, Virtual Guy (in that order).
  std::array<Ref<GameObject>, 3> unlockButtonObjects;
  std::array<Ref<Text>, 3> unlockButtonTexts;
  // Select widgets of the four heroes, in hero order.
  std::array<Ref<GameObject>, 4> selectButtonObjects;
  std::array<Ref<Button>, 4> selectButtons;
  std::array<Ref<Text>, 4> selectButtonTexts;
  std::array<Ref<Text>, 4> selectTexts;
  // [hero][speed, jump, health]
  std::array<std::array<UpgradeBlock, 3>, 4> blocks;

  void OnEnable() override;

  void MaskDudeSelectButtonPressed() { Select(Hero::MaskDude); }
  void NinjaFrogSelectButtonPressed() { Select(Hero::NinjaFrog); }
  void PinkManSelectButtonPressed() { Select(Hero::PinkMan); }
  void VirtualGuySelectButtonPressed() { Select(Hero::VirtualGuy); }
  void UnlockNinjaFrog() { PressUnlock(Hero::NinjaFrog); }
  void UnlockPinkMan() { PressUnlock(Hero::PinkMan); }
  void UnlockVirtualGuy() { PressUnlock(Hero::VirtualGuy); }
  void MaskDudeUpgradeSpeedButtonPressed() { PressUpgrade(Hero::MaskDude, HeroAttribute::Speed); }
  void MaskDudeUpgradeJumpButtonPressed() { PressUpgrade(Hero::MaskDude, HeroAttribute::Jump); }
  void MaskDudeUpgradeHealthButtonPressed() { PressUpgrade(Hero::MaskDude, HeroAttribute::Health); }
  void NinjaFrogUpgradeSpeedButtonPressed() { PressUpgrade(Hero::NinjaFrog, HeroAttribute::Speed); }
  void NinjaFrogUpgradeJumpButtonPressed() { PressUpgrade(Hero::NinjaFrog, HeroAttribute::Jump); }
  void NinjaFrogUpgradeHealthButtonPressed() { PressUpgrade(Hero::NinjaFrog, HeroAttribute::Health); }
  void PinkManUpgradeSpeedButtonPressed() { PressUpgrade(Hero::PinkMan, HeroAttribute::Speed); }
  void PinkManUpgradeJumpButtonPressed() { PressUpgrade(Hero::PinkMan, HeroAttribute::Jump); }
  void PinkManUpgradeHealthButtonPressed() { PressUpgrade(Hero::PinkMan, HeroAttribute::Health); }
  void VirtualGuyUpgradeSpeedButtonPressed() { PressUpgrade(Hero::VirtualGuy, HeroAttribute::Speed); }
  void VirtualGuyUpgradeJumpButtonPressed() { PressUpgrade(Hero::VirtualGuy, HeroAttribute::Jump); }
  void VirtualGuyUpgradeHealthButtonPressed() { PressUpgrade(Hero::VirtualGuy, HeroAttribute::Health); }
  // The twelve upgrade handlers go through here: opens the confirmation holding the press's level and price.
  void PressUpgrade(Hero hero, HeroAttribute attribute);

  void InitUnlockedInformation();
  void InitSelectedInformation();
  void InitUpgradeStates();
  void InitUpgradeStatesOfMaskDude() { InitUpgradeStatesOf(Hero::MaskDude); }
  void InitUpgradeStatesOfNinjaFrog() { InitUpgradeStatesOf(Hero::NinjaFrog); }
  void InitUpgradeStatesOfPinkMan() { InitUpgradeStatesOf(Hero::PinkMan); }
  void InitUpgradeStatesOfVirtualGuy() { InitUpgradeStatesOf(Hero::VirtualGuy); }

  UpgradeBlock& block(Hero hero, HeroAttribute attribute) {
    return blocks[static_cast<size_t>(hero)][static_cast<size_t>(attribute)];
  }

 private:
  void Select(Hero hero);
  void PressUnlock(Hero hero);
  void InitUpgradeStatesOf(Hero hero);
};

// A hero's unlock flag; Mask Dude is always unlocked.
bool heroUnlocked(Hero hero);

}  // namespace leap
