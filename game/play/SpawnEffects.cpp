/*
 * Small components that answer single moments around the hero. StartPoint waits for the
 * first-movement event, the appear and disappear effects restart their animation when enabled and
 * switch their object off when done, DestroyEffect schedules its own removal, and KillZone acts on
 * contact. The done methods are registered by name so that an animation event can reach them.
 */
#include "game/play/SpawnEffects.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/play/CameraShake.hpp"
#include "game/play/Player.hpp"
#include "game/play/PlayerEvents.hpp"

namespace leap {

LEAP_REGISTER(StartPoint) {
  r.field("cameraShake", &StartPoint::cameraShake);
  r.field("confetti", &StartPoint::confetti);
  r.field("confettiSound", &StartPoint::confettiSound);
  r.field("animator", &StartPoint::animator);
  r.method("PlayerMoved", &StartPoint::PlayerMoved);
}
LEAP_REGISTER(AppearEffect) {
  r.field("player", &AppearEffect::player);
  r.method("AppearingDone", &AppearEffect::AppearingDone);
}
LEAP_REGISTER(DesappearEffect) { r.method("DesappearingDone", &DesappearEffect::DesappearingDone); }
LEAP_REGISTER(DestroyEffect) { r.field("destroyTime", &DestroyEffect::destroyTime); }
LEAP_REGISTER(KillZone) {}
LEAP_REGISTER(HealthItem) { r.field("healtAmount", &HealthItem::healtAmount); }

void StartPoint::Awake() {
  // Fills in only what was left unset; if the child is missing too, PlayerMoved skips the
  // confetti.
  if (!confetti)
    if (Transform* t = transform().find("Confetti")) confetti = Ref<GameObject>(&t->gameObject());
  if (!animator) animator = Ref<Animator>(gameObject().GetComponentInChildren<Animator>(true));
}

// The controller announces the hero's first move of the scene; the marker of this level answers it.
void StartPoint::Start() {
  // The callback holds its own copy of the token and checks it before using this, in case the
  // event arrives after the component's life has ended.
  const auto token = lifeToken();
  firstMove_ = PlayerEvents::onFirstMovement().subscribe([this, token] {
    if (token->alive) PlayerMoved();
  });
}

void StartPoint::OnDestroy() {
  if (firstMove_) PlayerEvents::onFirstMovement().unsubscribe(firstMove_);
  firstMove_ = 0;
}

void StartPoint::PlayerMoved() {
  if (animator) animator->SetTrigger("Moving");
  if (!cameraShake) cameraShake = Ref<CameraShake>(FindObjectOfType<CameraShake>(true));
  if (cameraShake) cameraShake->ShakeCamera();
  // The preference holds back only the confetti and its sound; the flag and the shake have already
  // happened.
  if (PlayerPrefsHandler::Instance().GetShowEffectsValue() != 1) return;
  if (confetti) confetti->SetActive(true);
  if (confettiSound)
    SoundManager::Instance().PlaySound(confettiSound, transform(), AudioChannel::Effect, 0, false, 20);
}

namespace {
// An effect shown again plays from its first frame.
void restartAnimation(Component& c) {
  // Play takes a state name, so the default state's index is looked up first; the controller must
  // have a state at that index.
  if (auto* a = c.GetComponent<Animator>(); a && a->controller)
    a->Play(a->controller->states()[static_cast<size_t>(a->controller->defaultState())].name, 0);
}
}  // namespace

void AppearEffect::OnEnable() { restartAnimation(*this); }

void AppearEffect::AppearingDone() {
  if (!player) player = Ref<Player>(gameObject().GetComponentInParent<Player>());
  // The hero is handed over before the object is switched off; without a player the effect still
  // goes away, with a warning.
  if (player) player->EnablePlayersNecessaryComponents();
  else logWarning("AppearEffect on '", gameObject().name(), "' has no player to hand over to");
  gameObject().SetActive(false);
}

void DesappearEffect::OnEnable() { restartAnimation(*this); }

void DesappearEffect::DesappearingDone() { gameObject().SetActive(false); }

void DestroyEffect::OnEnable() {
  // Switching the object off and on again must not schedule a second removal.
  if (scheduled_) return;
  scheduled_ = true;
  Destroy(&gameObject(), destroyTime);
}

void KillZone::OnTriggerEnter2D(Collider2D& other) {
  if (!other.CompareTag("Player")) return;
  // The Player must sit on the same object as the touching collider; a tagged collider without one
  // is ignored.
  if (auto* p = other.GetComponent<Player>()) p->ForceKillPlayer();
}

}  // namespace leap
