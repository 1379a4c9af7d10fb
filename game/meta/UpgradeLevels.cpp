/*
 * Ties each hero, weapon or item attribute to the pair of PlayerPrefsHandler methods that read and
 * write its upgrade level, and builds the level and table lookups on that. The accessor functions
 * in the unnamed namespace hold the whole mapping, so reading, saving and row lookup go through
 * the same pairs. ownedUpgradeRow reads the saved level first and hands it to upgradeRow with the
 * attribute's list. No level is kept here, so every call asks the store again.
 */
#include "game/meta/UpgradeLevels.hpp"

#include "engine/core/Log.hpp"

namespace leap {

namespace {
using Getter = int (PlayerPrefsHandler::*)();
using Setter = bool (PlayerPrefsHandler::*)(int);
// Both pointers are null when nothing matches, which is what a bare return {} yields. Callers must
// test the one they need first, as calling through a null member pointer is undefined.
struct Accessors {
  Getter get = nullptr;
  Setter set = nullptr;
};
using P = PlayerPrefsHandler;

// The switches have no default, so a compiler with enum warnings on can point out a hero or
// attribute added without a case. Getter and setter of a pair must name the same hero and
// attribute, since a mismatch still compiles and would save one level over another.
Accessors heroAccessors(Hero hero, HeroAttribute a) {
  switch (hero) {
    case Hero::MaskDude:
      switch (a) {
        case HeroAttribute::Speed: return {&P::GetMaskDudeCurrentUpgradeLevelForSpeed, &P::SetMaskDudeCurrentUpgradeLevelForSpeed};
        case HeroAttribute::Jump: return {&P::GetMaskDudeCurrentUpgradeLevelForJump, &P::SetMaskDudeCurrentUpgradeLevelForJump};
        case HeroAttribute::Health: return {&P::GetMaskDudeCurrentUpgradeLevelForHealth, &P::SetMaskDudeCurrentUpgradeLevelForHealth};
      }
      break;
    case Hero::NinjaFrog:
      switch (a) {
        case HeroAttribute::Speed: return {&P::GetNinjaFrogCurrentUpgradeLevelForSpeed, &P::SetNinjaFrogCurrentUpgradeLevelForSpeed};
        case HeroAttribute::Jump: return {&P::GetNinjaFrogCurrentUpgradeLevelForJump, &P::SetNinjaFrogCurrentUpgradeLevelForJump};
        case HeroAttribute::Health: return {&P::GetNinjaFrogCurrentUpgradeLevelForHealth, &P::SetNinjaFrogCurrentUpgradeLevelForHealth};
      }
      break;
    case Hero::PinkMan:
      switch (a) {
        case HeroAttribute::Speed: return {&P::GetPinkManCurrentUpgradeLevelForSpeed, &P::SetPinkManCurrentUpgradeLevelForSpeed};
        case HeroAttribute::Jump: return {&P::GetPinkManCurrentUpgradeLevelForJump, &P::SetPinkManCurrentUpgradeLevelForJump};
        case HeroAttribute::Health: return {&P::GetPinkManCurrentUpgradeLevelForHealth, &P::SetPinkManCurrentUpgradeLevelForHealth};
      }
      break;
    case Hero::VirtualGuy:
      switch (a) {
        case HeroAttribute::Speed: return {&P::GetVirtualGuyCurrentUpgradeLevelForSpeed, &P::SetVirtualGuyCurrentUpgradeLevelForSpeed};
        case HeroAttribute::Jump: return {&P::GetVirtualGuyCurrentUpgradeLevelForJump, &P::SetVirtualGuyCurrentUpgradeLevelForJump};
        case HeroAttribute::Health: return {&P::GetVirtualGuyCurrentUpgradeLevelForHealth, &P::SetVirtualGuyCurrentUpgradeLevelForHealth};
      }
      break;
  }
  // Reached through the breaks when a value matches no case; savedUpgradeLevel then answers 0 and
  // setSavedUpgradeLevel does nothing.
  return {};
}

Accessors weaponAccessors(Weapon weapon, WeaponAttribute a) {
  switch (weapon) {
    case Weapon::GreenArrow:
      switch (a) {
        case WeaponAttribute::Attack: return {&P::GetGreenArrowCurrentUpgradeLevelForAttack, &P::SetGreenArrowCurrentUpgradeLevelForAttack};
        case WeaponAttribute::Speed: return {&P::GetGreenArrowCurrentUpgradeLevelForSpeed, &P::SetGreenArrowCurrentUpgradeLevelForSpeed};
        case WeaponAttribute::FireRate: return {&P::GetGreenArrowCurrentUpgradeLevelForFirerate, &P::SetGreenArrowCurrentUpgradeLevelForFirerate};
      }
      break;
  }
  return {};
}

Accessors itemAccessors(Item item, ItemAttribute a) {
  // This test has to come first because the cases below, apart from Item::Speed, return their
  // accessors without looking at the attribute. Without it, asking Item::Magnet for an attribute
  // it lacks would read or overwrite its duration level.
  if (!itemHasAttribute(item, a)) return {};
  switch (item) {
    case Item::PlusTime: return {&P::GetPlusTimeCurrentUpgradeLevelForAmount, &P::SetPlusTimeCurrentUpgradeLevelForAmount};
    case Item::GravityCoins: return {&P::GetGravityCoinsCurrentUpgradeLevelForRadius, &P::SetGravityCoinsCurrentUpgradeLevelForRadius};
    case Item::Super: return {&P::GetSuperCurrentUpgradeLevelForDuration, &P::SetSuperCurrentUpgradeLevelForDuration};
    case Item::Speed:
      // This item has two saved levels, so the attribute picks the pair; whatever else passed the
      // test above is taken as the duration.
      if (a == ItemAttribute::Speed) return {&P::GetSpeedCurrentUpgradeLevelForSpeed, &P::SetSpeedCurrentUpgradeLevelForSpeed};
      return {&P::GetSpeedCurrentUpgradeLevelForDuration, &P::SetSpeedCurrentUpgradeLevelForDuration};
    case Item::Shield: return {&P::GetShieldCurrentUpgradeLevelForDuration, &P::SetShieldCurrentUpgradeLevelForDuration};
    case Item::Magnet: return {&P::GetMagnetCurrentUpgradeLevelForDuration, &P::SetMagnetCurrentUpgradeLevelForDuration};
    case Item::Freeze: return {&P::GetFreezeCurrentUpgradeLevelForDuration, &P::SetFreezeCurrentUpgradeLevelForDuration};
    case Item::Feather: return {&P::GetFeatherCurrentUpgradeLevelForDuration, &P::SetFeatherCurrentUpgradeLevelForDuration};
  }
  return {};
}
}  // namespace

int savedUpgradeLevel(PlayerPrefsHandler& store, Hero hero, HeroAttribute attribute) {
  const Accessors a = heroAccessors(hero, attribute);
  // The parentheses around store.*a.get are required, since a call binds tighter than the .*
  // operator.
  return a.get ? (store.*a.get)() : 0;
}
int savedUpgradeLevel(PlayerPrefsHandler& store, Weapon weapon, WeaponAttribute attribute) {
  const Accessors a = weaponAccessors(weapon, attribute);
  return a.get ? (store.*a.get)() : 0;
}
std::optional<int> savedUpgradeLevel(PlayerPrefsHandler& store, Item item, ItemAttribute attribute) {
  const Accessors a = itemAccessors(item, attribute);
  // Keeps a missing attribute apart from a saved level of 0, which the hero and weapon overloads
  // do not do.
  if (!a.get) return std::nullopt;
  return (store.*a.get)();
}

void setSavedUpgradeLevel(PlayerPrefsHandler& store, Hero hero, HeroAttribute attribute, int level) {
  if (const Accessors a = heroAccessors(hero, attribute); a.set) (store.*a.set)(level);
}
void setSavedUpgradeLevel(PlayerPrefsHandler& store, Weapon weapon, WeaponAttribute attribute, int level) {
  if (const Accessors a = weaponAccessors(weapon, attribute); a.set) (store.*a.set)(level);
}
void setSavedUpgradeLevel(PlayerPrefsHandler& store, Item item, ItemAttribute attribute, int level) {
  const Accessors a = itemAccessors(item, attribute);
  if (!a.set) {
    logError("item ", itemIdentifier(item), " has no such upgradable attribute; level not saved");
    return;
  }
  (store.*a.set)(level);
}

const SpecificUpgradeData& ownedUpgradeRow(const UpgradeTables& tables, PlayerPrefsHandler& store, Hero hero,
                                           HeroAttribute attribute) {
  return upgradeRow(tables.hero(hero).list(attribute), savedUpgradeLevel(store, hero, attribute));
}
const SpecificUpgradeData& ownedUpgradeRow(const UpgradeTables& tables, PlayerPrefsHandler& store, Weapon weapon,
                                           WeaponAttribute attribute) {
  return upgradeRow(tables.weapon(weapon).list(attribute), savedUpgradeLevel(store, weapon, attribute));
}
const SpecificUpgradeData& ownedUpgradeRow(const UpgradeTables& tables, PlayerPrefsHandler& store, Item item,
                                           ItemAttribute attribute) {
  // The lookup needs a plain number, so an attribute without a saved level counts as level 0 here.
  return upgradeRow(tables.item(item).list(attribute), savedUpgradeLevel(store, item, attribute).value_or(0));
}

}  // namespace leap
