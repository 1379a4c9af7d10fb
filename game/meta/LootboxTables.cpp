/*
 * Turns the lootbox content file into one item table per tier, or into an error that names the
 * JSON path at fault. loadLootboxTables first reads the default picture of every item kind, then
 * walks the tiers and their rows, expanding a row's repeat count into that many copies. The
 * helpers report trouble by throwing TableError, which the loader turns into a ContentError and
 * nullopt, so a caller gets a whole set or none. FieldCodec<LootboxItem> reads a single item
 * through the separate FieldContext route and shares the kind lookup and the value limit.
 */
#include "game/meta/LootboxTables.hpp"

#include <algorithm>
#include <set>

#include "game/meta/Vocabulary.hpp"

namespace leap {

namespace {
// Indexed by the enum's number, so the order must match LootboxItemType: entry 3 is GREEN_ARROW
// because its value is 3.
constexpr const char* kTypeNames[kLootboxItemTypeCount] = {
    "COINS", "DIAMONDS", "HEARTS", "GREEN_ARROW", "COIN_GRAVITY", "FEATHER", "FREEZE", "MAGNET", "SHIELD", "SPEED",
    "TIME", "SUPER"};
constexpr const char* kTierNames[5] = {"Bronze", "Silver", "Gold", "Platinum", "Diamond"};
// Bounds the copies one row can add to a table in memory.
constexpr int kMaxRepeat = 100;

// Carries a failure from any depth of the readers up to the single catch in loadLootboxTables.
struct TableError {
  std::string where;
  std::string reason;
};
[[noreturn]] void fail(const std::string& where, const std::string& reason) { throw TableError{where, reason}; }

int readValue(const json& j, const std::string& where) {
  if (!j.is_number_integer()) fail(where, "expected a whole number");
  // The range is checked in 64 bits before narrowing; cast first, 4294967297 would become 1 and
  // pass.
  const auto v = j.get<std::int64_t>();
  if (v < 1 || v > kMaxLootboxItemValue)
    fail(where, "an item grants 1 to " + std::to_string(kMaxLootboxItemValue) + ", not " + std::to_string(v));
  return static_cast<int>(v);
}

// Loads the prefab's JSON only to prove that it can be loaded; the result is dropped and just the
// path is kept. A bad name therefore fails with the table and not when a box is opened.
Prefab readPrefab(const json& j, const std::string& where) {
  if (!j.is_string() || j.get<std::string>().empty()) fail(where, "expected a prefab name");
  Prefab p{Prefab::pathFor(j.get<std::string>())};
  ContentError err;
  if (!ContentCache::loadJson(p.path, &err)) fail(where, "prefab '" + j.get<std::string>() + "': " + err.message());
  return p;
}

int readTier(const json& j, const std::string& where) {
  if (j.is_string())
    for (int i = 0; i < 5; ++i)
      if (j.get<std::string>() == kTierNames[i]) return i;
  // Clamped to -1..5 before the cast, so a huge number cannot wrap into a valid tier: 4294967296
  // would cast to 0, but clamps to 5.
  if (j.is_number_integer())
    if (auto t = lootboxTierFromSaved(static_cast<int>(std::clamp<std::int64_t>(j.get<std::int64_t>(), -1, 5))))
      return savedNumber(*t);
  fail(where, "expected a tier: Bronze, Silver, Gold, Platinum or Diamond");
}
}  // namespace

const char* lootboxItemTypeName(LootboxItemType t) {
  const int i = static_cast<int>(t);
  return i >= 0 && i < kLootboxItemTypeCount ? kTypeNames[i] : "";
}

// Names match exactly, case included, so "coins" gives nullopt. A fraction such as 3.0 is neither
// an integer nor a string and also gives nullopt.
std::optional<LootboxItemType> lootboxItemTypeFrom(const json& j) {
  if (j.is_number_integer()) {
    const auto i = j.get<std::int64_t>();
    if (i >= 0 && i < kLootboxItemTypeCount) return static_cast<LootboxItemType>(i);
    return std::nullopt;
  }
  if (j.is_string())
    for (int i = 0; i < kLootboxItemTypeCount; ++i)
      if (j.get<std::string>() == kTypeNames[i]) return static_cast<LootboxItemType>(i);
  return std::nullopt;
}

// The checks count on c.fail not returning, since the lines after them use the iterators at once.
// Without a "prefab" key, v.prefab stays as the caller had it.
void FieldCodec<LootboxItem>::read(const json& j, LootboxItem& v, FieldContext& c) {
  if (!j.is_object()) c.fail("expected {\"value\": amount, \"lootboxType\": \"COINS\" ...}");
  auto value = j.find("value");
  if (value == j.end() || !value->is_number_integer()) c.fail("expected an integer \"value\"");
  const auto n = value->get<std::int64_t>();
  if (n < 1 || n > kMaxLootboxItemValue)
    c.fail("a lootbox item grants 1 to " + std::to_string(kMaxLootboxItemValue));
  v.value = static_cast<int>(n);
  auto type = j.find("lootboxType");
  if (type == j.end()) c.fail("expected \"lootboxType\"");
  auto kind = lootboxItemTypeFrom(*type);
  if (!kind) c.fail("unknown lootboxType " + type->dump());
  v.lootboxType = *kind;
  if (auto p = j.find("prefab"); p != j.end()) FieldCodec<Prefab>::read(*p, v.prefab, c);
}

std::optional<LootboxTableSet> loadLootboxTables(const std::string& path, ContentError* error) {
  ContentError local;
  // The caller may pass no error object; a local one takes its place, so the code below can write
  // to err unconditionally.
  ContentError& err = error ? *error : local;
  auto doc = ContentCache::loadJson(path, &err);
  if (!doc) return std::nullopt;
  try {
    if (!doc->is_object()) fail("", "expected an object");
    auto prefabsAt = doc->find("prefabs");
    if (prefabsAt == doc->end() || !prefabsAt->is_object()) fail("prefabs", "expected one prefab per item kind");
    // One default picture per kind, read before any row because rows fall back on it. Every kind
    // needs one, even a kind that no row uses.
    Prefab prefabs[kLootboxItemTypeCount];
    for (int k = 0; k < kLootboxItemTypeCount; ++k) {
      auto p = prefabsAt->find(kTypeNames[k]);
      if (p == prefabsAt->end()) fail("prefabs", std::string("no prefab for ") + kTypeNames[k]);
      prefabs[k] = readPrefab(*p, std::string("prefabs.") + kTypeNames[k]);
    }
    auto tiers = doc->find("tiers");
    if (tiers == doc->end() || !tiers->is_array()) fail("tiers", "expected a list of tiers");
    LootboxTableSet set;
    std::set<int> seen;
    for (size_t i = 0; i < tiers->size(); ++i) {
      const std::string at = "tiers[" + std::to_string(i) + "]";
      const json& entry = (*tiers)[i];
      if (!entry.is_object()) fail(at, "expected an object");
      auto tierAt = entry.find("tier");
      if (tierAt == entry.end()) fail(at, "missing \"tier\"");
      const int tier = readTier(*tierAt, at + ".tier");
      // A second entry for a tier would otherwise append its rows to the first one's table.
      if (!seen.insert(tier).second) fail(at + ".tier", std::string(kTierNames[tier]) + " listed twice");
      auto items = entry.find("items");
      if (items == entry.end() || !items->is_array()) fail(at + ".items", "expected a list of items");
      // Stored by tier number and not by position in the file, so the tiers may be listed in any
      // order.
      LootboxTable& table = set[static_cast<size_t>(tier)];
      for (size_t r = 0; r < items->size(); ++r) {
        const std::string rowAt = at + ".items[" + std::to_string(r) + "]";
        const json& row = (*items)[r];
        if (!row.is_object()) fail(rowAt, "expected an item object");
        auto value = row.find("value");
        if (value == row.end()) fail(rowAt, "missing \"value\"");
        auto type = row.find("lootboxType");
        if (type == row.end()) fail(rowAt, "missing \"lootboxType\"");
        auto kind = lootboxItemTypeFrom(*type);
        if (!kind) fail(rowAt + ".lootboxType", "unknown item kind " + type->dump());
        int repeat = 1;
        if (auto rep = row.find("repeat"); rep != row.end()) {
          if (!rep->is_number_integer() || rep->get<std::int64_t>() < 1 || rep->get<std::int64_t>() > kMaxRepeat)
            fail(rowAt + ".repeat", "expected a whole number from 1 to " + std::to_string(kMaxRepeat));
          repeat = static_cast<int>(rep->get<std::int64_t>());
        }
        LootboxItem item{readValue(*value, rowAt + ".value"), *kind, prefabs[static_cast<int>(*kind)]};
        // A row's own prefab replaces the default of its kind for that row alone.
        if (auto p = row.find("prefab"); p != row.end()) item.prefab = readPrefab(*p, rowAt + ".prefab");
        // The weight of a row is its number of copies: rows with repeat 5 and 1 make six entries,
        // five of them the first item.
        table.insert(table.end(), static_cast<size_t>(repeat), item);
      }
      // A row adds at least one copy, so the table is empty here only when the items list itself
      // was empty.
      if (table.empty()) fail(at + ".items", std::string(kTierNames[tier]) + " holds no item");
    }
    // With duplicates already refused, passing this loop means that each of the five tables was
    // filled from exactly one entry.
    for (int t = 0; t < 5; ++t)
      if (!seen.count(t)) fail("tiers", std::string("no entry for ") + kTierNames[t]);
    return set;
  } catch (const TableError& e) {
    err = {path, e.where, e.reason};
    return std::nullopt;
  }
}

}  // namespace leap
