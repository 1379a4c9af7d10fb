/*
 * Forwards the world queries and settings that game code calls to the PhysicsSystem of the current
 * world, so each of those calls needs a current world. Overlap calls first build a Box2D shape in
 * world coordinates, which overlapShape then tests against the live colliders. The rest reads
 * materials and ignored layer pairs from JSON, and covers solid grid cells with rectangles in one
 * sweep over the rows.
 */
#include "engine/physics/Physics2D.hpp"

#include <box2d/box2d.h>

#include "engine/core/Layers.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsSystem.hpp"

namespace leap {

// Only the keys present are assigned, so {"friction": 0} leaves the bounciness that v came with.
void FieldCodec<PhysicsMaterial2D>::read(const json& j, PhysicsMaterial2D& v, FieldContext& c) {
  if (!j.is_object()) c.fail("expected {\"friction\": f, \"bounciness\": b}");
  for (auto& [key, value] : j.items()) {
    if (!value.is_number()) c.fail("material '" + key + "' must be a number");
    if (key == "friction") v.friction = value.get<float>();
    else if (key == "bounciness") v.bounciness = value.get<float>();
    else c.fail("unknown material key '" + key + "'");
  }
}

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

namespace Physics2D {
namespace {
PhysicsSystem& sys() { return World::current().system<PhysicsSystem>(); }
}  // namespace

Vec2 gravity() { return sys().gravity(); }
void setGravity(Vec2 g) { sys().setGravity(g); }
bool queriesHitTriggers() { return sys().queriesHitTriggers; }
void setQueriesHitTriggers(bool on) { sys().queriesHitTriggers = on; }
bool queriesStartInColliders() { return sys().queriesStartInColliders; }
void setQueriesStartInColliders(bool on) { sys().queriesStartInColliders = on; }

void IgnoreLayerCollision(int a, int b, bool ignore) { sys().ignoreLayerCollision(a, b, ignore); }
bool GetIgnoreLayerCollision(int a, int b) {
  // Layers outside 0 to 31 read as colliding, and never reach the matrix lookup.
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return sys().layersIgnored(a, b);
}
void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) { sys().ignoreCollision(a, b, ignore); }
bool GetIgnoreCollision(Collider2D& a, Collider2D& b) { return sys().collisionIgnored(a, b); }

int loadLayerCollisionSettings(const json& settings) { return sys().loadLayerSettings(settings); }

}  // namespace Physics2D

int PhysicsSystem::loadLayerSettings(const json& settings) {
  if (!settings.is_object() || !settings.contains("ignore")) return 0;
  const json& list = settings["ignore"];
  if (!list.is_array()) {
    logError("content error: settings/layers.json: \"ignore\" must be a list of [layer, layer] pairs");
    return 0;
  }
  // Turns one entry into a layer index, or -1 when it can't. A number must lie in 0 to 31; a name
  // is tried in Layers first, then in the file's own map, whose keys are indexes written as text.
  auto resolve = [&](const json& n) -> int {
    if (n.is_number_integer()) return n.get<int>() >= 0 && n.get<int>() < 32 ? n.get<int>() : -1;
    if (!n.is_string()) return -1;
    const std::string name = n.get<std::string>();
    if (int i = Layers::index(name); i >= 0) return i;
    if (settings.contains("layers") && settings["layers"].is_object())
      for (auto& [idx, v] : settings["layers"].items())
        if (v.is_string() && v.get<std::string>() == name) {
          // std::stoi throws on a key that doesn't start with a number or doesn't fit an int; that
          // makes the pair a bad one instead of ending the load.
          try {
            return std::stoi(idx);
          } catch (...) {
            return -1;
          }
        }
    return -1;
  };
  int applied = 0;
  for (const json& pair : list) {
    const int a = pair.is_array() && pair.size() == 2 ? resolve(pair[0]) : -1;
    const int b = pair.is_array() && pair.size() == 2 ? resolve(pair[1]) : -1;
    // The upper bound matters for names found in the file's map: a key "40" resolves to 40 without
    // a range check.
    if (a < 0 || b < 0 || a >= 32 || b >= 32) {
      logError("content error: settings/layers.json: bad ignore pair ", pair.dump());
      continue;
    }
    ignoreLayerCollision(a, b, true);
    ++applied;
  }
  return applied;
}

namespace Physics2D {

RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  return sys().raycast(origin, direction, distance, layerMask);
}
std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  return sys().raycastAll(origin, direction, distance, layerMask);
}

int OverlapCircleNonAlloc(Vec2 point, float radius, std::vector<Collider2D*>& results, uint32_t layerMask) {
  b2CircleShape s;
  // The centre goes into the shape itself because overlapShape places the shape with an identity
  // transform.
  s.m_p.Set(point.x, point.y);
  s.m_radius = radius;
  sys().overlapShape(s, layerMask, false, results);
  return static_cast<int>(results.size());
}

std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask) {
  b2CircleShape s;
  s.m_p.Set(point.x, point.y);
  s.m_radius = radius;
  return sys().overlapShape(s, layerMask, false);
}
Collider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask) {
  b2CircleShape s;
  s.m_p.Set(point.x, point.y);
  s.m_radius = radius;
  auto hits = sys().overlapShape(s, layerMask, true);
  return hits.empty() ? nullptr : hits[0];
}

namespace {
bool boxShape(Vec2 point, Vec2 size, float angle, b2PolygonShape& s) {
  // Written as a negated comparison so that NaN is refused along with zero. Negative sizes count
  // by their absolute value.
  if (!(std::fabs(size.x) > 0) || !(std::fabs(size.y) > 0)) return false;
  // SetAsBox takes half extents and radians: a size of (2, 1) becomes 1 and 0.5.
  s.SetAsBox(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, {point.x, point.y}, angle * kDeg2Rad);
  return true;
}
}  // namespace

std::vector<Collider2D*> OverlapBoxAll(Vec2 point, Vec2 size, float angle, uint32_t layerMask) {
  b2PolygonShape s;
  if (!boxShape(point, size, angle, s)) return {};
  return sys().overlapShape(s, layerMask, false);
}
Collider2D* OverlapBox(Vec2 point, Vec2 size, float angle, uint32_t layerMask) {
  b2PolygonShape s;
  if (!boxShape(point, size, angle, s)) return nullptr;
  auto hits = sys().overlapShape(s, layerMask, true);
  return hits.empty() ? nullptr : hits[0];
}

}  // namespace Physics2D

std::vector<IntRect> mergeSolidCells(int width, int height, const std::function<bool(int, int)>& solid) {
  std::vector<IntRect> done;
  std::vector<IntRect> open;  // rectangles that reach the previous row
  for (int y = 0; y < height; ++y) {
    std::vector<IntRect> next;
    for (int x = 0; x < width;) {
      if (!solid(x, y)) {
        ++x;
        continue;
      }
      const int x0 = x;
      while (x < width && solid(x, y)) ++x;
      // A run continues a rectangle only with the same start and width. Rows 110, 110, 111 give a
      // 2 by 2 rectangle at (0, 0) and a 3 by 1 one at (0, 2).
      auto it = std::find_if(open.begin(), open.end(), [&](const IntRect& r) { return r.x == x0 && r.w == x - x0; });
      if (it != open.end()) {
        IntRect r = *it;
        ++r.h;
        // Taken out of open, so what stays there after the row is what the row did not extend.
        open.erase(it);
        next.push_back(r);
      } else {
        next.push_back({x0, y, x - x0, 1});
      }
    }
    // Nothing in a later row can extend these any more, as next holds only rectangles that reach
    // this row.
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(next);
  }
  // Rectangles that reach the top row are still open when the loop ends.
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

}  // namespace leap
