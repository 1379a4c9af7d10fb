#pragma once
// What a lootbox can hold: the twelve item kinds, one item (an amount of one kind and the picture shown for it),
// and the five tiers' item tables read from content/tables/lootboxes.json.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/SceneFile.hpp"

namespace leap {

enum class LootboxItemType : std::int32_t {
  COINS = 0, DIAMONDS = 1, HEARTS = 2, GREEN_ARROW = 3, COIN_GRAVITY = 4, FEATHER = 5, FREEZE = 6, MAGNET = 7,
  SHIELD = 8, SPEED = 9, TIME = 10, SUPER = 11
};
inline constexpr int kLootboxItemTypeCount = 12;
// "COINS", "DIAMONDS", ... as written in content; "" for a value out of range.
const char* lootboxItemTypeName(LootboxItemType t);
// A kind by its content name or number; nullopt for anything else.
std::optional<LootboxItemType> lootboxItemTypeFrom(const json& j);

// The most one item may grant, so that doubling and adding to a saved balance stay far from overflow.
inline constexpr int kMaxLootboxItemValue = 100000;

struct LootboxItem {
  int value = 0;
  LootboxItemType lootboxType = LootboxItemType::COINS;
  Prefab prefab{};  // the picture made in the item's slot; none shows only the amount
};
// {"value": 25, "lootboxType": "COINS", "prefab": "lootbox/LootboxCoins"} (the type may be its number; the
// prefab may be left out).
template <> struct FieldCodec<LootboxItem> {
  static void read(const json& j, LootboxItem& v, FieldContext& c);
};

using LootboxTable = std::vector<LootboxItem>;
using LootboxTableSet = std::array<LootboxTable, 5>;  // indexed by tier

// Reads the tier tables: {"prefabs": {"COINS": "<prefab>", ... one per kind}, "tiers": [{"tier": "Bronze",
// "items": [{"value": 25, "lootboxType": "COINS", "repeat": 5}, ...]}, ... every tier once]}. A row listed with
// "repeat": n stands n times in its table (1 to 100), so it is drawn that much more often. A file that is
// unreadable or malformed, misses a tier or a kind's prefab, names one twice, has a tier without items, an unknown
// kind, a value outside 1..kMaxLootboxItemValue or a prefab that does not load is rejected: nullopt, with the file,
// JSON path and reason in `error`.
std::optional<LootboxTableSet> loadLootboxTables(const std::string& relativePath, ContentError* error = nullptr);

inline constexpr const char* kLootboxTablesFile = "tables/lootboxes.json";

}  // namespace leap
