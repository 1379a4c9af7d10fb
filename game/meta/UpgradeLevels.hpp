#pragma once
// The upgrade level a player owns, read through the store's accessor of each attribute's key, and the table row
// in force at that level.
#include <optional>

#include "game/core/PlayerPrefsHandler.hpp"
#include "game/meta/UpgradeTables.hpp"
#include "game/meta/Vocabulary.hpp"

namespace leap {

// The saved level of a hero's attribute ("<hero>_current_upgrade_level_for_<attribute>").
int savedUpgradeLevel(PlayerPrefsHandler& store, Hero hero, HeroAttribute attribute);
// The saved level of the weapon's attribute ("green_arrow_current_upgrade_level_for_<attribute>").
int savedUpgradeLevel(PlayerPrefsHandler& store, Weapon weapon, WeaponAttribute attribute);
// The saved level of an item's attribute; nothing when the item has no such attribute.
std::optional<int> savedUpgradeLevel(PlayerPrefsHandler& store, Item item, ItemAttribute attribute);
// Stores a new level for the attribute (an item attribute the item lacks is ignored, logged).
void setSavedUpgradeLevel(PlayerPrefsHandler& store, Hero hero, HeroAttribute attribute, int level);
void setSavedUpgradeLevel(PlayerPrefsHandler& store, Weapon weapon, WeaponAttribute attribute, int level);
void setSavedUpgradeLevel(PlayerPrefsHandler& store, Item item, ItemAttribute attribute, int level);

// The row in force for the owned level (a level outside the list is clamped, never read out of range).
const SpecificUpgradeData& ownedUpgradeRow(const UpgradeTables& tables, PlayerPrefsHandler& store, Hero hero,
                                           HeroAttribute attribute);
const SpecificUpgradeData& ownedUpgradeRow(const UpgradeTables& tables, PlayerPrefsHandler& store, Weapon weapon,
                                           WeaponAttribute attribute);
const SpecificUpgradeData& ownedUpgradeRow(const UpgradeTables& tables, PlayerPrefsHandler& store, Item item,
                                           ItemAttribute attribute);

}  // namespace leap
