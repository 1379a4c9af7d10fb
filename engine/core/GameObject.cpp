/*
 * Implements the transform tree and ties objects and components to the current World. World poses
 * are not cached: getters walk up the parents on each call, and setters convert a world value into
 * the parent's frame before storing it. Position, rotation and scale setters end in touch(), which
 * bumps versions down the subtree so that other systems notice moves. Changes to structure,
 * activity or components first bump static counters and then tell World, but only for live objects
 * while a World exists.
 */
#include "engine/core/GameObject.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"

namespace leap {
namespace {
// fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -90 becomes
// 270, 450 becomes 90.
float wrapAngle(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  return a;
}
// Any y strictly between 90 and 270 after wrapping counts as mirrored, so -180 does and exactly 90
// does not.
bool isHalfTurn(float y) { return std::fabs(wrapAngle(y) - 180.0f) < 90.0f; }
// Positive degrees turn x towards y: (1, 0) by 90 gives (0, 1).
Vec2 rotate(Vec2 v, float degrees) {
  const float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// ---------------- Transform ----------------

Transform* Transform::find(const std::string& path) const {
  // Takes the first child that matches each part and never backtracks: with two children named
  // "a", only the first is searched for "a/b".
  const Transform* at = this;
  size_t start = 0;
  // The <= lets a trailing slash produce one last empty part, so "a/" asks for a child of "a" with
  // an empty name.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(at);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // The walk starts at the new parent itself, so making an object its own parent is refused too. A
  // cycle would make every walk up or down the tree endless.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) {
      logError("cannot make '", owner_->name(), "' a child of its own descendant");
      return;
    }
  // World values and activity are computed through parent_, so they must be read before the links
  // change.
  const Vec3 wp = position();
  const Vec3 we = eulerAngles();
  const Vec3 ws = lossyScale();
  const bool wasActive = owner_->activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  GameObject::hierarchyChanged();
  // Without keepWorld the local values stay, and the object jumps along with its new parent's
  // frame.
  if (keepWorld) {
    setPosition(wp);
    setEulerAngles(we);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // Divides out the new parent's scale per axis: world 2 under a parent of 4 becomes local 0.5.
    // A zero parent axis cannot be divided out, so the world value is stored as it is.
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  // Still needed after the setters above: it covers the direct write to localScale_ and the case
  // without keepWorld.
  touch();
  if (World::hasCurrent() && owner_->live_) {
    World::current().reparented(*owner_);
    World::current().objectActiveChanged(*owner_, wasActive);
  }
}

// Children move with their parent, so the whole subtree is bumped. Compare the counters for change
// only: one setParent with keepWorld bumps the version three times.
void Transform::touch() {
  ++version_;
  if (watched_) ++watchedMoves_;
  for (Transform* c : children_) c->touch();
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  touch();
}
void Transform::setLocalEulerAngles(Vec3 e) {
  localEuler_ = e;
  touch();
}
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  touch();
}

// Two half turns cancel out, so this is the parity of half turns from here to the root.
bool Transform::mirrored() const {
  const bool self = isHalfTurn(localEuler_.y);
  return parent_ ? (parent_->mirrored() != self) : self;
}

// Under a mirrored parent a local turn runs backwards: parent 30 and mirrored, child 10, gives 20.
// The sum is not wrapped.
float Transform::angle() const {
  if (!parent_) return localEuler_.z;
  return parent_->angle() + (parent_->mirrored() ? -localEuler_.z : localEuler_.z);
}

Vec3 Transform::eulerAngles() const { return {0, mirrored() ? 180.0f : 0.0f, wrapAngle(angle())}; }

// Inverse of angle() and mirrored(): to reach 20 under a mirrored parent at 30, rel is -10 and the
// stored z is 10. The x angle is dropped and y is stored as 0 or 180.
void Transform::setEulerAngles(Vec3 e) {
  const bool wantMirror = isHalfTurn(e.y);
  if (!parent_) {
    localEuler_ = {0, wantMirror ? 180.0f : 0.0f, e.z};
  } else {
    const bool pm = parent_->mirrored();
    const float rel = e.z - parent_->angle();
    localEuler_ = {0, (wantMirror != pm) ? 180.0f : 0.0f, pm ? -rel : rel};
  }
  touch();
}

// A plain product per axis that ignores rotation, so it is only approximate under a turned parent
// with uneven scale.
Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  const Vec3 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

// The order is scale, mirror, turn, shift, then the parent's own step. With scale 2, y 180, z 90
// and position (5, 0), the point (1, 0) goes to (2, 0), (-2, 0), (0, -2) and ends at (5, -2).
Vec3 Transform::transformPoint(Vec3 local) const {
  Vec2 v{local.x * localScale_.x, local.y * localScale_.y};
  if (isHalfTurn(localEuler_.y)) v.x = -v.x;
  v = rotate(v, localEuler_.z);
  Vec3 inParent{v.x + localPosition_.x, v.y + localPosition_.y, local.z * localScale_.z + localPosition_.z};
  return parent_ ? parent_->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in reverse, starting from the root. A zero scale divides by 1 instead, so
// that axis does not survive a round trip.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  Vec2 v{inParent.x - localPosition_.x, inParent.y - localPosition_.y};
  v = rotate(v, -localEuler_.z);
  if (isHalfTurn(localEuler_.y)) v.x = -v.x;
  const float sx = localScale_.x != 0 ? localScale_.x : 1, sy = localScale_.y != 0 ? localScale_.y : 1;
  const float sz = localScale_.z != 0 ? localScale_.z : 1;
  return {v.x / sx, v.y / sy, (inParent.z - localPosition_.z) / sz};
}

Vec3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touch();
}

// Mirroring reverses right but leaves up alone, since the half turn is about the vertical axis.
Vec2 Transform::right() const {
  Vec2 r = rotate({1, 0}, angle());
  return mirrored() ? Vec2{-r.x, -r.y} : r;
}
Vec2 Transform::up() const { return rotate({0, 1}, angle()); }

// ---------------- GameObject ----------------

GameObject::GameObject(std::string name)
    : token_(std::make_shared<LifeToken>()), name_(std::move(name)), transform_(*this) {
  // Gives even an empty object a stamp of its own from the start.
  componentsChanged();
}

// Stamps come from one counter shared by all objects, so a remembered stamp cannot match a
// different object, even one at a reused address.
void GameObject::componentsChanged() { componentsStamp_ = ++lastComponentsStamp_; }

// The token is shared and can outlive the object, so its holders can still see that the object is
// gone.
GameObject::~GameObject() { token_->alive = false; }

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Read before the flag flips, so World can tell a real change from one hidden by an inactive
  // ancestor.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  hierarchyChanged();
  if (live_ && World::hasCurrent()) World::current().objectActiveChanged(*this, was);
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  // The owner must be set before World hears of the component, because transform() and the
  // look-ups go through object_.
  c->object_ = this;
  components_.push_back(std::move(component));
  hierarchyChanged();
  componentsChanged();
  if (live_ && World::hasCurrent()) World::current().componentAdded(*c);
  return c;
}

Component* GameObject::addComponentByName(const std::string& typeName) {
  auto c = Registry::get().create(typeName);
  if (!c) {
    logError("unknown component type '", typeName, "'");
    return nullptr;
  }
  return addComponent(std::move(c));
}

GameObject* GameObject::Find(const std::string& name) { return World::current().find(name); }
GameObject* GameObject::FindWithTag(const std::string& tag) { return World::current().findWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  return World::current().findAllWithTag(tag);
}

// ---------------- Component ----------------

Component::~Component() { token_->alive = false; }

Transform& Component::transform() const { return object_->transform(); }

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  GameObject::hierarchyChanged();
  // World is told even when the object is inactive in the hierarchy; only live() is checked here.
  if (object_ && object_->live() && World::hasCurrent()) World::current().componentEnabledChanged(*this, enabled);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }

uint64_t Component::StartCoroutine(Routine routine) { return World::current().startRoutine(*this, "", std::move(routine)); }
uint64_t Component::StartCoroutine(const std::string& name, Routine routine) {
  return World::current().startRoutine(*this, name, std::move(routine));
}
void Component::StopCoroutine(const std::string& name) { World::current().stopRoutines(*this, name); }
void Component::StopCoroutine(uint64_t id) { World::current().stopRoutine(id); }
void Component::StopAllCoroutines() { World::current().stopAllRoutines(*this); }
bool Component::IsRunning(const std::string& name) const { return World::current().isRunning(*this, name); }
bool Component::IsRunning(uint64_t id) const { return World::current().isRunning(id); }
void Component::Invoke(const std::string& method, double delay) { World::current().invoke(*this, method, delay, -1); }
void Component::InvokeRepeating(const std::string& method, double delay, double rate) {
  World::current().invoke(*this, method, delay, rate);
}
void Component::CancelInvoke(const std::string& method) { World::current().cancelInvoke(*this, method); }
bool Component::IsInvoking(const std::string& method) const { return World::current().isInvoking(*this, method); }

}  // namespace leap
