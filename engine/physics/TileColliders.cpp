/*
 * Turns a tile layer's solid cells into box colliders once, at Awake. It first gathers the kinds
 * of ground in use, then merges the cells of each kind separately, so no box spans two kinds.
 */
#include "engine/physics/TileColliders.hpp"

#include <map>
#include <set>

#include "engine/content/TileLayerData.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"

namespace leap {

LEAP_REGISTER(TileGround) { r.field("kind", &TileGround::kind); }
LEAP_REGISTER(TileColliders) {}

namespace {
// A tile without properties, or with an empty "ground" value, counts as plain.
std::string groundKind(const TileLayerData& d, int x, int y) {
  if (const TiledProperties* p = d.propertiesOf(d.gidAt(x, y))) {
    std::string k = p->getString("ground", "plain");
    return k.empty() ? "plain" : k;
  }
  return "plain";
}
}  // namespace

void TileColliders::Awake() {
  auto* d = GetComponent<TileLayerData>();
  if (!d || d->width <= 0 || d->height <= 0) return;
  std::set<std::string> kinds;
  for (int y = 0; y < d->height; ++y)
    for (int x = 0; x < d->width; ++x)
      if (d->isSolid(x, y)) kinds.insert(groundKind(*d, x, y));
  if (kinds.empty()) return;
  // Negative when there is no such layer; the holders then keep the layer they have.
  const int ground = Layers::index("Ground");
  for (const std::string& kind : kinds) {
    GameObject* holder = &gameObject();
    if (kind != "plain") {
      holder = World::current().createObject("Ground " + kind, &transform());
      holder->AddComponent<TileGround>()->kind = kind;
    }
    if (ground >= 0) holder->setLayer(ground);
    const auto rects = mergeSolidCells(d->width, d->height, [&](int x, int y) {
      return d->isSolid(x, y) && groundKind(*d, x, y) == kind;
    });
    for (const IntRect& r : rects) {
      // The offset is the box's centre. In a layer 10 rows high with no offset, a rectangle at
      // column 2, row 3, 4 wide and 1 high gets x = 2 + 2 = 4 and y = 10 - 3 - 0.5 = 6.5.
      auto* box = holder->AddComponent<BoxCollider2D>();
      box->oneWay = kind == "one_way";
      // Rows count down from the layer's top; the world counts up from its bottom.
      box->offset = {d->offset.x + r.x + r.w * 0.5f,
                     d->offset.y + static_cast<float>(d->height) - r.y - r.h * 0.5f};
      box->setSize({static_cast<float>(r.w), static_cast<float>(r.h)});
      ++boxes_;
    }
  }
}

}  // namespace leap
