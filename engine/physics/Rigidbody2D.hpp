#pragma once
// A simulated body: what moves an object by physics. Its colliders (on its object and on children without a
// body of their own) move with it.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Registry.hpp"

class b2Body;

namespace leap {

class PhysicsSystem;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };
enum class RigidbodySleepMode2D { NeverSleep = 0, StartAwake = 1, StartAsleep = 2 };

template <> struct FieldCodec<RigidbodyType2D> {
  static void read(const json& j, RigidbodyType2D& v, FieldContext& c);
};
template <> struct FieldCodec<RigidbodySleepMode2D> {
  static void read(const json& j, RigidbodySleepMode2D& v, FieldContext& c);
};

class Rigidbody2D : public Component {
  LEAP_COMPONENT(Rigidbody2D)
 public:
  Rigidbody2D() = default;
  Rigidbody2D(const Rigidbody2D& o);
  ~Rigidbody2D() override;

  // Settings as content gives them; change them at run time through the setters.
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float mass = 1.0f;
  float gravityScale = 1.0f;
  float linearDrag = 0.0f;
  float angularDrag = 0.05f;
  bool freezeRotation = false;
  bool simulated = true;
  bool continuous = false;  // swept collision for fast movers
  RigidbodySleepMode2D sleepMode = RigidbodySleepMode2D::StartAwake;
  Vec2 initialVelocity;  // velocity given when the body is made

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  RigidbodyType2D getBodyType() const { return bodyType; }
  // Switches Dynamic / Kinematic / Static; keeps position and (for moving types) velocity.
  void setBodyType(RigidbodyType2D t);
  bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }

  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void setAngularVelocity(float degreesPerSecond);
  void setGravityScale(float s);
  float getGravityScale() const { return gravityScale; }
  void setMass(float m);
  void setFreezeRotation(bool f);
  // Takes the body out of (false) or back into (true) the simulation; its colliders stop touching anything.
  void setSimulated(bool s);
  void setSleepMode(RigidbodySleepMode2D m);

  // Pushes the body at its centre of mass: Force is continuous (newtons, over the next step), Impulse at once.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  // Pushes at a world point (may turn the body).
  void AddForceAtPosition(Vec2 force, Vec2 point, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // Moves the body to `position` over the next step (kinematic movers carry what stands on them).
  void MovePosition(Vec2 position);
  // Turns the body to `angle` degrees over the next step.
  void MoveRotation(float angle);

  // The body's world position and angle as the simulation has it.
  Vec2 position() const;
  float rotation() const;
  bool IsAwake() const;
  bool IsSleeping() const { return !IsAwake(); }
  void WakeUp();
  void Sleep();

  // The Box2D body while simulated; null otherwise. Engine use.
  b2Body* body() const { return body_; }

 private:
  friend class PhysicsSystem;
  void applySettings();
  void ensureBody();
  void setBodyTypeRaw(RigidbodyType2D t);
  b2Body* body_ = nullptr;
  PhysicsSystem* system_ = nullptr;
  uint64_t syncedVersion_ = ~0ull;  // transform version the body last matched
  Vec2 storedVelocity_;
  float storedAngular_ = 0;
  bool hasStoredVelocity_ = false;
  bool moveActive_ = false;
  bool movePending_ = false;
  bool moveRotPending_ = false;
  Vec2 moveTarget_;
  float moveRotTarget_ = 0;
  Vec2 moveSavedVelocity_;
  float moveSavedAngular_ = 0;
  Vec2 preStepVelocity_;
  Vec2 prePosition_;
  float preAngle_ = 0;
  bool moveKeepsVelocity_ = false;
  bool moveKeepsAngular_ = false;
  bool wasAwake_ = false;
  bool pendingStructural_ = false;
  int depth_ = 0;
  uint64_t movedStamp_ = 0;
  size_t index_ = 0;  // place in the system's body list
  uint64_t listedStamp_ = ~0ull;  // the step it was last put on the moved bodies' list
  // coversOwnColliders(), kept while the object's components and the system's rebuild count stay.
  uint64_t coverStamp_ = 0;
  uint64_t coverRebuilds_ = ~0ull;
  bool covers_ = false;
  uint64_t writtenStamp_ = ~0ull;  // the step whose result was last written to the transform  // the step in which it last moved (or got new shapes)
};

}  // namespace leap
