/*
 * While fire is held, Update spaces the shots by game time and Fire spawns the arrow and takes it
 * out of the stock. The stock is held twice, in ammo for the label and in the saved store: Fire
 * and AmmoCollected change both, while OnAmmoBought copies the saved one over. An arrow then runs
 * on its own as a PlayerBullet, with speed and damage taken from the owned upgrade rows when it is
 * first enabled. PlayerBulletItem passes a pickup on to the controller.
 */
#include "game/play/WeaponController.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/meta/UpgradeLevels.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap {
namespace {

// The owned row of a weapon attribute from `table`, filled from the game's tables when it is empty.
float ownedValue(WeaponUpgradeData& table, WeaponAttribute attribute) {
  // The whole weapon table is copied in, not just the list asked for, so an arrow's second lookup
  // can use what the first one filled.
  if (table.list(attribute).empty())
    if (const UpgradeTables* t = UpgradeTables::game()) table = t->weapon(Weapon::GreenArrow);
  const int level = savedUpgradeLevel(PlayerPrefsHandler::Instance(), Weapon::GreenArrow, attribute);
  return upgradeRow(table.list(attribute), level).ValueWhenThisUpgradeLevelReached;
}

}  // namespace

// -------------------------------------------------------------------------------------------------- the bow

void WeaponController::OnEnable() {
  // Only the first enable loads the stock and the fire rate; switching the component off and on
  // later keeps the values in use.
  if (!firstEnable_) return;
  firstEnable_ = false;
  ammo = PlayerPrefsHandler::Instance().GetAmmo();
  UpdateAmmoDisplay();
  fireRate = ownedValue(greenArrowUpgradeData, WeaponAttribute::FireRate);
}

bool WeaponController::heroCanShoot() {
  // The hero is looked up once and kept. One that is found but inactive or disabled still gives
  // false below.
  if (!characterController2D) characterController2D = Ref<CharacterController2D>(FindObjectOfType<CharacterController2D>(true));
  const CharacterController2D* hero = characterController2D.get();
  return hero && hero->isActiveAndEnabled();
}

void WeaponController::Update() {
  if (Input::activeDevice() != InputDevice::Touch && Input::touchControlsEnabled()) Input::setTouchControlsEnabled(false);
  if (!Input::getButton(Action::Fire) || !(Time::time() > nextFireTime)) return;
  // A hero that died or left the level shoots nothing and holds back no deadline.
  if (!heroCanShoot()) return;
  // The deadline counts from this frame, not from the old deadline, so a late frame brings no
  // extra shot: with a fireRate of 0.5, a shot at 10.02 allows the next one after 10.52. It moves
  // on with an empty stock too.
  nextFireTime = Time::time() + fireRate;
  // A stock at or below zero (a damaged save too) is empty.
  if (ammo > 0) Fire();
}

void WeaponController::Fire() {
  // Besides refusing a hero out of play, this call fills characterController2D, which the lines
  // below use without a check. The stock and the interval are tested in Update, not here.
  if (!heroCanShoot()) return;
  if (!firePoint)
    if (Transform* t = characterController2D->transform().find("FirePoint")) firePoint = Ref<GameObject>(&t->gameObject());
  const Prefab& arrow = characterController2D->IsFacingRight() ? playerBulletRight : playerBulletLeft;
  const Vec3 at = firePoint ? firePoint->transform().position() : characterController2D->transform().position();
  GameObject* shot = arrow.valid() ? Instantiate(arrow, at, arrow.eulerAngles()) : nullptr;
  --ammo;
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  store.SetAmmo(store.GetAmmo() - 1);
  store.SetShootTotal(store.GetShootTotal() + 1);
  UpdateAmmoDisplay();
  // An arrow that hits nothing is removed after destroyTime, 3 seconds by default.
  if (shot) leap::Destroy(shot, destroyTime);
  if (shootSound) SoundManager::Instance().PlaySound(shootSound, transform(), AudioChannel::Effect, 0, false, 20);
}

void WeaponController::AmmoCollected() {
  ++ammo;
  UpdateAmmoDisplay();
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  store.SetAmmo(store.GetAmmo() + 1);
}

void WeaponController::OnAmmoBought() {
  // The purchase has to be in the store before this call, as ammo is overwritten with what is read
  // there.
  ammo = PlayerPrefsHandler::Instance().GetAmmo();
  UpdateAmmoDisplay();
}

void WeaponController::UpdateAmmoDisplay() {
  if (ammoText) ammoText->text = std::to_string(ammo);
}

// ------------------------------------------------------------------------------------------------- an arrow

void PlayerBullet::Awake() {
  if (!rb2D) rb2D = Ref<Rigidbody2D>(GetComponent<Rigidbody2D>());
}

void PlayerBullet::OnEnable() {
  if (!firstEnable_) return;
  firstEnable_ = false;
  velocityX = ownedValue(greenArrowUpgradeData, WeaponAttribute::Speed);
  damageAmount = ownedValue(greenArrowUpgradeData, WeaponAttribute::Attack);
  // The direction is put on after the owned speed is read, so a speed of 15 becomes -15 for a left
  // arrow.
  if (toLeftArrow) velocityX = -velocityX;
}

void PlayerBullet::Update() {
  // Set again on each update, so a change that physics makes in between does not last.
  if (rb2D) rb2D->setVelocity({velocityX, velocityY});
}

void PlayerBullet::OnTriggerEnter2D(Collider2D& other) {
  GameObject& hit = other.gameObject();
  // A tagged collider has its enemy looked for on the object itself; any other is tried one level
  // up, on its parent. Damage comes before the layer test, so an enemy on a pass-through layer is
  // hurt and the arrow flies on.
  if (hit.CompareTag("FromTopHitableEnemy")) {
    if (auto* enemy = hit.GetComponent<AbstractEnemy>()) enemy->TakeDamage(damageAmount);
  } else if (Transform* parent = hit.transform().parent()) {
    if (auto* enemy = parent->gameObject().GetComponent<AbstractEnemy>()) enemy->TakeDamage(damageAmount);
  }
  static const char* const passThrough[] = {"Player", "Ignore", "ForceGiver", "Item", "End"};
  for (const char* name : passThrough)
    if (hit.layer() == Layers::index(name)) return;
  leap::Destroy(&gameObject());
}

// ------------------------------------------------------------------------------------------- arrow bundle

void PlayerBulletItem::OnTriggerWithPlayer(Collider2D& other) {
  PlayCollected(collectedSound, other, collectedEffect);
  if (!weaponController) weaponController = Ref<WeaponController>(FindObjectOfType<WeaponController>(true));
  if (weaponController) weaponController->AmmoCollected();
  Transform* parent = transform().parent();
  // Removing the parent takes the whole bundle away; an item without a parent removes its own
  // object.
  leap::Destroy(parent ? &parent->gameObject() : &gameObject());
}

// The registered names are strings of their own, so renaming a member leaves them as they were.
LEAP_REGISTER(WeaponController) {
  r.field("playerBulletRight", &WeaponController::playerBulletRight);
  r.field("playerBulletLeft", &WeaponController::playerBulletLeft);
  r.field("fireRate", &WeaponController::fireRate);
  r.field("characterController2D", &WeaponController::characterController2D);
  r.field("destroyTime", &WeaponController::destroyTime);
  r.field("shootSound", &WeaponController::shootSound);
  r.field("ammo", &WeaponController::ammo);
  r.field("ammoText", &WeaponController::ammoText);
  r.field("firePoint", &WeaponController::firePoint);
  r.method("Fire", &WeaponController::Fire);
  r.method("AmmoCollected", &WeaponController::AmmoCollected);
  r.method("OnAmmoBought", &WeaponController::OnAmmoBought);
  r.method("UpdateAmmoDisplay", &WeaponController::UpdateAmmoDisplay);
}

LEAP_REGISTER(PlayerBullet) {
  r.field("toLeftArrow", &PlayerBullet::toLeftArrow);
  r.field("velocityX", &PlayerBullet::velocityX);
  r.field("damageAmount", &PlayerBullet::damageAmount);
  r.field("velocityY", &PlayerBullet::velocityY);
  r.field("rb2D", &PlayerBullet::rb2D);
}

LEAP_REGISTER(PlayerBulletItem) {
  r.base("AbstractItem");
  r.field("collectedEffect", &PlayerBulletItem::collectedEffect);
  r.field("collectedSound", &PlayerBulletItem::collectedSound);
  r.field("weaponController", &PlayerBulletItem::weaponController);
}

}  // namespace leap
