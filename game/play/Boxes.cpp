/*
 * Takes breakable boxes from the hero's touch to the dropped content. Trigger components tied to
 * the hero's controller pick a box by its tag and call BreakFromBottom or BreakFromTop, which
 * count down breaksNeededLeft. At the last hit beginDestruction sets destructionBegan and starts a
 * coroutine that records the break, hides the sprite, may spawn the content and hands over to a
 * second one that removes the object. Start has to run before the first hit, since it fills the
 * counter and the component references. Spawned content gets its manager from the level manager's
 * object.
 */
#include "game/play/Boxes.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/hazards/EnemyManager.hpp"
#include "game/play/CameraShake.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/CoinsManager.hpp"
#include "game/play/HealthManager.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/Pickups.hpp"
#include "game/play/PowerUps.hpp"
#include "game/play/StarManager.hpp"
#include "game/play/TimeManager.hpp"
#include "game/play/WeaponController.hpp"

namespace leap {

// Shared by all boxes and raised without an argument, so a listener learns that a box broke but
// not which one.
Event<> AbstractBox::OnBoxDestroyed;

namespace {
void describeAbstractBox(TypeBuilder<AbstractBox>& r) {
  r.field("cameraShake", &AbstractBox::cameraShake);
  r.field("destructionBegan", &AbstractBox::destructionBegan);
  r.method("SendDestroyedEvent", &AbstractBox::SendDestroyedEvent);
}
void describeSpawner(TypeBuilder<AbstractBoxItemSpawner>& r) {
  r.base("AbstractBox");
  r.field("starId", &AbstractBoxItemSpawner::starId);
  r.field("levelManager", &AbstractBoxItemSpawner::levelManager);
  r.field("breaksNeeded", &AbstractBoxItemSpawner::breaksNeeded);
  r.field("boxDestroyedParticleSystem", &AbstractBoxItemSpawner::boxDestroyedParticleSystem);
  r.field("gameObjectToSpawn", &AbstractBoxItemSpawner::gameObjectToSpawn);
  r.field("destroySound", &AbstractBoxItemSpawner::destroySound);
  r.field("breaksNeededLeft", &AbstractBoxItemSpawner::breaksNeededLeft);
  r.field("animator", &AbstractBoxItemSpawner::animator);
  r.field("bc2D", &AbstractBoxItemSpawner::bc2D);
  r.field("spriteRenderer", &AbstractBoxItemSpawner::spriteRenderer);
}
void describeTwoSided(TypeBuilder<TwoSidedBox>& r) {
  r.base("AbstractBoxItemSpawner");
  r.method("DoBreak", &TwoSidedBox::DoBreak);
}
// The bool exists only so that its initialiser runs the three registrations. The comma operator
// evaluates them left to right, so a base is registered before the type that names it in r.base.
[[maybe_unused]] const bool boxBasesRegistered =
    (registerType<AbstractBox>("AbstractBox", &describeAbstractBox),
     registerType<AbstractBoxItemSpawner>("AbstractBoxItemSpawner", &describeSpawner),
     registerType<TwoSidedBox>("TwoSidedBox", &describeTwoSided), true);
}  // namespace

LEAP_REGISTER(BoxOne) { r.base("AbstractBoxItemSpawner"); }
LEAP_REGISTER(BoxTwo) { r.base("TwoSidedBox"); }
LEAP_REGISTER(BoxThree) { r.base("TwoSidedBox"); }
LEAP_REGISTER(BoxBreakerFromBottom) { r.field("characterController2D", &BoxBreakerFromBottom::characterController2D); }
LEAP_REGISTER(BoxBreakerFromTop) { r.field("characterController2D", &BoxBreakerFromTop::characterController2D); }

// ---- the base ----

void AbstractBox::Awake() {
  if (!cameraShake) cameraShake = Ref<CameraShake>(FindObjectOfType<CameraShake>(true));
}

// The new total is stored before the event is raised, so a listener that reads the store already
// sees this box counted.
void AbstractBox::SendDestroyedEvent() {
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  store.SetDestroyedBoxes(store.GetDestroyedBoxes() + 1);
  if (OnBoxDestroyed.count() > 0) OnBoxDestroyed.raise();
}

void AbstractBox::shake() {
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
}

// ---- crates ----

void AbstractBoxItemSpawner::Awake() {
  // This override replaces the base Awake, so without the call cameraShake would stay unset unless
  // assigned beforehand, and shake() would do nothing.
  AbstractBox::Awake();
  if (!levelManager) levelManager = Ref<LevelManager>(FindObjectOfType<LevelManager>(true));
}

// Refills the running counter from the configured breaksNeeded and looks the three components up
// again, overwriting whatever those fields held before.
void AbstractBoxItemSpawner::Start() {
  breaksNeededLeft = breaksNeeded;
  animator = Ref<Animator>(GetComponent<Animator>());
  bc2D = Ref<BoxCollider2D>(GetComponent<BoxCollider2D>());
  spriteRenderer = Ref<SpriteRenderer>(GetComponent<SpriteRenderer>());
}

void AbstractBoxItemSpawner::splinter() {
  if (ParticleSystem* p = boxDestroyedParticleSystem.get()) p->Play();
}

void AbstractBoxItemSpawner::playDestroySound() {
  if (destroySound) SoundManager::Instance().PlaySound(destroySound, transform(), AudioChannel::Effect, 0, false, 20);
}

// The flag is set before the coroutine starts because the break methods test it to refuse further
// hits. Touches can still arrive then: the collider stays enabled through the 0.1 second wait in
// BoxDestroyed.
void AbstractBoxItemSpawner::beginDestruction() {
  destructionBegan = true;
  StartCoroutine("BoxDestroyed", BoxDestroyed());
}

Routine AbstractBoxItemSpawner::BoxDestroyed() {
  SendDestroyedEvent();
  splinter();
  if (soundsOnDestruction()) playDestroySound();
  if (SpriteRenderer* s = spriteRenderer.get()) s->setEnabled(false);
  co_await WaitForSeconds(0.1);
  if (PlayerPrefsHandler::Instance().GetShowEffectsValue() == 1 && gameObjectToSpawn.valid())
    if (GameObject* content = Instantiate(gameObjectToSpawn, transform().position())) PrepareSpawnedContent(*content);
  if (BoxCollider2D* box = bc2D.get()) box->setEnabled(false);
  StartCoroutine("DestoryBox", DestoryBox());
}

// The hidden box lingers for another second, so it goes roughly 1.1 seconds after its destruction
// began.
Routine AbstractBoxItemSpawner::DestoryBox() {
  co_await WaitForSeconds(1);
  Destroy(&gameObject());
}

namespace {
// The first of these kinds on the content or under it gets its one manager from the level-manager object.
template <typename Item, typename Manager>
bool wire(GameObject& content, GameObject* managers, void (Item::*set)(Manager*)) {
  // True means the kind was found, even if its manager was not and the setter received null. The
  // caller's || chain therefore stops at the first kind present.
  Item* item = content.GetComponentInChildren<Item>(true);
  if (!item) return false;
  (item->*set)(managers ? managers->GetComponent<Manager>() : nullptr);
  return true;
}
}  // namespace

// Body and collider come first so that they are also prepared for content that returns early
// below, such as a health item. A missing one is only logged, and the wiring still goes on.
void AbstractBoxItemSpawner::PrepareSpawnedContent(GameObject& content) {
  if (Rigidbody2D* body = content.GetComponentInChildren<Rigidbody2D>(true))
    body->setBodyType(RigidbodyType2D::Dynamic);
  else
    logError("content: '", content.name(), "' from box '", gameObject().name(), "' has no rigid body; it cannot drop");
  if (BoxCollider2D* box = content.GetComponentInChildren<BoxCollider2D>(true))
    box->setEnabled(true);
  else
    logError("content: '", content.name(), "' from box '", gameObject().name(), "' has no box collider; it cannot land");
  if (content.CompareTag("HealthItem")) return;
  LevelManager* level = levelManager.get();
  GameObject* managers = level ? &level->gameObject() : nullptr;
  // Stars and coins are looked for on the content object itself, while the kinds passed to wire
  // may also sit on a child. A star also takes over this box's starId, which tells it which star
  // of the level it is.
  if (Star* star = content.GetComponent<Star>()) {
    star->SetStarManager(managers ? managers->GetComponent<StarManager>() : nullptr);
    star->SetStarId(starId);
    return;
  }
  if (CoinItem* coin = content.GetComponent<CoinItem>()) {
    coin->SetCoinsManager(managers ? managers->GetComponent<CoinsManager>() : nullptr);
    if (BoxCollider2D* own = content.GetComponent<BoxCollider2D>()) own->setEnabled(true);
    return;
  }
  (void)(wire(content, managers, &CoinsGravityItem::SetCoinsManager) ||
         wire(content, managers, &ExtraHealthItem::SetHealthManager) ||
         wire(content, managers, &FeatherItem::SetItemFeatherHandler) ||
         wire(content, managers, &FreezeItem::SetEnemyManager) ||
         wire(content, managers, &MagnetItem::SetItemGrabberMagnet) ||
         wire(content, managers, &PlusTimeItem::SetTimeManager) ||
         wire(content, managers, &ShieldItem::SetItemShieldHandler) ||
         wire(content, managers, &SpeedItem::SetItemSpeedHandler) ||
         wire(content, managers, &SuperItem::SetItemSuperHandler) ||
         wire(content, managers, &PlayerBulletItem::SetWeaponController));
}

void BoxOne::BreakFromBottom() {
  if (destructionBegan) return;
  if (Animator* a = animator.get()) a->SetTrigger("Hit");
  shake();
  // With breaksNeeded 3 the hits leave 2, 1 and 0, and the third begins the destruction. Values of
  // 0 and 1 both break at the first hit.
  if (--breaksNeededLeft <= 0) beginDestruction();
}

void BoxOne::BreakFromTop(CharacterController2D& controller) { controller.ApplyKnockbackToTop(); }

void TwoSidedBox::DoBreak() {
  if (destructionBegan) return;
  if (Animator* a = animator.get()) a->SetTrigger("Hit");
  playDestroySound();
  shake();
  --breaksNeededLeft;
  // With breaksNeeded 2 the first hit leaves 1 and splinters below; the second leaves 0 and
  // returns here, because BoxDestroyed plays the particles itself.
  if (breaksNeededLeft == 0) {
    beginDestruction();
    return;
  }
  splinter();
  // Catches a box configured with breaksNeeded 0: its first hit takes the counter to -1, which the
  // equality test above misses.
  if (breaksNeededLeft < 0) beginDestruction();
}

void TwoSidedBox::BreakFromTop(CharacterController2D& controller) {
  // DoBreak makes the same test but returns nothing, so without this one a box already breaking
  // would still bounce the hero. It has to come before DoBreak, as the final hit sets the flag and
  // should still bounce.
  if (destructionBegan) return;
  DoBreak();
  controller.ApplyKnockbackToTop();
}

// ---- the hero's breakers ----

void BoxBreakerFromBottom::Awake() {
  if (!characterController2D)
    characterController2D = Ref<CharacterController2D>(GetComponentInParent<CharacterController2D>());
}

// The tag decides which component is fetched. A tagged object without the matching component gives
// null and is ignored, like an untagged one.
void BoxBreakerFromBottom::OnTriggerEnter2D(Collider2D& other) {
  GameObject& o = other.gameObject();
  AbstractBox* box = nullptr;
  if (other.CompareTag("BoxOne"))
    box = o.GetComponent<BoxOne>();
  else if (other.CompareTag("BoxTwo"))
    box = o.GetComponent<BoxTwo>();
  else if (other.CompareTag("BoxThree"))
    box = o.GetComponent<BoxThree>();
  if (box) box->BreakFromBottom();
}

void BoxBreakerFromTop::Awake() {
  if (!characterController2D)
    characterController2D = Ref<CharacterController2D>(GetComponentInParent<CharacterController2D>());
}

// The hero is needed for the bounce, so without a controller the box is not hit either. Only the
// two-sided kinds are matched here; this trigger leaves a BoxOne alone.
void BoxBreakerFromTop::OnTriggerEnter2D(Collider2D& other) {
  CharacterController2D* hero = characterController2D.get();
  if (!hero) return;
  GameObject& o = other.gameObject();
  TwoSidedBox* box = nullptr;
  if (other.CompareTag("BoxTwo"))
    box = o.GetComponent<BoxTwo>();
  else if (other.CompareTag("BoxThree"))
    box = o.GetComponent<BoxThree>();
  if (box) box->BreakFromTop(*hero);
}

}  // namespace leap
