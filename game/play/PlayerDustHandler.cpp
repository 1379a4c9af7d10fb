/*
 * Puffs dust and plays footsteps at a steady pace while the hero runs on ground, and makes single
 * puffs on request. FixedUpdate decides when, SpawnDust places a copy of dustCloud. Overrides swap
 * dustCloud through UpdateDust, which falls back to oldDustCloud, the template saved at the first
 * enable.
 */
#include "game/play/PlayerDustHandler.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap {

LEAP_REGISTER(PlayerDustHandler) {
  r.field("dustCloud", &PlayerDustHandler::dustCloud);
  r.field("offsetForDustCloudInYDirection", &PlayerDustHandler::offsetForDustCloudInYDirection);
  r.field("characterController2D", &PlayerDustHandler::characterController2D);
  r.field("spawnCloudTime", &PlayerDustHandler::spawnCloudTime);
  r.method("SpawnDust", &PlayerDustHandler::SpawnDust);
}

void PlayerDustHandler::Awake() {
  rb2D = GetComponent<Rigidbody2D>();
  if (!characterController2D) characterController2D = Ref<CharacterController2D>(GetComponent<CharacterController2D>());
}

void PlayerDustHandler::OnEnable() {
  // Runs once: a later enable could find an override's template in dustCloud and would save that
  // as the base.
  if (firstEnableDone_) return;
  firstEnableDone_ = true;
  oldDustCloud = dustCloud;
  effectsOn = PlayerPrefsHandler::Instance().GetShowEffectsValue() == 1;
}

void PlayerDustHandler::FixedUpdate() {
  CharacterController2D* hero = characterController2D.get();
  // effectsOn silences the footsteps too, but direct calls to SpawnDust do not pass this test.
  if (!effectsOn || !hero || !hero->IsOnGround() || !rb2D || rb2D->velocity().x == 0) return;
  // With a spawnCloudTime of 0.25, a puff at 3.0 s holds the next one back until after 3.25 s.
  if (Time::time() <= nextSpawnCloudTime) return;
  nextSpawnCloudTime = Time::time() + spawnCloudTime;
  SpawnDust();
  if (const AudioClipRef& step = hero->GetWalkSound())
    SoundManager::Instance().PlaySound(step, transform(), AudioChannel::Effect, 0, false, 20);
}

void PlayerDustHandler::SpawnDust() {
  ++spawned_;
  if (!dustCloud.valid()) return;
  Vec3 at = transform().position();
  at.y -= offsetForDustCloudInYDirection;
  // The puff keeps its template's own turn.
  Instantiate(dustCloud, at, dustCloud.eulerAngles());
}

void PlayerDustHandler::AddDustModifier(PlayerDustModifier m) {
  dustModifiers.add(std::move(m));
  UpdateDust();
}
void PlayerDustHandler::RemoveDustModifier(const std::string& uuid) {
  dustModifiers.remove(uuid);
  UpdateDust();
}
void PlayerDustHandler::UpdateDust() {
  // After a removal the latest override still registered takes over.
  dustCloud = dustModifiers.empty() ? oldDustCloud : dustModifiers.items().back().apply();
}

}  // namespace leap
