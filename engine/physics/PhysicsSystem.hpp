#pragma once
// The physics world of one World: owns the Box2D world, keeps bodies and colliders in step with their
// transforms, runs the fixed step, finds contacts and trigger overlaps and delivers them after the step.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"

class b2World;
class b2DynamicTree;
class b2Body;
class b2Shape;
class b2Fixture;
class b2Contact;

namespace leap {

// Collects a collider's shape pieces, mapped from its object's space into its body's frame.
struct ShapeSink {
  // point in body frame = m * p + t
  float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;
  std::vector<std::unique_ptr<b2Shape>> shapes;
  Vec2 map(Vec2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
  float radiusScale() const;
  bool flips() const { return m00 * m11 - m01 * m10 < 0; }
  // Adds a convex outline (at most 8 points, any winding); a degenerate one is dropped.
  void addConvex(const std::vector<Vec2>& local);
  void addCircle(Vec2 localCentre, float radius);
  void addChain(const std::vector<Vec2>& local);  // two-sided segments
};

class PhysicsSystem : public System {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // Syncs moved transforms into bodies, steps Box2D, writes bodies back, then delivers the step's contacts.
  void physicsStep(float dt) override;
  // Ends the contacts of a freed object's colliders.
  void objectDestroyed(GameObject& o) override;

  // The Box2D world (engine and benchmark use; never touch it from a contact callback's Box2D side).
  b2World& world() { return *world_; }
  Vec2 gravity() const;
  // Sets gravity and wakes every body.
  void setGravity(Vec2 g);
  bool queriesHitTriggers = true;       // see Physics2D
  bool queriesStartInColliders = true;  // see Physics2D
  int velocityIterations = 8;
  int positionIterations = 3;
  // Draws collider outlines over the world (also on when LEAPLING_PHYSICS_DEBUG is set).
  bool debugDraw = false;

  // See Physics2D::IgnoreLayerCollision.
  void ignoreLayerCollision(int a, int b, bool ignore);
  // See Physics2D::loadLayerCollisionSettings.
  int loadLayerSettings(const json& settings);
  // True when layers a and b (0..31) do not meet.
  bool layersIgnored(int a, int b) const { return (ignoreMatrix_[static_cast<size_t>(a & 31)] >> (b & 31)) & 1u; }
  // See Physics2D::IgnoreCollision.
  void ignoreCollision(Collider2D& a, Collider2D& b, bool ignore);
  // True when this pair was told to ignore each other.
  bool collisionIgnored(const Collider2D& a, const Collider2D& b) const {
    return !ignoredPairs_.empty() && ignoredPairs_.count(pairKey(a.id_, b.id_)) > 0;
  }

  // Applies pending body and collider changes (called before steps and queries).
  void flush();
  // Queries (see Physics2D).
  RaycastHit2D raycast(Vec2 origin, Vec2 dir, float distance, uint32_t mask);
  std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 dir, float distance, uint32_t mask);
  // Colliders that contain a point (rays that start inside them report them first).
  std::vector<Collider2D*> collidersAt(Vec2 point, uint32_t mask, bool firstOnly);
  void collidersAt(Vec2 point, uint32_t mask, bool firstOnly, std::vector<Collider2D*>& out);
  std::vector<Collider2D*> overlapShape(const b2Shape& shape, uint32_t mask, bool firstOnly);
  // The same into `out` (cleared first): no allocation once `out` has grown.
  void overlapShape(const b2Shape& shape, uint32_t mask, bool firstOnly, std::vector<Collider2D*>& out);

  // Component hooks: a body or collider joins (built on the next flush) or leaves (at once).
  void addBody(Rigidbody2D& rb);
  void removeBody(Rigidbody2D& rb);
  void addCollider(Collider2D& c);
  // Ends the collider's contacts (exits delivered at once unless `notify` is false) and drops its shapes.
  void removeCollider(Collider2D& c, bool notify = true);
  // The collider's shape or settings changed: rebuilt on the next flush.
  void colliderChanged(Collider2D& c);
  // Type or simulation switch: applied now, or after the dispatch when one is running.
  void bodyChanged(Rigidbody2D& rb);
  // Gives a dynamic body its set mass (Box2D would take it from the shapes' areas).
  void updateMass(Rigidbody2D& rb);

  // Steps run so far.
  uint64_t steps() const { return steps_; }
  // Overlapping trigger pairs and touching solid pairs after the last step.
  size_t triggerPairCount() const { return triggerPairs_.size(); }
  size_t contactPairCount() const { return contactPairs_.size(); }

  // Filter used by Box2D (engine use).
  bool shouldCollide(b2Fixture* a, b2Fixture* b) const;
  // True while contact callbacks are being delivered.
  bool dispatching() const { return dispatching_; }

 private:
  struct Pair {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    std::shared_ptr<LifeToken> ta, tb;
    uint64_t seen = 0;
    int data = -1;  // contact data of this step
  };
  using PairMap = std::unordered_map<uint64_t, Pair>;
  // The pair under `key`, made from a kept node when it is new (`fresh`).
  Pair& pairFor(PairMap& pairs, uint64_t key, bool& fresh);
  // Ends the pair at `it`, keeping its node for the next pair that begins; the pair after it.
  PairMap::iterator endPair(PairMap& pairs, PairMap::iterator it);
  // Room for `n` pairs and touching contacts, made while colliders are added rather than in the step that first
  // meets that many (a magnet reaching a row of coins).
  void stockPairs(size_t n);
  enum class EventKind : uint8_t { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };
  struct Event {
    EventKind kind;
    Collider2D* a;
    Collider2D* b;
    std::shared_ptr<LifeToken> ta, tb;
    int contact = -1;  // index into contactData_ for solid events
  };
  struct ContactData {
    std::vector<ContactPoint2D> points;  // normals from a to b
    Vec2 velA, velB;
  };

  static uint64_t pairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
  }
  void syncBeforeStep(float dt);
  void syncAfterStep();
  void findContacts();
  void findTriggers();
  void findNewContacts();
  void bodyListChanged() { bodyListChanged_ = true; }
  void refreshBodyLists();
  void installDebugDraw();
  void markMoved(Collider2D& c);
  void updateTriggerProxies(Collider2D& c);
  // `known` is the pair when the caller has it (it then is no new pair).
  void markTrigger(Collider2D* a, Collider2D* b, uint64_t stamp, Pair** known = nullptr);
  b2Body* bodyOf(const Collider2D& c) const;
  // True when a component of the collider's object or body object overrides this callback.
  bool wants(const Collider2D& c, EventKind kind) const {
    // Nothing anywhere changed since it was last worked out: the kept answer (the common case, every step).
    if (c.interestEpoch_ == GameObject::componentsEpoch() && c.interestRigidbody_ == c.rigidbody_)
      return c.interest_ & static_cast<uint8_t>(1u << static_cast<int>(kind));
    return wantsAfresh(c, kind);
  }
  bool wantsAfresh(const Collider2D& c, EventKind kind) const;
  bool movedThisStep(const Collider2D& c) const {
    return c.movedStamp_ == steps_ || (c.rigidbody_ && c.rigidbody_->movedStamp_ == steps_);
  }
  void dispatch();
  void deliver(const Event& e, bool toA);
  void rebuild(Collider2D& c);
  void destroyFixtures(Collider2D& c);
  void createBody(Rigidbody2D& rb);
  void destroyBody(Rigidbody2D& rb);
  void endPairsOf(Collider2D& c);
  b2Body* ownerBody(Collider2D& c) const;
  Transform& ownerTransform(Collider2D& c) const;
  bool computeKey(Collider2D& c, float key[6]) const;
  // True when every collider on the body's own object is one of its shapes (or waits for a rebuild), so
  // writing the body back leaves them all in step.
  bool coversOwnColliders(Rigidbody2D& rb) const {
    if (rb.coverStamp_ == rb.gameObject().componentsStamp() && rb.coverRebuilds_ == rebuilds_) return rb.covers_;
    return coversAfresh(rb);
  }
  bool coversAfresh(Rigidbody2D& rb) const;

  std::unique_ptr<b2World> world_;
  std::unique_ptr<class LeapContactFilter> filter_;
  std::unique_ptr<class ContactWatch> watch_;
  friend class ContactWatch;
  std::vector<Rigidbody2D*> bodies_;
  // Kinematic bodies, in body-list order: what the trigger pass checks for moves.
  std::vector<Rigidbody2D*> kinematic_;
  std::vector<Rigidbody2D*> moving_;  // dynamic and kinematic bodies, in body-list order: what the write-back walks
  bool bodyListChanged_ = true;  // kinematic_, moving_ and the bodies' index_ need working out again
  std::vector<Rigidbody2D*> scriptMoved_;  // bodies whose transform a script moved before this step
  std::vector<Rigidbody2D*> movedBodies_;
  // Box2D's touching contacts in its own list order, kept while no contact begins or ends.
  std::vector<b2Contact*> touching_;
  std::vector<Pair*> touchingPair_;  // each touching contact's pair, once met (null: look it up)
  bool pairsErased_ = false;         // some pair went: the kept pair pointers may be stale
  bool contactsBegan_ = true;
  bool contactsEnded_ = true;  // an end or a one-way contact switched off: some pair may have no contact left
  std::vector<Collider2D*> colliders_;
  std::vector<b2Fixture*> queryScratch_;
  std::vector<b2Fixture*> overlapScratch_, pointScratch_;  // the queries' fixture lists, kept between calls
  std::vector<Collider2D*> insideScratch_;
  // Triggers on static and kinematic bodies, apart from everything else: what moving solids look for.
  std::unique_ptr<b2DynamicTree> triggerTree_;
  std::vector<Collider2D*> moved_;  // colliders that query for overlaps on the next step
  std::vector<Collider2D*> moversScratch_;
  PairMap contactPairs_;
  PairMap triggerPairs_;
  // Nodes of ended pairs: a bullet crossing a coin begins and ends a pair without going to the heap.
  std::vector<PairMap::node_type> spareNodes_;
  std::unordered_set<uint64_t> ignoredPairs_;
  // Nodes of pairs let meet again: a one-way plank switches the hero off and on at every pass.
  std::vector<std::unordered_set<uint64_t>::node_type> spareIgnored_;
  std::array<uint32_t, 32> ignoreMatrix_{};
  std::vector<Event> events_;
  std::vector<ContactData> contactData_;
  size_t contactDataUsed_ = 0;
  Collision2D collisionScratch_;
  std::vector<std::pair<Collider2D*, std::shared_ptr<LifeToken>>> hitScratch_;
  uint32_t nextId_ = 1;
  // Transform::watchedMoves() and GameObject::layerChanges() when every collider last matched its transform
  // and layer: while both stay, the collider pass before the step has nothing to find.
  uint64_t cleanMoves_ = ~0ull;
  uint64_t cleanLayers_ = ~0ull;
  uint64_t rebuilds_ = 0;
  uint64_t steps_ = 0;
  bool dirty_ = false;
  bool bodiesSorted_ = false;
  bool dispatching_ = false;
  bool debugInstalled_ = false;
};

}  // namespace leap
