/*
 * Keeps the hero's hit points and shows them on the bar and labels. Start takes the maximum from
 * the saved upgrade level, and Damage then either opens an invulnerable window or handles a death.
 * FixedUpdate counts that window down and blinks the hero's renderer. A death goes to
 * PlaySeams::gameLosed when that is set, otherwise to a delayed restart run from here. The hearts
 * label is separate from the hit points: it shows a saved count and is offered to other screens
 * through FlowSeams::updateHearts.
 */
#include "game/play/HealthManager.hpp"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/UpgradeLevels.hpp"
#include "game/play/CameraShake.hpp"
#include "game/play/FlowSeams.hpp"
#include "game/play/PlaySeams.hpp"
#include "game/play/Player.hpp"

namespace leap {

LEAP_REGISTER(HealthManager) {
  r.field("healthBar", &HealthManager::healthBar);
  r.field("currentHealthText", &HealthManager::currentHealthText);
  r.field("maxHealthText", &HealthManager::maxHealthText);
  r.field("invulnerableAfterDamageLength", &HealthManager::invulnerableAfterDamageLength);
  r.field("cameraShake", &HealthManager::cameraShake);
  r.field("flashLength", &HealthManager::flashLength);
  r.field("playerRenderer", &HealthManager::playerRenderer);
  r.field("heartsText", &HealthManager::heartsText);
  r.field("hurtAudioClips", &HealthManager::hurtAudioClips);
  r.field("respawnSound", &HealthManager::respawnSound);
  r.field("player", &HealthManager::player);
  r.field("desappearEffect", &HealthManager::desappearEffect);
  r.field("restartDelay", &HealthManager::restartDelay);
  r.field("fallbackMaxHealth", &HealthManager::fallbackMaxHealth);
  r.method("Respawn", &HealthManager::Respawn);
  r.method("Heal", &HealthManager::Heal);
  r.method("UpdateHeartsText", &HealthManager::UpdateHeartsText);
}

// to_chars writes no terminating null, so the string is built from the returned end pointer.
// Should the buffer ever be too small, std::to_string takes over and shows six decimals, 62.5 as
// "62.500000".
std::string HealthManager::formatHealth(float hp) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, hp);
  return res.ec == std::errc() ? std::string(buf, res.ptr) : std::to_string(hp);
}

float HealthManager::maxHealthFromSave() const {
  const Hero hero = Player::selectedHero();
  const UpgradeList* list = nullptr;
  // The hero's own tables come first; the game-wide ones serve a scene without a Player.
  if (player) {
    list = &player->upgradeData(hero).HealthValuesWhenSpecificUpgradeLevelReached;
  } else if (const UpgradeTables* t = UpgradeTables::game()) {
    list = &t->hero(hero).HealthValuesWhenSpecificUpgradeLevelReached;
  }
  if (!list || list->empty()) {
    logError("HealthManager: no health table for ", name(hero), "; the hero gets ", fallbackMaxHealth, " hit points");
    return fallbackMaxHealth;
  }
  auto& store = PlayerPrefsHandler::Instance();
  // The upgrade level is clamped into the table: an old or damaged save never reads past it.
  const float hp = upgradeRow(*list, savedUpgradeLevel(store, hero, HeroAttribute::Health)).ValueWhenThisUpgradeLevelReached;
  // Written as a negation so that NaN, for which hp > 0 is false, falls back as well as 0 and
  // negative values.
  if (!(hp > 0)) {
    logError("HealthManager: the health table of ", name(hero), " gives ", hp, " hit points; using ", fallbackMaxHealth);
    return fallbackMaxHealth;
  }
  return hp;
}

namespace {
// The level's refresh of the hearts label, told apart from a currency header's by its type.
struct HudHeartsRefresh {
  Ref<HealthManager> owner;
  void operator()() const {
    if (HealthManager* h = owner.get()) h->UpdateHeartsText();
  }
};
}  // namespace

void HealthManager::OnEnable() {
  // Screens that change the hearts (the pause panel's video heart) refresh them through this hook; until a
  // currency header takes it, the HUD label is what shows them. A header already there keeps it.
  // A label of a level that is gone counts as none.
  const HudHeartsRefresh* level = FlowSeams::updateHearts.target<HudHeartsRefresh>();
  // target() gives null for an empty hook and for a callable of another type, so a foreign hook
  // fails both halves of this test and stays. The hook of another HealthManager that still exists
  // stays too.
  if (!FlowSeams::updateHearts || (level && !level->owner))
    FlowSeams::updateHearts = HudHeartsRefresh{Ref<HealthManager>(this)};
}

void HealthManager::OnDisable() {
  const HudHeartsRefresh* level = FlowSeams::updateHearts.target<HudHeartsRefresh>();
  // Clears only this object's hook or one whose owner is gone; clearing without the test would
  // also drop a hook that someone else installed.
  if (level && (!level->owner || level->owner.get() == this)) FlowSeams::updateHearts = nullptr;
}

void HealthManager::Start() {
  // The player has to be resolved before maxHealthFromSave runs, since that prefers the player's
  // upgrade tables.
  if (!player)
    if (GameObject* hero = GameObject::FindWithTag("Player")) player = Ref<Player>(hero->GetComponent<Player>());
  if (!cameraShake) cameraShake = Ref<CameraShake>(FindObjectOfType<CameraShake>(true));
  maxHealth = maxHealthFromSave();
  currentHealth = maxHealth;
  if (healthBar) {
    // The bar spans this hero's hit points, so an upgraded hero's full bar is full too.
    healthBar->minValue = 0;
    healthBar->maxValue = maxHealth;
    healthBar->setValueWithoutNotify(currentHealth);
  }
  if (currentHealthText) currentHealthText->text = formatHealth(maxHealth);
  if (maxHealthText) maxHealthText->text = formatHealth(maxHealth);
  UpdateHeartsText();
  started_ = true;
}

// Looks in order at the renderer set in the scene, the player's spriteRenderer and a
// SpriteRenderer among its children. What it finds is stored in playerRenderer, so later calls
// skip the search. The result can be null; callers then skip the blinking while the countdown
// still runs.
Renderer2D* HealthManager::heroRenderer() {
  if (!playerRenderer && player) {
    if (player->spriteRenderer) playerRenderer = Ref<Renderer2D>(player->spriteRenderer.get());
    else playerRenderer = Ref<Renderer2D>(player->gameObject().GetComponentInChildren<SpriteRenderer>(true));
  }
  return playerRenderer.get();
}

void HealthManager::refreshHealth() {
  const float shown = std::max(currentHealth, 0.0f);
  if (healthBar) healthBar->setValue(shown);
  if (currentHealthText) currentHealthText->text = formatHealth(shown);
}

// Hides the hero at once, so the blink starts with the hit instead of one flashLength later. A
// call during a running window starts the full length again.
void HealthManager::startInvulnerability() {
  invulnerableCounter = invulnerableAfterDamageLength;
  if (Renderer2D* r = heroRenderer()) r->setEnabled(false);
  flashCounter = flashLength;
}

// The sound is placed at the SoundManager's transform, not at the hero, whose object
// restartAfterDeath deactivates.
void HealthManager::playAtSoundManager(const AudioClipRef& clip) {
  if (!clip) return;
  auto& sounds = SoundManager::Instance();
  sounds.PlaySound(clip, sounds.transform(), AudioChannel::Effect, 0, false, 20);
}

void HealthManager::FixedUpdate() {
  // currentHealth is public, so a direct write to it reaches the bar and label here on the next
  // physics step.
  if (healthBar && healthBar->value() != currentHealth) refreshHealth();
  if (invulnerableCounter <= 0) return;
  const float dt = Time::fixedDeltaTime();
  invulnerableCounter -= dt;
  flashCounter -= dt;
  Renderer2D* r = heroRenderer();
  // With flashLength 0.1 the renderer toggles on the first step at or past 0.1 s, so a full blink
  // takes about 0.2 s.
  if (flashCounter <= 0) {
    if (r) r->setEnabled(!r->enabled());
    flashCounter = flashLength;
  }
  // The last toggle may have left the hero hidden, so the end of the window always switches the
  // renderer on.
  if (invulnerableCounter <= 0 && r) r->setEnabled(true);
}

// Mind the overloads: the second argument means respawnAtRespawnPoint here but killZoneDamage in
// the three-argument form.
void HealthManager::Damage(float damage, bool respawnAtRespawnPoint) { Damage(damage, false, respawnAtRespawnPoint); }

void HealthManager::Damage(float damage, bool killZoneDamage, bool respawnAtRespawnPoint) {
  // From 100, a hit of 30 leaves 70 and opens the window. Another 30 inside it changes nothing,
  // but 30 from a kill zone leaves 40 and restarts the window.
  if (invulnerableCounter <= 0 || killZoneDamage) {
    currentHealth -= damage;
    if (cameraShake) cameraShake->ShakeCamera();
    // No hurt sounds in the content plays nothing rather than picking from an empty list.
    if (!hurtAudioClips.empty())
      playAtSoundManager(hurtAudioClips[static_cast<size_t>(Random::range(0, static_cast<int>(hurtAudioClips.size())))]);
    if (currentHealth <= 0) {
      // Set to 0 before the report, so 20 minus 50 is never seen as -30. The report also comes
      // before refreshHealth, so if its handler calls Respawn directly, the refilled value is what
      // gets shown.
      currentHealth = 0;
      const bool atRespawnPoint = killZoneDamage || respawnAtRespawnPoint;
      if (PlaySeams::gameLosed) PlaySeams::gameLosed(atRespawnPoint);
      else restartAfterDeath();
    } else {
      startInvulnerability();
    }
  }
  refreshHealth();
}

// dead_ stays set until Respawn clears it, so further hits meanwhile cannot start a second
// restart.
void HealthManager::restartAfterDeath() {
  if (dead_) return;  // one death is acted on once
  dead_ = true;
  if (player) {
    if (desappearEffect) {
      // The effect is moved before it is activated, so it first appears where the hero died.
      desappearEffect->transform().setPosition(player->transform().position());
      player->gameObject().SetActive(false);
      desappearEffect->SetActive(true);
    } else {
      player->gameObject().SetActive(false);
    }
  }
  StartCoroutine("RestartLevel", restartLater());
}

Routine HealthManager::restartLater() {
  co_await WaitForSeconds(restartDelay);
  PlaySeams::restartLevel();
}

// Refills to the maximum read in Start, without reading the save again. It neither moves nor
// reactivates the hero; that is left to the caller.
void HealthManager::Respawn() {
  dead_ = false;
  currentHealth = maxHealth;
  startInvulnerability();
  playAtSoundManager(respawnSound);
  refreshHealth();
}

// With a maximum of 100, healing 25 at 90 gives 100. Healing does not clear dead_ or open an
// invulnerable window.
void HealthManager::Heal(float healAmount) {
  currentHealth = std::min(maxHealth, currentHealth + healAmount);
  refreshHealth();
}

// Reads the saved count on each call, so code that changes the hearts must call this for the label
// to follow.
void HealthManager::UpdateHeartsText() {
  if (heartsText) heartsText->text = std::to_string(PlayerPrefsHandler::Instance().GetHearts());
}

}  // namespace leap
