// The hero, item and weapon upgrade tables, each reader given the same bytes.
// Seeds: content/tables/*.json tests/fixtures/tables/*.json
#include "game/meta/UpgradeTables.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  fuzz::setUp();
  const std::string path = "tables/fuzz.json";
  if (!ContentCache::put(path, fuzz::text(data, size))) return 0;
  if (auto t = loadHeroUpgrades(path))
    for (const HeroUpgradeData& h : *t) upgradeRow(h.SpeedValuesWhenSpecificUpgradeLevelReached, 99);
  if (auto t = loadItemUpgrades(path))
    for (const ItemUpgradeData& i : *t) upgradeRow(i.DurationValuesWhenSpecificUpgradeLevelReached, -1);
  if (auto t = loadWeaponUpgrades(path))
    for (const WeaponUpgradeData& wd : *t) upgradeRow(wd.AttackValuesWhenSpecificUpgradeLevelReached, 5);
  return 0;
}
