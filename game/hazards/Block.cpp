/*
 * Breaks a brick once and takes it out of the level in stages. The two sensors pass the hero to
 * BreakFromBottom or BreakFromTop, which play the effects for their side, call DoBreak and knock
 * the hero back. DoBreak sets `destructionBegan`, the guard all three share, and starts the
 * coroutines that hide the block, open it and at last destroy it.
 */
#include "game/hazards/Block.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/SoundManager.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap {

LEAP_REGISTER(Block) {
  r.base("AbstractBox");
  r.field("topBoxDestroyedParticleSystem", &Block::topBoxDestroyedParticleSystem);
  r.field("bottomBoxDestroyedParticleSystem", &Block::bottomBoxDestroyedParticleSystem);
  r.field("destroySound", &Block::destroySound);
  r.field("boxCollider2DTop", &Block::boxCollider2DTop);
  r.field("boxCollider2DLeft", &Block::boxCollider2DLeft);
  r.field("boxCollider2DRight", &Block::boxCollider2DRight);
  r.field("boxCollider2DBottom", &Block::boxCollider2DBottom);
  r.field("animator", &Block::animator);
  r.field("spriteRenderer", &Block::spriteRenderer);
  r.method("DoBreak", &Block::DoBreak);
  r.method("DisableBoxColliders", &Block::DisableBoxColliders);
}
LEAP_REGISTER(BlockBottom) { r.field("block", &BlockBottom::block); }
LEAP_REGISTER(BlockTop) { r.field("block", &BlockTop::block); }

namespace {
// Particle effects are optional: an unset reference plays nothing.
void play(const Ref<ParticleSystem>& p) {
  if (ParticleSystem* s = p.get()) s->Play();
}
}  // namespace

void Block::Start() {
  animator = Ref<Animator>(GetComponent<Animator>());
  spriteRenderer = Ref<SpriteRenderer>(GetComponent<SpriteRenderer>());
}

void Block::BreakFromBottom(CharacterController2D& characterController2D) {
  // DoBreak has the same guard, but without this one a second touch, possible while the colliders
  // are still on, would repeat the animation, the particles and the knockback.
  if (destructionBegan) return;
  if (Animator* a = animator.get()) a->SetTrigger("HitTopAndBottom");
  DoBreak();
  play(bottomBoxDestroyedParticleSystem);
  characterController2D.ApplyKnockbackToBottom();
}

void Block::BreakFromTop(CharacterController2D& characterController2D) {
  if (destructionBegan) return;
  if (Animator* a = animator.get()) a->SetTrigger("HitTopAndBottom");
  play(topBoxDestroyedParticleSystem);
  DoBreak();
  characterController2D.ApplyKnockbackToTop();
}

// Also registered by name, so it can run without a hero; the block then breaks with no particles
// and no knockback. The flag goes up before the coroutine starts, so a further call does nothing.
void Block::DoBreak() {
  if (destructionBegan) return;
  destructionBegan = true;
  shake();
  StartCoroutine("BoxDestroyed", BoxDestroyed());
}

Routine Block::BoxDestroyed() {
  SendDestroyedEvent();
  if (destroySound) SoundManager::Instance().PlaySound(destroySound, transform(), AudioChannel::Effect, 0, false, 20);
  // The block vanishes at once but stays solid for another 0.1 s. For a break at 5.0 s, the
  // colliders go off at 5.1 s and the object is destroyed at 6.1 s.
  if (SpriteRenderer* s = spriteRenderer.get()) s->setEnabled(false);
  co_await WaitForSeconds(0.1);
  DisableBoxColliders();
  StartCoroutine("DestoryBox", DestoryBox());
}

void Block::DisableBoxColliders() {
  for (const Ref<BoxCollider2D>* box : {&boxCollider2DBottom, &boxCollider2DTop, &boxCollider2DRight, &boxCollider2DLeft})
    if (BoxCollider2D* b = box->get()) b->setEnabled(false);
}

Routine Block::DestoryBox() {
  co_await WaitForSeconds(1);
  Destroy(&gameObject());
}

void BlockBottom::Awake() {
  if (!block) block = Ref<Block>(GetComponentInParent<Block>());
}

void BlockBottom::OnTriggerEnter2D(Collider2D& other) {
  if (!other.CompareTag("BoxBreaker")) return;
  // Both sensors look for the same tag, and the component tells them apart: a trigger with only
  // BoxBreakerFromTop finds no breaker here and leaves the block whole.
  auto* breaker = other.gameObject().GetComponent<BoxBreakerFromBottom>();
  CharacterController2D* hero = breaker ? breaker->GetCharacterController2D() : nullptr;
  if (Block* b = block.get(); b && hero) b->BreakFromBottom(*hero);
}

void BlockTop::Awake() {
  if (!block) block = Ref<Block>(GetComponentInParent<Block>());
}

// The mirror of BlockBottom's test: a trigger with only BoxBreakerFromBottom is ignored here.
void BlockTop::OnTriggerEnter2D(Collider2D& other) {
  if (!other.CompareTag("BoxBreaker")) return;
  auto* breaker = other.gameObject().GetComponent<BoxBreakerFromTop>();
  CharacterController2D* hero = breaker ? breaker->GetCharacterController2D() : nullptr;
  if (Block* b = block.get(); b && hero) b->BreakFromTop(*hero);
}

}  // namespace leap
