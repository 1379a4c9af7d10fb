#pragma once
// The hub of the hero's object: dresses it as the selected hero, holds the heroes' upgrade tables, is the one
// door through which enemies and traps hurt it, kills it when it falls out of the level, heals it on health items
// and starts its appearing.
#include <optional>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Sprite.hpp"
#include "game/meta/UpgradeTables.hpp"
#include "game/meta/Vocabulary.hpp"

namespace leap {

class HealthManager;
class SpriteRenderer;

class Player : public Component {
  LEAP_COMPONENT(Player)
 public:
  Prefab collectedEffect;       // the burst shown when a health item is taken
  Ref<GameObject> appearEffect;  // activated to spawn the hero; none: the child "Appear"
  AudioClipRef healItemActivatedSound;
  AnimatorControllerRef maskDudeAnimator, ninjaFrogAnimator, pinkManAnimator, virtualGuyAnimator;
  SpriteRef maskDudeIdle0Sprite, ninjaFrogIdle0Sprite, pinkManIdle0Sprite, virtualGuyIdle0Sprite;
  // The heroes' upgrade tables, taken from the game's tables when the hero wakes.
  HeroUpgradeData maskDudeUpgradeData, ninjaFrogUpgradeData, pinkManUpgradeData, virtualGuyUpgradeData;
  Ref<HealthManager> healthManager;  // none: the level's HealthManager
  Ref<Component> weaponController;   // enabled with the hero when the appear animation ends; none: the level's
  // Until the level manager starts levels: the hero spawns by itself when the level starts.
  bool spawnOnStart = true;

  Ref<Animator> animator;              // the hero's, looked up at creation
  Ref<SpriteRenderer> spriteRenderer;  // likewise

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

  // The one damage entry for enemies and traps; ignored under the shield, the beginner damage in beginner mode.
  void DamagePlayer(float damage, bool respawnAtRespawnPoint);
  // Kills the hero whatever its state (kill zones): no shield, beginner or invulnerability rule applies.
  void ForceKillPlayer();
  // Plays the appear animation; its end enables the hero.
  void SpawnPlayer();
  // Enables the hero's controller, sprite and weapon.
  void EnablePlayersNecessaryComponents();

  const HeroUpgradeData& GetMaskDudeUpgradeData() const { return maskDudeUpgradeData; }
  const HeroUpgradeData& GetNinjaFrogUpgradeData() const { return ninjaFrogUpgradeData; }
  const HeroUpgradeData& GetPinkManUpgradeData() const { return pinkManUpgradeData; }
  const HeroUpgradeData& GetVirtualGuyUpgradeData() const { return virtualGuyUpgradeData; }
  // The table of a hero.
  const HeroUpgradeData& upgradeData(Hero hero) const;

  // The saved "selected_hero"; a number that names no hero reads as the first (logged once per level).
  static Hero selectedHero();
  // The hero this level's hero was dressed as; nothing before it was dressed.
  std::optional<Hero> dressedAs() const { return dressed_ ? std::optional<Hero>(dressedHero_) : std::nullopt; }

 private:
  void dressAsSelectedHero();
  HealthManager* health();
  bool dressed_ = false;
  Hero dressedHero_ = Hero::MaskDude;
};

}  // namespace leap
