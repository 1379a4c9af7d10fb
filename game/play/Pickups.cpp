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
#include "game/play/StarManager.hpp"
#include "game/play/TimeManager.hpp"

namespace leap {
namespace {

// The scene's manager when the field is unset (placed pickups find the level's).
template <typename T> T* orLevels(Ref<T>& field) {
  if (!field) field = Ref<T>(FindObjectOfType<T>(true));
  return field.get();
}

// The owned row of an item's attribute, from `table` (filled from the game's tables when empty).
float ownedValue(ItemUpgradeData& table, Item item, ItemAttribute attribute) {
  UpgradeList& list = const_cast<UpgradeList&>(table.list(attribute));
  if (list.empty())
    if (const UpgradeTables* t = UpgradeTables::game()) table = t->item(item);
  const int level = savedUpgradeLevel(PlayerPrefsHandler::Instance(), item, attribute).value_or(0);
  return upgradeRow(table.list(attribute), level).ValueWhenThisUpgradeLevelReached;
}

}  // namespace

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

void CoinItem::ApplyGravitiy() {
  if (!boxCollider) boxCollider = Ref<BoxCollider2D>(GetComponent<BoxCollider2D>());
  if (boxCollider) boxCollider->setEnabled(true);
  if (auto* body = GetComponent<Rigidbody2D>()) body->setBodyType(RigidbodyType2D::Dynamic);
}

// -------------------------------------------------------------------------------------------------- coin rain

void CoinsGravityItem::OnTriggerWithPlayer(Collider2D& other) {
  PlayCollected(activatedSound, other, collectedEffect);
  if (CoinsManager* coins = orLevels(coinsManager)) coins->ApplyGravityToCoins(other.transform().position().xy(), radius);
  leap::Destroy(&gameObject());
}

// -------------------------------------------------------------------------------------------------- snowflake

void FreezeItem::Start() { seconds = ownedValue(iceUpgradeData, Item::Freeze, ItemAttribute::Duration); }

void FreezeItem::SetEnemyManager(EnemyManager* manager) { enemyManager = Ref<EnemyManager>(manager); }

void FreezeItem::OnTriggerWithPlayer(Collider2D& other) {
  PlayCollected(activatedSound, other, collectedEffect);
  if (EnemyManager* enemies = orLevels(enemyManager)) enemies->FreezeAllEnemies(seconds);
  leap::Destroy(&gameObject());
}

// ------------------------------------------------------------------------------------------------------ clock

void PlusTimeItem::Start() {
  const float value = ownedValue(plusTimeUpgradeData, Item::PlusTime, ItemAttribute::Amount);
  // Whole seconds, cut toward zero; a value no clock can hold is kept inside the int range.
  const double whole = std::isfinite(value) ? std::trunc(static_cast<double>(value)) : 0.0;
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  moreTimeAmount = static_cast<int32_t>(whole < lo ? lo : whole > hi ? hi : whole);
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
  store.SetHearts(store.GetHearts() + 1);
  if (HealthManager* health = orLevels(healthManager)) health->UpdateHeartsText();
  PlayCollected(activatedSound, other, collectedEffect);
  leap::Destroy(&gameObject());
}

// ------------------------------------------------------------------------------------------------------- star

void Star::SetStarManager(StarManager* manager) { starManager = Ref<StarManager>(manager); }

void Star::OnTriggerWithPlayer(Collider2D& other) {
  if (StarManager* stars = orLevels(starManager)) stars->StarCollected(starId, other.transform(), transform());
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

LEAP_REGISTER(Star) {
  r.base("AbstractItem");
  r.field("starId", &Star::starId);
  r.field("starManager", &Star::starManager);
}

}  // namespace leap
