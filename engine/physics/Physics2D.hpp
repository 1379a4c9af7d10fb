#pragma once
// Physics value types and the world queries game code uses: ray casts, overlaps, the layer collision matrix.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

// Surface of a collider: friction (0 slides, 1 grips) and bounciness (0 stops dead, 1 keeps all speed).
// Where two colliders touch, the friction is the geometric mean of theirs (so ice makes anything slide) and the
// bounciness the larger of theirs (so a spring pad bounces anything).
struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;
};
template <> struct FieldCodec<PhysicsMaterial2D> {
  static void read(const json& j, PhysicsMaterial2D& v, FieldContext& c);
};

// One point where two colliders touch; `normal` points away from the other collider, towards the receiver.
struct ContactPoint2D {
  Vec2 point;
  Vec2 normal;
  float separation = 0;
};

// A solid contact as one side sees it: the other side's collider, body and object, and where they touch.
struct Collision2D {
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // the receiver's own collider
  Rigidbody2D* rigidbody = nullptr;     // the other collider's body, null when it has none
  GameObject* gameObject = nullptr;     // the other collider's object
  Transform* transform = nullptr;       // the other collider's transform
  std::vector<ContactPoint2D> contacts;
  int contactCount = 0;
  Vec2 relativeVelocity;  // the other side's velocity minus the receiver's, before the step's impact
  // The i-th contact point (i in [0, contactCount)); a zero point when out of range.
  ContactPoint2D GetContact(int i) const {
    return (i >= 0 && i < contactCount) ? contacts[static_cast<size_t>(i)] : ContactPoint2D{};
  }
};

// The first (or each) collider a ray meets.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0;
  float fraction = 0;  // of the cast distance
  Rigidbody2D* rigidbody() const;
  Transform* transform() const;
  explicit operator bool() const { return collider != nullptr; }
};

// A rectangle of tile cells: x, y of its lower-left cell, width and height in cells.
struct IntRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const IntRect&) const = default;
};

namespace Physics2D {

constexpr uint32_t AllLayers = 0xffffffffu;
// Every layer but "Ignore Raycast" (layer 2).
constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);

// Gravity of the current world, units per second squared; (0, -9.81) by default.
Vec2 gravity();
void setGravity(Vec2 g);
// Whether queries report trigger colliders (default true).
bool queriesHitTriggers();
void setQueriesHitTriggers(bool on);
// Whether a ray starting inside a collider reports it at distance 0 (default true).
bool queriesStartInColliders();
void setQueriesStartInColliders(bool on);

// Stops (or restores) contacts between objects on layers a and b; out-of-range layers are logged and ignored.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
// True when layers a and b do not collide.
bool GetIgnoreLayerCollision(int a, int b);
// Stops (or restores) contacts between two colliders; existing contacts end on the next step.
void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
bool GetIgnoreCollision(Collider2D& a, Collider2D& b);
// Applies {"ignore": [["Player", "Ignore"], ...]} from a layers settings file; names unknown to Layers are
// looked up in the file's own "layers" map. Bad entries are logged and skipped. Returns the pairs applied.
int loadLayerCollisionSettings(const json& settings);

// The first collider on `layerMask` that the ray meets within `distance`; an empty hit when none.
RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = 1e6f, uint32_t layerMask = DefaultRaycastLayers);
// Every collider the ray meets, nearest first.
std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = 1e6f,
                                     uint32_t layerMask = DefaultRaycastLayers);
// A collider overlapping the circle, or null.
Collider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask = DefaultRaycastLayers);
// Every collider overlapping the circle.
std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask = DefaultRaycastLayers);
// The same into `results` (cleared first), which keeps its room between calls; the number found.
int OverlapCircleNonAlloc(Vec2 point, float radius, std::vector<Collider2D*>& results,
                          uint32_t layerMask = DefaultRaycastLayers);
// A collider overlapping the box (centre, full size, turn in degrees), or null.
Collider2D* OverlapBox(Vec2 point, Vec2 size, float angle, uint32_t layerMask = DefaultRaycastLayers);
std::vector<Collider2D*> OverlapBoxAll(Vec2 point, Vec2 size, float angle, uint32_t layerMask = DefaultRaycastLayers);

}  // namespace Physics2D

// Covers the solid cells of a width × height grid with few rectangles: each row's runs of solid cells, a run
// joined with the rectangle above-below when it spans exactly the same columns. Cells are (x, y), y up.
std::vector<IntRect> mergeSolidCells(int width, int height, const std::function<bool(int x, int y)>& solid);

}  // namespace leap
