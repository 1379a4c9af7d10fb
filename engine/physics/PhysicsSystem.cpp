/*
 * Keeps a Box2D world in time with the object tree and turns its contacts into component
 * callbacks. A step copies script-moved transforms into bodies, runs Box2D, writes the bodies
 * back, gathers enter, stay and exit events, and delivers them. Most changes to components only
 * set dirty flags; flush acts on them before a step, after it and before queries, but not while
 * Box2D is locked or callbacks run. Trigger overlaps without an awake dynamic body are searched
 * for here, through triggerTree_. The step counter serves as a stamp on pairs, bodies and
 * colliders, so "seen this step" is one comparison.
 */
#include "engine/physics/PhysicsSystem.hpp"

#include <unordered_set>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <box2d/box2d.h>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"

namespace leap {

namespace {

// rebuild stores the collider's address in each fixture it makes; this reads it back.
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

// Convex hull (counter-clockwise) of points welded at Box2D's tolerance; empty when degenerate.
std::vector<b2Vec2> convexHull(std::vector<b2Vec2> p) {
  // The same distance at which b2PolygonShape::Set merges points, so the hull does not lose
  // corners there after it was checked here.
  const float weld = 0.5f * b2_linearSlop;
  std::vector<b2Vec2> u;
  for (const b2Vec2& v : p) {
    bool dup = false;
    for (const b2Vec2& w : u) dup = dup || b2DistanceSquared(v, w) < weld * weld;
    if (!dup) u.push_back(v);
  }
  if (u.size() < 3) return {};
  // Left to right, ties from below: the order the two hull passes need.
  std::sort(u.begin(), u.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); };
  std::vector<b2Vec2> h(2 * u.size());
  size_t k = 0;
  // Lower side of the hull. The last point is dropped while it makes no left turn; a zero cross
  // product drops it too, so (1, 0) between (0, 0) and (2, 0) goes.
  for (size_t i = 0; i < u.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], u[i]) <= 0) --k;
    h[k++] = u[i];
  }
  // Upper side, walked back from the rightmost point, which is already in the hull. The bound t
  // keeps this pass from popping points of the lower side.
  for (size_t i = u.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], u[i - 1]) <= 0) --k;
    h[k++] = u[i - 1];
  }
  // The second pass ends on the starting point again, so the last entry is a repeat.
  h.resize(k - 1);
  // A hull with more corners than a Box2D polygon can hold also comes back empty.
  if (h.size() < 3 || h.size() > static_cast<size_t>(b2_maxPolygonVertices)) return {};
  float area = 0;
  // Sums twice the signed area: a unit square gives 2, halved below to 1. Slivers smaller than the
  // slop squared are refused.
  for (size_t i = 0; i < h.size(); ++i) area += b2Cross(h[i], h[(i + 1) % h.size()]);
  if (area * 0.5f < b2_linearSlop * b2_linearSlop) return {};
  return h;
}

// Gathers the fixtures behind the tree's proxies. The tree reports only ids, and rebuild stored
// the fixture as each proxy's user data. Returning true keeps the query going.
struct TreeCollect {
  const b2DynamicTree* tree;
  std::vector<b2Fixture*>* out;
  bool QueryCallback(int32 id) {
    out->push_back(static_cast<b2Fixture*>(tree->GetUserData(id)));
    return true;
  }
};

// Gathers candidates only: a Box2D box query reports fixtures whose enlarged boxes meet the area,
// so callers must still test the exact shapes.
class QueryCollect : public b2QueryCallback {
 public:
  std::vector<b2Fixture*>* out;
  bool ReportFixture(b2Fixture* f) override {
    out->push_back(f);
    return true;
  }
};

// Which contact callbacks a component's type overrides, found once per type from its virtual table, so
// components that ignore contacts (renderers, bodies, colliders) cost nothing per contact.
struct PlainComponent : Component {
  LEAP_COMPONENT(PlainComponent)
};

// The function a virtual member pointer resolves to for this object (Itanium C++ ABI: a virtual member pointer
// holds 1 + the slot's byte offset in the virtual table).
template <typename P>
const void* resolved(const Component& c, P pmf) {
  struct Raw {
    uintptr_t ptr;
    ptrdiff_t adj;
  } raw;
  // Stops the build on a compiler whose member pointers are laid out differently from Raw.
  static_assert(sizeof(P) == sizeof(Raw));
  std::memcpy(&raw, &pmf, sizeof raw);
  // An even value is the address of a non-virtual function and needs no table.
  if (!(raw.ptr & 1)) return reinterpret_cast<const void*>(raw.ptr);
  // The table's address is the first word of the object. A ptr of 17, for example, means byte
  // offset 16, the third slot with 8-byte pointers.
  const char* vtable = *reinterpret_cast<const char* const*>(reinterpret_cast<const char*>(&c) + raw.adj);
  const void* fn;
  std::memcpy(&fn, vtable + (raw.ptr - 1), sizeof fn);
  return fn;
}

// Bit numbers must match the values of EventKind, because wantsAfresh and deliver test 1 << kind
// against this mask.
uint8_t overrideMask(const Component& c) {
  // The baseline: a slot that resolves to the same function as here has not been overridden.
  static const PlainComponent plain;
  uint8_t mask = 0;
  auto check = [&](auto pmf, int bit) {
    if (resolved(c, pmf) != resolved(plain, pmf)) mask |= static_cast<uint8_t>(1u << bit);
  };
  check(&Component::OnCollisionEnter2D, 0);
  check(&Component::OnCollisionStay2D, 1);
  check(&Component::OnCollisionExit2D, 2);
  check(&Component::OnTriggerEnter2D, 3);
  check(&Component::OnTriggerStay2D, 4);
  check(&Component::OnTriggerExit2D, 5);
  return mask;
}

uint8_t interest(Component& c) {
  // A small direct-mapped cache keyed by the virtual table; a collision just recomputes.
  struct Slot {
    const void* vt = nullptr;
    uint8_t mask = 0;
  };
  static Slot cache[256];
  const void* vt = *reinterpret_cast<const void* const*>(&c);
  // The low four bits are dropped and the next eight pick the slot: a table at 0x1230 uses slot
  // 0x23.
  Slot& slot = cache[(reinterpret_cast<uintptr_t>(vt) >> 4) & 255];
  // The full address is compared, so two types that share a slot overwrite each other's entry but
  // never read it.
  if (slot.vt != vt) {
    slot.mask = overrideMask(c);
    slot.vt = vt;
  }
  return slot.mask;
}

template <typename F>
void callGuarded(Component& c, const char* what, F&& f) {
  if (World::hasCurrent()) World::current().guard(c, what, f);
  else f();
}

}  // namespace

// Box2D asks this when it is about to pair two fixtures, and again for existing contacts after a
// Refilter. A changed rule therefore reaches standing contacts only through Refilter.
class LeapContactFilter : public b2ContactFilter {
 public:
  explicit LeapContactFilter(PhysicsSystem& s) : sys(s) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return sys.shouldCollide(a, b); }
  PhysicsSystem& sys;
};

// Hears Box2D's contact changes, so the pass after the step walks only the touching contacts, and only looks
// for ended pairs after something ended.
// One-way colliders: a contact that begins from below or from the side, or while the other body moves up
// through, stays off until the two part; one that begins from above holds.
class ContactWatch : public b2ContactListener {
 public:
  explicit ContactWatch(PhysicsSystem& s) : sys(s) {}
  // Only a flag is set, since Box2D is locked inside its callbacks; findContacts reads the contact
  // list after the step.
  void BeginContact(b2Contact*) override { sys.contactsBegan_ = true; }
  void PreSolve(b2Contact* contact, const b2Manifold*) override {
    const Collider2D* a = colliderOf(contact->GetFixtureA());
    const Collider2D* b = colliderOf(contact->GetFixtureB());
    const bool aOneWay = a && a->oneWay, bOneWay = b && b->oneWay;
    // With no one-way side, or with two, the contact is left as an ordinary solid one.
    if (aOneWay == bOneWay) return;
    // Box2D enables a contact again each time it updates it, so a body passing through must have
    // it switched off in every step until the two part.
    if (passing_.count(contact)) {
      contact->SetEnabled(false);
      return;
    }
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    // Box2D's world normal runs from fixture A to fixture B, so it is turned round when the plank
    // is B.
    const b2Vec2 up = aOneWay ? wm.normal : -wm.normal;  // from the plank towards the other side
    b2Body* plank = (aOneWay ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
    b2Body* other = (aOneWay ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
    // Measured against the plank, so a body riding a rising plank does not count as moving up
    // through it. Falling at 3 onto a still plank gives -3; jumping at 4 gives 4.
    const float rise = other->GetLinearVelocity().y - plank->GetLinearVelocity().y;
    // Passing starts when the contact direction is more than 60 degrees off straight up, or when
    // the body rises faster than 0.5. World up is used, whatever the plank's own turn.
    if (up.y < 0.5f || rise > 0.5f) {
      passing_.insert(contact);
      contact->SetEnabled(false);
      // findContacts skips disabled contacts, so a pair that was touching before goes unseen now.
      // The flag makes it look for ended pairs although Box2D reports no end.
      sys.contactsEnded_ = true;
    }
  }
  void EndContact(b2Contact* contact) override {
    // Box2D may free this contact and give its address to a new one, which would otherwise start
    // out as passing.
    passing_.erase(contact);
    sys.contactsBegan_ = true;  // the touching list holds it: made again before it is read
    sys.contactsEnded_ = true;
  }

 private:
  PhysicsSystem& sys;
  std::unordered_set<const b2Contact*> passing_;
};

// ---------------- ShapeSink ----------------

float ShapeSink::radiusScale() const {
  // The lengths of the two mapped axes; the larger one counts, as a Box2D circle can't become an
  // ellipse. Scales of 2 and 3 give 3.
  return std::max(std::sqrt(m00 * m00 + m10 * m10), std::sqrt(m01 * m01 + m11 * m11));
}

void ShapeSink::addConvex(const std::vector<Vec2>& local) {
  std::vector<b2Vec2> pts;
  for (Vec2 p : local) pts.push_back(toB2(map(p)));
  std::vector<b2Vec2> hull = convexHull(pts);
  // A degenerate outline adds no piece; Set must not be handed fewer than three points.
  if (hull.empty()) return;
  auto s = std::make_unique<b2PolygonShape>();
  s->Set(hull.data(), static_cast<int32>(hull.size()));
  shapes.push_back(std::move(s));
}

void ShapeSink::addCircle(Vec2 centre, float radius) {
  const float r = radius * radiusScale();
  // The negated comparison also refuses a NaN radius.
  if (!(r > b2_linearSlop)) return;
  auto s = std::make_unique<b2CircleShape>();
  s->m_p = toB2(map(centre));
  s->m_radius = r;
  shapes.push_back(std::move(s));
}

void ShapeSink::addChain(const std::vector<Vec2>& local) {
  std::vector<b2Vec2> pts;
  for (Vec2 p : local) {
    b2Vec2 v = toB2(map(p));
    // The distance is taken from the last point kept, not the last one read, so a run of tiny
    // steps still yields a point once it has gone far enough.
    if (!pts.empty() && b2DistanceSquared(v, pts.back()) <= b2_linearSlop * b2_linearSlop) continue;
    pts.push_back(v);
  }
  // Two-sided segments: a line collides from either side, as level edges expect.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    auto s = std::make_unique<b2EdgeShape>();
    s->SetTwoSided(pts[i], pts[i + 1]);
    shapes.push_back(std::move(s));
  }
}

// ---------------- PhysicsSystem ----------------

PhysicsSystem::PhysicsSystem()
    : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))), triggerTree_(std::make_unique<b2DynamicTree>()) {
  // Box2D stores only plain pointers to the filter and the listener, so the system owns both and
  // must keep them for as long as the world uses them.
  filter_ = std::make_unique<LeapContactFilter>(*this);
  world_->SetContactFilter(filter_.get());
  watch_ = std::make_unique<ContactWatch>(*this);
  world_->SetContactListener(watch_.get());
  debugDraw = std::getenv("LEAPLING_PHYSICS_DEBUG") != nullptr;
  ContentError err;
  if (auto settings = ContentCache::loadJson("settings/layers.json", &err)) loadLayerSettings(*settings);
}

PhysicsSystem::~PhysicsSystem() {
  // Components may outlive the system while the world is torn down; cut their links first.
  for (Rigidbody2D* rb : bodies_) {
    rb->body_ = nullptr;
    rb->system_ = nullptr;
  }
  for (Collider2D* c : colliders_) {
    // Only the links are dropped. The fixtures, bodies and proxies themselves go with the Box2D
    // world and the trigger tree.
    c->fixtures_.clear();
    c->proxies_.clear();
    c->ownBody_ = nullptr;
    c->system_ = nullptr;
    c->registered_ = false;
  }
}

Vec2 PhysicsSystem::gravity() const { return fromB2(world_->GetGravity()); }
void PhysicsSystem::setGravity(Vec2 g) {
  world_->SetGravity(toB2(g));
  // Sleeping bodies are not moved by gravity, so without this a resting body would ignore the
  // change.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void PhysicsSystem::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    logError("IgnoreLayerCollision: layer out of range (", a, ", ", b, ")");
    return;
  }
  // Each row is a bit mask of the layers it ignores, and both rows are written to keep the matrix
  // symmetric: ignoring 3 and 5 sets bit 5 in row 3 and bit 3 in row 5.
  auto set = [&](int x, int y) {
    if (ignore) ignoreMatrix_[static_cast<size_t>(x)] |= 1u << y;
    else ignoreMatrix_[static_cast<size_t>(x)] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
  for (Collider2D* c : colliders_) {
    // Makes Box2D ask the filter again for standing contacts and look for new ones at this
    // fixture.
    for (b2Fixture* f : c->fixtures_) f->Refilter();
    markMoved(*c);  // overlaps the matrix now allows are looked for again
  }
}

void PhysicsSystem::ignoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
  // The pair key is made of ids, so a collider that has not joined yet gets its id here;
  // addCollider then keeps it.
  if (a.id_ == 0) a.id_ = nextId_++;
  if (b.id_ == 0) b.id_ = nextId_++;
  const uint64_t k = pairKey(a.id_, b.id_);
  if (ignore && !ignoredPairs_.count(k)) {
    // Set nodes taken out earlier are used again, so switching pairs on and off settles into
    // making no heap allocations for nodes.
    if (spareIgnored_.empty()) {
      ignoredPairs_.insert(k);
    } else {
      auto node = std::move(spareIgnored_.back());
      spareIgnored_.pop_back();
      node.value() = k;
      ignoredPairs_.insert(std::move(node));
    }
  } else if (!ignore) {
    if (auto it = ignoredPairs_.find(k); it != ignoredPairs_.end()) spareIgnored_.push_back(ignoredPairs_.extract(it));
  }
  for (b2Fixture* f : a.fixtures_) f->Refilter();
  for (b2Fixture* f : b.fixtures_) f->Refilter();
  // removeCollider clears only registered colliders out of moved_, so an unregistered one must not
  // enter that list: its pointer could outlive it.
  if (a.registered_) markMoved(a);
  if (b.registered_) markMoved(b);
}


bool PhysicsSystem::shouldCollide(b2Fixture* fa, b2Fixture* fb) const {
  const Collider2D* a = colliderOf(fa);
  const Collider2D* b = colliderOf(fb);
  if (!a || !b) return true;
  if (layersIgnored(a->layer_, b->layer_)) return false;
  return !collisionIgnored(*a, *b);
}

// ---- bodies ----

void PhysicsSystem::addBody(Rigidbody2D& rb) {
  // The list is searched as well because system_ stays set after removeBody, so the pointer alone
  // does not prove membership.
  if (rb.system_ == this && std::find(bodies_.begin(), bodies_.end(), &rb) != bodies_.end()) return;
  rb.system_ = this;
  bodies_.push_back(&rb);
  bodyListChanged_ = true;
  // Made on the next flush, so settings written right after AddComponent still count.
  dirty_ = true;
  // Room to list every body as moved in one step (a magnet pulling many coins at once).
  if (scriptMoved_.capacity() < bodies_.size()) scriptMoved_.reserve(std::max(bodies_.size(), 2 * scriptMoved_.capacity()));
  if (movedBodies_.capacity() < bodies_.size()) movedBodies_.reserve(std::max(bodies_.size(), 2 * movedBodies_.capacity()));
  // Colliders below this body move onto it (walked in place: a pooled bullet wakes without a list made for it).
  auto markBelow = [this](auto& self, GameObject& o) -> void {
    for (auto& comp : o.components())
      if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->registered_) {
        // rebuild picks the nearest body again, so a collider with another body between it and
        // this one stays where it was.
        c->dirty_ = true;
        dirty_ = true;
      }
    for (Transform* t : o.transform().children()) self(self, t->gameObject());
  };
  markBelow(markBelow, rb.gameObject());
}

void PhysicsSystem::removeBody(Rigidbody2D& rb) {
  auto it = std::find(bodies_.begin(), bodies_.end(), &rb);
  if (it == bodies_.end()) return;
  // Also marks the colliders that hung on this body as dirty; the next flush puts them on a body
  // further up or on a static one of their own.
  destroyBody(rb);
  bodies_.erase(it);
  bodyListChanged_ = true;
  scriptMoved_.erase(std::remove(scriptMoved_.begin(), scriptMoved_.end(), &rb), scriptMoved_.end());
}

void PhysicsSystem::createBody(Rigidbody2D& rb) {
  if (rb.body_) return;
  Transform& t = rb.transform();
  b2BodyDef def;
  def.type = rb.bodyType == RigidbodyType2D::Dynamic     ? b2_dynamicBody
             : rb.bodyType == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                         : b2_staticBody;
  def.position = toB2(t.position().xy());
  def.angle = t.angle() * kDeg2Rad;
  // A velocity saved by destroyBody wins over the initial one, so a body switched off and on again
  // goes on moving as before.
  const Vec2 v = rb.hasStoredVelocity_ ? rb.storedVelocity_ : rb.initialVelocity;
  def.linearVelocity = toB2(v);
  def.angularVelocity = rb.storedAngular_;
  def.gravityScale = rb.gravityScale;
  def.linearDamping = rb.linearDrag;
  def.angularDamping = rb.angularDrag;
  def.fixedRotation = rb.freezeRotation;
  def.bullet = rb.continuous;
  def.allowSleep = rb.sleepMode != RigidbodySleepMode2D::NeverSleep;
  def.awake = rb.sleepMode != RigidbodySleepMode2D::StartAsleep;
  def.enabled = rb.simulated;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.body_ = world_->CreateBody(&def);
  // Without this the first sync would take the new body for one moved by a script.
  rb.syncedVersion_ = t.version();
  // Its depth changes only with a reparent, which moves it: worked out again in syncBeforeStep.
  rb.depth_ = 0;
  // Counts the ancestors: 0 for a root object, 1 for its child. syncBeforeStep sorts by this.
  for (Transform* p = t.parent(); p; p = p->parent()) ++rb.depth_;
  rb.pendingStructural_ = false;
  bodiesSorted_ = false;
  bodyListChanged_ = true;
  // No collider hangs on it yet, so this sets the bare mass; rebuild calls updateMass again once
  // there are fixtures to take the inertia from.
  updateMass(rb);
}

void PhysicsSystem::destroyBody(Rigidbody2D& rb) {
  if (!rb.body_) return;
  // Kept for createBody, which makes the next Box2D body with these values.
  rb.storedVelocity_ = fromB2(rb.body_->GetLinearVelocity());
  rb.storedAngular_ = rb.body_->GetAngularVelocity();
  rb.hasStoredVelocity_ = true;
  for (Collider2D* c : colliders_)
    if (c->rigidbody_ == &rb) {
      // Proxies go first, as they hold pointers to the fixtures destroyed just below.
      for (int id : c->proxies_) triggerTree_->DestroyProxy(id);
      c->proxies_.clear();
      for (b2Fixture* f : c->fixtures_) rb.body_->DestroyFixture(f);
      c->fixtures_.clear();
      c->rigidbody_ = nullptr;
      c->dirty_ = true;
      dirty_ = true;
    }
  world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
  bodyListChanged_ = true;
}

void PhysicsSystem::updateMass(Rigidbody2D& rb) {
  b2Body* b = rb.body_;
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Box2D first works mass, centre and inertia out from the fixtures' densities. The total is then
  // set to the wanted mass and the inertia scaled by the same factor: fixtures weighing 2 with
  // inertia 0.5 and a wanted mass of 6 give inertia 1.5. Density thus only decides how the mass is
  // spread among the pieces.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  // Box2D turns a mass of zero or less into 1, so a tiny positive one is passed instead.
  const float want = rb.mass > 0 ? rb.mass : 1e-4f;
  if (md.mass > 0) md.I *= want / md.mass;
  md.mass = want;
  b->SetMassData(&md);
}

void PhysicsSystem::bodyChanged(Rigidbody2D& rb) {
  if (!rb.body_) return;
  // Box2D can't change bodies while it steps, and callbacks may still rely on the present state.
  // The change waits for the next flush, which applies the settings to the existing body.
  if (world_->IsLocked() || dispatching_) {
    rb.pendingStructural_ = true;
    dirty_ = true;
    return;
  }
  rb.applySettings();
  bodyListChanged_ = true;
  findNewContacts();
}

// b2World gives out its contact manager as const only, hence the cast. flush calls this once after
// all waiting changes rather than once per body.
void PhysicsSystem::findNewContacts() {
  // A type switch or re-enable only marks the proxies; make the contacts now so the next step updates them
  // instead of dropping a standing overlap for one step.
  const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
}

// ---- colliders ----

void PhysicsSystem::addCollider(Collider2D& c) {
  if (c.registered_) return;
  // An id is given once and kept through later removals, so ignored pairs still hold when the
  // collider comes back.
  if (c.id_ == 0) c.id_ = nextId_++;
  c.system_ = this;
  c.registered_ = true;
  c.dirty_ = true;
  colliders_.push_back(&c);
  // The memory that pairs and lists need is taken as colliders join, not in the middle of a step.
  stockPairs(colliders_.size());
  dirty_ = true;
}

void PhysicsSystem::stockPairs(size_t n) {
  auto room = [n](auto& list) {
    // Grows to at least double, so adding colliders one by one does not copy the lists each time.
    if (list.capacity() < n) list.reserve(std::max(n, 2 * list.capacity()));
  };
  room(touching_);
  room(touchingPair_);
  room(spareNodes_);
  room(moved_);  // every collider woken or moved in one step
  room(moversScratch_);
  // Buckets for as many pairs at once as there are colliders: a magnet's circle reaching a row of coins would
  // otherwise grow the table in a steady frame.
  for (PairMap* pairs : {&contactPairs_, &triggerPairs_})
    if (static_cast<float>(pairs->bucket_count()) * pairs->max_load_factor() < static_cast<float>(n))
      pairs->reserve(std::max(n, 2 * pairs->size()));
  // A map node can't be made on its own, so an entry is added under key 0 to a local map and
  // pulled out again, which leaves that map empty for the next round.
  PairMap made;
  // Nodes in use count too, because endPair returns them to the spare list.
  while (spareNodes_.size() + contactPairs_.size() + triggerPairs_.size() < n)
    spareNodes_.push_back(made.extract(made.try_emplace(0).first));
}

void PhysicsSystem::removeCollider(Collider2D& c, bool notify) {
  if (!c.registered_) return;
  // With notify the ended pairs queue exit events; without it they only leave the maps.
  if (notify) {
    endPairsOf(c);
  } else {
    // Being freed: its pairs end silently (queued events skip it through its token).
    for (auto* pairs : {&contactPairs_, &triggerPairs_})
      for (auto it = pairs->begin(); it != pairs->end();)
        it = (it->second.a == &c || it->second.b == &c) ? (pairsErased_ = true, endPair(*pairs, it)) : std::next(it);
  }
  // Must come before rigidbody_ is cleared: that link tells which body holds the fixtures.
  destroyFixtures(c);
  c.registered_ = false;
  c.rigidbody_ = nullptr;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
  // Both lists hold plain pointers, so the collider must leave them before it can be freed.
  moved_.erase(std::remove(moved_.begin(), moved_.end(), &c), moved_.end());
  // The exits go out now instead of waiting for the next step. During a dispatch the running loop
  // reaches them itself.
  if (notify && !dispatching_ && !events_.empty()) dispatch();
}

void PhysicsSystem::colliderChanged(Collider2D& c) {
  if (!c.registered_) return;
  c.dirty_ = true;
  dirty_ = true;
}

void PhysicsSystem::destroyFixtures(Collider2D& c) {
  for (int id : c.proxies_) triggerTree_->DestroyProxy(id);
  c.proxies_.clear();
  Rigidbody2D* rb = c.rigidbody_;
  // Fixtures sit either on the Rigidbody2D's Box2D body or on the collider's own static one.
  b2Body* body = (rb && rb->body_) ? rb->body_ : c.ownBody_;
  if (body)
    for (b2Fixture* f : c.fixtures_) body->DestroyFixture(f);
  c.fixtures_.clear();
  if (c.ownBody_) {
    world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
  }
  // The body has lost these fixtures' share, so its inertia and centre are worked out again for
  // the same total mass.
  if (rb && rb->body_) updateMass(*rb);
}

// The search starts at the collider's own object. A Rigidbody2D without a Box2D body is passed
// over, which is why flush makes all bodies before it rebuilds colliders.
static Rigidbody2D* nearestBody(Collider2D& c) {
  for (Transform* t = &c.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>(); rb && rb->body())
      return rb;
  return nullptr;
}

// Finds the collider's placement on its owner, returns whether it matches key, and overwrites key
// in either case. The first four numbers are the mapped x and y axes as a 2 by 2 matrix, row by
// row; the last two are the offset. Only the owner's position and turn are taken out; scale stays
// in, as a Box2D body has none. A collider 2 to the right of an owner turned by 90 degrees gets
// the offset (0, -2).
bool PhysicsSystem::computeKey(Collider2D& c, float key[6]) const {
  Transform& ct = c.transform();
  Transform& owner = c.rigidbody_ ? c.rigidbody_->transform() : ct;
  const Vec2 o = ct.transformPoint({0, 0, 0}).xy();
  const Vec2 ex = ct.transformPoint({1, 0, 0}).xy() - o;
  const Vec2 ey = ct.transformPoint({0, 1, 0}).xy() - o;
  // Without a Rigidbody2D the collider is its own owner and the offset is zero, so moving it
  // leaves the key alone and only its static body has to follow.
  const Vec2 tp = &owner == &ct ? o : owner.position().xy();
  const float a = -owner.angle() * kDeg2Rad;
  const float cs = std::cos(a), sn = std::sin(a);
  auto rot = [&](Vec2 v) { return Vec2{cs * v.x - sn * v.y, sn * v.x + cs * v.y}; };
  const Vec2 rx = rot(ex), ry = rot(ey), rt = rot(o - tp);
  const float k[6] = {rx.x, ry.x, rx.y, ry.y, rt.x, rt.y};
  bool same = true;
  for (int i = 0; i < 6; ++i) {
    // The tolerance absorbs rounding when body and collider move together far from the origin.
    same = same && std::fabs(k[i] - key[i]) < 1e-5f;
    key[i] = k[i];
  }
  return same;
}

void PhysicsSystem::rebuild(Collider2D& c) {
  // Runs while rigidbody_ still names the old body, so the old fixtures are taken from the right
  // place.
  destroyFixtures(c);
  ++rebuilds_;
  c.dirty_ = false;
  c.rigidbody_ = nearestBody(c);
  Transform& ct = c.transform();
  // Makes its moves count in watchedMoves, which syncBeforeStep compares to decide whether it can
  // skip its pass over the colliders.
  ct.markWatched();
  c.syncedVersion_ = ct.version();
  // The filter reads this copy, not the object, so it stays as it is until syncBeforeStep notices
  // a change.
  c.layer_ = c.gameObject().layer();
  computeKey(c, c.key_);
  // The pieces depend only on the shape's settings and its placement on the body: when neither changed since they
  // were last built (a pooled bullet woken again), the kept ones serve.
  const uint64_t digest = c.shapeDigest();
  // Only an exact match serves, so the fixtures are the very ones a fresh build would make.
  if (!c.keptValid_ || c.keptDigest_ != digest || std::memcmp(c.keptKey_, c.key_, sizeof c.key_) != 0) {
    ShapeSink sink;
    sink.m00 = c.key_[0];
    sink.m01 = c.key_[1];
    sink.m10 = c.key_[2];
    sink.m11 = c.key_[3];
    sink.tx = c.key_[4];
    sink.ty = c.key_[5];
    c.buildShapes(sink);
    c.keptShapes_ = std::move(sink.shapes);
    std::memcpy(c.keptKey_, c.key_, sizeof c.key_);
    c.keptDigest_ = digest;
    c.keptValid_ = true;
  }
  // Without pieces there are no fixtures and no static body, and simulatedNow stays false.
  if (c.keptShapes_.empty()) return;
  b2Body* body = nullptr;
  if (c.rigidbody_) {
    body = c.rigidbody_->body_;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = toB2(ct.position().xy());
    def.angle = ct.angle() * kDeg2Rad;
    c.ownBody_ = world_->CreateBody(&def);
    body = c.ownBody_;
  }
  for (auto& s : c.keptShapes_) {
    b2FixtureDef fd;
    // CreateFixture copies the shape, so the kept piece remains the collider's own and can serve
    // again.
    fd.shape = s.get();
    fd.density = c.density;
    fd.friction = c.material.friction;
    fd.restitution = c.material.bounciness;
    fd.isSensor = c.isTrigger;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixtures_.push_back(body->CreateFixture(&fd));
  }
  // The new fixtures brought their density with them; this brings the total back to the body's
  // mass.
  if (c.rigidbody_) updateMass(*c.rigidbody_);
  // Box2D makes contacts only where a dynamic body takes part. Triggers on other bodies go into
  // the separate tree, where findTriggers looks them up for moving solids.
  if (c.isTrigger && body->GetType() != b2_dynamicBody)
    for (b2Fixture* f : c.fixtures_) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
      c.proxies_.push_back(triggerTree_->CreateProxy(box, f));
    }
  markMoved(c);  // new shapes look for what they overlap on the next step
}

void PhysicsSystem::flush() {
  if (!dirty_ || world_->IsLocked() || dispatching_) return;
  // Cleared before the work, so a mark set along the way survives for the next flush.
  dirty_ = false;
  bool structural = false;
  // Bodies come before colliders, as nearestBody accepts only a Rigidbody2D that already has its
  // Box2D body.
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_) {
      createBody(*rb);
    } else if (rb->pendingStructural_) {
      rb->applySettings();
      structural = true;
      bodyListChanged_ = true;
    }
  }
  if (structural) findNewContacts();
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i]->dirty_) rebuild(*colliders_[i]);
}

// ---- the step ----

void PhysicsSystem::installDebugDraw() {
  debugInstalled_ = true;
  // An overlay, so the outlines show over the shapes and sprites they belong to.
  World::current().system<RenderSystem>().addOverlay(-1000, [this](Graphics& g) {
    const Camera* main = Camera::main();
    // Tested on each draw, so the outlines can be switched off after the overlay is installed.
    if (!debugDraw || !main) return;
    const Camera& cam = *main;
    const int w = g.width(), h = g.height();
    auto screen = [&](b2Vec2 p) { return cam.worldToScreen({p.x, p.y, 0}, w, h); };
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
      const b2Transform& xf = b->GetTransform();
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        // Yellow is a trigger, green static, grey asleep, blue kinematic and red an awake dynamic
        // body. The first match wins, so a trigger is yellow on whichever body it sits.
        const Color c = f->IsSensor() ? Color{1, 0.9f, 0.2f, 1}
                        : b->GetType() == b2_staticBody ? Color{0.3f, 1, 0.4f, 1}
                        : !b->IsAwake() ? Color{0.6f, 0.6f, 0.6f, 1}
                        : b->GetType() == b2_kinematicBody ? Color{0.3f, 0.6f, 1, 1}
                                                           : Color{1, 0.3f, 0.3f, 1};
        std::vector<b2Vec2> pts;
        const b2Shape* shape = f->GetShape();
        if (auto* poly = dynamic_cast<const b2PolygonShape*>(shape)) {
          for (int i = 0; i < poly->m_count; ++i) pts.push_back(b2Mul(xf, poly->m_vertices[i]));
          // Repeats the first corner so the line closes.
          pts.push_back(pts.front());
        } else if (auto* circle = dynamic_cast<const b2CircleShape*>(shape)) {
          // Seventeen points for sixteen sides, the last falling on the first.
          for (int i = 0; i <= 16; ++i) {
            const float a = i * 2 * kPi / 16;
            pts.push_back(b2Mul(xf, circle->m_p + circle->m_radius * b2Vec2(std::cos(a), std::sin(a))));
          }
        } else if (auto* edge = dynamic_cast<const b2EdgeShape*>(shape)) {
          pts = {b2Mul(xf, edge->m_vertex1), b2Mul(xf, edge->m_vertex2)};
        }
        for (size_t i = 0; i + 1 < pts.size(); ++i) g.drawLine(screen(pts[i]), screen(pts[i + 1]), c);
      }
    }
  });
}

void PhysicsSystem::physicsStep(float dt) {
  if (debugDraw && !debugInstalled_) installDebugDraw();
  // With no time to pass nothing is flushed either; waiting changes stay marked.
  if (dt <= 0) return;
  syncBeforeStep(dt);
  world_->Step(dt, velocityIterations, positionIterations);
  // What happens before this point is stamped steps_ + 1 and what follows steps_, so both mean the
  // same step: while step 7 is prepared steps_ is 6 and the stamps say 7.
  ++steps_;
  syncAfterStep();
  // Must run before findTriggers: it stamps the trigger pairs that Box2D reports, and findTriggers
  // then ends pairs left without a stamp.
  findContacts();
  findTriggers();
  if (!events_.empty()) {
    if (World::hasCurrent()) World::current().runPendingStarts();
    dispatch();
  }
  // Callbacks could only mark their changes, since flush does nothing while events are delivered.
  flush();
}

void PhysicsSystem::syncBeforeStep(float dt) {
  flush();
  bool nested = false;
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b) continue;
    Transform& t = rb->transform();
    // syncAfterStep records the version after its own writes, so a difference here means that
    // something else moved the transform.
    const bool moved = t.version() != rb->syncedVersion_;
    if (moved) {
      // A reparent moves the object as well, so counting again only after a move is enough.
      int depth = 0;
      for (Transform* p = t.parent(); p; p = p->parent()) ++depth;
      if (depth != rb->depth_) {
        rb->depth_ = depth;
        bodiesSorted_ = false;
      }
    }
    nested = nested || rb->depth_ > 0;
    if (moved) {
      // Moved by a script, or carried by a moving parent.
      b->SetTransform(toB2(t.position().xy()), t.angle() * kDeg2Rad);
      rb->syncedVersion_ = t.version();
      // The stamp names the step about to run; findTriggers uses it to tell which bodies moved.
      rb->movedStamp_ = steps_ + 1;
      scriptMoved_.push_back(rb);
      if (b->GetType() != b2_staticBody) b->SetAwake(true);
    }
    if (rb->movePending_ || rb->moveRotPending_) {
      // A requested move is carried out as a velocity for one step, and syncAfterStep then puts
      // the saved velocity back.
      rb->moveSavedVelocity_ = fromB2(b->GetLinearVelocity());
      rb->moveSavedAngular_ = b->GetAngularVelocity();
      // The speed that covers the remaining way in this one step: 0.5 units at a dt of 0.02 gives
      // 25 units per second.
      if (rb->movePending_) b->SetLinearVelocity(toB2((rb->moveTarget_ - fromB2(b->GetPosition())) * (1.0f / dt)));
      if (rb->moveRotPending_)
        b->SetAngularVelocity((rb->moveRotTarget_ * kDeg2Rad - b->GetAngle()) / dt);
      b->SetAwake(true);
      rb->moveActive_ = true;
      // A part that was not asked to move keeps the velocity the step leaves it with, so a pure
      // turn does not undo the effects of gravity or impacts.
      rb->moveKeepsVelocity_ = !rb->movePending_;
      rb->moveKeepsAngular_ = !rb->moveRotPending_;
      rb->movePending_ = rb->moveRotPending_ = false;
    }
    // Taken just before the step: the velocity for the impact speed in enter events, the pose to
    // find kinematic bodies that moved, and the waking state to skip bodies that slept throughout.
    rb->preStepVelocity_ = fromB2(b->GetLinearVelocity());
    rb->prePosition_ = fromB2(b->GetPosition());
    rb->preAngle_ = b->GetAngle();
    rb->wasAwake_ = b->IsAwake();
  }
  if (nested && !bodiesSorted_) {
    // Children write back first so a parent's move then carries them.
    std::stable_sort(bodies_.begin(), bodies_.end(), [](Rigidbody2D* a, Rigidbody2D* b) { return a->depth_ > b->depth_; });
    bodiesSorted_ = true;
    // The sort changes each body's place, so index_ and the lists made from it are out of date.
    bodyListChanged_ = true;
  }
  // Only a moved shape-carrying transform or a layer change gives this pass work.
  const bool settled = Transform::watchedMoves() == cleanMoves_ && GameObject::layerChanges() == cleanLayers_;
  for (size_t i = 0, n = settled ? 0 : colliders_.size(); i < n; ++i) {
    Collider2D* c = colliders_[i];
    if (c->dirty_) continue;
    Transform& ct = c->transform();
    const int layer = c->gameObject().layer();
    if (layer != c->layer_) {
      // Copied before Refilter, because the filter decides by this field.
      c->layer_ = layer;
      for (b2Fixture* f : c->fixtures_) f->Refilter();
      markMoved(*c);
    }
    if (ct.version() == c->syncedVersion_) continue;
    c->syncedVersion_ = ct.version();
    // Another body or another placement on the same one needs new shapes, since the placement is
    // baked into them. A collider that only moved along with its body passes both tests and costs
    // nothing more.
    if (nearestBody(*c) != c->rigidbody_ || !computeKey(*c, c->key_)) {
      c->dirty_ = true;
      dirty_ = true;
    } else if (c->ownBody_) {
      // A collider without a Rigidbody2D keeps its shapes; only its static body goes to the new
      // place.
      c->ownBody_->SetTransform(toB2(ct.position().xy()), ct.angle() * kDeg2Rad);
      markMoved(*c);
    }
  }
  // Rebuilds what the pass above marked, so that the step runs with the new shapes.
  flush();
  cleanMoves_ = Transform::watchedMoves();
  cleanLayers_ = GameObject::layerChanges();
}

// Finds whether the registered, up-to-date colliders on this object all have their fixtures on
// this body. The answer is stored with the component stamp and rebuild count it was found under,
// so a later change to either shows that it is stale.
bool PhysicsSystem::coversAfresh(Rigidbody2D& rb) const {
  const GameObject& o = rb.gameObject();
  rb.coverStamp_ = o.componentsStamp();
  rb.coverRebuilds_ = rebuilds_;
  rb.covers_ = true;
  for (auto& comp : o.components())
    if (auto* c = dynamic_cast<Collider2D*>(comp.get());
        c && c->registered_ && !c->dirty_ && (c->rigidbody_ != &rb || c->fixtures_.empty()))
      rb.covers_ = false;
  return rb.covers_;
}

void PhysicsSystem::syncAfterStep() {
  // Stays true while every shape-carrying transform this writes is one whose colliders are re-synced below.
  bool inStep = Transform::watchedMoves() == cleanMoves_;
  // moving_ follows the order of bodies_, so the sort made before the step carries over to the
  // write-back.
  refreshBodyLists();
  for (Rigidbody2D* rb : moving_) {
    b2Body* b = rb->body_;
    if (!b || b->GetType() == b2_staticBody) continue;
    if (rb->moveActive_) {
      // Puts back the velocity saved before the move, so reaching the target does not leave the
      // body flying on.
      if (!rb->moveKeepsVelocity_) b->SetLinearVelocity(toB2(rb->moveSavedVelocity_));
      if (!rb->moveKeepsAngular_) b->SetAngularVelocity(rb->moveSavedAngular_);
      rb->moveActive_ = false;
    }
    // A body that slept before and after the step has not moved. One that fell asleep during it
    // still has a last pose to write.
    if (!b->IsAwake() && !rb->wasAwake_) continue;
    Transform& t = rb->transform();
    const uint64_t movesBefore = Transform::watchedMoves();
    uint64_t writes = 0;
    const b2Vec2 bp = b->GetPosition();
    Vec3 p = t.position();
    // Writing an unchanged position would raise the version for nothing. The z coordinate is the
    // object's own and is kept.
    if (p.x != bp.x || p.y != bp.y) {
      t.setPosition({bp.x, bp.y, p.z});
      ++writes;
    }
    if (!rb->freezeRotation || b->GetAngularVelocity() != 0) {
      const float deg = b->GetAngle() * kRad2Deg;
      // Compared modulo a full turn: 350 and -10 degrees differ by 360, which leaves 0, so nothing
      // is written.
      if (std::fabs(std::remainder(t.angle() - deg, 360.0f)) > 1e-4f) {
        Vec3 e = t.eulerAngles();
        e.z = deg;
        t.setEulerAngles(e);
        ++writes;
      }
    }
    // A watched child moved too, or a collider here is not one of this body's shapes: the pass must look.
    if (const uint64_t moved = Transform::watchedMoves() - movesBefore;
        inStep && moved != 0 && (moved != (t.watched() ? writes : 0) || !coversOwnColliders(*rb)))
      inStep = false;
    // Marks these writes as known, so the next syncBeforeStep does not send them back to the body.
    rb->syncedVersion_ = t.version();
    // Writing a body moves its colliders rigidly: their placement on it is unchanged, so no rebuild check.
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
      if (Collider2D* c = colliderOf(f); c && !c->dirty_) c->syncedVersion_ = c->transform().version();
  }
  // All counted moves came from this write-back, so the next syncBeforeStep may skip its pass over
  // the colliders unless something else moves.
  if (inStep) cleanMoves_ = Transform::watchedMoves();
}

void PhysicsSystem::findContacts() {
  const uint64_t stamp = steps_;
  if (contactsBegan_) {
    // Kept in Box2D's order (newest first), the order pairs were always met in.
    touching_.clear();
    for (b2Contact* k = world_->GetContactList(); k; k = k->GetNext())
      if (k->IsTouching()) touching_.push_back(k);
    contactsBegan_ = false;
    // Entry i belongs to contact i of touching_. A remembered pair saves the map lookup in steps
    // where no contact began or ended.
    touchingPair_.assign(touching_.size(), nullptr);
  } else if (pairsErased_) {
    // The contacts are the same, but some pairs went back to the spare nodes, so the remembered
    // pointers may be wrong and are looked up again.
    std::fill(touchingPair_.begin(), touchingPair_.end(), nullptr);
  }
  pairsErased_ = false;
  for (size_t i = 0; i < touching_.size(); ++i) {
    b2Contact* k = touching_[i];
    // ContactWatch switched this one off because a body is passing a one-way collider: it counts
    // as not touching.
    if (!k->IsEnabled()) continue;
    b2Fixture* fa = k->GetFixtureA();
    b2Fixture* fb = k->GetFixtureB();
    Collider2D* ca = colliderOf(fa);
    Collider2D* cb = colliderOf(fb);
    if (!ca || !cb) continue;
    if (fa->IsSensor() || fb->IsSensor()) {
      // Box2D tests overlaps where a dynamic body takes part; it keeps them while the body sleeps.
      markTrigger(ca, cb, stamp, &touchingPair_[i]);
      continue;
    }
    bool inserted = false;
    if (!touchingPair_[i]) {
      // Pointers to entries of an unordered map stay valid when the table grows, so they can be
      // kept until the entry is taken out.
      touchingPair_[i] = &pairFor(contactPairs_, pairKey(ca->id_, cb->id_), inserted);
    }
    Pair& p = *touchingPair_[i];
    if (inserted) {
      p.a = ca;
      p.b = cb;
      p.ta = ca->lifeToken();
      p.tb = cb->lifeToken();
    }
    // Contacts between two colliders made of several pieces may list them in either order. The
    // pair's own order rules, and the normal is turned to match it.
    const bool flip = p.a != ca;
    ContactData* data;
    // Another piece of the same two colliders has been here in this step: its points join the same
    // event instead of making a second one.
    if (p.seen == stamp) {
      if (p.data < 0) continue;  // nobody listens to this pair's stay
      data = &contactData_[static_cast<size_t>(p.data)];
    } else {
      p.seen = stamp;
      // A stay nobody listens to is neither queued nor measured.
      if (!inserted && !wants(*p.a, EventKind::CollisionStay) && !wants(*p.b, EventKind::CollisionStay)) {
        p.data = -1;
        continue;
      }
      // Entries are reused across steps so their point lists keep their memory.
      p.data = static_cast<int>(contactDataUsed_++);
      if (contactData_.size() < contactDataUsed_) contactData_.emplace_back();
      data = &contactData_[static_cast<size_t>(p.data)];
      data->points.clear();
      // On entering, the step has already changed the velocities by the impact, so the ones from
      // before it are used; a stay takes the present ones. A collider without a body counts as
      // still.
      auto vel = [entering = inserted](Collider2D* c) {
        Rigidbody2D* rb = c->rigidbody_;
        if (!rb || !rb->body_) return Vec2{};
        return entering ? rb->preStepVelocity_ : fromB2(rb->body_->GetLinearVelocity());
      };
      data->velA = vel(p.a);
      data->velB = vel(p.b);
      events_.push_back({inserted ? EventKind::CollisionEnter : EventKind::CollisionStay, p.a, p.b, p.ta, p.tb, p.data});
    }
    b2WorldManifold wm;
    k->GetWorldManifold(&wm);
    const int n = k->GetManifold()->pointCount;
    const Vec2 normal = flip ? -fromB2(wm.normal) : fromB2(wm.normal);
    for (int i = 0; i < n; ++i) data->points.push_back({fromB2(wm.points[i]), normal, wm.separations[i]});
  }
  // While every contact that touched still does, every pair met last step was met again.
  if (!contactsEnded_) return;
  contactsEnded_ = false;
  for (auto it = contactPairs_.begin(); it != contactPairs_.end();) {
    // The stamp is old, so no enabled contact of this pair was met in the loop above.
    if (it->second.seen != stamp) {
      const Pair& p = it->second;
      events_.push_back({EventKind::CollisionExit, p.a, p.b, p.ta, p.tb, -1});
      it = endPair(contactPairs_, it);
      pairsErased_ = true;
    } else {
      ++it;
    }
  }
}

// Proxies and fixtures share their indexes. A collider that has no proxies, such as a solid one,
// passes through without work.
void PhysicsSystem::updateTriggerProxies(Collider2D& c) {
  for (size_t i = 0; i < c.proxies_.size() && i < c.fixtures_.size(); ++i) {
    b2Fixture* f = c.fixtures_[i];
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
    // Zero displacement: the box is not stretched ahead along a movement.
    triggerTree_->MoveProxy(c.proxies_[i], box, b2Vec2_zero);
  }
}

// The stamp names the step to come. queriedStamp_ keeps the collider from entering moved_ twice
// for one step, however often it is marked.
void PhysicsSystem::markMoved(Collider2D& c) {
  c.movedStamp_ = steps_ + 1;
  if (c.queriedStamp_ != steps_ + 1) {
    c.queriedStamp_ = steps_ + 1;
    moved_.push_back(&c);
  }
}

// Returns the entry for a key and makes it if needed, from a spare node when there is one, so that
// a new pair usually costs no allocation. fresh tells the caller to fill in both sides.
PhysicsSystem::Pair& PhysicsSystem::pairFor(PairMap& pairs, uint64_t key, bool& fresh) {
  if (auto it = pairs.find(key); it != pairs.end()) {
    fresh = false;
    return it->second;
  }
  fresh = true;
  if (spareNodes_.empty()) return pairs.try_emplace(key).first->second;
  PairMap::node_type node = std::move(spareNodes_.back());
  spareNodes_.pop_back();
  node.key() = key;
  return pairs.insert(std::move(node)).position->second;
}

// Takes the entry out and keeps its node for pairFor. The following iterator is fetched first, so
// callers can go on walking the map. References to the pair hold an empty one afterwards.
PhysicsSystem::PairMap::iterator PhysicsSystem::endPair(PairMap& pairs, PairMap::iterator it) {
  auto next = std::next(it);
  PairMap::node_type node = pairs.extract(it);
  node.mapped() = Pair{};  // lets go of both sides' life tokens now
  spareNodes_.push_back(std::move(node));
  return next;
}

// Records that two colliders overlap in this step and queues an enter or a stay. findContacts
// passes its remembered slot as known, which saves the lookup; findTriggers passes none.
void PhysicsSystem::markTrigger(Collider2D* a, Collider2D* b, uint64_t stamp, Pair** known) {
  bool inserted = false;
  Pair* pair = known ? *known : nullptr;
  if (!pair) {
    pair = &pairFor(triggerPairs_, pairKey(a->id_, b->id_), inserted);
    if (known) *known = pair;
  }
  Pair& p = *pair;
  // Several pieces may meet in one step; the pair still gets a single event.
  if (!inserted && p.seen == stamp) return;
  if (inserted) {
    p.a = a;
    p.b = b;
    p.ta = a->lifeToken();
    p.tb = b->lifeToken();
  }
  p.seen = stamp;
  // The stamp is set before this, so a pair nobody listens to still counts as overlapping.
  if (!inserted && !wants(*p.a, EventKind::TriggerStay) && !wants(*p.b, EventKind::TriggerStay)) return;
  events_.push_back({inserted ? EventKind::TriggerEnter : EventKind::TriggerStay, p.a, p.b, p.ta, p.tb, -1});
}

// Works out whether anything that would receive this collider's events overrides the callback. The
// mask is gathered again only when the components of either object, or the body's object itself,
// have changed.
bool PhysicsSystem::wantsAfresh(const Collider2D& c, EventKind kind) const {
  const uint8_t bit = static_cast<uint8_t>(1u << static_cast<int>(kind));
  const uint64_t epoch = GameObject::componentsEpoch();
  const GameObject& own = c.gameObject();
  const GameObject* bodyObject = nullptr;
  // deliver sends events to the body's object too, so its components count. When both are the same
  // object it is looked at once.
  if (Rigidbody2D* rb = c.rigidbody_; rb && &rb->gameObject() != &own) bodyObject = &rb->gameObject();
  const uint64_t bodyStamp = bodyObject ? bodyObject->componentsStamp() : 0;
  if (c.interestStamp_ != own.componentsStamp() || c.interestBody_ != bodyObject || c.bodyInterestStamp_ != bodyStamp) {
    uint8_t mask = 0;
    for (auto& comp : own.components()) mask |= interest(*comp);
    if (bodyObject)
      for (auto& comp : bodyObject->components()) mask |= interest(*comp);
    c.interest_ = mask;
    c.interestStamp_ = own.componentsStamp();
    c.interestBody_ = bodyObject;
    c.bodyInterestStamp_ = bodyStamp;
  }
  // Noted even when the mask was still right, so the stored answer counts as current for this
  // epoch.
  c.interestEpoch_ = epoch;
  c.interestRigidbody_ = c.rigidbody_;
  return c.interest_ & bit;
}

b2Body* PhysicsSystem::bodyOf(const Collider2D& c) const {
  if (c.fixtures_.empty()) return nullptr;
  return c.fixtures_.front()->GetBody();
}


void PhysicsSystem::refreshBodyLists() {
  if (!bodyListChanged_) return;
  bodyListChanged_ = false;
  kinematic_.clear();
  moving_.clear();
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody2D* rb = bodies_[i];
    // The place in bodies_, by which findTriggers sorts its list.
    rb->index_ = i;
    if (!rb->body_ || rb->body_->GetType() == b2_staticBody) continue;
    moving_.push_back(rb);
    if (rb->body_->GetType() == b2_kinematicBody) kinematic_.push_back(rb);
  }
}

void PhysicsSystem::findTriggers() {
  // Overlaps without a dynamic body (a trigger on a kinematic mover or a script-moved static object meeting
  // walls and other triggers) are ours: only colliders that moved this step query; resting pairs carry over.
  const uint64_t stamp = steps_;
  refreshBodyLists();
  // The bodies that moved, in body-list order: the ones a script moved, and kinematic ones Box2D moved.
  std::vector<Rigidbody2D*>& bodies = movedBodies_;
  bodies.clear();
  // A body may have lost its Box2D body since it was noted, or carry a stamp from another step;
  // listedStamp_ keeps each from being listed twice.
  for (Rigidbody2D* rb : scriptMoved_)
    if (rb->body_ && rb->movedStamp_ == stamp && rb->listedStamp_ != stamp) {
      rb->listedStamp_ = stamp;
      bodies.push_back(rb);
    }
  const size_t scripted = bodies.size();
  for (Rigidbody2D* rb : kinematic_) {
    b2Body* b = rb->body_;
    if (!b || b->GetType() != b2_kinematicBody) continue;
    // A kinematic body moves by its velocity without any script, so its pose is compared with the
    // one from before the step.
    if (b->GetPosition() != toB2(rb->prePosition_) || b->GetAngle() != rb->preAngle_) rb->movedStamp_ = stamp;
    if (rb->movedStamp_ == stamp && rb->listedStamp_ != stamp) {
      rb->listedStamp_ = stamp;
      bodies.push_back(rb);
    }
  }
  if (scripted > 0) {
    auto byIndex = [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->index_ < b->index_; };
    // One sort of the whole list (each body is in it once): merging the two runs would take a buffer from the
    // heap every step.
    std::sort(bodies.begin(), bodies.end(), byIndex);
  }
  scriptMoved_.clear();
  // Each moved body brings its colliders along, except those already noted for this step.
  for (Rigidbody2D* rb : bodies)
    for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext())
      if (Collider2D* c = colliderOf(f); c && c->queriedStamp_ != stamp) {
        c->queriedStamp_ = stamp;
        moved_.push_back(c);
      }
  std::vector<b2Fixture*>& found = queryScratch_;
  QueryCollect q;
  q.out = &found;
  // Swapped with moved_ each step; both keep their memory.
  std::vector<Collider2D*>& movers = moversScratch_;
  movers.clear();
  movers.swap(moved_);
  // All boxes are brought up to date before the first query; otherwise a mover could look for
  // another one at its old place.
  for (Collider2D* c : movers) updateTriggerProxies(*c);
  TreeCollect tq;
  tq.tree = triggerTree_.get();
  tq.out = &found;
  for (Collider2D* c : movers) {
    if (c->fixtures_.empty() || !movedThisStep(*c)) continue;
    b2Body* body = bodyOf(*c);
    // Contacts of dynamic bodies come from Box2D in findContacts, and a disabled body touches
    // nothing.
    if (!body->IsEnabled() || body->GetType() == b2_dynamicBody) continue;
    for (b2Fixture* f : c->fixtures_) {
      const b2Transform& xf = body->GetTransform();
      const b2Shape* shape = f->GetShape();
      for (int32 child = 0; child < shape->GetChildCount(); ++child) {
        b2AABB box;
        shape->ComputeAABB(&box, xf, child);
        found.clear();
        // A moving solid only looks for triggers; a moving trigger for anything.
        if (c->isTrigger) world_->QueryAABB(&q, box);
        else triggerTree_->Query(&tq, box);
        for (b2Fixture* g : found) {
          Collider2D* o = colliderOf(g);
          b2Body* gb = g->GetBody();
          // Awake dynamic bodies are Box2D's; a sleeping one never updates its contacts with a moved static.
          if (!o || o == c || gb == body || (gb->GetType() == b2_dynamicBody && gb->IsAwake())) continue;
          // Two solids without a dynamic body have no event to report.
          if (!c->isTrigger && !o->isTrigger) continue;
          if (layersIgnored(c->layer_, o->layer_) || collisionIgnored(*c, *o)) continue;
          // Met already through another piece or from the other side, so the exact test can be
          // saved.
          auto it = triggerPairs_.find(pairKey(c->id_, o->id_));
          if (it != triggerPairs_.end() && it->second.seen == stamp) continue;
          bool hit = false;
          const b2Shape* gs = g->GetShape();
          for (int32 gc = 0; gc < gs->GetChildCount() && !hit; ++gc) {
            b2AABB other;
            gs->ComputeAABB(&other, gb->GetTransform(), gc);
            // The trees hold enlarged boxes, so a find is only a candidate: the tight boxes are
            // compared first, then the shapes themselves.
            hit = b2TestOverlap(box, other) && b2TestOverlap(shape, child, gs, gc, xf, gb->GetTransform());
          }
          if (hit) markTrigger(c, o, stamp);
        }
      }
    }
  }
  // Pairs without a stamp are the ones nobody confirmed in this step. They either carry over
  // because nothing changed, or end here.
  for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
    Pair& p = it->second;
    // The tokens are read before a or b is touched, as a collider may have been freed while its
    // pair stood.
    if (p.seen != stamp && p.ta->alive && p.tb->alive) {
      // Neither side moved and neither is dynamic: the overlap stands.
      b2Body* ba = bodyOf(*p.a);
      b2Body* bb = bodyOf(*p.b);
      // An awake dynamic body's overlaps are confirmed by Box2D in each step, so without that
      // confirmation such a pair does not carry over.
      auto still = [](b2Body* x) { return x->GetType() != b2_dynamicBody || !x->IsAwake(); };
      if (ba && bb && ba->IsEnabled() && bb->IsEnabled() && still(ba) && still(bb) && !movedThisStep(*p.a) &&
          !movedThisStep(*p.b) &&
          !layersIgnored(p.a->layer_, p.b->layer_) && !collisionIgnored(*p.a, *p.b)) {
        p.seen = stamp;
        if (wants(*p.a, EventKind::TriggerStay) || wants(*p.b, EventKind::TriggerStay))
          events_.push_back({EventKind::TriggerStay, p.a, p.b, p.ta, p.tb, -1});
      }
    }
    if (p.seen != stamp) {
      events_.push_back({EventKind::TriggerExit, p.a, p.b, p.ta, p.tb, -1});
      it = endPair(triggerPairs_, it);
      pairsErased_ = true;
    } else {
      ++it;
    }
  }
}

void PhysicsSystem::endPairsOf(Collider2D& c) {
  auto sweep = [&](PairMap& pairs, EventKind kind) {
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->second.a == &c || it->second.b == &c) {
        // The event copies both sides before endPair empties the entry that p refers to.
        const Pair& p = it->second;
        events_.push_back({kind, p.a, p.b, p.ta, p.tb, -1});
        it = endPair(pairs, it);
        pairsErased_ = true;
      } else {
        ++it;
      }
    }
  };
  sweep(contactPairs_, EventKind::CollisionExit);
  sweep(triggerPairs_, EventKind::TriggerExit);
}

// Colliders leave first, so removeBody finds none of them on the body to strip and mark for a
// rebuild.
void PhysicsSystem::objectDestroyed(GameObject& o) {
  for (Collider2D* c : o.GetComponents<Collider2D>()) removeCollider(*c);
  for (Rigidbody2D* rb : o.GetComponents<Rigidbody2D>()) removeBody(*rb);
}

void PhysicsSystem::dispatch() {
  // A call from within a callback returns at once; the loop already running delivers whatever was
  // added.
  if (dispatching_) return;
  dispatching_ = true;
  // Callbacks may add events (exits of colliders they disable); those are delivered in the same pass.
  for (size_t i = 0; i < events_.size(); ++i) {
    // A copy, because a callback may add events and make the list move in memory.
    const Event e = events_[i];
    deliver(e, true);
    deliver(e, false);
  }
  events_.clear();
  // The point lists are free for the next step only now, as deliver reads them by index for both
  // sides.
  contactDataUsed_ = 0;
  dispatching_ = false;
}

// Tells one side of a pair about an event: first the collider's own object, then the object of its
// body when that is another one. A wheel on a car thus reports to the wheel and then to the car.
void PhysicsSystem::deliver(const Event& e, bool toA) {
  // Once either collider is freed, neither side hears of the event, since the other one would be
  // handed a dead pointer.
  if (!e.ta->alive || !e.tb->alive) return;
  Collider2D* self = toA ? e.a : e.b;
  Collider2D* other = toA ? e.b : e.a;
  const bool exit = e.kind == EventKind::CollisionExit || e.kind == EventKind::TriggerExit;
  GameObject* targets[2] = {&self->gameObject(), nullptr};
  if (Rigidbody2D* rb = self->rigidbody_; rb && !rb->destroyed() && &rb->gameObject() != targets[0])
    targets[1] = &rb->gameObject();
  const bool solid = e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionStay ||
                     e.kind == EventKind::CollisionExit;
  const uint8_t bit = static_cast<uint8_t>(1u << static_cast<int>(e.kind));
  // Looked up before the collision is filled in, so an event nobody wants costs no copying.
  bool wanted = false;
  for (GameObject* g : targets)
    if (g)
      for (auto& c : g->components()) wanted = wanted || (interest(*c) & bit);
  if (!wanted) return;
  // One object serves all deliveries to save allocations. The next delivery overwrites it, so a
  // callback that needs the data later has to copy it.
  Collision2D& col = collisionScratch_;
  if (solid) {
    col.collider = other;
    col.otherCollider = self;
    col.rigidbody = other->rigidbody_;
    col.gameObject = &other->gameObject();
    col.transform = &other->transform();
    col.contacts.clear();
    col.relativeVelocity = {};
    if (e.contact >= 0) {
      const ContactData& d = contactData_[static_cast<size_t>(e.contact)];
      col.contacts.assign(d.points.begin(), d.points.end());
      // Stored normals run from a to b, while a receiver expects them pointing towards itself, so
      // they are turned round for a.
      if (toA)
        for (ContactPoint2D& p : col.contacts) p.normal = -p.normal;
      // The other side's velocity minus the receiver's: with a moving at (3, 0) and b at rest, a
      // gets (-3, 0) and b gets (3, 0).
      col.relativeVelocity = toA ? d.velB - d.velA : d.velA - d.velB;
    }
    col.contactCount = static_cast<int>(col.contacts.size());
  }
  for (GameObject* g : targets) {
    // Exits also reach inactive objects, because being switched off is one of the ways an overlap
    // ends.
    if (!g || g->destroyed() || (!exit && !g->activeInHierarchy())) continue;
    // Callbacks may add components or free objects: walk by index and hold the object's token.
    const std::shared_ptr<LifeToken> objectAlive = g->lifeToken();
    for (size_t i = 0; objectAlive->alive && i < g->components().size(); ++i) {
      Component* c = g->components()[i].get();
      // Tested again for each component, since the callback before it may have destroyed the
      // component or either collider.
      if (!(interest(*c) & bit) || c->destroyed() || !e.ta->alive || !e.tb->alive) continue;
      switch (e.kind) {
        case EventKind::CollisionEnter: callGuarded(*c, "OnCollisionEnter2D", [&] { c->OnCollisionEnter2D(col); }); break;
        case EventKind::CollisionStay: callGuarded(*c, "OnCollisionStay2D", [&] { c->OnCollisionStay2D(col); }); break;
        case EventKind::CollisionExit: callGuarded(*c, "OnCollisionExit2D", [&] { c->OnCollisionExit2D(col); }); break;
        case EventKind::TriggerEnter: callGuarded(*c, "OnTriggerEnter2D", [&] { c->OnTriggerEnter2D(*other); }); break;
        case EventKind::TriggerStay: callGuarded(*c, "OnTriggerStay2D", [&] { c->OnTriggerStay2D(*other); }); break;
        case EventKind::TriggerExit: callGuarded(*c, "OnTriggerExit2D", [&] { c->OnTriggerExit2D(*other); }); break;
      }
    }
  }
}

// ---- queries ----

namespace {
bool passes(const Collider2D* c, uint32_t mask, bool hitTriggers) {
  if (!c || (c->isTrigger && !hitTriggers)) return false;
  const int layer = c->gameObject().layer();
  // The range is tested first, as shifting a 32-bit mask by 32 or more is undefined.
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

class RayCollect : public b2RayCastCallback {
 public:
  uint32_t mask = 0;
  bool hitTriggers = true;
  bool all = false;
  std::vector<RaycastHit2D> hits;  // every hit (all), else unused
  RaycastHit2D nearest;             // the closest so far (not all)
  bool any = false;
  // The return value steers Box2D: -1 skips this fixture, 1 goes on along the whole ray, and the
  // fraction cuts the ray short at this hit. After a cut only nearer hits are reported, so the
  // last one stored is the nearest.
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2D* c = colliderOf(f);
    if (!passes(c, mask, hitTriggers)) return -1;
    RaycastHit2D h;
    h.collider = c;
    h.point = fromB2(point);
    h.normal = fromB2(normal);
    h.fraction = fraction;
    if (all) {
      hits.push_back(h);
      return 1;
    }
    nearest = h;
    any = true;
    return fraction;
  }
};
}  // namespace

std::vector<Collider2D*> PhysicsSystem::collidersAt(Vec2 point, uint32_t mask, bool firstOnly) {
  std::vector<Collider2D*> out;
  collidersAt(point, mask, firstOnly, out);
  return out;
}

// Does not flush; the ray casts do so before they call it. A collider made of several pieces may
// be listed more than once.
void PhysicsSystem::collidersAt(Vec2 point, uint32_t mask, bool firstOnly, std::vector<Collider2D*>& out) {
  out.clear();
  std::vector<b2Fixture*>& found = pointScratch_;
  found.clear();
  QueryCollect q;
  q.out = &found;
  b2AABB box;
  // A tiny box around the point picks the candidates; TestPoint then decides. Edge shapes contain
  // no points, so a line is never found here.
  box.lowerBound = toB2(point) - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = toB2(point) + b2Vec2(1e-4f, 1e-4f);
  world_->QueryAABB(&q, box);
  for (b2Fixture* f : found) {
    Collider2D* c = colliderOf(f);
    if (!passes(c, mask, queriesHitTriggers) || !f->TestPoint(toB2(point))) continue;
    out.push_back(c);
    if (firstOnly) break;
  }
}

std::vector<RaycastHit2D> PhysicsSystem::raycastAll(Vec2 origin, Vec2 dir, float distance, uint32_t mask) {
  flush();
  std::vector<RaycastHit2D> out;
  const Vec2 d = dir.normalized();
  if (queriesStartInColliders) {
    // Colliders around the origin come first, at distance 0 and with a normal facing back along
    // the ray. The check below drops repeats from colliders with several pieces.
    for (Collider2D* c : collidersAt(origin, mask, false)) {
      if (std::any_of(out.begin(), out.end(), [&](const RaycastHit2D& h) { return h.collider == c; })) continue;
      RaycastHit2D h;
      h.collider = c;
      h.point = origin;
      h.normal = -d;
      out.push_back(h);
    }
  }
  // Box2D needs a ray with some length, so a zero direction or distance yields only the colliders
  // around the origin.
  if (d.sqrLength() > 0 && distance > 0) {
    RayCollect cb;
    cb.mask = mask;
    cb.hitTriggers = queriesHitTriggers;
    cb.all = true;
    world_->RayCast(&cb, toB2(origin), toB2(origin + d * distance));
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (RaycastHit2D& h : cb.hits) {
      // The hits are sorted by now, so the first one kept for each collider is its nearest.
      // Colliders that hold the origin are already listed and are not added again.
      if (std::any_of(out.begin(), out.end(), [&](const RaycastHit2D& o) { return o.collider == h.collider; })) continue;
      // The fraction is of the whole cast: 0.25 of a distance of 8 is 2.
      h.distance = h.fraction * distance;
      out.push_back(h);
    }
  }
  return out;
}

RaycastHit2D PhysicsSystem::raycast(Vec2 origin, Vec2 dir, float distance, uint32_t mask) {
  flush();
  const Vec2 d = dir.normalized();
  if (queriesStartInColliders) {
    std::vector<Collider2D*>& inside = insideScratch_;
    // One collider is enough here, and with several around the origin it is the first the tree
    // reports.
    collidersAt(origin, mask, true, inside);
    if (!inside.empty()) {
      RaycastHit2D h;
      h.collider = inside.front();
      h.point = origin;
      h.normal = -d;
      return h;
    }
  }
  if (d.sqrLength() == 0 || !(distance > 0)) return {};
  RayCollect cb;
  cb.mask = mask;
  cb.hitTriggers = queriesHitTriggers;
  // The length is capped, so an infinite distance still gives a finite end point. The same cap is
  // used below to turn the fraction back into a distance.
  world_->RayCast(&cb, toB2(origin), toB2(origin + d * std::min(distance, 1e6f)));
  if (!cb.any) return {};
  RaycastHit2D h = cb.nearest;
  h.distance = h.fraction * std::min(distance, 1e6f);
  return h;
}

std::vector<Collider2D*> PhysicsSystem::overlapShape(const b2Shape& shape, uint32_t mask, bool firstOnly) {
  std::vector<Collider2D*> out;
  overlapShape(shape, mask, firstOnly, out);
  return out;
}

// Expects a shape with a single child whose points are already in world space, as it is placed
// with an identity transform. Flushing first lets the query see colliders added or changed since
// the last step.
void PhysicsSystem::overlapShape(const b2Shape& shape, uint32_t mask, bool firstOnly, std::vector<Collider2D*>& out) {
  flush();
  out.clear();
  b2Transform id;
  id.SetIdentity();
  b2AABB box;
  shape.ComputeAABB(&box, id, 0);
  std::vector<b2Fixture*>& found = overlapScratch_;
  found.clear();
  QueryCollect q;
  q.out = &found;
  world_->QueryAABB(&q, box);
  for (b2Fixture* f : found) {
    Collider2D* c = colliderOf(f);
    if (!passes(c, mask, queriesHitTriggers)) continue;
    // Another piece of this collider has already matched, so it is listed once and the exact test
    // is saved.
    if (std::find(out.begin(), out.end(), c) != out.end()) continue;
    const b2Shape* s = f->GetShape();
    bool hit = false;
    for (int32 i = 0; i < s->GetChildCount() && !hit; ++i)
      hit = b2TestOverlap(&shape, 0, s, i, id, f->GetBody()->GetTransform());
    if (!hit) continue;
    out.push_back(c);
    // Any match will do for the caller: this is the first in tree order, not the nearest.
    if (firstOnly) break;
  }
}

}  // namespace leap
