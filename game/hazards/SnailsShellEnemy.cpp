/*
 * Swaps an empty shell for a live one and runs the live one as a sliding enemy. The empty shell
 * waits, wakes the live object at its own place and removes itself. The live shell lies idle until
 * StartMoving sets isMoving; FixedUpdate then slides it the way _moveRight points. The side
 * sensors feed it: their trigger events start it, turn it and hurt the hero, and each turn swaps
 * which side box is enabled. The dead, isMoving and changedCurrentMovementDirection flags on the
 * shell decide what a touch does.
 */
#include "game/hazards/SnailsShellEnemy.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/core/Layers.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/hazards/EnemyDustHandler.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/Player.hpp"

namespace leap {

LEAP_REGISTER(SnailsShellEnemyEmpty) {
  r.field("snailsShellEnemy", &SnailsShellEnemyEmpty::snailsShellEnemy);
  r.field("spriteRendererOfSnailsShellEnemy", &SnailsShellEnemyEmpty::spriteRendererOfSnailsShellEnemy);
  r.field("spriteRendererOfSnailsShellEnemyEmpty", &SnailsShellEnemyEmpty::spriteRendererOfSnailsShellEnemyEmpty);
}

LEAP_REGISTER(SnailsShellEnemy) {
  r.base("AbstractEnemy");
  r.field("damage", &SnailsShellEnemy::damage);
  r.field("speed", &SnailsShellEnemy::speed);
  r.field("enemyDeadSound", &SnailsShellEnemy::enemyDeadSound);
  r.field("leftBoxCollider2D", &SnailsShellEnemy::leftBoxCollider2D);
  r.field("rightBoxCollider2D", &SnailsShellEnemy::rightBoxCollider2D);
  r.field("bottomBoxCollider2D", &SnailsShellEnemy::bottomBoxCollider2D);
  r.field("topBoxCollider2D", &SnailsShellEnemy::topBoxCollider2D);
  r.field("centerBoxCollider2D", &SnailsShellEnemy::centerBoxCollider2D);
  r.field("timeWhereSnailsShellIsHitable", &SnailsShellEnemy::timeWhereSnailsShellIsHitable);
  r.field("_moveRight", &SnailsShellEnemy::_moveRight);
  r.field("isMoving", &SnailsShellEnemy::isMoving);
  r.method("Die", &SnailsShellEnemy::Die);
  r.method("HandleDeath", &SnailsShellEnemy::HandleDeath);
}

namespace {
// SnailsShellEnemySide is abstract because of its pure virtual right(), so it is registered by
// hand; Left and Right take these two fields from it as their base.
void describeSide(TypeBuilder<SnailsShellEnemySide>& r) {
  r.field("snailsShellEnemy", &SnailsShellEnemySide::snailsShellEnemy);
  r.field("isAllowingToAttackPlayer", &SnailsShellEnemySide::isAllowingToAttackPlayer);
}
[[maybe_unused]] const bool sideRegistered =
    (registerType<SnailsShellEnemySide>("SnailsShellEnemySide", &describeSide), true);
}  // namespace

LEAP_REGISTER(SnailsShellEnemyLeft) { r.base("SnailsShellEnemySide"); }
LEAP_REGISTER(SnailsShellEnemyRight) { r.base("SnailsShellEnemySide"); }
// The bottom sensor comes from LEAP_KIND_SENSOR and does not derive from SnailsShellEnemySide, so
// it registers its own reference.
LEAP_REGISTER(SnailsShellEnemyBottom) { r.field("snailsShellEnemy", &SnailsShellEnemyBottom::snailsShellEnemy); }

// ---- the empty shell ----

void SnailsShellEnemyEmpty::Start() { StartCoroutine("SpawnSnailsShellEnemy", SpawnSnailsShellEnemy()); }

Routine SnailsShellEnemyEmpty::SpawnSnailsShellEnemy() {
  // The snail sets this object's position and flipX right after activating it; the wait of 0.15 s
  // lets both settle before they are copied below.
  co_await WaitForSeconds(kSwapDelay);
  GameObject* shell = snailsShellEnemy.get();
  if (!shell) {
    logError("SnailsShellEnemyEmpty '", gameObject().name(), "': no shell to wake");
    co_return;
  }
  shell->SetActive(true);
  const Vec3 p = transform().position();
  shell->transform().setPosition({p.x, p.y, 0});
  SpriteRenderer* to = spriteRendererOfSnailsShellEnemy.get();
  if (!to) to = shell->GetComponent<SpriteRenderer>();
  SpriteRenderer* from = spriteRendererOfSnailsShellEnemyEmpty.get();
  if (!from) from = GetComponent<SpriteRenderer>();
  // With either renderer missing only the facing is skipped; the swap still goes through.
  if (to && from) to->flipX = from->flipX;
  // Comes last because the position and the facing are read from this object first.
  leap::Destroy(&gameObject());
}

// ---- the live shell ----

namespace {
BoxCollider2D* childBox(const Component& c, const char* name) {
  Transform* t = c.transform().find(name);
  return t ? t->gameObject().GetComponent<BoxCollider2D>() : nullptr;
}
// An unset box is skipped, so a shell that lacks one of its boxes can still move, turn and die.
void enable(const Ref<BoxCollider2D>& box, bool on) {
  if (BoxCollider2D* b = box.get()) b->setEnabled(on);
}
}  // namespace

void SnailsShellEnemy::Awake() {
  AbstractEnemy::Awake();
  TakeOwn(animator);
  TakeOwn(enemyDustHandler);
  TakeOwn(snailsShellSpriteRenderer);
  // The order of the box components matters: the first becomes the centre, the second the top.
  // With a single box the top stays unset. References filled in beforehand are kept.
  const std::vector<BoxCollider2D*> own = GetComponents<BoxCollider2D>();
  if (!centerBoxCollider2D && !own.empty()) centerBoxCollider2D = Ref<BoxCollider2D>(own[0]);
  if (!topBoxCollider2D && own.size() > 1) topBoxCollider2D = Ref<BoxCollider2D>(own[1]);
  if (!leftBoxCollider2D) leftBoxCollider2D = Ref<BoxCollider2D>(childBox(*this, "Left"));
  if (!rightBoxCollider2D) rightBoxCollider2D = Ref<BoxCollider2D>(childBox(*this, "Right"));
  if (!bottomBoxCollider2D) bottomBoxCollider2D = Ref<BoxCollider2D>(childBox(*this, "Bottom"));
}

void SnailsShellEnemy::Start() { StartCoroutine("EnableBoxColliders2D", EnableBoxColliders2D()); }

Routine SnailsShellEnemy::EnableBoxColliders2D() {
  // The wait only switches the boxes on. Nothing in this class switches them off beforehand, so
  // they have to start disabled for the delay to have an effect.
  co_await WaitForSeconds(timeWhereSnailsShellIsHitable);
  enable(centerBoxCollider2D, true);
  enable(topBoxCollider2D, true);
}

void SnailsShellEnemy::FixedUpdate() { DoMovement(Time::fixedDeltaTime()); }

void SnailsShellEnemy::DoMovement(float dt) {
  if (freezed || dead || !isMoving) return;
  // The factor 2 makes the real speed twice the field: with speed 6 and a step of 0.02 s the shell
  // moves 2 * 6 * 0.02 = 0.24 units, negative when it heads left.
  const float step = 2 * speed * dt * (_moveRight ? 1.0f : -1.0f);
  const Vec2 axis = transform().right();
  transform().translate({axis.x * step, axis.y * step, 0});
  if (SpriteRenderer* s = snailsShellSpriteRenderer.get(); s && s->flipX != _moveRight) s->flipX = _moveRight;
}

void SnailsShellEnemy::StartMoving(bool moveRight) {
  isMoving = true;
  _moveRight = moveRight;
  // Only the leading side may be on, so each of the two helpers switches the other side off first.
  if (moveRight) EnableRightBoxCollider2D();
  else EnableLeftBoxCollider2D();
  if (EnemyDustHandler* d = enemyDustHandler.get()) d->setEnabled(true);
}

void SnailsShellEnemy::EnableRightBoxCollider2D() {
  enable(leftBoxCollider2D, false);
  enable(rightBoxCollider2D, true);
}

void SnailsShellEnemy::EnableLeftBoxCollider2D() {
  enable(rightBoxCollider2D, false);
  enable(leftBoxCollider2D, true);
}

void SnailsShellEnemy::CollisionEnteredChangeCurrentMovementDirection() {
  if (Animator* a = animator.get()) a->SetTrigger("Wall_Hit");
  // The direction and the enabled box change together. A shell sliding right ends with _moveRight
  // false, the right box off and the left box on.
  if (_moveRight) {
    _moveRight = false;
    EnableLeftBoxCollider2D();
  } else {
    _moveRight = true;
    EnableRightBoxCollider2D();
  }
  // Holds off OnTriggerEnter2D for 0.5 s, so a second collider met during the turn does not send
  // the shell straight back.
  changedCurrentMovementDirection = true;
  StartCoroutine("ChangeCurrentMovementDirection", ChangeCurrentMovementDirection());
}

Routine SnailsShellEnemy::ChangeCurrentMovementDirection() {
  co_await WaitForSeconds(kTurnRest);
  changedCurrentMovementDirection = false;
}

void SnailsShellEnemy::HitFromTop(CharacterController2D& characterController2D) {
  // The return keeps the base reaction out of the first stomp. That stomp sets isMoving, so the
  // next one reaches AbstractEnemy::HitFromTop.
  if (!isMoving) {
    StartMoving(false);
    return;
  }
  AbstractEnemy::HitFromTop(characterController2D);
}

// The result of ArrowHit is dropped: the snail uses it to note where its shell appears, but a dead
// shell leaves nothing behind.
void SnailsShellEnemy::TakeDamage(float hit) { ArrowHit(hit, currentHealth, animator.get()); }

void SnailsShellEnemy::HandleDeath() {
  // From here on DoMovement returns at once, and the side sensors neither kick the shell nor hurt
  // the hero.
  dead = true;
  DeathSequence(enemyDeadSound, animator.get(), centerBoxCollider2D.get(), enemyDustHandler.get(), "Top_Hit");
  // DeathSequence is handed only the centre box, so the other two are switched off here.
  enable(topBoxCollider2D, false);
  enable(bottomBoxCollider2D, false);
}

void SnailsShellEnemy::Die() { leap::Destroy(&gameObject()); }

// ---- the side sensors ----

namespace {
bool isHero(const Collider2D& c) { return c.CompareTag("Player") || c.gameObject().layer() == Layers::index("Player"); }
}  // namespace

void SnailsShellEnemySide::Awake() {
  if (!snailsShellEnemy) snailsShellEnemy = Ref<SnailsShellEnemy>(GetComponentInParent<SnailsShellEnemy>());
}

void SnailsShellEnemySide::OnTriggerEnter2D(Collider2D& other) {
  SnailsShellEnemy* shell = snailsShellEnemy.get();
  if (!shell) return;
  if (!shell->dead && isHero(other)) {
    if (!shell->isMoving) {
      // The kick does not return, so the same touch goes on to the turn at the end. A hero at the
      // right sensor first sets the shell moving right, then the turn sends it left, away from the
      // hero.
      shell->StartMoving(right());
      // Disarms this sensor alone, so the hero who just kicked the shell is not hurt by the same
      // side for 0.5 s.
      isAllowingToAttackPlayer = false;
      StartCoroutine("DamagePlayerInHalfASecond", DamagePlayerInHalfASecond());
    } else if (isAllowingToAttackPlayer) {
      GameObject& hero = other.gameObject();
      // Both components are looked up on the collider's own object. One that passes isHero by its
      // layer alone may have neither, and is then not hurt or pushed.
      if (auto* player = hero.GetComponent<Player>()) player->DamagePlayer(shell->damage, false);
      if (auto* controller = hero.GetComponent<CharacterController2D>()) {
        if (right()) controller->ApplyKnockbackToRight();
        else controller->ApplyKnockbackToLeft();
      }
    }
  }
  // Pickups and "Ignore" objects leave before the turn, so the shell slides through them.
  if (other.CompareTag("Item") || other.gameObject().layer() == Layers::index("Ignore")) return;
  if (!shell->changedCurrentMovementDirection) shell->CollisionEnteredChangeCurrentMovementDirection();
}

void SnailsShellEnemySide::OnTriggerStay2D(Collider2D& other) {
  SnailsShellEnemy* shell = snailsShellEnemy.get();
  // A turn switches this side off, so a hero that stays turns the shell once.
  const Collider2D* own = GetComponent<Collider2D>();
  // The turn here does not consult changedCurrentMovementDirection. For the leading side, the
  // disabled box is what stops a repeat on the next stay event.
  if (!shell || !own || !own->isActiveAndEnabled() || !isHero(other)) return;
  shell->CollisionEnteredChangeCurrentMovementDirection();
}

Routine SnailsShellEnemySide::DamagePlayerInHalfASecond() {
  co_await WaitForSeconds(kArmDelay);
  isAllowingToAttackPlayer = true;
}

}  // namespace leap
