/*
 * Checks the upgrade tables, the lookup of an owned level in them, and the numbers and names under
 * which heroes, items and other goods are saved. The table tests load the game's own content or,
 * through a scoped folder switch, broken fixture files, and compare the reported error. The
 * owned-level tests run a preference store over a temporary folder, write a level under a key and
 * read it back through the lookup functions. The content folder and the store's backend are global
 * state, so whatever a test changes has to be put back before the next one runs.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/World.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/meta/UpgradeLevels.hpp"
#include "game/meta/UpgradeTables.hpp"
#include "game/meta/Vocabulary.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;

// Points the content folder at the test fixtures for one test.
class FixtureContent {
 public:
  // The old folder is read in the initialiser, before the body points the global path at the
  // fixtures. The cache is cleared after the switch here and again in the destructor, so that
  // content loaded from one folder does not answer for the other.
  FixtureContent() : old_(Paths::contentDir()) {
    Paths::setContentDir(LEAPLING_FIXTURE_DIR);
    ContentCache::clear();
  }
  ~FixtureContent() {
    Paths::setContentDir(old_);
    ContentCache::clear();
  }

 private:
  std::string old_;
};

TEST(UpgradeTables, TheGameTablesHaveElevenRisingRowsPerAttribute) {
  ContentError error;
  auto tables = UpgradeTables::load(&error);
  ASSERT_TRUE(tables) << error.message();
  // The list pointers point into `tables`, so they are good only while that local lives. The
  // string is just the label for the failure trace.
  std::vector<std::pair<std::string, const UpgradeList*>> lists;
  for (Hero h : kAllHeroes)
    for (HeroAttribute a : {HeroAttribute::Speed, HeroAttribute::Jump, HeroAttribute::Health})
      lists.emplace_back(std::string(name(h)), &tables->hero(h).list(a));
  // An item has only some of the four attributes, so the pairs it lacks are skipped before a list
  // is asked for.
  for (Item i : kAllItems)
    for (ItemAttribute a : {ItemAttribute::Amount, ItemAttribute::Radius, ItemAttribute::Duration, ItemAttribute::Speed})
      if (itemHasAttribute(i, a)) lists.emplace_back(std::string(name(i)), &tables->item(i).list(a));
  for (WeaponAttribute a : {WeaponAttribute::Attack, WeaponAttribute::Speed, WeaponAttribute::FireRate})
    lists.emplace_back("GreenArrow", &tables->weapon(Weapon::GreenArrow).list(a));
  for (auto& [who, list] : lists) {
    SCOPED_TRACE(who);
    // This has to be an ASSERT: the loop below indexes rows up to kMaxUpgradeLevel and would run
    // past the end of a short list.
    ASSERT_EQ(list->size(), static_cast<size_t>(kUpgradeRowCount));
    bool diamonds = false;
    // Each step compares a row with the one after it, so the loop stops one short of
    // kMaxUpgradeLevel. The last row is only ever seen as `next`.
    for (int l = 0; l < kMaxUpgradeLevel; ++l) {
      const auto& row = (*list)[static_cast<size_t>(l)];
      const auto& next = (*list)[static_cast<size_t>(l + 1)];
      // Neighbouring values need only differ, because the fire rate falls with the level while
      // other values may rise.
      EXPECT_NE(row.ValueWhenThisUpgradeLevelReached, next.ValueWhenThisUpgradeLevelReached);
      EXPECT_GT(row.CostForNextUpgradeLevel, 0);
      // Coins first, then diamonds, never back.
      if (row.buyableItemCurrency == BuyableItemCurrency::Diamonds) {
        diamonds = true;
      } else {
        EXPECT_FALSE(diamonds) << "coins again at level " << l;
      }
      // Prices are compared only within one currency, since the first diamond price may be a
      // smaller number than the last coin price. The last row is left out as well: there is no
      // further level for its price to buy.
      if (l + 1 < kMaxUpgradeLevel && next.buyableItemCurrency == row.buyableItemCurrency) {
        EXPECT_GT(next.CostForNextUpgradeLevel, row.CostForNextUpgradeLevel) << "level " << l;
      }
    }
    // Together with the next check this means that a list starts in coins and has switched to
    // diamonds before its last row.
    EXPECT_TRUE(diamonds);
    EXPECT_EQ((*list)[0].buyableItemCurrency, BuyableItemCurrency::Coins);
  }
  // Firing gets quicker: fewer seconds between shots.
  const auto& fire = tables->weapon(Weapon::GreenArrow).FireRateValuesWhenSpecificUpgradeLevelReached;
  EXPECT_LT(fire[10].ValueWhenThisUpgradeLevelReached, fire[0].ValueWhenThisUpgradeLevelReached);
  EXPECT_EQ(tables->hero(Hero::MaskDude).CostForUnlock, 0);
  EXPECT_GT(tables->hero(Hero::VirtualGuy).CostForUnlock, 0);
}

TEST(UpgradeTables, BrokenTablesAreRejectedWithTheFilePlaceAndReason) {
  // Has to stay alive for the whole test, because the loaders below take paths relative to the
  // content folder.
  FixtureContent fixtures;
  using Loader = std::function<bool(const std::string&, ContentError*)>;
  const Loader weapon = [](const std::string& p, ContentError* e) { return loadWeaponUpgrades(p, e).has_value(); };
  const Loader hero = [](const std::string& p, ContentError* e) { return loadHeroUpgrades(p, e).has_value(); };
  const Loader item = [](const std::string& p, ContentError* e) { return loadItemUpgrades(p, e).has_value(); };
  // `load` points at one of the local loaders above. `where` is matched as a prefix of the
  // reported place and `reason` as a part of the reported text, so the messages may say more than
  // is listed here.
  struct Case {
    const char* file;
    const Loader* load;
    const char* where;
    const char* reason;
  };
  const Case cases[] = {
      {"weapon_missing_row.json", &weapon, "weapons[0].AttackValuesWhenSpecificUpgradeLevelReached",
       "expected 11 rows"},
      {"weapon_wrong_type.json", &weapon,
       "weapons[0].SpeedValuesWhenSpecificUpgradeLevelReached[4].ValueWhenThisUpgradeLevelReached",
       "expected a number"},
      {"weapon_negative_price.json", &weapon,
       "weapons[0].FireRateValuesWhenSpecificUpgradeLevelReached[2].CostForNextUpgradeLevel", "negative price"},
      {"weapon_unknown_currency.json", &weapon,
       "weapons[0].AttackValuesWhenSpecificUpgradeLevelReached[7].buyableItemCurrency", "unknown currency 'Gems'"},
      {"weapon_negative_unlock.json", &weapon, "weapons[0].CostForUnlock", "negative price"},
      {"weapon_missing_list.json", &weapon, "weapons[0]", "missing \"FireRateValuesWhenSpecificUpgradeLevelReached\""},
      {"weapon_bad_json.json", &weapon, "byte", "bad JSON"},
      {"no_such_table.json", &weapon, "", "cannot be read"},
      {"hero_missing_member.json", &hero, "heroes", "no entry for PinkMan"},
      {"hero_duplicate.json", &hero, "heroes[1].Hero", "listed twice"},
      {"item_missing_own_list.json", &item, "items[3]", "missing \"SpeedValuesWhenSpecificUpgradeLevelReached\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ContentError error;
    const std::string path = std::string("tables/") + c.file;
    EXPECT_FALSE((*c.load)(path, &error));
    EXPECT_EQ(error.file, path);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The empty
    // `where` of no_such_table.json matches any place, so for that case only the file and the
    // reason count.
    EXPECT_EQ(error.where.rfind(c.where, 0), 0u) << error.where;
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
  }
  // The counter-check: a good table loads from the same folder, so the failures above come from
  // the files and not from the folder switch.
  ContentError error;
  EXPECT_TRUE(loadWeaponUpgrades("tables/weapon_ok.json", &error)) << error.message();
}

TEST(UpgradeTables, ASavedLevelOutsideTheListIsClampedNeverReadOutOfRange) {
  UpgradeList list;
  // Row l carries the value l, so the value that comes back tells which row was picked.
  for (int l = 0; l < kUpgradeRowCount; ++l)
    list.push_back({10 * l, static_cast<float>(l), BuyableItemCurrency::Coins});
  // Three rows show that the clamp follows the length of the list it is given: saved level 5 gives
  // index 2 here, while the full list would give row 5.
  const UpgradeList shortList(list.begin(), list.begin() + 3);
  struct Case {
    const UpgradeList* list;
    int saved;
    float value;
  };
  const Case cases[] = {{&list, 0, 0},          {&list, 10, 10},        {&list, 11, 10},
                        {&list, 1000, 10},      {&list, -1, 0},         {&list, INT_MIN, 0},
                        {&list, INT_MAX, 10},   {&shortList, 5, 2},     {&shortList, 2, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(upgradeRow(*c.list, c.saved).ValueWhenThisUpgradeLevelReached, c.value) << "saved level " << c.saved;
  // With no rows there is nothing to clamp to, so the lookup answers with a default row instead of
  // indexing.
  const UpgradeList empty;
  EXPECT_EQ(upgradeRow(empty, 3), SpecificUpgradeData{});
}

// The store over a temporary data folder, with the game's tables.
class OwnedLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string,
    // and dir_ is taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "leapling-levels-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dir_.string())));
    world_ = std::make_unique<World>();
    ContentError error;
    auto t = UpgradeTables::load(&error);
    ASSERT_TRUE(t) << error.message();
    tables_ = std::make_unique<UpgradeTables>(std::move(*t));
  }
  void TearDown() override {
    // The world goes first, while the store's backend is still set. The folder is removed last,
    // once the handler has let go of the backend that was opened on it.
    world_.reset();
    PlayerPrefsHandler::setBackend(nullptr);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::unique_ptr<World> world_;
  std::unique_ptr<UpgradeTables> tables_;
};

TEST_F(OwnedLevelTest, EachAttributeReadsItsOwnKey) {
  PlayerPrefsHandler& s = PlayerPrefsHandler::Instance();
  Preferences& prefs = PlayerPrefsHandler::backend();
  const std::pair<HeroAttribute, const char*> heroWords[] = {
      {HeroAttribute::Speed, "speed"}, {HeroAttribute::Jump, "jump"}, {HeroAttribute::Health, "health"}};
  // The level runs from 1 to 10 and wraps: 9 gives 10, and 10 % 10 + 1 gives 1. Two writes in a
  // row therefore differ, and a read that lands on the previous key shows up. Zero is left out
  // because it is what an unset level reads as.
  int n = 1;
  for (Hero h : kAllHeroes)
    for (auto [a, word] : heroWords) {
      const std::string key = std::string(keyPrefix(h)) + "_current_upgrade_level_for_" + word;
      // Written straight to the backend under a key spelled out here, so the read proves which key
      // the lookup uses. Going through a setter would hide a misspelling shared by both sides.
      prefs.setInt(key, n);
      EXPECT_EQ(savedUpgradeLevel(s, h, a), n) << key;
      n = n % 10 + 1;
    }
  const std::pair<WeaponAttribute, const char*> weaponWords[] = {
      {WeaponAttribute::Attack, "attack"}, {WeaponAttribute::Speed, "speed"}, {WeaponAttribute::FireRate, "firerate"}};
  for (auto [a, word] : weaponWords) {
    const std::string key = std::string(keyPrefix(Weapon::GreenArrow)) + "_current_upgrade_level_for_" + word;
    prefs.setInt(key, n);
    EXPECT_EQ(savedUpgradeLevel(s, Weapon::GreenArrow, a), n) << key;
    n = n % 10 + 1;
  }
  const std::pair<ItemAttribute, const char*> itemWords[] = {{ItemAttribute::Amount, "amount"},
                                                             {ItemAttribute::Radius, "radius"},
                                                             {ItemAttribute::Duration, "duration"},
                                                             {ItemAttribute::Speed, "speed"}};
  for (Item i : kAllItems)
    for (auto [a, word] : itemWords) {
      // An attribute the item lacks has no level at all, which is an empty result and not 0.
      // Nothing is written for it and n stays as it is.
      if (!itemHasAttribute(i, a)) {
        EXPECT_FALSE(savedUpgradeLevel(s, i, a).has_value());
        continue;
      }
      // For the speed item this gives item_Speed_current_upgrade_level_for_speed, with the capital
      // S only in the identifier.
      const std::string key = std::string(itemIdentifier(i)) + "_current_upgrade_level_for_" + word;
      prefs.setInt(key, n);
      EXPECT_EQ(savedUpgradeLevel(s, i, a), n) << key;
      n = n % 10 + 1;
    }
}

TEST_F(OwnedLevelTest, AFreshSaveReadsRowZeroAndAnOverlargeLevelTheLastRow) {
  PlayerPrefsHandler& s = PlayerPrefsHandler::Instance();
  const auto& health = tables_->hero(Hero::PinkMan).HealthValuesWhenSpecificUpgradeLevelReached;
  // Nothing has been saved yet, so the level reads as 0. The levels 42 and -3 below then end at
  // rows 10 and 0 of the same list.
  EXPECT_EQ(ownedUpgradeRow(*tables_, s, Hero::PinkMan, HeroAttribute::Health), health[0]);
  s.SetPinkManCurrentUpgradeLevelForHealth(42);
  EXPECT_EQ(ownedUpgradeRow(*tables_, s, Hero::PinkMan, HeroAttribute::Health), health[10]);
  s.SetPinkManCurrentUpgradeLevelForHealth(-3);
  EXPECT_EQ(ownedUpgradeRow(*tables_, s, Hero::PinkMan, HeroAttribute::Health), health[0]);

  // The speed item's two attributes move on their own levels.
  setSavedUpgradeLevel(s, Item::Speed, ItemAttribute::Speed, 4);
  const auto& item = tables_->item(Item::Speed);
  EXPECT_EQ(ownedUpgradeRow(*tables_, s, Item::Speed, ItemAttribute::Speed), item.SpeedValuesWhenSpecificUpgradeLevelReached[4]);
  EXPECT_EQ(ownedUpgradeRow(*tables_, s, Item::Speed, ItemAttribute::Duration),
            item.DurationValuesWhenSpecificUpgradeLevelReached[0]);
  // The level was set through the general function and is read here through the named getters, so
  // both must use the same key.
  EXPECT_EQ(s.GetSpeedCurrentUpgradeLevelForSpeed(), 4);
  EXPECT_EQ(s.GetSpeedCurrentUpgradeLevelForDuration(), 0);
}

// These numbers are written out as literals because they stand in players' saves. Reordering an
// enum would make an existing save mean something else.
TEST(Vocabulary, SavedNumbersAreTheGameFormats) {
  struct Case {
    int actual;
    int expected;
  };
  const Case cases[] = {
      {static_cast<int>(Hero::MaskDude), 0}, {static_cast<int>(Hero::NinjaFrog), 1},
      {static_cast<int>(Hero::PinkMan), 2}, {static_cast<int>(Hero::VirtualGuy), 3},
      {static_cast<int>(Weapon::GreenArrow), 0},
      {static_cast<int>(Item::PlusTime), 0}, {static_cast<int>(Item::GravityCoins), 1},
      {static_cast<int>(Item::Super), 2}, {static_cast<int>(Item::Speed), 3}, {static_cast<int>(Item::Shield), 4},
      {static_cast<int>(Item::Magnet), 5}, {static_cast<int>(Item::Freeze), 6}, {static_cast<int>(Item::Feather), 7},
      {static_cast<int>(BuyableItemCurrency::Coins), 0}, {static_cast<int>(BuyableItemCurrency::Diamonds), 1},
      {static_cast<int>(BuyableItemType::ItemPlusTime), 0}, {static_cast<int>(BuyableItemType::ItemFeather), 7},
      {static_cast<int>(BuyableItemType::Hearts), 8}, {static_cast<int>(BuyableItemType::Coins), 9},
      {static_cast<int>(BuyableItemType::GreenArrow), 10},
      {static_cast<int>(LootboxTier::Bronze), 0}, {static_cast<int>(LootboxTier::Gold), 2},
      {static_cast<int>(LootboxTier::Diamond), 4},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
  EXPECT_EQ(heroFromSaved(3), Hero::VirtualGuy);
  // Four is one past the last hero and -1 lies below the first tier. Both give an empty result, so
  // a bad saved number never becomes an enumerator.
  EXPECT_FALSE(heroFromSaved(4));
  EXPECT_FALSE(lootboxTierFromSaved(-1));
}

TEST(Vocabulary, ItemsMapToTheirIdentifiersStockKeysAndShopGoods) {
  // The set holds views, not copies, so it relies on the key text behind savedKeys() staying in
  // place for the test.
  const std::set<std::string_view> catalogue = [] {
    std::set<std::string_view> s;
    for (const SavedKeySpec& k : savedKeys()) s.insert(k.key);
    return s;
  }();
  // Both arrays follow the order of kAllItems, since one index walks all three. An item added
  // there needs an entry at the same place in each.
  const char* identifiers[] = {"item_plus_time", "item_gravity_coins", "item_super", "item_Speed",
                               "item_shield",    "item_magnet",        "item_freeze", "item_feather"};
  const BuyableItemType goods[] = {BuyableItemType::ItemPlusTime, BuyableItemType::ItemGravityCoins,
                                   BuyableItemType::ItemSuper,    BuyableItemType::ItemSpeed,
                                   BuyableItemType::ItemShield,   BuyableItemType::ItemMagnet,
                                   BuyableItemType::ItemFreeze,   BuyableItemType::ItemFeather};
  for (size_t n = 0; n < std::size(kAllItems); ++n) {
    const Item i = kAllItems[n];
    EXPECT_EQ(itemIdentifier(i), identifiers[n]);
    EXPECT_EQ(itemFromIdentifier(identifiers[n]), i);
    // The stock key is the identifier plus a suffix, for example item_plus_time_amount.
    EXPECT_TRUE(catalogue.count(std::string(identifiers[n]) + "_amount")) << identifiers[n];
    EXPECT_EQ(buyableItemTypeOf(i), goods[n]);
    EXPECT_EQ(itemOf(goods[n]), i);
    EXPECT_EQ(itemFromName(name(i)), i);
  }
  EXPECT_FALSE(itemFromIdentifier("item_speed"));  // the speed item is spelled with a capital S
  EXPECT_FALSE(itemFromIdentifier(""));
  // The shop also sells goods that are not items. They have no item to map back to, so the result
  // is empty.
  for (BuyableItemType t : {BuyableItemType::Hearts, BuyableItemType::Coins, BuyableItemType::GreenArrow})
    EXPECT_FALSE(itemOf(t));
}

}  // namespace
}  // namespace leap
