#pragma once
// The hero's bow: while fire is held it shoots one arrow per fire interval from the saved stock, to the side the
// hero faces; arrows fly straight, hurt the enemies they touch and stop at the first solid thing. The arrow bundle
// pickup gives one arrow back.
#include <cstdint>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"
#include "game/meta/UpgradeTables.hpp"
#include "game/play/AbstractItem.hpp"

namespace leap {

class CharacterController2D;
class Rigidbody2D;

class WeaponController : public Component {
  LEAP_COMPONENT(WeaponController)
 public:
  Prefab playerBulletRight, playerBulletLeft;  // the arrow templates, one per flying side
  float fireRate = 0.5f;                       // seconds between shots; the owned fire-rate row on first enable
  Ref<CharacterController2D> characterController2D;  // none: the level's hero
  float destroyTime = 3;                       // an arrow's lifetime in game seconds
  AudioClipRef shootSound;
  int32_t ammo = 0;                            // the saved "ammo", mirrored
  Ref<Text> ammoText;
  Ref<GameObject> firePoint;                   // none: the hero's child "FirePoint"
  WeaponUpgradeData greenArrowUpgradeData;     // empty: the game's weapon table
  double nextFireTime = 0;                     // game time of the earliest next shot

  void OnEnable() override;
  void Update() override;

  // One shot: an arrow at the fire point, one arrow less in both stocks, "shoot_total" + 1, the bow sound.
  void Fire();
  // An arrow bundle picked up: one arrow more in both stocks.
  void AmmoCollected();
  // The shop sold arrows during the level: the stock is read again.
  void OnAmmoBought();
  void UpdateAmmoDisplay();

  // Only a hero that is in the level and may move can shoot.
  bool heroCanShoot();

 private:
  bool firstEnable_ = true;
};

// On each arrow: flies at its speed, hurts what it enters, stops at everything but the pass-through layers.
class PlayerBullet : public Component {
  LEAP_COMPONENT(PlayerBullet)
 public:
  bool toLeftArrow = false;
  WeaponUpgradeData greenArrowUpgradeData;  // empty: the game's weapon table
  float velocityX = 15;
  float damageAmount = 45;
  float velocityY = 0;
  Ref<Rigidbody2D> rb2D;  // its own, taken at creation

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D& other) override;

 private:
  bool firstEnable_ = true;
};

// The arrow bundle: sits on a child of the object it removes.
class PlayerBulletItem : public AbstractItem {
  LEAP_COMPONENT(PlayerBulletItem)
 public:
  Prefab collectedEffect;
  AudioClipRef collectedSound;
  Ref<WeaponController> weaponController;  // none: the level's

  bool CollectCountAsScore() override { return true; }
  void OnTriggerWithPlayer(Collider2D& other) override;
  void SetWeaponController(WeaponController* weapon) { weaponController = Ref<WeaponController>(weapon); }
};

}  // namespace leap
