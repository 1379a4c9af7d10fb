#pragma once
// The level's pickups: coins, the coin rain, the snowflake, the clock, the extra heart, the three stars and the
// five timed power-ups. Each finds the level's manager it feeds when the scene left it unset; a box that spawns one
// wires it with Set….
#include <cstdint>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Ref.hpp"
#include "game/meta/UpgradeTables.hpp"
#include "game/play/AbstractItem.hpp"
#include "game/play/CoinsManager.hpp"

namespace leap {

class BoxCollider2D;
class EnemyManager;
class HealthManager;
class ItemFeatherHandler;
class ItemGrabberMagnet;
class ItemShieldHandler;
class ItemSpeedHandler;
class ItemSuperHandler;
class StarManager;
class TimeManager;

// The value of the row the player owns of an item's attribute, from `table` (filled from the game's item table
// when empty).
float ownedItemValue(ItemUpgradeData& table, Item item, ItemAttribute attribute);
// Whole seconds, cut toward zero; a value no clock can hold is kept inside the int range (NaN: 0).
int32_t wholeSeconds(float value);

// A floating coin: its trigger takes it; the coin rain drops it onto the ground.
class CoinItem : public AbstractItem, public CoinGravityReceiver {
  LEAP_COMPONENT(CoinItem)
 public:
  Prefab collectedEffect;
  Ref<CoinsManager> coinsManager;    // none: the level's
  Ref<BoxCollider2D> boxCollider;    // its own solid box, off until the coin falls; taken on the first frame

  void Start() override;
  bool CollectCountAsScore() override { return false; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  // The solid box on and the body dynamic: the coin falls and lands.
  void ApplyGravitiy() override;
  void SetCoinsManager(CoinsManager* manager) { coinsManager = Ref<CoinsManager>(manager); }
};

// The coin rain: every coin around the hero falls.
class CoinsGravityItem : public AbstractItem {
  LEAP_COMPONENT(CoinsGravityItem)
 public:
  Prefab collectedEffect;
  float radius = 10;
  AudioClipRef activatedSound;
  Ref<CoinsManager> coinsManager;  // none: the level's

  bool CollectCountAsScore() override { return true; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  void SetCoinsManager(CoinsManager* manager) { coinsManager = Ref<CoinsManager>(manager); }
};

// The snowflake: every enemy of the level freezes for the owned freeze duration.
class FreezeItem : public AbstractItem {
  LEAP_COMPONENT(FreezeItem)
 public:
  Prefab collectedEffect;
  ItemUpgradeData iceUpgradeData;  // empty: the game's freeze table
  AudioClipRef activatedSound;
  Ref<EnemyManager> enemyManager;  // none: the level's
  float seconds = 0;               // taken on the first frame from the owned upgrade level

  void Start() override;
  bool CollectCountAsScore() override { return true; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  void SetEnemyManager(EnemyManager* manager);
};

// The clock: whole seconds more on the level clock.
class PlusTimeItem : public AbstractItem {
  LEAP_COMPONENT(PlusTimeItem)
 public:
  Prefab collectedEffect;
  ItemUpgradeData plusTimeUpgradeData;  // empty: the game's plus-time table
  Ref<TimeManager> timeManager;         // none: the level's
  int32_t moreTimeAmount = 60;          // taken on the first frame, the table's value cut to whole seconds

  void Start() override;
  bool CollectCountAsScore() override { return true; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  void SetTimeManager(TimeManager* manager);
};

// The extra heart: one more saved heart at once, with no upper bound.
class ExtraHealthItem : public AbstractItem {
  LEAP_COMPONENT(ExtraHealthItem)
 public:
  Prefab collectedEffect;
  AudioClipRef activatedSound;
  Ref<HealthManager> healthManager;  // none: the level's

  bool CollectCountAsScore() override { return true; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  void SetHealthManager(HealthManager* manager);
};

// One of the level's three stars; the star manager plays its sound and burst.
class Star : public AbstractItem {
  LEAP_COMPONENT(Star)
 public:
  int32_t starId = 0;
  Ref<StarManager> starManager;  // none: the level's

  bool CollectCountAsScore() override { return false; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  void SetStarManager(StarManager* manager);
  void SetStarId(int id) { starId = id; }
};

// The shield pickup: the hero ignores damage for the owned shield duration.
class ShieldItem : public AbstractItem {
  LEAP_COMPONENT(ShieldItem)
 public:
  Prefab collectedEffect;
  ItemUpgradeData shieldUpgradeData;        // empty: the game's shield table
  Ref<ItemShieldHandler> itemShieldHandler;  // none: the level's
  float duration = 0;                        // taken on the first frame from the owned upgrade level

  void Start() override;
  bool CollectCountAsScore() override { return true; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  void SetItemShieldHandler(ItemShieldHandler* handler);
};

// The speed pickup: the hero runs faster by the owned multiplier for the owned duration.
class SpeedItem : public AbstractItem {
  LEAP_COMPONENT(SpeedItem)
 public:
  Prefab collectedEffect;
  ItemUpgradeData speedUpgradeData;        // empty: the game's speed table
  Ref<ItemSpeedHandler> itemSpeedHandler;  // none: the level's
  float duration = 0;                      // both taken on the first frame from the owned upgrade levels
  float multiplier = 1;

  void Start() override;
  bool CollectCountAsScore() override { return true; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  void SetItemSpeedHandler(ItemSpeedHandler* handler);
};

// The super pickup: enemies the hero touches die, for the owned duration.
class SuperItem : public AbstractItem {
  LEAP_COMPONENT(SuperItem)
 public:
  Prefab collectedEffect;
  ItemUpgradeData superUpgradeData;        // empty: the game's super table
  Ref<ItemSuperHandler> itemSuperHandler;  // none: the level's
  float duration = 0;

  void Start() override;
  bool CollectCountAsScore() override { return true; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  void SetItemSuperHandler(ItemSuperHandler* handler);
};

// The feather pickup: gravity divided by `multiplier` for the owned duration.
class FeatherItem : public AbstractItem {
  LEAP_COMPONENT(FeatherItem)
 public:
  Prefab collectedEffect;
  ItemUpgradeData featherUpgradeData;          // empty: the game's feather table
  Ref<ItemFeatherHandler> itemFeatherHandler;  // none: the level's
  float duration = 0;
  float multiplier = 2;                        // a setting of the pickup, not a table value

  void Start() override;
  bool CollectCountAsScore() override { return true; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  void SetItemFeatherHandler(ItemFeatherHandler* handler);
};

// The magnet pickup: pickups near the hero fly to it for the owned duration.
class MagnetItem : public AbstractItem {
  LEAP_COMPONENT(MagnetItem)
 public:
  Prefab collectedEffect;
  ItemUpgradeData magnetUpgradeData;         // empty: the game's magnet table
  Ref<ItemGrabberMagnet> itemGrabberMagnet;  // none: the level's
  float duration = 0;

  void Start() override;
  bool CollectCountAsScore() override { return true; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  void SetItemGrabberMagnet(ItemGrabberMagnet* magnet);
};

}  // namespace leap
