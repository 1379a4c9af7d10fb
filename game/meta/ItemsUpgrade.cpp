/*
 * Drives the item and weapon upgrade panels from constant tables, where a row ties a block on the
 * panel to its attribute, its field names, its button handler and its popup texts. Enabling a
 * panel redraws the blocks from the saved levels. A button press reaches PressUpgrade, which hands
 * PressUpgradeOf the level list, the current level, the texts and two callbacks: one stores the
 * new level, the other redraws from storage. Row order is therefore also block order, and the two
 * must change together.
 */
#include "game/meta/ItemsUpgrade.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/meta/ShopManager.hpp"
#include "game/meta/UpgradeLevels.hpp"

namespace leap {

namespace {
void setText(const Ref<Text>& t, const std::string& s) {
  if (Text* label = t.get()) label->text = s;
}

// One upgrade block of the items panel, as its content and popups name it.
struct ItemMember {
  // Item and attribute together select both the level list and the saved level. Speed has two rows
  // that differ in the attribute.
  Item item;
  ItemAttribute attribute;
  const char* prefix;      // field prefix
  const char* word;        // attribute word of most fields
  const char* sliderWord;  // of the slider and price label
  const char* handler;
  const char* title;
  const char* sentence;
};
// The gravity coins' block shows the radius but its content spells most fields "Duration", and its title too.
constexpr ItemMember kItemMembers[ItemsUpgrade::kBlockCount] = {
    {Item::PlusTime, ItemAttribute::Amount, "plusTime", "Amount", "Amount", "PlusTimeUpgradeAmountButtonPressed",
     "Plus Time Amount", "Do you want to upgrade Plus Times Amount for "},
    {Item::GravityCoins, ItemAttribute::Radius, "gravityCoins", "Duration", "Radius",
     "GravityCoinsUpgradeRadiusButtonPressed", "No Gravity Coins Duration",
     "Do you want to upgrade Gravity Coinss Radius for "},
    {Item::Super, ItemAttribute::Duration, "super", "Duration", "Duration", "SuperUpgradeDurationButtonPressed",
     "Super Duration", "Do you want to upgrade Supers Duration for "},
    {Item::Speed, ItemAttribute::Duration, "speed", "Duration", "Duration", "SpeedUpgradeDurationButtonPressed",
     "Speed Duration", "Do you want to upgrade Speeds Duration for "},
    {Item::Speed, ItemAttribute::Speed, "speed", "Speed", "Speed", "SpeedUpgradeSpeedButtonPressed", "Speed Speed",
     "Do you want to upgrade Speeds Speed for "},
    {Item::Shield, ItemAttribute::Duration, "shield", "Duration", "Duration", "ShieldUpgradeDurationButtonPressed",
     "Shield Duration", "Do you want to upgrade Shields Duration for "},
    {Item::Magnet, ItemAttribute::Duration, "magnet", "Duration", "Duration", "MagnetUpgradeDurationButtonPressed",
     "Magnet Duration", "Do you want to upgrade Magnets Duration for "},
    {Item::Freeze, ItemAttribute::Duration, "freeze", "Duration", "Duration", "FreezeUpgradeDurationButtonPressed",
     "Freeze Duration", "Do you want to upgrade Freezes Duration for "},
    {Item::Feather, ItemAttribute::Duration, "feather", "Duration", "Duration", "FeatherUpgradeDurationButtonPressed",
     "Feather Duration", "Do you want to upgrade Feathers Duration for "},
};
// One entry per item, not per block: speed has two blocks but one stock, hence eight names against
// nine blocks. The order must match the stocks array in SetYouHaveInformation.
constexpr const char* kStockFields[8] = {"youHaveInfoForPlusTime", "youHaveInfoForGravityCoins", "youHaveInfoForSuper",
                                         "youHaveInfoForSpeed",    "youHaveInfoForShield",       "youHaveInfoForMagnet",
                                         "youHaveInfoForFreeze",   "youHaveInfoForFeather"};

int itemLevel(const ItemMember& m) {
  // An attribute with no saved level counts as level 0.
  return savedUpgradeLevel(PlayerPrefsHandler::Instance(), m.item, m.attribute).value_or(0);
}

// The weapon counterpart of ItemMember. It needs no prefix or slider word, since the rows all
// belong to the green arrow and use one word for their fields.
struct WeaponMember {
  WeaponAttribute attribute;
  const char* word;
  const char* handler;
  const char* title;
  const char* sentence;
};
// PressUpgrade indexes this table by the numeric value of the attribute, while the redraw and the
// registration go by position. The rows must therefore follow the order of the WeaponAttribute
// values, or a press would show another attribute's texts.
constexpr WeaponMember kWeaponMembers[3] = {
    {WeaponAttribute::Attack, "Attack", "GreenArrowUpgradeAttackButtonPressed", "Green Arrow Attack",
     "Do you want to upgrade Green Arrows Attack for "},
    {WeaponAttribute::Speed, "Speed", "GreenArrowUpgradeSpeedButtonPressed", "Green Arrow Speed",
     "Do you want to upgrade Green Arrows Speed for "},
    {WeaponAttribute::FireRate, "Firerate", "GreenArrowUpgradeFirerateButtonPressed", "Green Arrow Firerate",
     "Do you want to upgrade Green Arrows Firerate for "},
};
}  // namespace

// --- items ---

void ItemsUpgrade::OnEnable() {
  // Runs on each enable, so levels and stocks changed while the panel was closed show up when it
  // opens again.
  InitUpgradeStates();
  SetYouHaveInformation();
}

void ItemsUpgrade::InitUpgradeStates() {
  for (Item item : kAllItems) InitUpgradeStatesOf(item);
}

void ItemsUpgrade::InitUpgradeStatesOf(Item item) {
  const UpgradeTables* tables = UpgradeTables::game();
  // Without tables the blocks keep whatever they showed before.
  if (!tables) return;  // logged by the tables
  // Goes through the whole table because an item may own several blocks: Item::Speed redraws
  // blocks 3 (duration) and 4 (speed), Item::Shield just block 5.
  for (size_t i = 0; i < kBlockCount; ++i) {
    const ItemMember& m = kItemMembers[i];
    if (m.item == item) RedrawUpgradeBlock(blocks[i], tables->item(item).list(m.attribute), itemLevel(m));
  }
}

void ItemsUpgrade::SetYouHaveInformation() {
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  // Listed in the order of kStockFields, because the loop below pairs the two by index.
  const int stocks[8] = {p.GetItemPlusTimeAmount(), p.GetItemGravityCoinsAmount(), p.GetItemSuperAmount(),
                         p.GetItemSpeedAmount(),    p.GetItemShieldAmount(),       p.GetItemMagnetAmount(),
                         p.GetItemFreezeAmount(),   p.GetItemFeatherAmount()};
  for (size_t i = 0; i < 8; ++i) setText(youHaveInfo[i], std::to_string(stocks[i]));
}

void ItemsUpgrade::PressUpgrade(size_t block) {
  const UpgradeTables* tables = UpgradeTables::game();
  // The block number is checked before it indexes kItemMembers, so a number of 9 or more does
  // nothing.
  if (!tables || block >= kBlockCount) return;
  const ItemMember& m = kItemMembers[block];
  // The redraw callback holds a Ref instead of a bare this, so it can find out that the screen is
  // gone and skip the redraw. The saving callback needs just the block number and works without
  // the screen.
  Ref<ItemsUpgrade> self(this);
  PressUpgradeOf(
      tables->item(m.item).list(m.attribute), itemLevel(m), m.title, m.sentence,
      [block](int level) {
        const ItemMember& mm = kItemMembers[block];
        setSavedUpgradeLevel(PlayerPrefsHandler::Instance(), mm.item, mm.attribute, level);
      },
      [self, block] {
        // Redraws from the saved level, so it relies on the new level having been stored first.
        if (ItemsUpgrade* screen = self.get()) screen->InitUpgradeStatesOf(kItemMembers[block].item);
      });
}

LEAP_REGISTER(ItemsUpgrade) {
  using H = ItemsUpgrade;
  AbstractUpgradeScreen::registerBase(r);
  for (size_t i = 0; i < H::kBlockCount; ++i) {
    // The lambdas below copy i; a reference to the loop variable would dangle once the loop has
    // moved on.
    const ItemMember& m = kItemMembers[i];
    AbstractUpgradeScreen::registerBlock(r, m.prefix, m.word, [i](H& h) -> UpgradeBlock& { return h.blocks[i]; },
                                         m.sliderWord);
    // Gives a block's button its own handler name without a method per block:
    // "SpeedUpgradeSpeedButtonPressed", in row 4, becomes PressUpgrade(4).
    r.methodCall(m.handler, [i](H& h) { h.PressUpgrade(i); });
  }
  for (size_t i = 0; i < 8; ++i)
    r.template fieldAt<Ref<Text>>(kStockFields[i], [i](H& h) -> Ref<Text>& { return h.youHaveInfo[i]; });
  r.method("InitUpgradeStates", &H::InitUpgradeStates);
  r.method("SetYouHaveInformation", &H::SetYouHaveInformation);
}

// --- weapons ---

void WeaponsUpgrade::OnEnable() {
  InitSelectedInformation();
  InitUpgradeStatesOfGreenArrow();
}

void WeaponsUpgrade::GreenArrowSelectButtonPressed() {
  PlayerPrefsHandler::Instance().SetSelectedWeapon(static_cast<int>(Weapon::GreenArrow));
  // The labels are set from the saved selection, so this has to follow the write above.
  InitSelectedInformation();
}

void WeaponsUpgrade::InitSelectedInformation() {
  // With another weapon selected, the labels keep the text they already have.
  if (PlayerPrefsHandler::Instance().GetSelectedWeapon() != static_cast<int>(Weapon::GreenArrow)) return;
  setText(greenArrowSelectButtonText, "Selected");
  setText(greenArrowSelectText, "Selected:");
}

void WeaponsUpgrade::InitUpgradeStatesOfGreenArrow() {
  const UpgradeTables* tables = UpgradeTables::game();
  if (!tables) return;
  for (size_t i = 0; i < 3; ++i)
    RedrawUpgradeBlock(blocks[i], tables->weapon(Weapon::GreenArrow).list(kWeaponMembers[i].attribute),
                       savedUpgradeLevel(PlayerPrefsHandler::Instance(), Weapon::GreenArrow,
                                         kWeaponMembers[i].attribute));
}

void WeaponsUpgrade::PressUpgrade(WeaponAttribute attribute) {
  const UpgradeTables* tables = UpgradeTables::game();
  if (!tables) return;
  // The enum value is the row number here, which is why the table order matters.
  const WeaponMember& m = kWeaponMembers[static_cast<size_t>(attribute)];
  // As on the items panel, a Ref lets the redraw notice a destroyed screen.
  Ref<WeaponsUpgrade> self(this);
  PressUpgradeOf(
      tables->weapon(Weapon::GreenArrow).list(attribute),
      savedUpgradeLevel(PlayerPrefsHandler::Instance(), Weapon::GreenArrow, attribute), m.title, m.sentence,
      [attribute](int level) {
        setSavedUpgradeLevel(PlayerPrefsHandler::Instance(), Weapon::GreenArrow, attribute, level);
      },
      [self] {
        // Redraws the three weapon blocks together, not just the one that was pressed.
        if (WeaponsUpgrade* screen = self.get()) screen->InitUpgradeStatesOfGreenArrow();
      });
}

LEAP_REGISTER(WeaponsUpgrade) {
  using H = WeaponsUpgrade;
  AbstractUpgradeScreen::registerBase(r);
  r.field("greenArrowSelectButton", &H::greenArrowSelectButton);
  r.field("greenArrowSelectButtonText", &H::greenArrowSelectButtonText);
  r.field("greenArrowSelectText", &H::greenArrowSelectText);
  for (size_t i = 0; i < 3; ++i) {
    const WeaponMember& m = kWeaponMembers[i];
    AbstractUpgradeScreen::registerBlock(r, "greenArrow", m.word, [i](H& h) -> UpgradeBlock& { return h.blocks[i]; });
    // Captures the attribute instead of the row number, since that is what the weapon panel's
    // PressUpgrade takes.
    r.methodCall(m.handler, [a = m.attribute](H& h) { h.PressUpgrade(a); });
  }
  r.method("GreenArrowSelectButtonPressed", &H::GreenArrowSelectButtonPressed);
  r.method("InitSelectedInformation", &H::InitSelectedInformation);
  r.method("InitUpgradeStates", &H::InitUpgradeStates);
  r.method("InitUnlockedInformation", &H::InitUnlockedInformation);
}

}  // namespace leap
