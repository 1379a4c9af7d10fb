/*
 * Translates the game's enumerations to and from the names, identifiers and numbers used outside
 * the code. Enumerator to text is written out in switches; the way back searches a list of all
 * values and compares each one's text or saved number, so the two directions agree without a
 * second table. Unknown input gives nullopt, and a value outside its enumeration gives empty text
 * or a fixed fallback. itemHasAttribute is the rule the item table loader uses to decide which
 * lists an item needs.
 */
#include "game/meta/Vocabulary.hpp"

namespace leap {

namespace {
// The comparison is exact, including case: "MaskDude" is found, "maskdude" is not. The overload of
// name is chosen by the enumeration type.
template <typename E, size_t N>
std::optional<E> fromName(std::string_view s, const E (&all)[N]) {
  for (E e : all)
    if (name(e) == s) return e;
  return std::nullopt;
}
}  // namespace

// Searches for a match and does not cast n, so a number from a damaged save gives nullopt and
// never a hero that does not exist.
std::optional<Hero> heroFromSaved(int n) {
  for (Hero h : kAllHeroes)
    if (savedNumber(h) == n) return h;
  return std::nullopt;
}
std::optional<Weapon> weaponFromSaved(int n) {
  for (Weapon w : kAllWeapons)
    if (savedNumber(w) == n) return w;
  return std::nullopt;
}
std::optional<LootboxTier> lootboxTierFromSaved(int n) {
  for (LootboxTier t : kAllLootboxTiers)
    if (savedNumber(t) == n) return t;
  return std::nullopt;
}

// The upgrade tables label their entries with these spellings, so changing one here makes content
// that uses the old spelling fail to load.
std::string_view name(Hero h) {
  switch (h) {
    case Hero::MaskDude: return "MaskDude";
    case Hero::NinjaFrog: return "NinjaFrog";
    case Hero::PinkMan: return "PinkMan";
    case Hero::VirtualGuy: return "VirtualGuy";
  }
  return "";
}
std::string_view name(Item i) {
  switch (i) {
    case Item::PlusTime: return "PlusTime";
    case Item::GravityCoins: return "GravityCoins";
    case Item::Super: return "Super";
    case Item::Speed: return "Speed";
    case Item::Shield: return "Shield";
    case Item::Magnet: return "Magnet";
    case Item::Freeze: return "Freeze";
    case Item::Feather: return "Feather";
  }
  return "";
}
std::string_view name(Weapon w) {
  switch (w) {
    case Weapon::GreenArrow: return "GreenArrow";
  }
  return "";
}
std::string_view name(BuyableItemCurrency c) {
  switch (c) {
    case BuyableItemCurrency::Coins: return "Coins";
    case BuyableItemCurrency::Diamonds: return "Diamonds";
  }
  return "";
}
std::optional<Hero> heroFromName(std::string_view s) { return fromName(s, kAllHeroes); }
std::optional<Item> itemFromName(std::string_view s) { return fromName(s, kAllItems); }
std::optional<Weapon> weaponFromName(std::string_view s) { return fromName(s, kAllWeapons); }
std::optional<BuyableItemCurrency> currencyFromName(std::string_view s) {
  // A currency left out of this array cannot be read by name even if the switch above spells it.
  // readCurrency has an array of its own for numbers, which must be extended as well.
  constexpr BuyableItemCurrency all[] = {BuyableItemCurrency::Coins, BuyableItemCurrency::Diamonds};
  return fromName(s, all);
}

std::string_view itemIdentifier(Item i) {
  switch (i) {
    case Item::PlusTime: return "item_plus_time";
    case Item::GravityCoins: return "item_gravity_coins";
    case Item::Super: return "item_super";
    // The capital S differs from the other identifiers and matters: itemFromIdentifier compares
    // exactly and does not find "item_speed".
    case Item::Speed: return "item_Speed";
    case Item::Shield: return "item_shield";
    case Item::Magnet: return "item_magnet";
    case Item::Freeze: return "item_freeze";
    case Item::Feather: return "item_feather";
  }
  return "";
}
std::optional<Item> itemFromIdentifier(std::string_view identifier) {
  for (Item i : kAllItems)
    if (itemIdentifier(i) == identifier) return i;
  return std::nullopt;
}

// A different spelling from name: "mask_dude" here, "MaskDude" there. The two are not
// interchangeable.
std::string_view keyPrefix(Hero h) {
  switch (h) {
    case Hero::MaskDude: return "mask_dude";
    case Hero::NinjaFrog: return "ninja_frog";
    case Hero::PinkMan: return "pink_man";
    case Hero::VirtualGuy: return "virtual_guy";
  }
  return "";
}
std::string_view keyPrefix(Weapon w) {
  switch (w) {
    case Weapon::GreenArrow: return "green_arrow";
  }
  return "";
}

BuyableItemType buyableItemTypeOf(Item i) {
  switch (i) {
    case Item::PlusTime: return BuyableItemType::ItemPlusTime;
    case Item::GravityCoins: return BuyableItemType::ItemGravityCoins;
    case Item::Super: return BuyableItemType::ItemSuper;
    case Item::Speed: return BuyableItemType::ItemSpeed;
    case Item::Shield: return BuyableItemType::ItemShield;
    case Item::Magnet: return BuyableItemType::ItemMagnet;
    case Item::Freeze: return BuyableItemType::ItemFreeze;
    case Item::Feather: return BuyableItemType::ItemFeather;
  }
  return BuyableItemType::ItemPlusTime;
}
// The inverse of buyableItemTypeOf: each of the eight items comes back unchanged after both calls.
// The types that are not items have no counterpart and give nullopt.
std::optional<Item> itemOf(BuyableItemType t) {
  switch (t) {
    case BuyableItemType::ItemPlusTime: return Item::PlusTime;
    case BuyableItemType::ItemGravityCoins: return Item::GravityCoins;
    case BuyableItemType::ItemSuper: return Item::Super;
    case BuyableItemType::ItemSpeed: return Item::Speed;
    case BuyableItemType::ItemShield: return Item::Shield;
    case BuyableItemType::ItemMagnet: return Item::Magnet;
    case BuyableItemType::ItemFreeze: return Item::Freeze;
    case BuyableItemType::ItemFeather: return Item::Feather;
    // Named one by one in place of a default, so a compiler can warn when a new type is added
    // without a decision here.
    case BuyableItemType::Hearts:
    case BuyableItemType::Coins:
    case BuyableItemType::GreenArrow: return std::nullopt;
  }
  return std::nullopt;
}

// A true answer makes the matching list mandatory in the item table. An attribute added here
// therefore needs its eleven rows in the content, or the whole item table is rejected.
bool itemHasAttribute(Item i, ItemAttribute a) {
  switch (i) {
    case Item::PlusTime: return a == ItemAttribute::Amount;
    case Item::GravityCoins: return a == ItemAttribute::Radius;
    // The one item with two attributes; the others have a single one.
    case Item::Speed: return a == ItemAttribute::Duration || a == ItemAttribute::Speed;
    case Item::Super:
    case Item::Shield:
    case Item::Magnet:
    case Item::Freeze:
    case Item::Feather: return a == ItemAttribute::Duration;
  }
  return false;
}

}  // namespace leap
