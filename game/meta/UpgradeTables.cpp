/*
 * Loads the hero, item and weapon upgrade tables from JSON and answers level lookups on them. Each
 * public loader gives loadTable a reader for one entry; the read helpers carry the JSON path along
 * and call fail at the first problem, and loadTable turns the thrown TableError into a
 * ContentError and nullopt. UpgradeTables::load accepts the three tables only together, and game()
 * keeps the outcome of its first attempt, success or failure, until reset(). Lookups go through
 * upgradeRow, which clamps the level before indexing.
 */
#include "game/meta/UpgradeTables.hpp"

#include <limits>
#include <memory>
#include <set>

#include "engine/core/Log.hpp"

namespace leap {

namespace {

// A problem at a JSON path; turned into a ContentError by the loader.
struct TableError {
  // Path inside the document, such as "heroes[1].CostForUnlock"; empty when the document as a
  // whole is wrong.
  std::string where;
  std::string reason;
};

// Being noreturn lets a function with a result, such as readEnum, end in a call to fail without a
// return after it.
[[noreturn]] void fail(const std::string& where, const std::string& reason) { throw TableError{where, reason}; }

// The reference points into the parsed document, so it must not outlive it. Callers test is_object
// first, so a value of the wrong type is reported as that and not as a missing key.
const json& member(const json& object, const std::string& where, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) fail(where, std::string("missing \"") + key + "\"");
  return *it;
}

// The value is read as 64 bits and checked before narrowing: 3000000000 is refused as out of
// range, where a bare cast would turn it into -1294967296. A number written with a fraction part,
// even 5.0, is not an integer to the JSON library and is refused too.
std::int32_t readInt32(const json& j, const std::string& where) {
  if (!j.is_number_integer()) fail(where, "expected a whole number");
  const auto v = j.get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    fail(where, "number out of range");
  return static_cast<std::int32_t>(v);
}

// Whole numbers are accepted as well, so 110 and 110.0 read alike. The range check precedes the
// conversion because a double such as 1e300 has no finite float value.
float readFloat(const json& j, const std::string& where) {
  if (!j.is_number()) fail(where, "expected a number");
  if (!numberFits<float>(j)) fail(where, "number out of range");
  return j.get<float>();
}

// An enumeration value by its content name ("Coins") or its number (1).
template <typename E, typename FromName, size_t N>
E readEnum(const json& j, const std::string& where, FromName fromName, const E (&all)[N], const char* what) {
  if (j.is_string()) {
    if (auto e = fromName(j.get<std::string>())) return *e;
    fail(where, std::string("unknown ") + what + " '" + j.get<std::string>() + "'");
  }
  if (j.is_number_integer()) {
    const auto n = j.get<std::int64_t>();
    // The number must equal a listed enumerator. Casting it unchecked could yield a value that
    // later indexes a table out of range.
    for (E e : all)
      if (static_cast<std::int64_t>(e) == n) return e;
    fail(where, std::string("unknown ") + what + " number " + std::to_string(n));
  }
  fail(where, std::string("expected a ") + what + " name");
}

BuyableItemCurrency readCurrency(const json& j, const std::string& where) {
  constexpr BuyableItemCurrency all[] = {BuyableItemCurrency::Coins, BuyableItemCurrency::Diamonds};
  return readEnum(j, where, currencyFromName, all, "currency");
}

UpgradeList readList(const json& j, const std::string& where) {
  if (!j.is_array()) fail(where, "expected a list of upgrade rows");
  // Rows carry no level of their own; the position is the level. A list one row short or long
  // would leave a level without data or with data nobody reaches, so the count must match exactly.
  if (j.size() != kUpgradeRowCount)
    fail(where, "expected " + std::to_string(kUpgradeRowCount) + " rows (levels 0 to " +
                    std::to_string(kMaxUpgradeLevel) + "), found " + std::to_string(j.size()));
  UpgradeList list;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    const json& row = j[i];
    if (!row.is_object()) fail(at, "expected an upgrade row object");
    SpecificUpgradeData d;
    const std::string costAt = at + ".CostForNextUpgradeLevel";
    d.CostForNextUpgradeLevel = readInt32(member(row, at, "CostForNextUpgradeLevel"), costAt);
    // Zero is allowed. A negative price would pass the balance check and add money: with a balance
    // of 10, a price of -50 would leave 60.
    if (d.CostForNextUpgradeLevel < 0) fail(costAt, "negative price " + std::to_string(d.CostForNextUpgradeLevel));
    d.ValueWhenThisUpgradeLevelReached =
        readFloat(member(row, at, "ValueWhenThisUpgradeLevelReached"), at + ".ValueWhenThisUpgradeLevelReached");
    d.buyableItemCurrency = readCurrency(member(row, at, "buyableItemCurrency"), at + ".buyableItemCurrency");
    list.push_back(d);
  }
  return list;
}

UpgradeList readNamedList(const json& object, const std::string& where, const char* key) {
  return readList(member(object, where, key), where + "." + key);
}

// The key is required in each hero and weapon entry, including those that are never locked;
// leaving it out rejects the whole table.
int32_t readUnlock(const json& object, const std::string& where) {
  const std::string at = where + ".CostForUnlock";
  const std::int32_t v = readInt32(member(object, where, "CostForUnlock"), at);
  if (v < 0) fail(at, "negative price " + std::to_string(v));
  return v;
}

// Which field of an entry names its member.
constexpr Hero HeroUpgradeData::*labelOf(const HeroUpgradeData&) { return &HeroUpgradeData::hero; }
constexpr Item ItemUpgradeData::*labelOf(const ItemUpgradeData&) { return &ItemUpgradeData::item; }
constexpr Weapon WeaponUpgradeData::*labelOf(const WeaponUpgradeData&) { return &WeaponUpgradeData::weapon; }

// Reads the list of members under `topKey`, each exactly once, every member present.
template <typename Table, typename Member, size_t N, typename ReadOne>
std::optional<Table> loadTable(const std::string& path, ContentError* error, const char* topKey, const char* labelKey,
                               const Member (&all)[N], ReadOne readOne) {
  // A null error pointer is replaced by a local object, so the code below can write to err without
  // testing.
  ContentError local;
  ContentError& err = error ? *error : local;
  auto doc = ContentCache::loadJson(path, &err);
  if (!doc) return std::nullopt;
  try {
    if (!doc->is_object()) fail("", "expected an object");
    const json& members = member(*doc, "", topKey);
    if (!members.is_array()) fail(topKey, "expected a list");
    Table table{};
    // Entries may stand in any order in the file, since the slot comes from the label and not from
    // the position. This set remembers which labels have been filled.
    std::set<Member> seen;
    for (size_t i = 0; i < members.size(); ++i) {
      const std::string at = std::string(topKey) + "[" + std::to_string(i) + "]";
      if (!members[i].is_object()) fail(at, "expected an object");
      auto entry = readOne(members[i], at);
      // labelOf is overloaded on the entry type and returns a pointer to the field with the label,
      // which lets one template serve all three tables. The label is both the key for finding
      // duplicates and the index into the table.
      const Member which = entry.*labelOf(entry);
      // Checked before the slot is written, so a second entry with the same label is an error and
      // does not replace the first.
      if (!seen.insert(which).second) fail(at + "." + labelKey, "listed twice");
      table[static_cast<size_t>(which)] = std::move(entry);
    }
    // An absent member would otherwise keep a default entry with empty lists, which would surface
    // only later as zero rows.
    for (Member m : all)
      if (!seen.count(m)) fail(topKey, "no entry for " + std::string(name(m)));
    return table;
  } catch (const TableError& e) {
    // The partly filled table has gone with the try block, so a caller gets a complete table or
    // none.
    err = {path, e.where, e.reason};
    return std::nullopt;
  }
}

// Lives as long as the program, so upgradeRow can return a reference to it; a local row would
// dangle.
const SpecificUpgradeData kZeroRow{};

}  // namespace

// With the usual 11 rows, 12 becomes 10 and -3 becomes 0. A shorter list limits further: with 5
// rows, 7 becomes 4.
int clampUpgradeLevel(int savedLevel, const UpgradeList& list) {
  const int last = std::min(kMaxUpgradeLevel, static_cast<int>(list.size()) - 1);
  // An empty list gives last = -1. The 0 returned here is not a valid index, so callers that index
  // must rule out an empty list first, as upgradeRow does.
  if (last < 0) return 0;
  if (savedLevel >= 0 && savedLevel <= last) return savedLevel;
  const int clamped = savedLevel < 0 ? 0 : last;
  logWarning("saved upgrade level ", savedLevel, " is outside 0..", last, "; using level ", clamped);
  return clamped;
}

// The reference points into the caller's list and holds only while that list lives and is not
// changed.
const SpecificUpgradeData& upgradeRow(const UpgradeList& list, int savedLevel) {
  if (list.empty()) {
    logError("an upgrade list without rows was read; using zero");
    return kZeroRow;
  }
  return list[static_cast<size_t>(clampUpgradeLevel(savedLevel, list))];
}

// The switch has no default, so a compiler can warn when an attribute is added but not handled.
// The return after it is reached only by a value that names no attribute.
const UpgradeList& HeroUpgradeData::list(HeroAttribute a) const {
  switch (a) {
    case HeroAttribute::Speed: return SpeedValuesWhenSpecificUpgradeLevelReached;
    case HeroAttribute::Jump: return JumpValuesWhenSpecificUpgradeLevelReached;
    case HeroAttribute::Health: return HealthValuesWhenSpecificUpgradeLevelReached;
  }
  return SpeedValuesWhenSpecificUpgradeLevelReached;
}

// Asking for an attribute the item does not have is no error here: the list is then usually empty,
// and upgradeRow answers with its zero row and a log entry.
const UpgradeList& ItemUpgradeData::list(ItemAttribute a) const {
  switch (a) {
    case ItemAttribute::Amount: return AmountValuesWhenSpecificUpgradeLevelReached;
    case ItemAttribute::Radius: return RadiusValuesWhenSpecificUpgradeLevelReached;
    case ItemAttribute::Duration: return DurationValuesWhenSpecificUpgradeLevelReached;
    case ItemAttribute::Speed: return SpeedValuesWhenSpecificUpgradeLevelReached;
  }
  return AmountValuesWhenSpecificUpgradeLevelReached;
}

const UpgradeList& WeaponUpgradeData::list(WeaponAttribute a) const {
  switch (a) {
    case WeaponAttribute::Attack: return AttackValuesWhenSpecificUpgradeLevelReached;
    case WeaponAttribute::Speed: return SpeedValuesWhenSpecificUpgradeLevelReached;
    case WeaponAttribute::FireRate: return FireRateValuesWhenSpecificUpgradeLevelReached;
  }
  return AttackValuesWhenSpecificUpgradeLevelReached;
}

// A hero needs its label, its unlock price and all three lists. They are read in this order, so
// the first bad one is what gets reported.
std::optional<HeroUpgradeTable> loadHeroUpgrades(const std::string& path, ContentError* error) {
  return loadTable<HeroUpgradeTable>(path, error, "heroes", "Hero", kAllHeroes, [](const json& j, const std::string& at) {
    HeroUpgradeData d;
    d.hero = readEnum(member(j, at, "Hero"), at + ".Hero", heroFromName, kAllHeroes, "hero");
    d.CostForUnlock = readUnlock(j, at);
    d.SpeedValuesWhenSpecificUpgradeLevelReached = readNamedList(j, at, "SpeedValuesWhenSpecificUpgradeLevelReached");
    d.JumpValuesWhenSpecificUpgradeLevelReached = readNamedList(j, at, "JumpValuesWhenSpecificUpgradeLevelReached");
    d.HealthValuesWhenSpecificUpgradeLevelReached =
        readNamedList(j, at, "HealthValuesWhenSpecificUpgradeLevelReached");
    return d;
  });
}

std::optional<ItemUpgradeTable> loadItemUpgrades(const std::string& path, ContentError* error) {
  return loadTable<ItemUpgradeTable>(path, error, "items", "Item", kAllItems, [](const json& j, const std::string& at) {
    ItemUpgradeData d;
    // Must be read before the lists, because the item decides which of them are required.
    d.item = readEnum(member(j, at, "Item"), at + ".Item", itemFromName, kAllItems, "item");
    // Ties each attribute to its JSON key and its field so that one loop can read all four. For
    // Item::Speed the Duration and Speed lists must exist; an Amount list may be missing, but if
    // present it must be valid too.
    const struct {
      ItemAttribute attribute;
      const char* key;
      UpgradeList ItemUpgradeData::*list;
    } lists[] = {
        {ItemAttribute::Amount, "AmountValuesWhenSpecificUpgradeLevelReached",
         &ItemUpgradeData::AmountValuesWhenSpecificUpgradeLevelReached},
        {ItemAttribute::Duration, "DurationValuesWhenSpecificUpgradeLevelReached",
         &ItemUpgradeData::DurationValuesWhenSpecificUpgradeLevelReached},
        {ItemAttribute::Speed, "SpeedValuesWhenSpecificUpgradeLevelReached",
         &ItemUpgradeData::SpeedValuesWhenSpecificUpgradeLevelReached},
        {ItemAttribute::Radius, "RadiusValuesWhenSpecificUpgradeLevelReached",
         &ItemUpgradeData::RadiusValuesWhenSpecificUpgradeLevelReached},
    };
    // The item's own lists are required; a list it does not use is checked only when present.
    for (const auto& l : lists)
      if (itemHasAttribute(d.item, l.attribute) || j.contains(l.key)) d.*(l.list) = readNamedList(j, at, l.key);
    return d;
  });
}

std::optional<WeaponUpgradeTable> loadWeaponUpgrades(const std::string& path, ContentError* error) {
  return loadTable<WeaponUpgradeTable>(path, error, "weapons", "Weapon", kAllWeapons,
                                       [](const json& j, const std::string& at) {
    WeaponUpgradeData d;
    d.weapon = readEnum(member(j, at, "Weapon"), at + ".Weapon", weaponFromName, kAllWeapons, "weapon");
    d.CostForUnlock = readUnlock(j, at);
    d.AttackValuesWhenSpecificUpgradeLevelReached =
        readNamedList(j, at, "AttackValuesWhenSpecificUpgradeLevelReached");
    d.SpeedValuesWhenSpecificUpgradeLevelReached = readNamedList(j, at, "SpeedValuesWhenSpecificUpgradeLevelReached");
    d.FireRateValuesWhenSpecificUpgradeLevelReached =
        readNamedList(j, at, "FireRateValuesWhenSpecificUpgradeLevelReached");
    return d;
  });
}

std::optional<UpgradeTables> UpgradeTables::load(ContentError* error) {
  auto heroes = loadHeroUpgrades(kHeroFile, error);
  if (!heroes) return std::nullopt;
  auto items = loadItemUpgrades(kItemFile, error);
  if (!items) return std::nullopt;
  auto weapons = loadWeaponUpgrades(kWeaponFile, error);
  if (!weapons) return std::nullopt;
  // Reached only when all three files have loaded, so no caller sees a mix of loaded and default
  // tables.
  UpgradeTables t;
  t.heroes_ = std::move(*heroes);
  t.items_ = std::move(*items);
  t.weapons_ = std::move(*weapons);
  return t;
}

namespace {
// The flag is kept apart from the pointer because null alone could mean either "not loaded yet" or
// "failed to load".
struct GameTables {
  bool tried = false;
  std::unique_ptr<UpgradeTables> tables;
};
// A function-local static is built on the first call, so code running during start-up elsewhere
// does not depend on the order in which files are initialised.
GameTables& gameTables() {
  static GameTables g;
  return g;
}
}  // namespace

const UpgradeTables* UpgradeTables::game() {
  GameTables& g = gameTables();
  if (!g.tried) {
    // Set before loading, so a failed attempt counts as well; otherwise broken content would be
    // read and logged again on each call.
    g.tried = true;
    ContentError error;
    if (auto t = load(&error)) g.tables = std::make_unique<UpgradeTables>(std::move(*t));
    else logError("upgrade tables unusable: ", error.message());
  }
  return g.tables.get();
}

// Destroys the kept tables, so pointers from game() and references to their rows must not be used
// afterwards. The next game() call reads the files again.
void UpgradeTables::reset() { gameTables() = GameTables{}; }

}  // namespace leap
