#include <gtest/gtest.h>

#include "engine/content/TileLayerData.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/physics/TileColliders.hpp"

namespace leap {
namespace {

// A 6x3 layer: a floor of plain tiles with one ice tile, a solid column on the left.
//   row 0: X . . . . .
//   row 1: X . . . . .
//   row 2: X X X I X X
TileLayerData& makeLayer(GameObject& o) {
  auto* d = o.AddComponent<TileLayerData>();
  d->width = 6;
  d->height = 3;
  d->gids = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 2, 1, 1};
  TileLayerTileset ts;
  ts.firstGid = 1;
  ts.tileCount = 2;
  TiledProperty solid;
  solid.type = TiledProperty::Type::Bool;
  solid.boolean = true;
  TiledProperty kind;
  kind.text = "ice";
  TiledProperties plain, ice;
  plain.values["solid"] = solid;
  ice.values["solid"] = solid;
  ice.values["ground"] = kind;
  ts.tileProperties[0] = plain;
  ts.tileProperties[1] = ice;
  d->tilesets.push_back(ts);
  return *d;
}

TEST(TileColliders, SolidCellsBecomeFewBoxesAndOtherGroundGetsItsOwnChild) {
  World w;
  GameObject* layer = w.createObject("Ground");
  layer->SetActive(false);
  makeLayer(*layer);
  auto* tc = layer->AddComponent<TileColliders>();
  layer->SetActive(true);
  EXPECT_LE(tc->boxCount(), 4);
  EXPECT_GE(tc->boxCount(), 3);
  Transform* ice = layer->transform().find("Ground ice");
  ASSERT_NE(ice, nullptr);
  EXPECT_EQ(ice->gameObject().GetComponent<TileGround>()->kind, "ice");
  EXPECT_EQ(ice->gameObject().GetComponents<BoxCollider2D>().size(), 1u);

  // A crate dropped over the floor comes to rest on its top (y = 1, the bottom row spans 0..1).
  GameObject* crate = w.createObject("Crate");
  crate->transform().setPosition({2.5f, 2.5f});
  crate->AddComponent<Rigidbody2D>();
  crate->AddComponent<BoxCollider2D>()->setSize({0.5f, 0.5f});
  for (int i = 0; i < 120; ++i) w.frame(1.0f / 60);
  EXPECT_NEAR(crate->transform().position().y, 1.25f, 0.05f);
}

}  // namespace
}  // namespace leap
