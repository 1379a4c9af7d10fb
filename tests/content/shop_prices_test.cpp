/*
 * Pins the shop prefab and the purchase settings to tables written out in the tests. The price
 * test gathers the BuyableItem components from anywhere in the prefab tree into a map by item
 * name, then looks up each table row there, so the order of tiles is free. The product test
 * compares by index, so order counts. Both stop on unparsable JSON before any lookup.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace leap {
namespace {

using nlohmann::json;

// Walks objects and arrays depth first, so a tile is found however deeply it is nested. A later
// tile with the same itemName replaces the earlier one.
void collectTiles(const json& j, std::map<std::string, json>& out) {
  if (j.is_object()) {
    if (j.contains("components"))
      for (const json& c : j["components"])
        if (c.value("type", "") == "BuyableItem") out[c.value("itemName", "")] = c;
    for (const auto& [k, v] : j.items()) collectTiles(v, out);
  } else if (j.is_array()) {
    for (const auto& v : j) collectTiles(v, out);
  }
}

// The shop's prices as content/README.md lists them: a tile that drifts from the table is caught here.
TEST(ShopPrices, EveryTileSellsAtTheListedPrice) {
  std::ifstream in(std::string(LEAPLING_CONTENT_DIR) + "/prefabs/Shop.json");
  const json shop = json::parse(in, nullptr, false);
  ASSERT_FALSE(shop.is_discarded());
  std::map<std::string, json> tiles;
  collectTiles(shop, tiles);
  struct Row {
    const char* name;
    int currency, cost, type, amount;
  };
  const Row table[] = {
      {"500 Coins", 1, 8, 9, 500},   {"1500 Coins", 1, 20, 9, 1500},  {"5000 Coins", 1, 60, 9, 5000},
      {"1 Heart", 1, 3, 8, 1},       {"5 Hearts", 1, 12, 8, 5},       {"Plus Time", 0, 100, 0, 1},
      {"Gravity Coins", 0, 100, 1, 1}, {"Super", 0, 100, 2, 1},       {"Speed", 0, 100, 3, 1},
      {"Shield", 0, 100, 4, 1},      {"Magnet", 0, 100, 5, 1},        {"Freeze", 0, 100, 6, 1},
      {"Feather", 0, 100, 7, 1},     {"Arrow", 0, 5, 10, 1},
  };
  // Equal counts, together with every row being found below, leave no room for a tile that the
  // table does not list.
  EXPECT_EQ(tiles.size(), std::size(table));
  for (const Row& r : table) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(tiles.count(r.name));
    const json& t = tiles[r.name];
    // The -1 defaults match no row, so a missing field fails even where 0 is expected, as for
    // "Plus Time".
    EXPECT_EQ(t.value("buyableItem", -1), r.currency);
    EXPECT_EQ(t.value("costAmount", -1), r.cost);
    EXPECT_EQ(t.value("buyableItemType", -1), r.type);
    EXPECT_EQ(t.value("amountOfItems", -1), r.amount);
  }
}

// The store's catalogue: nine products, the six packs worth 50 to 4500, all consumable.
TEST(ShopPrices, TheStoreListsTheNineProducts) {
  std::ifstream in(std::string(LEAPLING_CONTENT_DIR) + "/settings/purchases.json");
  const json j = json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  const std::pair<const char*, int> want[] = {{"Diamonds50", 50},     {"Diamonds125", 125},   {"Diamonds300", 300},
                                              {"Diamonds650", 650},   {"Diamonds1600", 1600}, {"Diamonds4500", 4500},
                                              {"StarterPack1", 1},    {"StarterPack2", 2},    {"StarterPack3", 3}};
  // Has to stop the test on a mismatch, because the loop indexes products by the table's length.
  ASSERT_EQ(j["products"].size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(j["products"][i]["name"], want[i].first);
    EXPECT_EQ(j["products"][i]["type"], 0);
    if (i < 6) EXPECT_EQ(j["products"][i]["value"], want[i].second);
  }
}

}  // namespace
}  // namespace leap
