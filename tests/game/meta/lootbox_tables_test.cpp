/*
 * Runs loadLootboxTables over the game's own table file and over JSON built here, and checks the
 * resulting item tables or the reported error. The builders tablesText, allPrefabs and tiers give
 * a valid text by default, and a case swaps one piece of it through their arguments. load then
 * places that text in ContentCache under kPath and reads it back through the normal loader, so no
 * file has to exist on disk for it. The tests look at the per-tier vectors in the set, or at the
 * file, place and reason in ContentError.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/content/SceneFile.hpp"
#include "game/meta/LootboxTables.hpp"

namespace leap {
namespace {

// A key in ContentCache that load fills. The rejected cases also expect it back as error.file.
constexpr const char* kPath = "tables/lootboxes_test.json";

// A valid file with one row per tier, in which one piece is replaced per case.
std::string tablesText(const std::string& prefabs, const std::string& tiers) {
  return "{\"prefabs\": " + prefabs + ", \"tiers\": " + tiers + "}";
}
// Maps the twelve kinds to pictures. A kind named in skip is left out, and coins replaces the
// picture of COINS alone, so a case can break one entry and leave the rest valid.
std::string allPrefabs(const std::string& skip = "", const std::string& coins = "lootbox/LootboxCoins") {
  const char* kinds[] = {"COINS", "DIAMONDS", "HEARTS", "GREEN_ARROW", "COIN_GRAVITY", "FEATHER",
                         "FREEZE", "MAGNET", "SHIELD", "SPEED", "TIME", "SUPER"};
  std::string s = "{";
  for (const char* k : kinds) {
    if (skip == k) continue;
    // The string starts as "{", so a size above 1 means an entry is already there and a comma is
    // due. This stays right when the skipped kind is the first one.
    s += std::string(s.size() > 1 ? ", " : "") + "\"" + k + "\": \"" +
         (std::string(k) == "COINS" ? coins : "lootbox/LootboxDiamonds") + "\"";
  }
  return s + "}";
}
// Five entries, of which the first one's items and the last one's tier can be replaced. lastTier
// is raw JSON, so a name must bring its own quotes while a number such as 7 goes in bare.
std::string tiers(const std::string& bronzeItems = "[{\"value\": 25, \"lootboxType\": \"COINS\", \"repeat\": 3}]",
                  const std::string& lastTier = "\"Diamond\"") {
  std::string s = "[{\"tier\": \"Bronze\", \"items\": " + bronzeItems + "}";
  for (const char* t : {"\"Silver\"", "2", "\"Platinum\""})
    s += std::string(", {\"tier\": ") + t + ", \"items\": [{\"value\": 2, \"lootboxType\": 1}]}";
  return s + ", {\"tier\": " + lastTier + ", \"items\": [{\"value\": 3, \"lootboxType\": \"HEARTS\"}]}]";
}

// Clears the cache first so that the text of an earlier case can't answer for this one. Text that
// put refuses and tables that the loader refuses both come back as nullopt, with the error filled
// by the step that failed.
std::optional<LootboxTableSet> load(const std::string& text, ContentError* error) {
  ContentCache::clear();
  if (!ContentCache::put(kPath, text, error)) return std::nullopt;
  return loadLootboxTables(kPath, error);
}

TEST(LootboxTables, TheGameFileGivesEveryTierItemsWithPicturesAndTheIntendedOdds) {
  ContentCache::clear();
  ContentError error;
  auto set = loadLootboxTables(kLootboxTablesFile, &error);
  ASSERT_TRUE(set) << error.message();
  for (size_t t = 0; t < 5; ++t) {
    ASSERT_FALSE((*set)[t].empty()) << "tier " << t;
    for (const LootboxItem& i : (*set)[t]) EXPECT_TRUE(i.prefab.valid()) << "tier " << t;
  }
  auto share = [&](size_t tier) {
    // operator[] on the map gives 0 for a kind the tier doesn't hold, so the sums below need no
    // lookup check.
    std::map<LootboxItemType, int> n;
    for (const LootboxItem& i : (*set)[tier]) ++n[i.lootboxType];
    return n;
  };
  auto bronze = share(0);
  const int bronzeCoinsAndArrows = bronze[LootboxItemType::COINS] + bronze[LootboxItemType::GREEN_ARROW];
  // Doubling the count avoids the rounding of an integer half: of 5 items, 3 pass (6 > 5) and 2
  // fail (4 > 5).
  EXPECT_GT(bronzeCoinsAndArrows * 2, static_cast<int>((*set)[0].size())) << "Bronze is mostly coins and arrows";
  auto diamond = share(4);
  EXPECT_GT(diamond[LootboxItemType::DIAMONDS], 0);
  EXPECT_GT(diamond[LootboxItemType::HEARTS], 0);
}

TEST(LootboxTables, RepeatsAndTheKindsPrefabFillATable) {
  ContentError error;
  auto set = load(tablesText(allPrefabs(), tiers()), &error);
  ASSERT_TRUE(set) << error.message();
  // One Bronze row with repeat 3 becomes three equal items, so index 2 below is the last copy.
  ASSERT_EQ((*set)[0].size(), 3u);
  EXPECT_EQ((*set)[0][2].value, 25);
  EXPECT_EQ((*set)[0][2].prefab.path, "prefabs/lootbox/LootboxCoins.json");
  ASSERT_EQ((*set)[2].size(), 1u);  // the tier and the kind by number
  EXPECT_EQ((*set)[2][0].lootboxType, LootboxItemType::DIAMONDS);
  EXPECT_EQ((*set)[4][0].lootboxType, LootboxItemType::HEARTS);
}

TEST(LootboxTables, BadFilesAreRejectedWithWhereAndWhy) {
  struct Case {
    std::string text;
    std::string where, why;
  };
  // Left without its closing brace so that a case can append one more field, such as a repeat or a
  // prefab, before it closes the item and the list.
  const std::string item = "[{\"value\": 5, \"lootboxType\": \"COINS\"";
  // Numbers are tried just outside their range: repeat at 0 and 101, value at 0 and 100001. The
  // where column is compared whole, while why need only occur somewhere in the reason.
  const Case cases[] = {
      {"[]", "", "expected an object"},
      {tablesText(allPrefabs("SUPER"), tiers()), "prefabs", "no prefab for SUPER"},
      {tablesText(allPrefabs("", "lootbox/NoSuchPicture"), tiers()), "prefabs.COINS", "NoSuchPicture"},
      {tablesText(allPrefabs(), tiers("[]")), "tiers[0].items", "Bronze holds no item"},
      {tablesText(allPrefabs(), tiers(item + ", \"repeat\": 0}]")), "tiers[0].items[0].repeat", "1 to 100"},
      {tablesText(allPrefabs(), tiers(item + ", \"repeat\": 101}]")), "tiers[0].items[0].repeat", "1 to 100"},
      {tablesText(allPrefabs(), tiers("[{\"value\": 0, \"lootboxType\": \"COINS\"}]")), "tiers[0].items[0].value",
       "not 0"},
      {tablesText(allPrefabs(), tiers("[{\"value\": 100001, \"lootboxType\": \"COINS\"}]")),
       "tiers[0].items[0].value", "not 100001"},
      {tablesText(allPrefabs(), tiers("[{\"value\": 5, \"lootboxType\": \"GOLD_BARS\"}]")),
       "tiers[0].items[0].lootboxType", "GOLD_BARS"},
      {tablesText(allPrefabs(), tiers("[{\"value\": 5, \"lootboxType\": 12}]")), "tiers[0].items[0].lootboxType",
       "12"},
      {tablesText(allPrefabs(), tiers(item + ", \"prefab\": \"../../etc/x\"}]")), "tiers[0].items[0].prefab", ""},
      {tablesText(allPrefabs(), tiers(item + "}]", "\"Bronze\"")), "tiers[4].tier", "Bronze listed twice"},
      {tablesText(allPrefabs(), tiers(item + "}]", "7")), "tiers[4].tier", "expected a tier"},
      {tablesText(allPrefabs(), "[{\"tier\": \"Bronze\", \"items\": " + item + "}]}]"), "tiers", "no entry for Silver"},
  };
  for (const Case& c : cases) {
    ContentError error;
    EXPECT_FALSE(load(c.text, &error)) << c.text;
    EXPECT_EQ(error.file, kPath) << c.text;
    EXPECT_EQ(error.where, c.where) << c.text;
    EXPECT_NE(error.reason.find(c.why), std::string::npos) << error.reason;
  }
}

}  // namespace
}  // namespace leap
