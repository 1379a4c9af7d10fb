/*
 * Moves, drops and reports the platforms of a level. The shuttle and the orbit set their own
 * position step by step and take the hero as a child while it touches them, so it is carried
 * along. The one-way plank switches collisions between itself and the hero off and on. The three
 * falling kinds wait for the hero's touch, turn their body Dynamic after a delay, and are then
 * destroyed, put back or flown back. They act on the object that carries the body, as their own
 * may be a child of it. The report reads the state from flags and body types.
 */
#include "game/hazards/Platforms.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap {

LEAP_REGISTER(MovingPlatform) {
  r.field("minPos", &MovingPlatform::minPos);
  r.field("maxPos", &MovingPlatform::maxPos);
  r.field("movingPlatformMovementDirection", &MovingPlatform::movingPlatformMovementDirection);
  r.field("moveSpeed", &MovingPlatform::moveSpeed);
  r.field("maxPosReached", &MovingPlatform::maxPosReached);
}

LEAP_REGISTER(PlatformCircularMovement) {
  r.field("rotationCenter", &PlatformCircularMovement::rotationCenter);
  r.field("rotationRadius", &PlatformCircularMovement::rotationRadius);
  r.field("angularSpeed", &PlatformCircularMovement::angularSpeed);
  r.field("angle", &PlatformCircularMovement::angle);
}

LEAP_REGISTER(OneWayPlatform) { r.field("boxCollider2DToIgnore", &OneWayPlatform::boxCollider2DToIgnore); }

LEAP_REGISTER(FallingPlatform) {
  r.field("parentRigidbody2D", &FallingPlatform::parentRigidbody2D);
  r.field("destroyTime", &FallingPlatform::destroyTime);
  r.field("dropTime", &FallingPlatform::dropTime);
  r.field("fallingPlatformSound", &FallingPlatform::fallingPlatformSound);
  // OnCollisionEnter2D passes this name to Invoke as a string, so the two spellings must stay the
  // same.
  r.method("DropPlatform", &FallingPlatform::DropPlatform);
}

LEAP_REGISTER(RespawnFallingPlatform) {
  r.field("parentRigidbody2D", &RespawnFallingPlatform::parentRigidbody2D);
  r.field("parent", &RespawnFallingPlatform::parent);
  r.field("dropPlatformTime", &RespawnFallingPlatform::dropPlatformTime);
  r.field("respawnTime", &RespawnFallingPlatform::respawnTime);
  r.field("spawnAndDisappearEffectPrefab", &RespawnFallingPlatform::spawnAndDisappearEffectPrefab);
  r.method("DropPlatform", &RespawnFallingPlatform::DropPlatform);
  r.method("RespawnPlatform", &RespawnFallingPlatform::RespawnPlatform);
}

LEAP_REGISTER(MovingUpFallingPlatform) {
  r.field("parentRigidbody2D", &MovingUpFallingPlatform::parentRigidbody2D);
  r.field("parent", &MovingUpFallingPlatform::parent);
  r.field("platformBackTime", &MovingUpFallingPlatform::platformBackTime);
  r.field("dropPlatformTime", &MovingUpFallingPlatform::dropPlatformTime);
  r.method("DropPlatform", &MovingUpFallingPlatform::DropPlatform);
  r.method("GetPlatformBack", &MovingUpFallingPlatform::GetPlatformBack);
}

namespace {

bool isHero(const GameObject* o) { return o && o->CompareTag("Player"); }

// The falling kinds' body, with one logged content error when the prefab lacks it.
Rigidbody2D* bodyOr(const Ref<Rigidbody2D>& rb, const Component& who) {
  // A null result makes the callers skip the body change only; their remaining steps still run.
  if (Rigidbody2D* b = rb.get()) return b;
  logError("content: platform '", who.gameObject().name(), "' has no parentRigidbody2D");
  return nullptr;
}

// The object that carries the body: the set parent, else the body's own object.
GameObject* carrier(const Ref<GameObject>& parent, const Ref<Rigidbody2D>& rb) {
  if (GameObject* p = parent.get()) return p;
  if (Rigidbody2D* b = rb.get()) return &b->gameObject();
  return nullptr;
}

}  // namespace

// ---- shuttle ----

void MovingPlatform::Start() {
  const Vec3 p = transform().position();
  const float a = movingPlatformMovementDirection == MovingPlatformMovementDirection::Horizontal ? p.x : p.y;
  // minPos and maxPos are distances from the starting place, not coordinates: from x 10 with 3 and
  // 5 the platform runs between 7 and 15.
  startPos = a - minPos;
  endPos = a + maxPos;
}

void MovingPlatform::FixedUpdate() {
  const bool horizontal = movingPlatformMovementDirection == MovingPlatformMovementDirection::Horizontal;
  const Vec3 p = transform().position();
  const float a = horizontal ? p.x : p.y;
  // maxPosReached carries the direction from step to step. Past an end it is flipped, and the new
  // direction already holds for this step, so turning back costs no extra one.
  bool forward = !maxPosReached;
  if (a > endPos) {
    maxPosReached = true;
    forward = false;
  } else if (a < startPos) {
    maxPosReached = false;
    forward = true;
  }
  // A moveSpeed of 2 with a physics step of 0.02 seconds gives 0.04 units, added going forward and
  // taken away going back.
  const float step = moveSpeed * Time::fixedDeltaTime() * (forward ? 1.0f : -1.0f);
  transform().setPosition(horizontal ? Vec3{a + step, p.y, 0} : Vec3{p.x, a + step, 0});
}

void MovingPlatform::OnCollisionEnter2D(const Collision2D& collision) {
  if (isHero(collision.gameObject)) collision.gameObject->transform().setParent(&transform());
}

void MovingPlatform::OnCollisionExit2D(const Collision2D& collision) {
  // The parent is compared because the hero may already have landed on another platform that took
  // it over; letting go then would drop it from that one.
  if (isHero(collision.gameObject) && collision.gameObject->transform().parent() == &transform())
    collision.gameObject->transform().setParent(nullptr);
}

// ---- orbit ----

void PlatformCircularMovement::Start() {
  const Vec3 p = transform().position();
  // Kept from before the first move, as Update overwrites the position that serves as the centre
  // when rotationCenter is unset.
  fixedCentre_ = {p.x, p.y};
  if (!rotationCenter)
    logError("content: orbiting platform '", gameObject().name(), "' has no rotationCenter; it circles where it stands");
}

void PlatformCircularMovement::Update() {
  Vec2 c = fixedCentre_;
  if (GameObject* centre = rotationCenter.get()) c = centre->transform().position().xy();
  // angle is in radians: 0 puts the platform rotationRadius to the right of the centre, a quarter
  // turn puts it rotationRadius above.
  positionX = c.x + std::cos(angle) * rotationRadius;
  positionY = c.y + std::sin(angle) * rotationRadius;
  transform().setPosition({positionX, positionY, 0});
  angle += Time::deltaTime() * angularSpeed;
  const float turn = 2 * kPi;
  // Keeps a growing angle within one turn: 6.25 plus 0.1 is 6.35, which becomes about 0.07. One
  // subtraction is enough while a frame adds less than a turn.
  if (angle >= turn) angle -= turn;
}

void PlatformCircularMovement::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* o = collision.gameObject;
  if (!isHero(o)) return;
  o->transform().setParent(&transform());
  if (auto* c = o->GetComponent<CharacterController2D>()) c->SetIsChildOfOtherObject();
}

void PlatformCircularMovement::OnCollisionExit2D(const Collision2D& collision) {
  GameObject* o = collision.gameObject;
  if (!isHero(o)) return;
  if (o->transform().parent() == &transform()) o->transform().setParent(nullptr);
  if (auto* c = o->GetComponent<CharacterController2D>()) c->SetIsNoLongerChildOfOtherObject();
}

// ---- one-way plank ----

void OneWayPlatform::ignore(Collider2D& other, bool on) {
  // The trigger's enter passes true and its exit false, so the plank lets the hero through just
  // while it is inside the trigger.
  if (!isHero(&other.gameObject())) return;
  BoxCollider2D* plank = boxCollider2DToIgnore.get();
  if (!plank) {
    logError("content: one-way platform '", gameObject().name(), "' has no boxCollider2DToIgnore");
    return;
  }
  // Ignoring works on a pair of colliders, so the hero's box and circle are switched separately;
  // leaving one out would let it still hit the plank.
  if (auto* box = other.gameObject().GetComponent<BoxCollider2D>()) Physics2D::IgnoreCollision(*plank, *box, on);
  if (auto* circle = other.gameObject().GetComponent<CircleCollider2D>()) Physics2D::IgnoreCollision(*plank, *circle, on);
}

void OneWayPlatform::OnTriggerEnter2D(Collider2D& other) { ignore(other, true); }
void OneWayPlatform::OnTriggerExit2D(Collider2D& other) { ignore(other, false); }

// ---- crumbling platform ----

void FallingPlatform::Start() {
  if (fallingPlatformSound)
    SoundManager::Instance().PlayLoopSound(fallingPlatformSound, transform(), AudioChannel::Effect, 0, true, 20);
}

void FallingPlatform::OnCollisionEnter2D(const Collision2D& collision) {
  if (!isHero(collision.gameObject)) return;
  // Both delays count from the touch: with a dropTime of 1 and a destroyTime of 3 the platform
  // falls for 2 seconds before it goes.
  Invoke("DropPlatform", dropTime);
  // The whole platform goes: the parent with the body, and this child with it.
  GameObject* whole = parentRigidbody2D ? &parentRigidbody2D->gameObject() : &gameObject();
  Destroy(whole, destroyTime);
}

void FallingPlatform::DropPlatform() {
  if (Rigidbody2D* b = bodyOr(parentRigidbody2D, *this)) b->setBodyType(RigidbodyType2D::Dynamic);
}

bool FallingPlatform::dropped() const {
  const Rigidbody2D* b = parentRigidbody2D.get();
  return b && b->getBodyType() == RigidbodyType2D::Dynamic;
}

// ---- cloud that comes back ----

void RespawnFallingPlatform::Start() {
  // Taken from the object that RespawnPlatform will move, before anything has fallen.
  if (GameObject* p = carrier(parent, parentRigidbody2D)) initialPosition = p->transform().position().xy();
}

void RespawnFallingPlatform::OnCollisionEnter2D(const Collision2D& collision) {
  if (!isHero(collision.gameObject)) return;
  // Both timers start at the touch, so respawnTime has to be the longer one, or the drop would
  // come after the return.
  Invoke("DropPlatform", dropPlatformTime);
  Invoke("RespawnPlatform", respawnTime);
}

void RespawnFallingPlatform::DropPlatform() {
  if (Rigidbody2D* b = bodyOr(parentRigidbody2D, *this)) b->setBodyType(RigidbodyType2D::Dynamic);
}

void RespawnFallingPlatform::RespawnPlatform() {
  // Static ends the fall before the object is put back; a body left Dynamic would drop again from
  // there.
  if (Rigidbody2D* b = bodyOr(parentRigidbody2D, *this)) b->setBodyType(RigidbodyType2D::Static);
  const Vec3 at{initialPosition.x, initialPosition.y, 0};
  // The effect depends on the player's setting and appears at the home position, not where the
  // cloud fell to.
  if (PlayerPrefsHandler::Instance().GetShowEffectsValue() == 1 && spawnAndDisappearEffectPrefab.valid())
    Instantiate(spawnAndDisappearEffectPrefab, at);
  if (GameObject* p = carrier(parent, parentRigidbody2D)) p->transform().setPosition(at);
}

// ---- propeller platform ----

void MovingUpFallingPlatform::Start() {
  if (GameObject* p = carrier(parent, parentRigidbody2D)) initialPosition = p->transform().position().xy();
}

void MovingUpFallingPlatform::OnCollisionEnter2D(const Collision2D& collision) {
  if (isHero(collision.gameObject)) Invoke("DropPlatform", dropPlatformTime);
}

void MovingUpFallingPlatform::DropPlatform() {
  if (Rigidbody2D* b = bodyOr(parentRigidbody2D, *this)) b->setBodyType(RigidbodyType2D::Dynamic);
  // This wait starts at the drop rather than the touch: with a dropPlatformTime of 1 and a
  // platformBackTime of 3 the return begins 4 seconds after the touch.
  Invoke("GetPlatformBack", platformBackTime);
}

void MovingUpFallingPlatform::GetPlatformBack() {
  if (Rigidbody2D* b = bodyOr(parentRigidbody2D, *this)) {
    // A Kinematic body keeps moving at the velocity it has, so without this it would go on falling
    // while Update moves it back.
    b->setVelocity({0, 0});
    b->setBodyType(RigidbodyType2D::Kinematic);
  }
  platformMovingBack = true;
}

void MovingUpFallingPlatform::Update() {
  GameObject* p = carrier(parent, parentRigidbody2D);
  if (!p) return;
  Transform& t = p->transform();
  if (platformMovingBack) {
    const Vec2 at = t.position().xy();
    const Vec2 to = initialPosition - at;
    const float d = to.length(), step = kBackSpeed * Time::deltaTime();
    // Moves one step along the straight line home: 3 units away with a step of 0.1, it covers a
    // thirtieth of the gap. Within one step it takes the home position itself, which avoids both
    // overshooting and dividing by zero.
    const Vec2 next = d <= step || d == 0 ? initialPosition : at + to * (step / d);
    t.setPosition({next.x, next.y, 0});
  }
  // The exact comparison relies on the last step having stored this very value; only the height is
  // compared.
  if (t.position().y == initialPosition.y) platformMovingBack = false;
}

// ---- report ----

nlohmann::json platformsReport(const World& world) {
  nlohmann::json out = nlohmann::json::array();
  auto pos = [](const Transform& t) {
    const Vec3 p = t.position();
    return nlohmann::json{{"x", p.x}, {"y", p.y}};
  };
  auto bodyState = [](const Rigidbody2D* b) -> std::string {
    if (!b) return "none";
    switch (b->getBodyType()) {
      case RigidbodyType2D::Dynamic: return "falling";
      case RigidbodyType2D::Kinematic: return "kinematic";
      case RigidbodyType2D::Static: return "static";
    }
    return "none";
  };
  for (const MovingPlatform* m : world.findObjectsOfType<MovingPlatform>()) {
    const bool h = m->movingPlatformMovementDirection == MovingPlatformMovementDirection::Horizontal;
    out.push_back({{"kind", h ? "shuttle" : "lift"}, {"name", m->gameObject().name()}, {"position", pos(m->transform())},
                   {"state", m->maxPosReached ? "backward" : "forward"}});
  }
  // The falling kinds and the orbit are children of what the level placed: report the placed name.
  auto placed = [](const Component& c) {
    // Looks one level up only; a platform without a parent reports its own name.
    const Transform* p = c.transform().parent();
    return p ? p->gameObject().name() : c.gameObject().name();
  };
  for (const PlatformCircularMovement* c : world.findObjectsOfType<PlatformCircularMovement>())
    out.push_back({{"kind", "orbit"}, {"name", placed(*c)}, {"position", pos(c->transform())},
                   {"state", "circling"}});
  for (const OneWayPlatform* o : world.findObjectsOfType<OneWayPlatform>())
    out.push_back({{"kind", "one_way"}, {"name", placed(*o)}, {"position", pos(o->transform())},
                   {"state", "standing"}});
  for (const FallingPlatform* f : world.findObjectsOfType<FallingPlatform>())
    out.push_back({{"kind", "crumbling"}, {"name", placed(*f)}, {"position", pos(f->transform())},
                   {"state", f->dropped() ? "falling" : "resting"}});
  // Any body type but Dynamic counts as resting here, and so does a missing body.
  for (const RespawnFallingPlatform* r : world.findObjectsOfType<RespawnFallingPlatform>())
    out.push_back({{"kind", "cloud"}, {"name", placed(*r)}, {"position", pos(r->transform())},
                   {"state", bodyState(r->parentRigidbody2D.get()) == "falling" ? "falling" : "resting"}});
  for (const MovingUpFallingPlatform* u : world.findObjectsOfType<MovingUpFallingPlatform>()) {
    const std::string s = bodyState(u->parentRigidbody2D.get());
    // The flag is tested first, as a body flying back is Kinematic and its type alone would not
    // tell it from one that has arrived.
    out.push_back({{"kind", "propeller"}, {"name", placed(*u)}, {"position", pos(u->transform())},
                   {"state", u->platformMovingBack ? "flying_back" : s == "falling" ? "falling" : "resting"}});
  }
  return out;
}

}  // namespace leap
