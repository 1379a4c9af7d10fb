#pragma once
// The in-level item bar: a button for each of the up to four items chosen before the level (saved slots
// "selected_level_items_1".."4"), with its stock count, that spends one when tapped; and a radial countdown on every
// running timed power-up, also those a pickup started and the enemies' freeze, whose buttons show while they run.
#include <array>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "game/hazards/EnemyManager.hpp"
#include "game/meta/UpgradeTables.hpp"

namespace leap {

class CoinsManager;
class ItemFeatherHandler;
class ItemGrabberMagnet;
class ItemShieldHandler;
class ItemSpeedHandler;
class ItemSuperHandler;
class LevelInformation;
class Player;
class TimeManager;

class ActivatedItemsDisplayManager : public Component, public IceItemDisplay {
  LEAP_COMPONENT(ActivatedItemsDisplayManager)
 public:
  // Empty tables are filled from the game's item table when an item is spent.
  ItemUpgradeData magnetUpgradeData, featherUpgradeData, freezeUpgradeData, gravityUpgradeData, plusTimeUpgradeData,
      shieldUpgradeData, speedUpgradeData, superUpgradeData;
  // Unset ones are the level's.
  Ref<ItemShieldHandler> itemShieldHandler;
  Ref<ItemSuperHandler> itemSuperHandler;
  Ref<ItemFeatherHandler> itemFeatherHandler;
  Ref<ItemSpeedHandler> itemSpeedHandler;
  Ref<EnemyManager> enemyManager;
  Ref<ItemGrabberMagnet> itemGrabberMagnet;
  Ref<CoinsManager> coinsManager;
  Ref<TimeManager> timeManager;
  Ref<Player> player;
  // The eight buttons, inactive until shown; a badge shows only on a chosen item.
  Ref<GameObject> shieldIcon, superIcon, featherIcon, speedIcon, iceIcon, magnetIcon, moreTimeIcon, gravityIcon;
  Ref<GameObject> shieldNumberBadge, superNumberBadge, featherNumberBadge, speedNumberBadge, iceNumberBadge,
      magnetNumberBadge, moreTimeNumberBadge, gravityNumberBadge;
  Ref<Text> shieldCountText, superCountText, featherCountText, speedCountText, iceCountText, magnetCountText,
      moreTimeCountText, gravityCountText;
  AudioClipRef audioClipActivation;
  Ref<LevelInformation> levelInformation;  // none: the level's
  // The timed buttons' own radial images, taken at creation: fill 1 is ready, below 1 running.
  Ref<Image> shieldImage, superImage, featherImage, speedImage, iceImage, magnetImage;
  float shieldTime = 0, shieldTimeElapsed = 0, superTime = 0, superTimeElapsed = 0, featherTime = 0,
        featherTimeElapsed = 0, speedTime = 0, speedTimeElapsed = 0, iceTime = 0, iceTimeElapsed = 0, magnetTime = 0,
        magnetTimeElapsed = 0;
  // Distance between neighbouring shown buttons, which are packed into a centred row; 0 leaves them where they are.
  float iconStep = 0;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  // Shows the buttons and badges of the chosen items, in slot order; unknown names and free slots are skipped.
  void LoadPlayerPrefs();

  // Spends one of the kind if it is ready: a stock above 0 and, for a timed kind, not running.
  void OnShieldItemClick();
  void OnSuperItemClick();
  void OnFeatherItemClick();
  void OnSpeedItemClick();
  void OnFreezeItemClick();
  void OnMagnetItemClick();
  void OnMoreTimeClick();
  void OnGravityItemClick();

  // A timed power-up started (or was extended) with `time` seconds in all: its button shows and drains over them.
  void ActivateShieldItemDisplay(float time);
  void ActivateSuperItemDisplay(float time);
  void ActivateFeatherItemDisplay(float time);
  void ActivateSpeedItemDisplay(float time);
  void ActivateIceItemDisplay(float time) override;
  void ActivateMagnetItemDisplay(float time);
  // It ended: a chosen button is ready again, any other hides.
  void DeActivateShieldItemDisplay();
  void DeActivateSuperItemDisplay();
  void DeActivateFeatherItemDisplay();
  void DeActivateSpeedItemDisplay();
  void DeActivateIceItemDisplay() override;
  void DeActivateMagnetItemDisplay();

 private:
  struct Kind {
    Ref<GameObject>* icon;
    Ref<GameObject>* badge;
    Ref<Text>* count;
    Ref<Image>* image;  // null for the instant kinds
    float* time;
    float* elapsed;
  };
  Kind kind(Item item);
  void spend(Item item);
  void activateDisplay(Item item, float time);
  void deActivateDisplay(Item item);
  void arrangeIcons();
};

}  // namespace leap
