#pragma once
// Collider shapes. A collider belongs to the nearest body up its object tree (Rigidbody2D); without one it
// gets a static body of its own that follows its transform when a script moves it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/Physics2D.hpp"

class b2Body;
class b2Fixture;
class b2Shape;

namespace leap {

class PhysicsSystem;
class Rigidbody2D;

struct ShapeSink;  // see PhysicsSystem.hpp

class Collider2D : public Component {
 public:
  Collider2D();
  Collider2D(const Collider2D& o);
  ~Collider2D() override;

  Vec2 offset;
  bool isTrigger = false;
  PhysicsMaterial2D material;
  float density = 1.0f;
  // Solid only from above: bodies pass up and sideways through it and stand on its top (one-way planks).
  bool oneWay = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The body this collider moves with; null when it has none (static).
  Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
  // Changes of the settings above after the collider is live take effect through these.
  void setTrigger(bool t);
  void setOffset(Vec2 o);
  void setMaterial(PhysicsMaterial2D m);
  // Rebuilds the shape on the next step or query (after changing shape fields directly).
  void markDirty();
  // True while the collider takes part in the simulation.
  bool simulatedNow() const { return !fixtures_.empty(); }
  // A number unique in its physics world (0 before it first joins one).
  uint32_t id() const { return id_; }

  // Adds the collider's shape pieces (in its object's space; the sink maps them to the body). Engine use.
  virtual void buildShapes(ShapeSink& sink) const = 0;
  // A digest of every setting buildShapes reads, so pieces built before can be told still right. Engine use.
  virtual uint64_t shapeDigest() const = 0;
  // Its Box2D fixtures while simulated. Engine use.
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

 protected:
  // Notes a change to the shape.
  void changed();

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  Rigidbody2D* rigidbody_ = nullptr;
  b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
  std::vector<b2Fixture*> fixtures_;
  std::vector<int> proxies_;  // in the system's trigger tree, one per fixture
  uint32_t id_ = 0;
  uint64_t syncedVersion_ = ~0ull;
  float key_[6] = {};  // placement relative to the owner body when the shape was built
  // The pieces last built, with the placement and digest they were built for: a pooled object switched off and on
  // again gets its fixtures from them without going to the heap.
  std::vector<std::unique_ptr<b2Shape>> keptShapes_;
  float keptKey_[6] = {};
  uint64_t keptDigest_ = 0;
  bool keptValid_ = false;
  int layer_ = -1;
  uint64_t movedStamp_ = 0;
  uint64_t queriedStamp_ = ~0ull;  // the step in which it last moved (or got new shapes)
  bool dirty_ = true;
  bool registered_ = false;
  // Which contact callbacks its object and its body's object listen to, kept while neither's components change.
  mutable uint8_t interest_ = 0;
  mutable uint64_t interestEpoch_ = 0;  // nothing anywhere changed since: no need to look at the objects
  mutable const Rigidbody2D* interestRigidbody_ = nullptr;
  mutable uint64_t interestStamp_ = 0;
  mutable uint64_t bodyInterestStamp_ = 0;
  mutable const GameObject* interestBody_ = nullptr;
};

class BoxCollider2D : public Collider2D {
  LEAP_COMPONENT(BoxCollider2D)
 public:
  Vec2 size{1, 1};
  void setSize(Vec2 s) { size = s; changed(); }
  void buildShapes(ShapeSink& sink) const override;
  uint64_t shapeDigest() const override;
};

class CircleCollider2D : public Collider2D {
  LEAP_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;
  void setRadius(float r) { radius = r; changed(); }
  void buildShapes(ShapeSink& sink) const override;
  uint64_t shapeDigest() const override;
};

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

class CapsuleCollider2D : public Collider2D {
  LEAP_COMPONENT(CapsuleCollider2D)
 public:
  Vec2 size{0.5f, 1};
  CapsuleDirection2D direction = CapsuleDirection2D::Vertical;
  void setSize(Vec2 s) { size = s; changed(); }
  void buildShapes(ShapeSink& sink) const override;
  uint64_t shapeDigest() const override;
};

// A closed outline; concave outlines are split into triangles.
class PolygonCollider2D : public Collider2D {
  LEAP_COMPONENT(PolygonCollider2D)
 public:
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  void setPoints(std::vector<Vec2> p) { points = std::move(p); changed(); }
  void buildShapes(ShapeSink& sink) const override;
  uint64_t shapeDigest() const override;
};

// An open line of segments (one-sided ground, slopes).
class EdgeCollider2D : public Collider2D {
  LEAP_COMPONENT(EdgeCollider2D)
 public:
  std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
  void setPoints(std::vector<Vec2> p) { points = std::move(p); changed(); }
  void buildShapes(ShapeSink& sink) const override;
  uint64_t shapeDigest() const override;
};

}  // namespace leap
