/*
 * Both hazards act on trigger entries that HeadTrigger has already split into first and repeat
 * contacts, so a hero made of several colliders is hit once per visit. The ball derives its angle
 * from the physics clock on each fixed step, while its hit boxes read the damage from the parent
 * ball at the moment of contact.
 */
#include "game/hazards/Spike.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/hazards/HeroContact.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap {

namespace {
// This shared base has no LEAP_COMPONENT, so it is registered by hand under the name the four
// sides give as their base.
void describeBall(TypeBuilder<SpikedBallBall>& r) { r.field("spikedBall", &SpikedBallBall::spikedBall); }
[[maybe_unused]] const bool ballRegistered = (registerType<SpikedBallBall>("SpikedBallBall", &describeBall), true);
}  // namespace

LEAP_REGISTER(Spike) {
  r.field("damageToGive", &Spike::damageToGive);
  r.field("spawnAndDisappearEffectPrefab", &Spike::spawnAndDisappearEffectPrefab);
}
LEAP_REGISTER(SpikedBall) {
  r.field("speed", &SpikedBall::speed);
  r.field("maxRotation", &SpikedBall::maxRotation);
  r.field("infinitiveRotation", &SpikedBall::infinitiveRotation);
  r.field("damageToGive", &SpikedBall::damageToGive);
}
LEAP_REGISTER(SpikedBallBallTop) { r.base("SpikedBallBall"); }
LEAP_REGISTER(SpikedBallBallBottom) { r.base("SpikedBallBall"); }
LEAP_REGISTER(SpikedBallBallLeft) { r.base("SpikedBallBall"); }
LEAP_REGISTER(SpikedBallBallRight) { r.base("SpikedBallBall"); }

void Spike::entered(Collider2D& other, bool first) {
  if (other.CompareTag("Player")) {
    // A second hero collider entering while another is inside does nothing; after all have left,
    // the next entry hurts again.
    if (!first) return;
    damageHero(other, damageToGive);
    pushHero(other, &CharacterController2D::ApplyKnockbackToTop);
    return;
  }
  if (!other.CompareTag("FallingPlatform")) return;
  Destroy(&other);
  if (PlayerPrefsHandler::Instance().GetShowEffectsValue() == 1 && spawnAndDisappearEffectPrefab.valid())
    Instantiate(spawnAndDisappearEffectPrefab, transform().position());
}

float SpikedBall::angleAt(double t) const {
  // A spin is kept within one turn, in double, so hours of play lose no precision in the float angle.
  if (infinitiveRotation) return static_cast<float>(std::fmod(t * speed, 360.0));
  // Here speed is in radians a second, not degrees: with speed 2 and maxRotation 45 the ball
  // reaches 45 degrees at about 0.79 s and repeats every 3.14 s.
  return maxRotation * static_cast<float>(std::sin(t * speed));
}

void SpikedBall::FixedUpdate() { transform().setEulerAngles({0, 0, angleAt(Time::time())}); }

void SpikedBallBall::Awake() {
  if (!spikedBall) spikedBall = Ref<SpikedBall>(GetComponentInParent<SpikedBall>());
}

void SpikedBallBall::entered(Collider2D& other, bool first) {
  SpikedBall* ball = spikedBall.get();
  if (!ball || !first || !other.CompareTag("Player")) return;
  damageHero(other, ball->damageToGive);
  pushHero(other, &CharacterController2D::ApplyKnockbackToLeft);
}

}  // namespace leap
