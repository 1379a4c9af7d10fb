/*
 * Gives each pickup its effect when the hero touches it. For the upgradable ones Start first turns
 * the saved upgrade level into a duration, amount or multiplier through ownedItemValue, which
 * fills an empty table from the game's content. On contact OnTriggerWithPlayer takes the manager
 * or handler from its field or, failing that, from the scene, passes the value on, hands sound and
 * effect to PlayCollected (the star leaves these to its manager) and destroys the pickup. Without
 * a manager the pickup still disappears. Values are read once, so an upgrade saved after Start
 * does not reach a pickup already in the level.
 */
#include "game/play/Pickups.hpp"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/hazards/EnemyManager.hpp"
#include "game/meta/UpgradeLevels.hpp"
#include "game/play/HealthManager.hpp"
#include "game/play/PowerUps.hpp"
#include "game/play/StarManager.hpp"
#include "game/play/TimeManager.hpp"

namespace leap {
namespace {

// The scene's manager when the field is unset (placed pickups find the level's).
template <typename T> T* orLevels(Ref<T>& field) {
  // The result is stored in the field, so a manager wired beforehand wins and the search runs only
  // until it succeeds. It may find none, which every caller tests.
  if (!field) field = Ref<T>(FindObjectOfType<T>(true));
  return field.get();
}

float ownedValue(ItemUpgradeData& table, Item item, ItemAttribute attribute) {
  return ownedItemValue(table, item, attribute);
}

}  // namespace

float ownedItemValue(ItemUpgradeData& table, Item item, ItemAttribute attribute) {
  // Only the list asked for is tested, but the whole table is replaced and, as it is passed by
  // reference, stays filled in the pickup. A table set by hand therefore needs a list for each
  // attribute that is read, or the game's table takes its place.
  if (table.list(attribute).empty())
    if (const UpgradeTables* t = UpgradeTables::game()) table = t->item(item);
  // An attribute with no saved level counts as level 0.
  const int level = savedUpgradeLevel(PlayerPrefsHandler::Instance(), item, attribute).value_or(0);
  return upgradeRow(table.list(attribute), level).ValueWhenThisUpgradeLevelReached;
}

int32_t wholeSeconds(float value) {
  // Works in double because float cannot hold 2147483647: it would round up to 2147483648 and the
  // cast would overflow. So 7.9 gives 7, -2.5 gives -2 and 3e9 gives 2147483647, while infinity
  // gives 0 like NaN and is not clamped.
  const double whole = std::isfinite(value) ? std::trunc(static_cast<double>(value)) : 0.0;
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(whole < lo ? lo : whole > hi ? hi : whole);
}

// ------------------------------------------------------------------------------------------------------- coin

void CoinItem::Start() {
  if (!boxCollider) boxCollider = Ref<BoxCollider2D>(GetComponent<BoxCollider2D>());
}

void CoinItem::OnTriggerWithPlayer(Collider2D& other) {
  AudioClipRef sound;
  if (CoinsManager* coins = orLevels(coinsManager)) {
    coins->CoinCollected();
    sound = coins->GetCoinAudioClip();
  }
  PlayCollected(sound, other, collectedEffect);
  leap::Destroy(&gameObject());
}

// The spelling is shared with the overridden method and the registered name, so all have to change
// together.
void CoinItem::ApplyGravitiy() {
  // The coin rain may reach a coin before its Start has run, so the lookup is repeated.
  if (!boxCollider) boxCollider = Ref<BoxCollider2D>(GetComponent<BoxCollider2D>());
  // The box comes on before the body turns dynamic, so the coin cannot start falling with nothing
  // to land on.
  if (boxCollider) boxCollider->setEnabled(true);
  if (auto* body = GetComponent<Rigidbody2D>()) body->setBodyType(RigidbodyType2D::Dynamic);
}

// -------------------------------------------------------------------------------------------------- coin rain

void CoinsGravityItem::OnTriggerWithPlayer(Collider2D& other) {
  PlayCollected(activatedSound, other, collectedEffect);
  // The radius is measured from the hero, not from the pickup, and the depth coordinate is
  // dropped.
  if (CoinsManager* coins = orLevels(coinsManager)) coins->ApplyGravityToCoins(other.transform().position().xy(), radius);
  leap::Destroy(&gameObject());
}

// -------------------------------------------------------------------------------------------------- snowflake

void FreezeItem::Start() { seconds = ownedValue(iceUpgradeData, Item::Freeze, ItemAttribute::Duration); }

void FreezeItem::SetEnemyManager(EnemyManager* manager) { enemyManager = Ref<EnemyManager>(manager); }

void FreezeItem::OnTriggerWithPlayer(Collider2D& other) {
  PlayCollected(activatedSound, other, collectedEffect);
  // Start must have run by now, as seconds holds its default until then.
  if (EnemyManager* enemies = orLevels(enemyManager)) enemies->FreezeAllEnemies(seconds);
  leap::Destroy(&gameObject());
}

// ------------------------------------------------------------------------------------------------------ clock

void PlusTimeItem::Start() {
  // Replaces the default of 60 and any value set before; a table value of 12.5 becomes 12.
  moreTimeAmount = wholeSeconds(ownedValue(plusTimeUpgradeData, Item::PlusTime, ItemAttribute::Amount));
}

void PlusTimeItem::SetTimeManager(TimeManager* manager) { timeManager = Ref<TimeManager>(manager); }

void PlusTimeItem::OnTriggerWithPlayer(Collider2D& other) {
  AudioClipRef sound;
  if (TimeManager* clock = orLevels(timeManager)) {
    clock->IncreaseTime(moreTimeAmount);
    sound = clock->GetTimeIncreasedAudioClip();
  }
  PlayCollected(sound, other, collectedEffect);
  leap::Destroy(&gameObject());
}

// ------------------------------------------------------------------------------------------------ extra heart

void ExtraHealthItem::SetHealthManager(HealthManager* manager) { healthManager = Ref<HealthManager>(manager); }

void ExtraHealthItem::OnTriggerWithPlayer(Collider2D& other) {
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  // The heart is saved before the text is refreshed, so the display can read the new count, and it
  // counts even when no health manager is found.
  store.SetHearts(store.GetHearts() + 1);
  if (HealthManager* health = orLevels(healthManager)) health->UpdateHeartsText();
  PlayCollected(activatedSound, other, collectedEffect);
  leap::Destroy(&gameObject());
}

// ------------------------------------------------------------------------------------------------------- star

void Star::SetStarManager(StarManager* manager) { starManager = Ref<StarManager>(manager); }

void Star::OnTriggerWithPlayer(Collider2D& other) {
  // Both transforms are handed over while the star still exists, so this has to stay ahead of
  // Destroy.
  if (StarManager* stars = orLevels(starManager)) stars->StarCollected(starId, other.transform(), transform());
  leap::Destroy(&gameObject());
}

// ------------------------------------------------------------------------------------------------- power-ups

void ShieldItem::Start() { duration = ownedValue(shieldUpgradeData, Item::Shield, ItemAttribute::Duration); }

void ShieldItem::SetItemShieldHandler(ItemShieldHandler* handler) { itemShieldHandler = Ref<ItemShieldHandler>(handler); }

void ShieldItem::OnTriggerWithPlayer(Collider2D& other) {
  AudioClipRef sound;
  if (ItemShieldHandler* shield = orLevels(itemShieldHandler)) {
    // The pickup is destroyed a few lines later, so the handler, not the item, has to keep the
    // time running. The other timed power-ups work the same way.
    shield->ActivateShield(duration);
    sound = shield->GetActivatedAudioClip();
  }
  PlayCollected(sound, other, collectedEffect);
  leap::Destroy(&gameObject());
}

void SpeedItem::Start() {
  // Duration and speed have separate saved levels: with duration at level 3 and speed at 0, the
  // duration comes from level 3 and the multiplier from level 0. The first call also fills an
  // empty table for the second.
  duration = ownedValue(speedUpgradeData, Item::Speed, ItemAttribute::Duration);
  multiplier = ownedValue(speedUpgradeData, Item::Speed, ItemAttribute::Speed);
}

void SpeedItem::SetItemSpeedHandler(ItemSpeedHandler* handler) { itemSpeedHandler = Ref<ItemSpeedHandler>(handler); }

void SpeedItem::OnTriggerWithPlayer(Collider2D& other) {
  AudioClipRef sound;
  if (ItemSpeedHandler* speed = orLevels(itemSpeedHandler)) {
    // The multiplier goes first; both are floats, so swapped arguments would still compile.
    speed->ActivateSpeed(multiplier, duration);
    sound = speed->GetSpeedActivatedAudioClip();
  }
  PlayCollected(sound, other, collectedEffect);
  leap::Destroy(&gameObject());
}

void SuperItem::Start() { duration = ownedValue(superUpgradeData, Item::Super, ItemAttribute::Duration); }

void SuperItem::SetItemSuperHandler(ItemSuperHandler* handler) { itemSuperHandler = Ref<ItemSuperHandler>(handler); }

void SuperItem::OnTriggerWithPlayer(Collider2D& other) {
  AudioClipRef sound;
  if (ItemSuperHandler* super = orLevels(itemSuperHandler)) {
    super->ActivateSuper(duration);
    sound = super->GetActivatedAudioClip();
  }
  PlayCollected(sound, other, collectedEffect);
  leap::Destroy(&gameObject());
}

// The multiplier is not read here, so it keeps its default of 2 or the value set on the pickup.
void FeatherItem::Start() { duration = ownedValue(featherUpgradeData, Item::Feather, ItemAttribute::Duration); }

void FeatherItem::SetItemFeatherHandler(ItemFeatherHandler* handler) {
  itemFeatherHandler = Ref<ItemFeatherHandler>(handler);
}

void FeatherItem::OnTriggerWithPlayer(Collider2D& other) {
  AudioClipRef sound;
  if (ItemFeatherHandler* feather = orLevels(itemFeatherHandler)) {
    feather->ActivateFeather(multiplier, duration);
    sound = feather->GetActivatedAudioClip();
  }
  PlayCollected(sound, other, collectedEffect);
  leap::Destroy(&gameObject());
}

void MagnetItem::Start() { duration = ownedValue(magnetUpgradeData, Item::Magnet, ItemAttribute::Duration); }

void MagnetItem::SetItemGrabberMagnet(ItemGrabberMagnet* magnet) { itemGrabberMagnet = Ref<ItemGrabberMagnet>(magnet); }

void MagnetItem::OnTriggerWithPlayer(Collider2D& other) {
  AudioClipRef sound;
  if (ItemGrabberMagnet* magnet = orLevels(itemGrabberMagnet)) {
    magnet->ActivateMagnet(duration);
    sound = magnet->GetMagnetActivatedAudioClip();
  }
  PlayCollected(sound, other, collectedEffect);
  leap::Destroy(&gameObject());
}

LEAP_REGISTER(CoinItem) {
  r.base("AbstractItem");
  r.field("collectedEffect", &CoinItem::collectedEffect);
  r.field("coinsManager", &CoinItem::coinsManager);
  r.field("boxCollider", &CoinItem::boxCollider);
  r.method("ApplyGravitiy", &CoinItem::ApplyGravitiy);
}

LEAP_REGISTER(CoinsGravityItem) {
  r.base("AbstractItem");
  r.field("collectedEffect", &CoinsGravityItem::collectedEffect);
  r.field("radius", &CoinsGravityItem::radius);
  r.field("activatedSound", &CoinsGravityItem::activatedSound);
  r.field("coinsManager", &CoinsGravityItem::coinsManager);
}

// The upgrade table is not registered, here or in the other upgradable pickups. seconds is, but
// Start overwrites it.
LEAP_REGISTER(FreezeItem) {
  r.base("AbstractItem");
  r.field("collectedEffect", &FreezeItem::collectedEffect);
  r.field("activatedSound", &FreezeItem::activatedSound);
  r.field("enemyManager", &FreezeItem::enemyManager);
  r.field("seconds", &FreezeItem::seconds);
}

LEAP_REGISTER(PlusTimeItem) {
  r.base("AbstractItem");
  r.field("collectedEffect", &PlusTimeItem::collectedEffect);
  r.field("timeManager", &PlusTimeItem::timeManager);
  r.field("moreTimeAmount", &PlusTimeItem::moreTimeAmount);
}

LEAP_REGISTER(ExtraHealthItem) {
  r.base("AbstractItem");
  r.field("collectedEffect", &ExtraHealthItem::collectedEffect);
  r.field("activatedSound", &ExtraHealthItem::activatedSound);
  r.field("healthManager", &ExtraHealthItem::healthManager);
}

// No collectedEffect here, since the star does not call PlayCollected.
LEAP_REGISTER(Star) {
  r.base("AbstractItem");
  r.field("starId", &Star::starId);
  r.field("starManager", &Star::starManager);
}

LEAP_REGISTER(ShieldItem) {
  r.base("AbstractItem");
  r.field("collectedEffect", &ShieldItem::collectedEffect);
  r.field("itemShieldHandler", &ShieldItem::itemShieldHandler);
  r.field("duration", &ShieldItem::duration);
}

LEAP_REGISTER(SpeedItem) {
  r.base("AbstractItem");
  r.field("collectedEffect", &SpeedItem::collectedEffect);
  r.field("itemSpeedHandler", &SpeedItem::itemSpeedHandler);
  r.field("duration", &SpeedItem::duration);
  r.field("multiplier", &SpeedItem::multiplier);
}

LEAP_REGISTER(SuperItem) {
  r.base("AbstractItem");
  r.field("collectedEffect", &SuperItem::collectedEffect);
  r.field("itemSuperHandler", &SuperItem::itemSuperHandler);
  r.field("duration", &SuperItem::duration);
}

LEAP_REGISTER(FeatherItem) {
  r.base("AbstractItem");
  r.field("collectedEffect", &FeatherItem::collectedEffect);
  r.field("itemFeatherHandler", &FeatherItem::itemFeatherHandler);
  r.field("duration", &FeatherItem::duration);
  // Unlike the speed pickup's, this multiplier survives Start, so a value set through this name
  // takes effect.
  r.field("multiplier", &FeatherItem::multiplier);
}

LEAP_REGISTER(MagnetItem) {
  r.base("AbstractItem");
  r.field("collectedEffect", &MagnetItem::collectedEffect);
  r.field("itemGrabberMagnet", &MagnetItem::itemGrabberMagnet);
  r.field("duration", &MagnetItem::duration);
}

}  // namespace leap
