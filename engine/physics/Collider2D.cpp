/*
 * Connects collider components to the physics system and describes their outlines to it. Enabling
 * a collider adds it to the system; disabling or destroying it removes it, and setters report
 * changes only while it is attached. Each shape class turns its settings into convex pieces,
 * circles or a chain through buildShapes, and hashes those same settings in shapeDigest, so a
 * setting that affects the shape belongs in both. The end of the code registers the fields that
 * data can set.
 */
#include "engine/physics/Collider2D.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <box2d/box2d.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsSystem.hpp"

namespace leap {

Collider2D::Collider2D() = default;
// Copies the settings only. The fixtures and the system pointer are left out, so a copy never
// claims the original's fixtures and joins physics through its own OnEnable.
Collider2D::Collider2D(const Collider2D& o)
    : Component(o), offset(o.offset), isTrigger(o.isTrigger), material(o.material), density(o.density), oneWay(o.oneWay) {}

// The derived shape is already destroyed at this point, so its buildShapes and shapeDigest can no
// longer be reached from here.
Collider2D::~Collider2D() {
  if (system_) system_->removeCollider(*this, false);
}

void Collider2D::OnEnable() { World::current().system<PhysicsSystem>().addCollider(*this); }
void Collider2D::OnDisable() {
  if (system_) system_->removeCollider(*this);
}
void Collider2D::OnDestroy() {
  if (system_) system_->removeCollider(*this);
}

void Collider2D::changed() {
  if (system_) system_->colliderChanged(*this);
}
void Collider2D::markDirty() { changed(); }
void Collider2D::setTrigger(bool t) {
  isTrigger = t;
  changed();
}
void Collider2D::setOffset(Vec2 o) {
  offset = o;
  changed();
}
// Friction and bounciness do not alter the outline, so they go straight to the live fixtures
// without calling changed().
void Collider2D::setMaterial(PhysicsMaterial2D m) {
  material = m;
  for (b2Fixture* f : fixtures_) {
    f->SetFriction(m.friction);
    f->SetRestitution(m.bounciness);
  }
}

namespace {
// FNV-1a over the bits of the shape's settings.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  // Hashes the exact bits, lowest byte first, so even a tiny change counts and 0 differs from -0.
  Digest& add(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
    return *this;
  }
  Digest& add(Vec2 v) { return add(v.x).add(v.y); }
  Digest& add(const std::vector<Vec2>& points) {
    add(static_cast<float>(points.size()));
    for (Vec2 p : points) add(p);
    return *this;
  }
};
}  // namespace

// Covers the outline only: a change of trigger, density, material or oneWay leaves every shape's
// digest as it was.
uint64_t BoxCollider2D::shapeDigest() const { return Digest{}.add(offset).add(size).h; }
uint64_t CircleCollider2D::shapeDigest() const { return Digest{}.add(offset).add(radius).h; }
uint64_t CapsuleCollider2D::shapeDigest() const {
  return Digest{}.add(offset).add(size).add(static_cast<float>(direction)).h;
}
uint64_t PolygonCollider2D::shapeDigest() const { return Digest{}.add(offset).add(points).h; }
uint64_t EdgeCollider2D::shapeDigest() const { return Digest{}.add(offset).add(points).h; }

void BoxCollider2D::buildShapes(ShapeSink& sink) const {
  // A negative size gives the same box as a positive one, with the corners still counterclockwise.
  const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
  sink.addConvex({offset + Vec2{-hx, -hy}, offset + Vec2{hx, -hy}, offset + Vec2{hx, hy}, offset + Vec2{-hx, hy}});
}

void CircleCollider2D::buildShapes(ShapeSink& sink) const { sink.addCircle(offset, std::fabs(radius)); }

void CapsuleCollider2D::buildShapes(ShapeSink& sink) const {
  const bool vertical = direction == CapsuleDirection2D::Vertical;
  const float across = std::fabs(vertical ? size.x : size.y), along = std::fabs(vertical ? size.y : size.x);
  const float r = across * 0.5f;
  // Half the length of the straight part. A vertical capsule of size (1, 3) has r = 0.5 and half =
  // 1: a box from -1 to 1 with circles centred on both ends, 3 tall in all. When the length does
  // not exceed the width, a single circle remains.
  const float half = std::max(0.0f, along * 0.5f - r);
  if (half <= 0) {
    sink.addCircle(offset, r);
    return;
  }
  // Takes (across, along). The swap for a horizontal capsule also turns the corner order
  // clockwise, so addConvex receives both windings.
  auto at = [&](float a, float b) { return vertical ? offset + Vec2{a, b} : offset + Vec2{b, a}; };
  sink.addConvex({at(-r, -half), at(r, -half), at(r, half), at(-r, half)});
  sink.addCircle(at(0, -half), r);
  sink.addCircle(at(0, half), r);
}

namespace {
// Twice the signed area of the triangle o, a, b: positive when the turn is counterclockwise, zero
// when the points are in line.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Compares the direction of every turn, so either winding passes. Nearly straight corners have no
// reliable sign and are skipped.
bool isConvex(const std::vector<Vec2>& p) {
  int sign = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const float c = cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]);
    if (std::fabs(c) < 1e-9f) continue;
    const int s = c > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

// Ear clipping of a simple outline into triangles.
std::vector<std::array<Vec2, 3>> triangulate(std::vector<Vec2> p) {
  std::vector<std::array<Vec2, 3>> out;
  float area = 0;
  for (size_t i = 0; i < p.size(); ++i) area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  // A negative area means clockwise. The ear tests below read a positive cross as a convex corner,
  // so the outline must run counterclockwise.
  if (area < 0) std::reverse(p.begin(), p.end());
  size_t guard = p.size() * p.size();
  while (p.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (size_t i = 0; i < p.size(); ++i) {
      const Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
      if (cross(a, b, c) <= 0) continue;
      bool inside = false;
      for (const Vec2& q : p) {
        // Compared by value, so a repeated point equal to a corner does not block the ear.
        if (q == a || q == b || q == c) continue;
        if (cross(a, b, q) >= 0 && cross(b, c, q) >= 0 && cross(c, a, q) >= 0) inside = true;
      }
      if (inside) continue;
      out.push_back({a, b, c});
      // The indices shift after the erase, so the search starts over. An L of six points ends up
      // as four triangles.
      p.erase(p.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    // No ear is left, as can happen when the outline crosses itself; the triangles found so far
    // are still returned.
    if (!clipped) break;
  }
  if (p.size() == 3) out.push_back({p[0], p[1], p[2]});
  return out;
}
}  // namespace

void PolygonCollider2D::buildShapes(ShapeSink& sink) const {
  if (points.size() < 3) return;
  std::vector<Vec2> p;
  for (Vec2 v : points) p.push_back(v + offset);
  // Box2D limits the corners of one polygon, so a convex outline above that limit is split into
  // triangles as well.
  if (p.size() <= static_cast<size_t>(b2_maxPolygonVertices) && isConvex(p)) {
    sink.addConvex(p);
    return;
  }
  for (auto& t : triangulate(p)) sink.addConvex({t[0], t[1], t[2]});
}

void EdgeCollider2D::buildShapes(ShapeSink& sink) const {
  std::vector<Vec2> p;
  for (Vec2 v : points) p.push_back(v + offset);
  sink.addChain(p);
}

namespace {
void describeCollider(TypeBuilder<Collider2D>& r) {
  r.field("offset", &Collider2D::offset);
  r.field("isTrigger", &Collider2D::isTrigger);
  r.field("material", &Collider2D::material);
  r.field("density", &Collider2D::density);
  r.field("oneWay", &Collider2D::oneWay);
  // Lets data give friction beside the other fields instead of inside `material`; bounciness below
  // works the same way.
  r.field("friction", std::function<void(Collider2D&, const json&, FieldContext&)>(
                          [](Collider2D& c, const json& j, FieldContext& ctx) {
                            FieldCodec<float>::read(j, c.material.friction, ctx);
                          }));
  r.field("bounciness", std::function<void(Collider2D&, const json&, FieldContext&)>(
                            [](Collider2D& c, const json& j, FieldContext& ctx) {
                              FieldCodec<float>::read(j, c.material.bounciness, ctx);
                            }));
}
// The initializer runs the registration during static initialization; the comma expression only
// supplies a value for the constant.
[[maybe_unused]] const bool colliderRegistered = (registerType<Collider2D>("Collider2D", &describeCollider), true);
}  // namespace

LEAP_REGISTER(BoxCollider2D) {
  r.base("Collider2D");
  r.field("size", &BoxCollider2D::size);
}
LEAP_REGISTER(CircleCollider2D) {
  r.base("Collider2D");
  r.field("radius", &CircleCollider2D::radius);
}
LEAP_REGISTER(CapsuleCollider2D) {
  r.base("Collider2D");
  r.field("size", &CapsuleCollider2D::size);
  r.field("direction", &CapsuleCollider2D::direction);
}
LEAP_REGISTER(PolygonCollider2D) {
  r.base("Collider2D");
  r.field("points", &PolygonCollider2D::points);
}
LEAP_REGISTER(EdgeCollider2D) {
  r.base("Collider2D");
  r.field("points", &EdgeCollider2D::points);
}

}  // namespace leap
