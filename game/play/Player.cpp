/*
 * Sets up the chosen hero, brings it into play and routes harm and healing to the health manager.
 * Awake finds the parts and fills empty upgrade tables, the first OnEnable applies the saved
 * hero's animator and sprite, and Start spawns if asked to. Spawning either shows the appear
 * effect or at once enables control, sprite and weapon. Normal hits pass the shield and
 * beginner-mode hooks on their way to the health manager; ForceKillPlayer goes round them.
 */
#include "game/play/Player.hpp"

#include <limits>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/HealthManager.hpp"
#include "game/play/PlaySeams.hpp"
#include "game/play/SpawnEffects.hpp"
#include "game/play/WeaponController.hpp"

namespace leap {

LEAP_REGISTER(Player) {
  r.field("collectedEffect", &Player::collectedEffect);
  r.field("appearEffect", &Player::appearEffect);
  r.field("healItemActivatedSound", &Player::healItemActivatedSound);
  r.field("maskDudeAnimator", &Player::maskDudeAnimator);
  r.field("ninjaFrogAnimator", &Player::ninjaFrogAnimator);
  r.field("pinkManAnimator", &Player::pinkManAnimator);
  r.field("virtualGuyAnimator", &Player::virtualGuyAnimator);
  r.field("maskDudeIdle0Sprite", &Player::maskDudeIdle0Sprite);
  r.field("ninjaFrogIdle0Sprite", &Player::ninjaFrogIdle0Sprite);
  r.field("pinkManIdle0Sprite", &Player::pinkManIdle0Sprite);
  r.field("virtualGuyIdle0Sprite", &Player::virtualGuyIdle0Sprite);
  r.field("healthManager", &Player::healthManager);
  r.field("weaponController", &Player::weaponController);
  r.field("spawnOnStart", &Player::spawnOnStart);
  r.field("animator", &Player::animator);
  r.field("spriteRenderer", &Player::spriteRenderer);
  r.method("SpawnPlayer", &Player::SpawnPlayer);
  r.method("ForceKillPlayer", &Player::ForceKillPlayer);
  // SpawnPlayer does not make this call when there is an appear effect, so it then has to come
  // from outside this class, for example by this name.
  r.method("EnablePlayersNecessaryComponents", &Player::EnablePlayersNecessaryComponents);
}

Hero Player::selectedHero() {
  const int saved = PlayerPrefsHandler::Instance().GetSelectedHero();
  if (auto h = heroFromSaved(saved)) return *h;
  // A damaged save: every hero-dependent value comes from the first hero, never from nothing.
  static int warnedFor = std::numeric_limits<int>::min();
  // Remembers the last bad number, so repeated calls with the same one log once and a different
  // one logs again.
  if (warnedFor != saved) {
    logWarning("\"selected_hero\" is ", saved, ", which names no hero; playing as ", name(Hero::MaskDude));
    warnedFor = saved;
  }
  return Hero::MaskDude;
}

const HeroUpgradeData& Player::upgradeData(Hero hero) const {
  switch (hero) {
    case Hero::NinjaFrog: return ninjaFrogUpgradeData;
    case Hero::PinkMan: return pinkManUpgradeData;
    case Hero::VirtualGuy: return virtualGuyUpgradeData;
    case Hero::MaskDude: break;
  }
  return maskDudeUpgradeData;
}

void Player::Awake() {
  // A level places the hero by its own name, so the prefab's effect is found as the child "Appear".
  if (!appearEffect)
    if (Transform* t = transform().find("Appear")) appearEffect = Ref<GameObject>(&t->gameObject());
  if (!animator) animator = Ref<Animator>(gameObject().GetComponentInChildren<Animator>(true));
  if (!spriteRenderer) spriteRenderer = Ref<SpriteRenderer>(gameObject().GetComponentInChildren<SpriteRenderer>(true));
  // Tables set by hand (tests) stay; empty ones come from the game's content.
  if (const UpgradeTables* t = UpgradeTables::game()) {
    // Indexed by savedNumber, so the order must match the heroes' saved numbers; the two arrays in
    // dressAsSelectedHero depend on the same order.
    HeroUpgradeData* mine[] = {&maskDudeUpgradeData, &ninjaFrogUpgradeData, &pinkManUpgradeData, &virtualGuyUpgradeData};
    for (Hero h : kAllHeroes) {
      HeroUpgradeData& d = *mine[savedNumber(h)];
      // One filled list is enough to keep a table: with only health values set, speed and jump
      // stay empty.
      if (d.HealthValuesWhenSpecificUpgradeLevelReached.empty() && d.SpeedValuesWhenSpecificUpgradeLevelReached.empty() &&
          d.JumpValuesWhenSpecificUpgradeLevelReached.empty())
        d = t->hero(h);
    }
  }
}

void Player::OnEnable() {
  // OnEnable runs again after each disabling, but the look is set once, so a hero selected later
  // does not change this one.
  if (!dressed_) dressAsSelectedHero();
}

void Player::dressAsSelectedHero() {
  dressed_ = true;
  const Hero hero = selectedHero();
  dressedHero_ = hero;
  const AnimatorControllerRef controllers[] = {maskDudeAnimator, ninjaFrogAnimator, pinkManAnimator, virtualGuyAnimator};
  const SpriteRef idles[] = {maskDudeIdle0Sprite, ninjaFrogIdle0Sprite, pinkManIdle0Sprite, virtualGuyIdle0Sprite};
  const size_t i = static_cast<size_t>(savedNumber(hero));
  // A hero without a controller or sprite of its own keeps what is already there.
  if (animator && controllers[i]) animator->setController(controllers[i]);
  if (spriteRenderer && idles[i]) spriteRenderer->sprite = idles[i];
}

void Player::Start() {
  if (spawnOnStart) SpawnPlayer();
}

HealthManager* Player::health() {
  if (!healthManager) healthManager = Ref<HealthManager>(FindObjectOfType<HealthManager>(true));
  return healthManager.get();
}

void Player::DamagePlayer(float damage, bool respawnAtRespawnPoint) {
  // An unset std::function throws when called, so each hook is tested first. The shield stops the
  // hit before beginner mode is asked.
  if (PlaySeams::shieldActive && PlaySeams::shieldActive()) return;
  // Replaces the damage rather than capping it: with 10 from the hook, a hit of 50 and one of 5
  // both become 10.
  if (PlaySeams::beginnerModeDamage)
    if (auto beginner = PlaySeams::beginnerModeDamage()) damage = *beginner;
  if (HealthManager* h = health()) h->Damage(damage, false, respawnAtRespawnPoint);
}

void Player::ForceKillPlayer() {
  // The largest finite float, so no finite health can exceed it.
  if (HealthManager* h = health()) h->Damage(std::numeric_limits<float>::max(), true, true);
}

void Player::SpawnPlayer() {
  if (appearEffect) appearEffect->SetActive(true);
  else EnablePlayersNecessaryComponents();  // no animation to wait for
}

void Player::EnablePlayersNecessaryComponents() {
  if (auto* controller = GetComponent<CharacterController2D>()) controller->setEnabled(true);
  if (spriteRenderer) spriteRenderer->setEnabled(true);
  if (!weaponController) weaponController = Ref<Component>(FindObjectOfType<WeaponController>(true));
  if (weaponController) weaponController->setEnabled(true);
}

void Player::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* item = collision.gameObject;
  if (!item || !item->CompareTag("HealthItem")) return;
  if (healItemActivatedSound)
    SoundManager::Instance().PlaySound(healItemActivatedSound, transform(), AudioChannel::Effect, 0, false, 20);
  // A tagged item without a HealthItem heals nothing but is still used up.
  if (auto* amount = item->GetComponent<HealthItem>())
    if (HealthManager* h = health()) h->Heal(amount->healtAmount);
  // The setting governs only the visual effect, which appears at the hero; the sound above does
  // not depend on it.
  if (PlayerPrefsHandler::Instance().GetShowEffectsValue() == 1 && collectedEffect.valid())
    Instantiate(collectedEffect, transform().position(), collectedEffect.eulerAngles());
  Destroy(item);
}

}  // namespace leap
