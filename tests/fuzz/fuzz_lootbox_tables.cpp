// The lootbox tier tables.
// Seeds: content/tables/lootboxes.json
#include "game/meta/LootboxTables.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

// Traps if a table set that loaded holds an item with an empty type name or a value outside 1 to
// kMaxLootboxItemValue: 0 traps, 1 passes. Refused input just returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  fuzz::setUp();
  const std::string path = "tables/fuzz.json";
  if (!ContentCache::put(path, fuzz::text(data, size))) return 0;
  if (auto set = loadLootboxTables(path))
    for (const LootboxTable& t : *set)
      for (const LootboxItem& i : t)
        if (i.value < 1 || i.value > kMaxLootboxItemValue || !lootboxItemTypeName(i.lootboxType)[0]) __builtin_trap();
  return 0;
}
