/*
 * Passes a body's settings and commands on to Box2D while a Box2D body exists, and keeps what it
 * can in the component's own fields while there is none. Enabling registers the component with the
 * physics system, which builds the body later, on a flush. So body_ can be null on an enabled
 * component, and the methods here test it before use. Changes of type or simulation go through the
 * system's bodyChanged(), which may hold them back during contact callbacks, and applySettings()
 * then brings the body in line with the fields.
 */
#include "engine/physics/Rigidbody2D.hpp"

#include <box2d/box2d.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/PhysicsSystem.hpp"

namespace leap {

namespace {
// Reads an enum given by name or by number. A number is matched against the listed values instead
// of being cast, so 7 is reported as unknown rather than becoming an enum value that no branch
// handles. Names must match exactly, including case, and v is written only on a match.
template <typename E>
void readNamedEnum(const json& j, E& v, FieldContext& c, std::initializer_list<std::pair<const char*, E>> names) {
  if (j.is_number_integer()) {
    const int i = j.get<int>();
    for (auto& [n, e] : names)
      if (static_cast<int>(e) == i) {
        v = e;
        return;
      }
    c.fail("unknown value " + std::to_string(i));
  }
  if (!j.is_string()) c.fail("expected a name or number");
  for (auto& [n, e] : names)
    if (j.get<std::string>() == n) {
      v = e;
      return;
    }
  c.fail("unknown value '" + j.get<std::string>() + "'");
}
}  // namespace

void FieldCodec<RigidbodyType2D>::read(const json& j, RigidbodyType2D& v, FieldContext& c) {
  readNamedEnum(j, v, c,
                {{"Dynamic", RigidbodyType2D::Dynamic}, {"Kinematic", RigidbodyType2D::Kinematic},
                 {"Static", RigidbodyType2D::Static}});
}
void FieldCodec<RigidbodySleepMode2D>::read(const json& j, RigidbodySleepMode2D& v, FieldContext& c) {
  readNamedEnum(j, v, c,
                {{"NeverSleep", RigidbodySleepMode2D::NeverSleep}, {"StartAwake", RigidbodySleepMode2D::StartAwake},
                 {"StartAsleep", RigidbodySleepMode2D::StartAsleep}});
}

// Copies the settings alone. The body, the system pointer, pending moves and any velocity stored
// by setVelocity() keep their defaults, so a copy never shares the original's Box2D body and
// starts from initialVelocity.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o),
      bodyType(o.bodyType),
      mass(o.mass),
      gravityScale(o.gravityScale),
      linearDrag(o.linearDrag),
      angularDrag(o.angularDrag),
      freezeRotation(o.freezeRotation),
      simulated(o.simulated),
      continuous(o.continuous),
      sleepMode(o.sleepMode),
      initialVelocity(o.initialVelocity) {}

Rigidbody2D::~Rigidbody2D() {
  if (system_) system_->removeBody(*this);
}

void Rigidbody2D::OnEnable() { World::current().system<PhysicsSystem>().addBody(*this); }
void Rigidbody2D::OnDisable() {
  if (system_) system_->removeBody(*this);
}
void Rigidbody2D::OnDestroy() {
  if (system_) system_->removeBody(*this);
}

// Builds a body that is still waiting for the next flush, so a push made right after enabling is
// not lost. body_ can still be null afterwards, so callers test it again.
void Rigidbody2D::ensureBody() {
  if (!body_ && system_) system_->flush();
}

// Brings an existing body in line with bodyType, simulated, sleepMode and mass. The pending flag
// is cleared even when there is no body to change.
void Rigidbody2D::applySettings() {
  pendingStructural_ = false;
  if (!body_) return;
  const b2BodyType want = bodyType == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                          : bodyType == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                   : b2_staticBody;
  if (body_->GetType() != want) {
    body_->SetType(want);
    if (want != b2_staticBody) body_->SetAwake(true);
    // Triggers are kept apart by body type: rebuild this body's colliders.
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
      if (auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer)) system_->colliderChanged(*c);
  }
  if (body_->IsEnabled() != simulated) body_->SetEnabled(simulated);
  body_->SetSleepingAllowed(sleepMode != RigidbodySleepMode2D::NeverSleep);
  // Must follow the type change: SetType makes Box2D work out the mass from the fixtures again,
  // which would replace the set mass.
  system_->updateMass(*this);
}

void Rigidbody2D::setBodyType(RigidbodyType2D t) {
  if (bodyType == t) return;
  bodyType = t;
  if (system_) system_->bodyChanged(*this);
}

void Rigidbody2D::setSimulated(bool s) {
  if (simulated == s) return;
  simulated = s;
  if (system_) system_->bodyChanged(*this);
}

// Only decides whether the body may sleep. Choosing StartAsleep here does not put an existing body
// to sleep.
void Rigidbody2D::setSleepMode(RigidbodySleepMode2D m) {
  sleepMode = m;
  if (body_) body_->SetSleepingAllowed(m != RigidbodySleepMode2D::NeverSleep);
}

// Asks the body first, then the last velocity set by code, then the one from content.
Vec2 Rigidbody2D::velocity() const {
  if (body_) {
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
  }
  return hasStoredVelocity_ ? storedVelocity_ : initialVelocity;
}

void Rigidbody2D::setVelocity(Vec2 v) {
  if (body_) {
    body_->SetLinearVelocity({v.x, v.y});
    if (v.x != 0 || v.y != 0) body_->SetAwake(true);
  }
  storedVelocity_ = v;
  // The flag tells a stored zero from nothing stored: setVelocity({0, 0}) before the body exists
  // makes velocity() return zero even if initialVelocity is {5, 0}.
  hasStoredVelocity_ = true;
}

float Rigidbody2D::angularVelocity() const {
  return (body_ ? body_->GetAngularVelocity() : storedAngular_) * kRad2Deg;
}

// Stored in radians per second, the unit Box2D uses, so 180 degrees per second is kept as about
// 3.14.
void Rigidbody2D::setAngularVelocity(float dps) {
  storedAngular_ = dps * kDeg2Rad;
  if (body_) body_->SetAngularVelocity(storedAngular_);
}

void Rigidbody2D::setGravityScale(float s) {
  gravityScale = s;
  if (body_) {
    body_->SetGravityScale(s);
    // A sleeping body is not integrated, so without this it would hang in place under its new
    // gravity.
    body_->SetAwake(true);
  }
}

void Rigidbody2D::setMass(float m) {
  mass = m;
  if (system_ && body_) system_->updateMass(*this);
}

void Rigidbody2D::setFreezeRotation(bool f) {
  freezeRotation = f;
  if (body_) body_->SetFixedRotation(f);
}

// Without a body an impulse becomes a change of velocity: 6 on a mass of 2 moving at 1 gives 1 + 6
// / 2 = 4. A continuous force has no step to act over and is dropped. With a body, both kinds wake
// it.
void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
  ensureBody();
  if (!body_) {
    // Not simulated yet: an impulse still counts towards the starting speed.
    if (mode == ForceMode2D::Impulse && mass > 0) setVelocity(velocity() + f / mass);
    return;
  }
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter({f.x, f.y}, true);
  else body_->ApplyForceToCenter({f.x, f.y}, true);
}

// Unlike AddForce(), this drops an impulse too when there is no body.
void Rigidbody2D::AddForceAtPosition(Vec2 f, Vec2 p, ForceMode2D mode) {
  ensureBody();
  if (!body_) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulse({f.x, f.y}, {p.x, p.y}, true);
  else body_->ApplyForce({f.x, f.y}, {p.x, p.y}, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  ensureBody();
  if (!body_) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque, true);
  else body_->ApplyTorque(torque, true);
}

// Only records the target and leaves the body where it is. A second call before the target is used
// replaces the first.
void Rigidbody2D::MovePosition(Vec2 p) {
  moveTarget_ = p;
  movePending_ = true;
}

void Rigidbody2D::MoveRotation(float angle) {
  moveRotTarget_ = angle;
  moveRotPending_ = true;
}

Vec2 Rigidbody2D::position() const {
  if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
  return transform().position().xy();
}

float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * kRad2Deg : transform().angle(); }

// False without a body, so IsSleeping() is true for a component that has none.
bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
  if (body_) body_->SetAwake(false);
}

LEAP_REGISTER(Rigidbody2D) {
  r.field("bodyType", &Rigidbody2D::bodyType);
  r.field("mass", &Rigidbody2D::mass);
  r.field("gravityScale", &Rigidbody2D::gravityScale);
  r.field("linearDrag", &Rigidbody2D::linearDrag);
  r.field("angularDrag", &Rigidbody2D::angularDrag);
  r.field("freezeRotation", &Rigidbody2D::freezeRotation);
  r.field("simulated", &Rigidbody2D::simulated);
  r.field("continuous", &Rigidbody2D::continuous);
  r.field("sleepMode", &Rigidbody2D::sleepMode);
  // Content's "velocity" fills the starting velocity, not the live one that setVelocity() changes.
  r.field("velocity", &Rigidbody2D::initialVelocity);
  r.method("WakeUp", &Rigidbody2D::WakeUp);
}

}  // namespace leap
