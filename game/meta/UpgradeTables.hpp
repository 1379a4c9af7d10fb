#pragma once
// The upgrade tables: for every hero, item and weapon attribute, one row per upgrade level 0..10 with the value in
// force at that level and the price (and currency) of the next level. Content in content/tables/*.json.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/SceneFile.hpp"
#include "game/meta/Vocabulary.hpp"

namespace leap {

inline constexpr int kMaxUpgradeLevel = 10;
inline constexpr int kUpgradeRowCount = kMaxUpgradeLevel + 1;

// One row of an upgrade list; its position in the list is the upgrade level.
struct SpecificUpgradeData {
  std::int32_t CostForNextUpgradeLevel = 0;
  float ValueWhenThisUpgradeLevelReached = 0;
  BuyableItemCurrency buyableItemCurrency = BuyableItemCurrency::Coins;
  bool operator==(const SpecificUpgradeData&) const = default;
};
using UpgradeList = std::vector<SpecificUpgradeData>;

// A saved level made a row index of a list: levels below 0 read row 0, levels past the list (an old or damaged save)
// its last row; logged when it had to move. A list is never read out of range.
int clampUpgradeLevel(int savedLevel, const UpgradeList& list);
// The row for a saved level (clamped as above). An empty list gives an all-zero row (logged).
const SpecificUpgradeData& upgradeRow(const UpgradeList& list, int savedLevel);

struct HeroUpgradeData {
  Hero hero = Hero::MaskDude;  // a label for the content
  std::int32_t CostForUnlock = 0;  // diamonds; read for the lockable heroes only
  UpgradeList SpeedValuesWhenSpecificUpgradeLevelReached;
  UpgradeList JumpValuesWhenSpecificUpgradeLevelReached;
  UpgradeList HealthValuesWhenSpecificUpgradeLevelReached;
  const UpgradeList& list(HeroAttribute a) const;
};

struct ItemUpgradeData {
  Item item = Item::PlusTime;  // a label for the content
  // Only the lists of the item's own attributes are filled (itemHasAttribute); the others stay empty.
  UpgradeList AmountValuesWhenSpecificUpgradeLevelReached;
  UpgradeList DurationValuesWhenSpecificUpgradeLevelReached;
  UpgradeList SpeedValuesWhenSpecificUpgradeLevelReached;
  UpgradeList RadiusValuesWhenSpecificUpgradeLevelReached;
  const UpgradeList& list(ItemAttribute a) const;
};

struct WeaponUpgradeData {
  Weapon weapon = Weapon::GreenArrow;  // a label for the content
  std::int32_t CostForUnlock = 0;      // the weapon is never locked; kept for the content
  UpgradeList AttackValuesWhenSpecificUpgradeLevelReached;
  UpgradeList SpeedValuesWhenSpecificUpgradeLevelReached;
  UpgradeList FireRateValuesWhenSpecificUpgradeLevelReached;
  const UpgradeList& list(WeaponAttribute a) const;
};

using HeroUpgradeTable = std::array<HeroUpgradeData, 4>;    // indexed by hero
using ItemUpgradeTable = std::array<ItemUpgradeData, 8>;    // indexed by item
using WeaponUpgradeTable = std::array<WeaponUpgradeData, 1>;  // indexed by weapon

// Each loader reads a content-relative file through ContentCache. A file that is unreadable, malformed, lacks a
// member or a list, has a list of other than 11 rows, a field of the wrong type, an unknown name or a negative
// price is rejected: nullopt, with the file, JSON path and reason in `error`.
std::optional<HeroUpgradeTable> loadHeroUpgrades(const std::string& relativePath, ContentError* error = nullptr);
std::optional<ItemUpgradeTable> loadItemUpgrades(const std::string& relativePath, ContentError* error = nullptr);
std::optional<WeaponUpgradeTable> loadWeaponUpgrades(const std::string& relativePath, ContentError* error = nullptr);

// The game's three tables together.
class UpgradeTables {
 public:
  static constexpr const char* kHeroFile = "tables/hero_upgrades.json";
  static constexpr const char* kItemFile = "tables/item_upgrades.json";
  static constexpr const char* kWeaponFile = "tables/weapon_upgrades.json";

  // Loads the three files; nullopt with the first problem in `error`.
  static std::optional<UpgradeTables> load(ContentError* error = nullptr);
  // The game's tables, loaded on first use and kept; null (the problem logged once) when the content is unusable.
  static const UpgradeTables* game();
  // Forgets the kept tables (tests that change the content folder).
  static void reset();

  const HeroUpgradeData& hero(Hero h) const { return heroes_[static_cast<size_t>(h)]; }
  const ItemUpgradeData& item(Item i) const { return items_[static_cast<size_t>(i)]; }
  const WeaponUpgradeData& weapon(Weapon w) const { return weapons_[static_cast<size_t>(w)]; }

 private:
  HeroUpgradeTable heroes_;
  ItemUpgradeTable items_;
  WeaponUpgradeTable weapons_;
};

}  // namespace leap
