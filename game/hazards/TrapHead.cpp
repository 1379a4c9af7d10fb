/*
 * Runs the sliding heads and the trigger boxes that turn and arm them. Tick moves a head along its
 * current heading; when a trigger accepts an obstacle it calls
 * CollisionEnteredChangeCurrentMovement, whose coroutine picks the next heading, enables the
 * matching face collider and holds the head still for waitTime. The heading and the enabled face
 * have to change together, or the head would slide with its sensor on the wrong side. HeadTrigger
 * sits under all the boxes and keeps a hero with several colliders from counting more than once.
 */
#include "game/hazards/TrapHead.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/Player.hpp"

namespace leap {

const char* rockHeadCurrentMovementName(RockHeadCurrentMovement m) {
  switch (m) {
    case RockHeadCurrentMovement::Right: return "Right";
    case RockHeadCurrentMovement::Left: return "Left";
    case RockHeadCurrentMovement::Top: return "Top";
    case RockHeadCurrentMovement::Bottom: return "Bottom";
  }
  // Reached only by a value outside the four enumerators, such as one cast from an integer.
  return "?";
}

namespace {
// currentMovement is not a field here, because Start derives it from rockHeadMovement.
void describeTrapHead(TypeBuilder<TrapHead>& r) {
  r.field("speed", &TrapHead::speed);
  r.field("rockHeadMovement", &TrapHead::rockHeadMovement);
  r.field("waitTime", &TrapHead::waitTime);
  r.field("blinkRate", &TrapHead::blinkRate);
  r.field("bC2DTop", &TrapHead::bC2DTop);
  r.field("bC2DBottom", &TrapHead::bC2DBottom);
  r.field("bC2DRight", &TrapHead::bC2DRight);
  r.field("bC2DLeft", &TrapHead::bC2DLeft);
  r.method("CollisionEnteredChangeCurrentMovement", &TrapHead::CollisionEnteredChangeCurrentMovement);
}
[[maybe_unused]] const bool trapHeadRegistered = (registerType<TrapHead>("TrapHead", &describeTrapHead), true);

void describeRockHeadSide(TypeBuilder<RockHeadSide>& r) { r.field("rockHead", &RockHeadSide::rockHead); }
[[maybe_unused]] const bool rockHeadSideRegistered =
    (registerType<RockHeadSide>("RockHeadSide", &describeRockHeadSide), true);
void describeSpikeHeadSide(TypeBuilder<SpikeHeadSide>& r) { r.field("spikeHead", &SpikeHeadSide::spikeHead); }
[[maybe_unused]] const bool spikeHeadSideRegistered =
    (registerType<SpikeHeadSide>("SpikeHeadSide", &describeSpikeHeadSide), true);
void describeSpikeHeadSpike(TypeBuilder<SpikeHeadSpike>& r) { r.field("spikeHead", &SpikeHeadSpike::spikeHead); }
[[maybe_unused]] const bool spikeHeadSpikeRegistered =
    (registerType<SpikeHeadSpike>("SpikeHeadSpike", &describeSpikeHeadSpike), true);
}  // namespace

LEAP_REGISTER(RockHead) {
  r.base("TrapHead");
  r.field("damageAmount", &RockHead::damageAmount);
}
LEAP_REGISTER(SpikeHead) {
  r.base("TrapHead");
  r.field("damage", &SpikeHead::damage);
}
LEAP_REGISTER(RockHeadTop) { r.base("RockHeadSide"); }
LEAP_REGISTER(RockHeadBottom) { r.base("RockHeadSide"); }
LEAP_REGISTER(RockHeadLeft) { r.base("RockHeadSide"); }
LEAP_REGISTER(RockHeadRight) { r.base("RockHeadSide"); }
LEAP_REGISTER(RockHeadDamager) { r.field("rockHead", &RockHeadDamager::rockHead); }
LEAP_REGISTER(SpikeHeadTop) { r.base("SpikeHeadSide"); }
LEAP_REGISTER(SpikeHeadBottom) { r.base("SpikeHeadSide"); }
LEAP_REGISTER(SpikeHeadLeft) { r.base("SpikeHeadSide"); }
LEAP_REGISTER(SpikeHeadRight) { r.base("SpikeHeadSide"); }
LEAP_REGISTER(SpikeHeadTopSpike) { r.base("SpikeHeadSpike"); }
LEAP_REGISTER(SpikeHeadBottomSpike) { r.base("SpikeHeadSpike"); }
LEAP_REGISTER(SpikeHeadLeftSpike) { r.base("SpikeHeadSpike"); }
LEAP_REGISTER(SpikeHeadRightSpike) { r.base("SpikeHeadSpike"); }

// ---- the head ----

void TrapHead::Awake() { animator = Ref<Animator>(GetComponent<Animator>()); }

// The first heading must fit the mode: a LeftRight head heading Bottom would match no branch of
// its move or turn code and would stand still. The clockwise mode starts to the right as well.
void TrapHead::Start() {
  if (rockHeadMovement == RockHeadMovement::TopBottom) {
    currentMovement = RockHeadCurrentMovement::Bottom;
    EnableBottomBoxCollider2D();
  } else {
    currentMovement = RockHeadCurrentMovement::Right;
    EnableRightBoxCollider2D();
  }
}

// Unset faces are skipped. When `keep` itself is null, the faces that are set all go off, and no
// face sensor is left to turn the head.
void TrapHead::enableOnly(BoxCollider2D* keep) {
  for (const Ref<BoxCollider2D>* side : {&bC2DTop, &bC2DBottom, &bC2DRight, &bC2DLeft})
    if (BoxCollider2D* c = side->get()) c->setEnabled(c == keep);
}

void TrapHead::EnableRightBoxCollider2D() { enableOnly(bC2DRight.get()); }
void TrapHead::EnableLeftBoxCollider2D() { enableOnly(bC2DLeft.get()); }
void TrapHead::EnableTopBoxCollider2D() { enableOnly(bC2DTop.get()); }
void TrapHead::EnableBottomBoxCollider2D() { enableOnly(bC2DBottom.get()); }

// dx and dy count along the transform's own right and up vectors, not along fixed x and y. With
// speed 12 and a step of 0.02 s, k is 0.24 units.
void TrapHead::move(float dx, float dy, float dt) {
  const Vec2 right = transform().right();
  const Vec2 up = transform().up();
  const float k = dt * speed;
  transform().translate({(right.x * dx + up.x * dy) * k, (right.y * dx + up.y * dy) * k, 0});
}

void TrapHead::HandleLeftRightMovement(float dt) {
  if (currentMovement == RockHeadCurrentMovement::Right) move(1, 0, dt);
  else if (currentMovement == RockHeadCurrentMovement::Left) move(-1, 0, dt);
}

void TrapHead::HandleTopBottomMovement(float dt) {
  if (currentMovement == RockHeadCurrentMovement::Top) move(0, 1, dt);
  else if (currentMovement == RockHeadCurrentMovement::Bottom) move(0, -1, dt);
}

// Both handlers run, but currentMovement holds a single heading, so at most one of them moves the
// head and it never goes diagonally.
void TrapHead::HandleLeftRightTopBottomMovement(float dt) {
  HandleLeftRightMovement(dt);
  HandleTopBottomMovement(dt);
}

void TrapHead::Tick(float dt) {
  if (isWaiting) return;
  switch (rockHeadMovement) {
    case RockHeadMovement::LeftRight: HandleLeftRightMovement(dt); break;
    case RockHeadMovement::TopBottom: HandleTopBottomMovement(dt); break;
    case RockHeadMovement::LeftRightTopBottom: HandleLeftRightTopBottomMovement(dt); break;
  }
  // The next blink is counted from now, not from the missed due time, so a blink that fell due
  // during a wait plays once on the next moving tick instead of in a burst. nextBlinkTime starts
  // at 0, so the first one comes as soon as the clock has passed zero.
  const double now = Time::time();
  if (now > nextBlinkTime) {
    nextBlinkTime = static_cast<float>(now + blinkRate);
    Blink();
  }
}

void TrapHead::CollisionEnteredChangeCurrentMovement() {
  if (isChanging) return;
  // Set before the coroutine starts, so a second box touching the same wall in the same step
  // cannot begin another turn and send the head back into it.
  isChanging = true;
  StartCoroutine("ChangeCurrentMovement", ChangeCurrentMovement());
}

// The heading and face collider switch at the start of the wait, not at its end. An entry the new
// face reports while the head stands is therefore dropped, because isChanging is still set. Both
// flags clear together after the wait; if the coroutine were stopped midway they would stay set
// and the head would neither move nor turn again.
Routine TrapHead::ChangeCurrentMovement() {
  switch (rockHeadMovement) {
    case RockHeadMovement::LeftRight: ChangeCurrentMovementForLeftRight(); break;
    case RockHeadMovement::TopBottom: ChangeCurrentMovementForTopBottom(); break;
    case RockHeadMovement::LeftRightTopBottom: ChangeCurrentMovementForLeftRightTopBottom(); break;
  }
  isWaiting = true;
  co_await WaitForSeconds(waitTime);
  isWaiting = false;
  isChanging = false;
}

// The animation trigger names the side the head turns to: heading Left fires HitRight, then the
// heading becomes Right. The clockwise version names the side it was heading for instead, so the
// two cannot share this code. A vertical heading changes nothing.
void TrapHead::ChangeCurrentMovementForLeftRight() {
  if (currentMovement == RockHeadCurrentMovement::Left) {
    HitRight();
    currentMovement = RockHeadCurrentMovement::Right;
    EnableRightBoxCollider2D();
  } else if (currentMovement == RockHeadCurrentMovement::Right) {
    HitLeft();
    currentMovement = RockHeadCurrentMovement::Left;
    EnableLeftBoxCollider2D();
  }
}

// Works like the horizontal pair: heading Bottom fires HitTop and leaves with Top as heading and
// enabled face.
void TrapHead::ChangeCurrentMovementForTopBottom() {
  if (currentMovement == RockHeadCurrentMovement::Bottom) {
    HitTop();
    currentMovement = RockHeadCurrentMovement::Top;
    EnableTopBoxCollider2D();
  } else if (currentMovement == RockHeadCurrentMovement::Top) {
    HitBottom();
    currentMovement = RockHeadCurrentMovement::Bottom;
    EnableBottomBoxCollider2D();
  }
}

// From the starting heading the order is Right, Bottom, Left, Top and Right again, so four
// obstacles complete the round.
void TrapHead::ChangeCurrentMovementForLeftRightTopBottom() {
  // Clockwise: the trigger names the face that struck.
  switch (currentMovement) {
    case RockHeadCurrentMovement::Right:
      HitRight();
      currentMovement = RockHeadCurrentMovement::Bottom;
      EnableBottomBoxCollider2D();
      break;
    case RockHeadCurrentMovement::Bottom:
      HitBottom();
      currentMovement = RockHeadCurrentMovement::Left;
      EnableLeftBoxCollider2D();
      break;
    case RockHeadCurrentMovement::Left:
      HitLeft();
      currentMovement = RockHeadCurrentMovement::Top;
      EnableTopBoxCollider2D();
      break;
    case RockHeadCurrentMovement::Top:
      HitTop();
      currentMovement = RockHeadCurrentMovement::Right;
      EnableRightBoxCollider2D();
      break;
  }
}

// The hit and blink methods only set animator triggers; a head without an Animator still moves and
// turns as usual.
void TrapHead::HitRight() {
  if (Animator* a = animator.get()) a->SetTrigger("HitRight");
}
void TrapHead::HitLeft() {
  if (Animator* a = animator.get()) a->SetTrigger("HitLeft");
}
void TrapHead::HitTop() {
  if (Animator* a = animator.get()) a->SetTrigger("HitTop");
}
void TrapHead::HitBottom() {
  if (Animator* a = animator.get()) a->SetTrigger("HitBottom");
}
void TrapHead::Blink() {
  if (Animator* a = animator.get()) a->SetTrigger("Blink");
}

// At speed 12 a frame of 0.2 s moves the head 0.6 units instead of 2.4. The cap applies to the
// movement alone, since Tick reads the blink time from the clock.
void RockHead::Update() { Tick(std::min(Time::deltaTime(), kLongestStep)); }

void SpikeHead::FixedUpdate() { Tick(Time::fixedDeltaTime()); }

// ---- the triggers ----

namespace {
// Either mark is enough, so an untagged collider whose object is on the "Player" layer counts as
// the hero too.
bool isHero(const Collider2D& c) { return c.CompareTag("Player") || c.gameObject().layer() == Layers::index("Player"); }
}  // namespace

void HeadTrigger::OnTriggerEnter2D(Collider2D& other) {
  // A collider switched off or removed while inside may never report its exit.
  std::erase_if(inside_, [](const Ref<Collider2D>& c) { return !c || !c->simulatedNow(); });
  // The hero's body entering alone gives true; his feet entering while the body is inside give
  // false. The entering collider itself is left out of the search, so an old record of it does not
  // block its own return. Dereferencing each Ref relies on the sweep above having dropped the dead
  // ones. Colliders are grouped by game object, so those on separate objects count separately.
  const bool first = !isHero(other) || std::none_of(inside_.begin(), inside_.end(), [&](const Ref<Collider2D>& c) {
    return c.get() != &other && &c->gameObject() == &other.gameObject();
  });
  // Repeat entries are recorded too: if the first collider leaves while the second stays, the hero
  // must still count as inside.
  inside_.emplace_back(&other);
  entered(other, first);
}

void HeadTrigger::OnTriggerExit2D(Collider2D& other) {
  // One record is erased per exit, and an exit whose record the sweep has already dropped finds
  // nothing and is ignored.
  auto it = std::find_if(inside_.begin(), inside_.end(), [&](const Ref<Collider2D>& c) { return c.get() == &other; });
  if (it != inside_.end()) inside_.erase(it);
}

bool HeadTrigger::onLayer(const Collider2D& c, const char* layer) {
  return c.gameObject().layer() == Layers::index(layer);
}

void HeadTrigger::hurt(Collider2D& hero, float damage, void (CharacterController2D::*push)()) {
  GameObject& o = hero.gameObject();
  CharacterController2D* controller = o.GetComponent<CharacterController2D>();
  // Without a controller on the collider's object there is neither push nor damage, even if a
  // Player is present.
  if (!controller) return;
  (controller->*push)();
  if (Player* player = o.GetComponent<Player>()) player->DamagePlayer(damage, false);
}

void RockHeadSide::Awake() {
  if (!rockHead) rockHead = Ref<RockHead>(GetComponentInParent<RockHead>());
}

void RockHeadSide::entered(Collider2D& other, bool first) {
  if (!first) return;
  // The hero is recognised here by layer alone, so an object tagged "Player" on another layer
  // would turn the head. Items are let through only by this box; the rock head's hit box and the
  // spiked head's faces turn at them.
  for (const char* layer : {"Trap", "Ignore", "Player", "Item"})
    if (onLayer(other, layer)) return;
  if (RockHead* head = rockHead.get()) head->CollisionEnteredChangeCurrentMovement();
}

void RockHeadDamager::Awake() {
  if (!rockHead) rockHead = Ref<RockHead>(GetComponentInParent<RockHead>());
}

void RockHeadDamager::entered(Collider2D& other, bool first) {
  RockHead* head = rockHead.get();
  if (!head || !first) return;
  // The hero test comes before the layer tests, so a tagged hero is hurt whatever layer he is on.
  // The hit also lands while the head is waiting; only the turn request is ignored then. A hero
  // without a controller neither gets hurt nor turns the head.
  if (isHero(other)) {
    if (!other.gameObject().GetComponent<CharacterController2D>()) return;
    hurt(other, head->damageAmount, &CharacterController2D::ApplyKnockbackToBottom);
    head->CollisionEnteredChangeCurrentMovement();
    return;
  }
  if (onLayer(other, "Trap") || onLayer(other, "Ignore")) return;
  head->CollisionEnteredChangeCurrentMovement();
}

void SpikeHeadSide::Awake() {
  if (!spikeHead) spikeHead = Ref<SpikeHead>(GetComponentInParent<SpikeHead>());
}

void SpikeHeadSide::entered(Collider2D& other, bool first) {
  SpikeHead* head = spikeHead.get();
  if (!head || !first) return;
  // There is no return after the hit: the layer loop decides about the turn, so a hero on the
  // "Player" layer is hurt without turning the head, while one known only by his tag does both.
  if (isHero(other)) hurt(other, head->damage, &CharacterController2D::ApplyKnockbackToBottom);
  for (const char* layer : {"Player", "Trap", "Ignore"})
    if (onLayer(other, layer)) return;
  head->CollisionEnteredChangeCurrentMovement();
}

void SpikeHeadSpike::Awake() {
  if (!spikeHead) spikeHead = Ref<SpikeHead>(GetComponentInParent<SpikeHead>());
}

void SpikeHeadSpike::entered(Collider2D& other, bool first) {
  SpikeHead* head = spikeHead.get();
  // Asks for the tag itself, unlike the faces, which also accept the layer through isHero.
  if (!head || !first || !other.CompareTag("Player")) return;
  hurt(other, head->damage, side());
}

// Each of these is a const method that returns a pointer to a controller method; hurt calls it
// through ->*. A spike box supplies just the push, while the filter and the damage stay in
// SpikeHeadSpike::entered.
void (CharacterController2D::*SpikeHeadTopSpike::side() const)() { return &CharacterController2D::ApplyKnockbackToTop; }
void (CharacterController2D::*SpikeHeadBottomSpike::side() const)() {
  return &CharacterController2D::ApplyKnockbackToBottom;
}
void (CharacterController2D::*SpikeHeadLeftSpike::side() const)() { return &CharacterController2D::ApplyKnockbackToLeft; }
void (CharacterController2D::*SpikeHeadRightSpike::side() const)() {
  return &CharacterController2D::ApplyKnockbackToRight;
}

}  // namespace leap
