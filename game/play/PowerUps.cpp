/*
 * Runs five timed effects on the hero, all on one pattern. A start adds seconds to duration,
 * applies the effect, tells the item bar and replaces the handler's named countdown coroutine; the
 * countdown takes off one second at a time and calls the deactivation when none is left. Shield,
 * super and magnet work through flags and colliders, speed through a modifier on the controller,
 * feather through the body's gravity scale. Two trigger components pass contacts on to the super
 * and the magnet. Unset references are looked up in the level and kept in their fields.
 */
#include "game/play/PowerUps.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "game/hazards/IKillable.hpp"
#include "game/play/ActivatedItemsDisplayManager.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/PlaySeams.hpp"
#include "game/play/Player.hpp"

namespace leap {
namespace {

// The level's component when the field is unset (the level frame cannot name what the map places).
template <typename T> T* orLevels(Ref<T>& field) {
  // The find is stored in the field, so later calls can skip the search. Null comes back when the
  // level has none, and callers test for it.
  if (!field) field = Ref<T>(FindObjectOfType<T>(true));
  return field.get();
}

// The hero's child of this name when the field is unset.
GameObject* orHeroChild(Ref<GameObject>& field, const char* name) {
  if (!field)
    if (Player* hero = FindObjectOfType<Player>(true))
      if (Transform* t = hero->transform().find(name)) field = Ref<GameObject>(&t->gameObject());
  return field.get();
}

// The collider on the level's forwarder of type T when the field is unset.
template <typename T> Collider2D* orTriggerOf(Ref<Collider2D>& field) {
  // The result is null when there is no forwarder or it has no collider; enable skips null. The
  // template keyword is needed because forwarder's type depends on T.
  if (!field)
    if (T* forwarder = FindObjectOfType<T>(true)) field = Ref<Collider2D>(forwarder->template GetComponent<Collider2D>());
  return field.get();
}

void show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

void enable(Collider2D* c, bool on) {
  if (c) c->setEnabled(on);
}

// What the shield installs as PlaySeams::shieldActive; its type marks the hook as the shield's own.
struct ShieldProbe {
  // Held as a Ref, so that operator() can find the handler gone and answer that no shield is on.
  Ref<ItemShieldHandler> handler;
  bool operator()() const {
    const ItemShieldHandler* h = handler.get();
    return h && h->shieldActivated;
  }
};

// The countdowns' names: stops by name reach only the handler's own routines, so the shield's may bear the
// super's name.
constexpr const char* kShieldCountdown = "DeactivateSuperIfNoTimeRemaining";
constexpr const char* kSpeedCountdown = "DeactivateSpeedIfNoTimeRemaining";
constexpr const char* kSuperCountdown = "DeactivateSuperIfNoTimeRemaining";
constexpr const char* kFeatherCountdown = "DeactivateFeatherIfNoTimeRemaining";
constexpr const char* kMagnetCountdown = "DeactivateMagnetIfNoTimeRemaining";

}  // namespace

// Every start switches its effect on before the countdown restarts: a countdown's first check runs at once, so a
// start that leaves no time switches straight off again instead of staying on for good.

// ----------------------------------------------------------------------------------------------------- shield

void ItemShieldHandler::OnEnable() { PlaySeams::shieldActive = ShieldProbe{Ref<ItemShieldHandler>(this)}; }

void ItemShieldHandler::OnDisable() {
  // target gives null when the hook holds another type of callable. Both tests must pass before
  // clearing, so a hook installed since by something else, or by a second shield handler, stays.
  if (const ShieldProbe* own = PlaySeams::shieldActive.target<ShieldProbe>(); own && own->handler.rawUnchecked() == this)
    PlaySeams::shieldActive = nullptr;
}

void ItemShieldHandler::ActivateShield(float value) {
  duration += value;
  show(orHeroChild(particle, PowerUpParts::kShieldBubble), true);
  shieldActivated = true;
  if (auto* bar = orLevels(activatedItemsDisplayManager)) bar->ActivateShieldItemDisplay(duration);
  // Without the stop two routines could run side by side and take two seconds off each second. A
  // partly waited second is dropped: 0.6 s into a second with 3 left, adding 5 counts down from a
  // full 8.
  StopCoroutine(kShieldCountdown);
  StartCoroutine(kShieldCountdown, countdown());
}

void ItemShieldHandler::DeactivateShield() {
  show(orHeroChild(particle, PowerUpParts::kShieldBubble), false);
  shieldActivated = false;
  if (auto* bar = orLevels(activatedItemsDisplayManager)) bar->DeActivateShieldItemDisplay();
}

Routine ItemShieldHandler::countdown() {
  // A duration of 2.5 takes three waits, through 1.5 and 0.5 to -0.5. The -0.5 stays in duration,
  // so a later start with 5 seconds begins at 4.5.
  while (duration > 0) {
    co_await WaitForSeconds(1);
    duration -= 1;
  }
  DeactivateShield();
}

// ------------------------------------------------------------------------------------------------------ speed

void ItemSpeedHandler::ActivateSpeed(float multiplier, float value) {
  // Must come before the new key is made: guid is the handle on the earlier modifier, and
  // overwriting it first would leave that modifier on the hero. duration is not touched, so the
  // time left still counts.
  DeactivateSpeed();
  duration += value;
  guid = makeUuid();
  if (CharacterController2D* hero = orLevels(characterController2D))
    hero->AddSpeedModifier(SpeedModifier(guid, multiplier));
  if (auto* bar = orLevels(activatedItemsDisplay)) bar->ActivateSpeedItemDisplay(duration);
  StopCoroutine(kSpeedCountdown);
  StartCoroutine(kSpeedCountdown, countdown());
}

void ItemSpeedHandler::DeactivateSpeed() {
  if (!guid.empty())
    if (CharacterController2D* hero = orLevels(characterController2D)) hero->RemoveSpeedModifier(guid);
  // Cleared so that a second call, such as the countdown's end after a direct call, has no
  // modifier to remove; the bar is told again all the same.
  guid.clear();
  if (auto* bar = orLevels(activatedItemsDisplay)) bar->DeActivateSpeedItemDisplay();
}

Routine ItemSpeedHandler::countdown() {
  while (duration > 0) {
    co_await WaitForSeconds(1);
    duration -= 1;
  }
  DeactivateSpeed();
}

// ------------------------------------------------------------------------------------------------------ super

void ItemSuperHandler::ActivateSuper(float value) {
  duration += value;
  show(orHeroChild(particle, PowerUpParts::kSuperGlow), true);
  // The collider is the real switch: neither the trigger nor HandleSuperContact checks
  // superActivated, so contacts kill for as long as it is enabled.
  enable(orTriggerOf<ItemSuperTrigger>(superCircleTrigger), true);
  superActivated = true;
  if (auto* bar = orLevels(activatedItemsDisplayManager)) bar->ActivateSuperItemDisplay(duration);
  StopCoroutine(kSuperCountdown);
  StartCoroutine(kSuperCountdown, countdown());
}

void ItemSuperHandler::DeactivateSuper() {
  show(orHeroChild(particle, PowerUpParts::kSuperGlow), false);
  enable(orTriggerOf<ItemSuperTrigger>(superCircleTrigger), false);
  superActivated = false;
  if (auto* bar = orLevels(activatedItemsDisplayManager)) bar->DeActivateSuperItemDisplay();
}

void ItemSuperHandler::HandleSuperContact(Collider2D& other) {
  GameObject& target = other.gameObject();
  // Only the first killable component is killed. Returning right after Kill means the component
  // list is not read again once Kill may have changed it.
  for (size_t i = 0; i < target.components().size(); ++i)
    if (auto* killable = dynamic_cast<IKillable*>(target.components()[i].get())) {
      killable->Kill();
      return;
    }
}

Routine ItemSuperHandler::countdown() {
  while (duration > 0) {
    co_await WaitForSeconds(1);
    duration -= 1;
  }
  DeactivateSuper();
}

void ItemSuperTrigger::OnTriggerEnter2D(Collider2D& other) {
  if (ItemSuperHandler* handler = orLevels(itemSuperHandler)) handler->HandleSuperContact(other);
}

// ---------------------------------------------------------------------------------------------------- feather

bool ItemFeatherHandler::takeOldGravity() {
  // The original scale is read once and kept. A second read during a feather would take the
  // lowered value for the original, and DeactivateFeather would then restore that. While no body
  // is found the flag stays false, so the next call tries again.
  if (oldGravityTaken_) return true;
  if (!characterRigidbody2D)
    if (Player* hero = FindObjectOfType<Player>(true))
      characterRigidbody2D = Ref<Rigidbody2D>(hero->GetComponent<Rigidbody2D>());
  if (Rigidbody2D* body = characterRigidbody2D.get()) {
    oldGravity = body->getGravityScale();
    oldGravityTaken_ = true;
  }
  return oldGravityTaken_;
}

void ItemFeatherHandler::Start() { takeOldGravity(); }

void ItemFeatherHandler::ActivateFeather(float newMultiplier, float value) {
  duration += value;
  multiplier = newMultiplier;
  // With an original scale of 3, a multiplier of 2 gives 1.5, and a further start with 3 gives 1,
  // not 0.5. A multiplier of 0 skips the division and leaves the scale as it is.
  if (takeOldGravity() && multiplier != 0) characterRigidbody2D->setGravityScale(oldGravity / multiplier);
  featherActivated = true;
  if (auto* bar = orLevels(activatedItemsDisplayManager)) bar->ActivateFeatherItemDisplay(duration);
  StopCoroutine(kFeatherCountdown);
  StartCoroutine(kFeatherCountdown, countdown());
}

void ItemFeatherHandler::DeactivateFeather() {
  if (takeOldGravity()) characterRigidbody2D->setGravityScale(oldGravity);
  featherActivated = false;
  if (auto* bar = orLevels(activatedItemsDisplayManager)) bar->DeActivateFeatherItemDisplay();
}

Routine ItemFeatherHandler::countdown() {
  while (duration > 0) {
    co_await WaitForSeconds(1);
    duration -= 1;
  }
  DeactivateFeather();
}

// ----------------------------------------------------------------------------------------------------- magnet

void ItemGrabberMagnet::Start() {
  targets.clear();
  targets.reserve(16);
  // Looked up only here, unlike the collider and the item bar; Update pulls nothing while it is
  // unset.
  if (!playersTransform)
    if (Player* hero = FindObjectOfType<Player>(true)) playersTransform = Ref<GameObject>(&hero->gameObject());
}

void ItemGrabberMagnet::ActivateMagnet(float value) {
  duration += value;
  enable(orTriggerOf<ItemGrabberMagnetTrigger>(itemGrabberMagnetCircleCollider2D), true);
  magnetActivated = true;
  if (auto* bar = orLevels(activatedItemsDisplayManager)) bar->ActivateMagnetItemDisplay(duration);
  StopCoroutine(kMagnetCountdown);
  StartCoroutine(kMagnetCountdown, countdown());
}

void ItemGrabberMagnet::deactivateMagnet() {
  magnetActivated = false;
  enable(orTriggerOf<ItemGrabberMagnetTrigger>(itemGrabberMagnetCircleCollider2D), false);
  // Pickups still on their way stop where they are; the next run pulls only what enters the circle
  // after it starts.
  targets.clear();
  if (auto* bar = orLevels(activatedItemsDisplayManager)) bar->DeActivateMagnetItemDisplay();
}

void ItemGrabberMagnet::NewCoinInItemGrabberMagnetRadius(Collider2D& other) {
  if (!magnetActivated || !other.CompareTag("Item")) return;
  GameObject* target = &other.gameObject();
  // Update moves an object once per entry, so a duplicate would double its speed. alive() is asked
  // as well because a new object can lie at the address of a destroyed one, and the old entry must
  // not shut it out.
  for (const Ref<GameObject>& t : targets)
    if (t.rawUnchecked() == target && t.alive()) return;
  targets.emplace_back(target);
}

void ItemGrabberMagnet::Update() {
  if (!magnetActivated || targets.empty()) return;
  const GameObject* hero = playersTransform.get();
  if (!hero) return;
  // Read every frame, so the pull follows a moving hero. At 2 units a second, a 0.02 s frame gives
  // a step of 0.04.
  const Vec3 to = hero->transform().position();
  const float step = itemMoveSpeed * Time::deltaTime();
  for (const Ref<GameObject>& t : targets) {
    GameObject* item = t.get();
    // Skipped, not erased: the entry stays in the list until the magnet ends.
    if (!item || item->pendingDestroy()) continue;  // collected on the way
    const Vec3 at = item->transform().position();
    const Vec3 left = to - at;
    const float distance = left.length();
    // Within one step the item lands exactly on the hero, which prevents overshooting and a
    // division by zero. Farther off it moves one step along the direction: from (0, 0) toward a
    // hero at (3, 4), a step of 0.04 leads to (0.024, 0.032). z becomes 0 either way.
    if (distance <= step || distance <= 0) item->transform().setPosition({to.x, to.y, 0});
    else item->transform().setPosition({at.x + left.x / distance * step, at.y + left.y / distance * step, 0});
  }
}

Routine ItemGrabberMagnet::countdown() {
  while (duration > 0) {
    co_await WaitForSeconds(1);
    duration -= 1;
  }
  deactivateMagnet();
}

void ItemGrabberMagnetTrigger::OnTriggerEnter2D(Collider2D& other) {
  if (ItemGrabberMagnet* magnet = orLevels(itemGrabberMagnet)) magnet->NewCoinInItemGrabberMagnetRadius(other);
}

// These ask for the coroutine, not for duration, which can keep a remainder below zero after the
// end; speed has no flag to ask at all.
bool ItemShieldHandler::running() const { return IsRunning(kShieldCountdown); }
bool ItemSpeedHandler::running() const { return IsRunning(kSpeedCountdown); }
bool ItemSuperHandler::running() const { return IsRunning(kSuperCountdown); }
bool ItemFeatherHandler::running() const { return IsRunning(kFeatherCountdown); }
bool ItemGrabberMagnet::running() const { return IsRunning(kMagnetCountdown); }

// ------------------------------------------------------------------------------------------------ registration

LEAP_REGISTER(ItemShieldHandler) {
  r.field("duration", &ItemShieldHandler::duration);
  r.field("shieldActivated", &ItemShieldHandler::shieldActivated);
  r.field("activatedSound", &ItemShieldHandler::activatedSound);
  r.field("activatedItemsDisplayManager", &ItemShieldHandler::activatedItemsDisplayManager);
  r.field("particle", &ItemShieldHandler::particle);
  r.method("ActivateShield", &ItemShieldHandler::ActivateShield);
  r.method("DeactivateShield", &ItemShieldHandler::DeactivateShield);
}

LEAP_REGISTER(ItemSpeedHandler) {
  r.field("duration", &ItemSpeedHandler::duration);
  r.field("speedActivatedSound", &ItemSpeedHandler::speedActivatedSound);
  r.field("activatedItemsDisplay", &ItemSpeedHandler::activatedItemsDisplay);
  r.field("characterController2D", &ItemSpeedHandler::characterController2D);
  r.method("DeactivateSpeed", &ItemSpeedHandler::DeactivateSpeed);
}

LEAP_REGISTER(ItemSuperHandler) {
  r.field("duration", &ItemSuperHandler::duration);
  r.field("superActivated", &ItemSuperHandler::superActivated);
  r.field("activatedSound", &ItemSuperHandler::activatedSound);
  r.field("activatedItemsDisplayManager", &ItemSuperHandler::activatedItemsDisplayManager);
  r.field("particle", &ItemSuperHandler::particle);
  r.field("superCircleTrigger", &ItemSuperHandler::superCircleTrigger);
  r.method("ActivateSuper", &ItemSuperHandler::ActivateSuper);
  r.method("DeactivateSuper", &ItemSuperHandler::DeactivateSuper);
}

LEAP_REGISTER(ItemSuperTrigger) { r.field("itemSuperHandler", &ItemSuperTrigger::itemSuperHandler); }

LEAP_REGISTER(ItemFeatherHandler) {
  r.field("duration", &ItemFeatherHandler::duration);
  r.field("featherActivated", &ItemFeatherHandler::featherActivated);
  r.field("multiplier", &ItemFeatherHandler::multiplier);
  // A value set through this field lasts only until takeOldGravity first finds the body and
  // overwrites it.
  r.field("oldGravity", &ItemFeatherHandler::oldGravity);
  r.field("activatedSound", &ItemFeatherHandler::activatedSound);
  r.field("activatedItemsDisplayManager", &ItemFeatherHandler::activatedItemsDisplayManager);
  r.field("characterRigidbody2D", &ItemFeatherHandler::characterRigidbody2D);
  r.method("DeactivateFeather", &ItemFeatherHandler::DeactivateFeather);
}

LEAP_REGISTER(ItemGrabberMagnet) {
  r.field("duration", &ItemGrabberMagnet::duration);
  r.field("magnetActivated", &ItemGrabberMagnet::magnetActivated);
  r.field("itemMoveSpeed", &ItemGrabberMagnet::itemMoveSpeed);
  r.field("magnetActivatedSound", &ItemGrabberMagnet::magnetActivatedSound);
  r.field("activatedItemsDisplayManager", &ItemGrabberMagnet::activatedItemsDisplayManager);
  r.field("playersTransform", &ItemGrabberMagnet::playersTransform);
  r.field("itemGrabberMagnetCircleCollider2D", &ItemGrabberMagnet::itemGrabberMagnetCircleCollider2D);
  // Only the start is registered; deactivateMagnet is private and left to the countdown. targets
  // is not registered either, and Start empties it.
  r.method("ActivateMagnet", &ItemGrabberMagnet::ActivateMagnet);
}

LEAP_REGISTER(ItemGrabberMagnetTrigger) {
  r.field("itemGrabberMagnet", &ItemGrabberMagnetTrigger::itemGrabberMagnet);
}

}  // namespace leap
