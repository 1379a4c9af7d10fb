#pragma once
// The names the meta-game and level play share: heroes, items, the weapon, currencies, shop goods, lootbox tiers
// and upgradable attributes, with their saved numbers. Each vocabulary maps to another only through the explicit
// functions below, never by its number.
#include <cstdint>
#include <optional>
#include <string_view>

namespace leap {

enum class Hero : std::int32_t { MaskDude = 0, NinjaFrog = 1, PinkMan = 2, VirtualGuy = 3 };
enum class Weapon : std::int32_t { GreenArrow = 0 };
enum class Item : std::int32_t {
  PlusTime = 0,
  GravityCoins = 1,
  Super = 2,
  Speed = 3,
  Shield = 4,
  Magnet = 5,
  Freeze = 6,
  Feather = 7
};
enum class BuyableItemCurrency : std::int32_t { Coins = 0, Diamonds = 1 };
enum class BuyableItemType : std::int32_t {
  ItemPlusTime = 0,
  ItemGravityCoins = 1,
  ItemSuper = 2,
  ItemSpeed = 3,
  ItemShield = 4,
  ItemMagnet = 5,
  ItemFreeze = 6,
  ItemFeather = 7,
  Hearts = 8,
  Coins = 9,
  GreenArrow = 10
};
enum class LootboxTier : std::int32_t { Bronze = 0, Silver = 1, Gold = 2, Platinum = 3, Diamond = 4 };

// Upgradable attributes of each kind of member.
enum class HeroAttribute { Speed, Jump, Health };
enum class WeaponAttribute { Attack, Speed, FireRate };
enum class ItemAttribute { Amount, Radius, Duration, Speed };

inline constexpr Hero kAllHeroes[] = {Hero::MaskDude, Hero::NinjaFrog, Hero::PinkMan, Hero::VirtualGuy};
inline constexpr Item kAllItems[] = {Item::PlusTime, Item::GravityCoins, Item::Super,  Item::Speed,
                                     Item::Shield,   Item::Magnet,       Item::Freeze, Item::Feather};
inline constexpr Weapon kAllWeapons[] = {Weapon::GreenArrow};
inline constexpr LootboxTier kAllLootboxTiers[] = {LootboxTier::Bronze, LootboxTier::Silver, LootboxTier::Gold,
                                                   LootboxTier::Platinum, LootboxTier::Diamond};

// The saved number of a value ("selected_hero", "selected_weapon", lootbox counts).
constexpr int savedNumber(Hero h) { return static_cast<int>(h); }
constexpr int savedNumber(Weapon w) { return static_cast<int>(w); }
constexpr int savedNumber(LootboxTier t) { return static_cast<int>(t); }
// A saved number read back; nothing when it names no value (an old or damaged save).
std::optional<Hero> heroFromSaved(int number);
std::optional<Weapon> weaponFromSaved(int number);
std::optional<LootboxTier> lootboxTierFromSaved(int number);

// Names as written in content ("MaskDude", "PlusTime", "Coins"...), and back.
std::string_view name(Hero h);
std::string_view name(Item i);
std::string_view name(Weapon w);
std::string_view name(BuyableItemCurrency c);
std::optional<Hero> heroFromName(std::string_view s);
std::optional<Item> itemFromName(std::string_view s);
std::optional<Weapon> weaponFromName(std::string_view s);
std::optional<BuyableItemCurrency> currencyFromName(std::string_view s);

// The item's identifier in item slots, analytics and the cloud record ("item_plus_time", "item_Speed"...).
std::string_view itemIdentifier(Item i);
// The item an identifier names; nothing for any other text (a free slot is the empty text).
std::optional<Item> itemFromIdentifier(std::string_view identifier);
// The prefix of the member's saved keys: "mask_dude", "ninja_frog", "pink_man", "virtual_guy", "green_arrow".
std::string_view keyPrefix(Hero h);
std::string_view keyPrefix(Weapon w);

// The shop goods that sell an item, and the item a shop good is (nothing for hearts, coins and arrows).
BuyableItemType buyableItemTypeOf(Item i);
std::optional<Item> itemOf(BuyableItemType t);

// Which attributes an item has: plus time its amount, gravity coins its radius, the speed item duration and speed,
// the other timed items their duration.
bool itemHasAttribute(Item i, ItemAttribute a);

}  // namespace leap
