#pragma once
// The hero's hit points for the current level: the maximum from the selected hero's health upgrade, hits that
// shake the camera and make the hero flash while it cannot be hurt, healing, the death report and the respawn.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/render/Renderer2D.hpp"

namespace leap {

class CameraShake;
class Player;
class Slider;
class Text;

class HealthManager : public Component {
  LEAP_COMPONENT(HealthManager)
 public:
  Ref<Slider> healthBar;          // shows currentHealth; its range is set in the scene
  Ref<Text> currentHealthText;
  Ref<Text> maxHealthText;
  float invulnerableAfterDamageLength = 5;  // seconds after a hit or a respawn
  Ref<CameraShake> cameraShake;   // none: the level's CameraShake
  float flashLength = 0.1f;       // half a blink
  Ref<Renderer2D> playerRenderer;  // none: the hero's sprite renderer
  Ref<Text> heartsText;
  std::vector<AudioClipRef> hurtAudioClips;  // one at random per hit
  AudioClipRef respawnSound;
  Ref<Player> player;             // none: the object tagged "Player"
  // In a scene without a lose manager: the disappear animation shown where the hero died, and how long the level
  // waits before it restarts.
  Ref<GameObject> desappearEffect;
  float restartDelay = 0.7f;
  // Used when the saved upgrade tables cannot be read, so a broken table never leaves the hero at 0 hit points.
  float fallbackMaxHealth = 100;

  float flashCounter = 0;
  float currentHealth = 0;
  float invulnerableCounter = 0;  // the hero can be hurt when it is <= 0
  float maxHealth = 0;

  // Offers the HUD hearts label as the level's hearts refresh while enabled.
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;

  // A hit that is not from a kill zone.
  void Damage(float damage, bool respawnAtRespawnPoint);
  // Takes hit points unless the hero is invulnerable (a kill zone ignores that); at 0 reports the death.
  void Damage(float damage, bool killZoneDamage, bool respawnAtRespawnPoint);
  // Full health, invulnerable and flashing again, the respawn sound; called when the hero plays on.
  void Respawn();
  // Adds hit points up to the maximum.
  void Heal(float healAmount);
  // Shows the saved hearts.
  void UpdateHeartsText();
  float GetCurrentHealth() const { return currentHealth; }
  bool invulnerable() const { return invulnerableCounter > 0; }

  // The maximum hit points the saved selection and upgrade level give (hero outside 0..3 reads as hero 0).
  float maxHealthFromSave() const;
  // Hit points as the labels show them: the float's shortest form, "100", "62.5".
  static std::string formatHealth(float hp);

 private:
  void refreshHealth();
  void startInvulnerability();
  void playAtSoundManager(const AudioClipRef& clip);
  Renderer2D* heroRenderer();
  void restartAfterDeath();
  Routine restartLater();
  bool started_ = false;
  bool dead_ = false;  // a death is being handled by the stand-in restart
};

}  // namespace leap
