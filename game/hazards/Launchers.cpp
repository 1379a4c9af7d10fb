/*
 * Reacts to trigger contacts from colliders tagged "Player" by throwing or moving the hero. The
 * trampoline and the arrow split their work between the contact and later animation events: the
 * contact starts a clip, and methods registered by name finish the job. Portals act at once, but
 * share the open flag of their manager, which a coroutine sets again after the pause. The
 * trampoline and the arrow look up their components in Awake and test them for null at each use,
 * so a prefab lacking one loses only that effect.
 */
#include "game/hazards/Launchers.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/SoundManager.hpp"
#include "game/hazards/HeroContact.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap {

LEAP_REGISTER(Trampoline) {
  r.field("bC2DOnTrigger", &Trampoline::bC2DOnTrigger);
  r.field("multiplicator", &Trampoline::multiplicator);
  r.field("trampolineSound", &Trampoline::trampolineSound);
  r.method("Jump", &Trampoline::Jump);
  r.method("EndJump", &Trampoline::EndJump);
}

LEAP_REGISTER(PortalManager) {
  r.field("playerTeleportedPauseTime", &PortalManager::playerTeleportedPauseTime);
  r.field("isAllowedToTeleportPlayer", &PortalManager::isAllowedToTeleportPlayer);
  r.method("PlayerTeleported", &PortalManager::PlayerTeleported);
}

LEAP_REGISTER(Portal) {
  r.field("portalManager", &Portal::portalManager);
  r.field("destination", &Portal::destination);
}

namespace {
void playAt(const AudioClipRef& clip, Transform& where) {
  SoundManager::Instance().PlaySound(clip, where, AudioChannel::Effect, 0, false, 20);
}
}  // namespace

// ---- trampoline ----

void Trampoline::Awake() {
  animator = Ref<Animator>(GetComponent<Animator>());
  // A box set in the content wins; otherwise the last trigger box found is taken, as the loop does
  // not stop at the first.
  if (!bC2DOnTrigger)
    for (BoxCollider2D* box : gameObject().GetComponents<BoxCollider2D>())
      if (box->isTrigger) bC2DOnTrigger = Ref<BoxCollider2D>(box);
}

void Trampoline::OnTriggerEnter2D(Collider2D& other) {
  if (!other.CompareTag("Player")) return;
  // The hero's second collider reports in the same step as the first, after the trigger went off.
  if (BoxCollider2D* t = bC2DOnTrigger.get(); t && !t->enabled()) return;
  if (Animator* a = animator.get()) a->SetTrigger("Jump");
  // Going off here limits each press to one throw; EndJump has to run for the trampoline to react
  // again.
  if (BoxCollider2D* t = bC2DOnTrigger.get()) t->setEnabled(false);
  // Overwritten even with null, so Jump cannot throw the hero of an earlier press.
  characterController2D = Ref<CharacterController2D>(heroController(other));
}

void Trampoline::Jump() {
  CharacterController2D* hero = characterController2D.get();
  // Jump runs later than the contact, so the hero may have been destroyed or deactivated in
  // between.
  if (!hero || !hero->gameObject().activeInHierarchy()) return;
  hero->ApplyHigherKnockbackToTop(multiplicator);
  playAt(trampolineSound, hero->transform());
}

void Trampoline::EndJump() {
  if (BoxCollider2D* t = bC2DOnTrigger.get()) t->setEnabled(true);
}

// ---- portals ----

void PortalManager::PlayerTeleported() {
  isAllowedToTeleportPlayer = false;
  StartCoroutine("Pause", Pause());
}

Routine PortalManager::Pause() {
  co_await WaitForSeconds(playerTeleportedPauseTime);
  isAllowedToTeleportPlayer = true;
}

void Portal::OnTriggerEnter2D(Collider2D& other) {
  if (!other.CompareTag("Player")) return;
  PortalManager* manager = portalManager.get();
  if (!manager || !manager->IsAllowedToTeleportPlayer()) return;
  GameObject* to = destination.get();
  // Checked before the manager closes, so a portal without a destination does not use up the
  // shared pause.
  if (!to) {
    logError("content: portal '", gameObject().name(), "' has no destination; it sends nobody");
    return;
  }
  // Closing comes before the move: the hero lands inside the partner's trigger, and an open
  // manager would let that portal send it straight back.
  manager->PlayerTeleported();
  const Vec3 p = to->transform().position();
  other.gameObject().transform().setPosition({p.x, p.y, 0});
}

}  // namespace leap

namespace leap::hazards {

LEAP_REGISTER(Arrow) {
  r.field("collectSoundClip", &Arrow::collectSoundClip);
  r.field("shouldRespawn", &Arrow::shouldRespawn);
  r.field("respawnTime", &Arrow::respawnTime);
  r.method("Destroy", &Arrow::Destroy);
}

void Arrow::Awake() {
  animator = Ref<Animator>(GetComponent<Animator>());
  cc2D = Ref<CircleCollider2D>(GetComponent<CircleCollider2D>());
  arrowSpriterenderer = Ref<SpriteRenderer>(GetComponent<SpriteRenderer>());
}

void Arrow::entered(Collider2D& other, bool first) {
  if (!first || !other.CompareTag("Player")) return;
  playAt(collectSoundClip, other.transform());
  if (CharacterController2D* c = heroController(other)) c->ApplyHigherKnockbackToTop(kBoost);
  if (Animator* a = animator.get()) a->SetTrigger("Hit");
}

void Arrow::Destroy() {
  if (!shouldRespawn) {
    leap::Destroy(&gameObject());
    return;
  }
  // Only the collider and the picture go off; the object stays, since the respawn coroutine runs
  // on it.
  if (CircleCollider2D* c = cc2D.get()) c->setEnabled(false);
  if (SpriteRenderer* s = arrowSpriterenderer.get()) s->setEnabled(false);
  StartCoroutine("RespawnArrow", RespawnArrow());
}

Routine Arrow::RespawnArrow() {
  co_await WaitForSeconds(respawnTime);
  if (CircleCollider2D* c = cc2D.get()) c->setEnabled(true);
  if (SpriteRenderer* s = arrowSpriterenderer.get()) s->setEnabled(true);
}

}  // namespace leap::hazards
