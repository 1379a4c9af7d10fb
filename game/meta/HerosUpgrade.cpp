/*
 * Draws the hero panel from saved data and writes purchases and choices back to it. A button press
 * lands in Select, PressUnlock or PressUpgrade: the first saves at once, the other two open a
 * confirmation and do their work in callbacks that run later. Each path ends by redrawing the
 * parts it changed from what was just saved. Widgets, text tables and handlers are all found by
 * hero number, and by attribute number where there is one, so their orders must agree.
 */
#include "game/meta/HerosUpgrade.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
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
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}

// Spelled as the content and the popups spell them.
constexpr const char* kFieldPrefix[] = {"maskDude", "ninjaFrog", "pinkMan", "virtualGuy"};
// Joined with kAttributeWord to form the names of the upgrade handlers at the end of the
// registration, so a changed spelling breaks the binding.
constexpr const char* kTypeName[] = {"MaskDude", "NinjaFrog", "PinkMan", "VirtualGuy"};
// Used in popup texts, in the block field names and in the handler names, so rewording it for
// display would also change what the content binds to.
constexpr const char* kAttributeWord[] = {"Speed", "Jump", "Health"};
constexpr const char* kTitleName[] = {"Mask Dude", "NinjaFrog", "PinkMan", "VirtualGuy"};
constexpr const char* kSentenceName[] = {"Mask Dudes", "Ninja Frogs", "Pink Mans", "Virtual Guys"};
// The Mask Dude slot only keeps the numbering aligned: PressUnlock is called for the other three
// heroes alone.
constexpr const char* kUnlockName[] = {"", "Ninja Frog", "Pink Man", "Virtual Guy"};

constexpr HeroAttribute kAttributes[] = {HeroAttribute::Speed, HeroAttribute::Jump, HeroAttribute::Health};

// The enum's values serve directly as array positions, so reordering Hero means reordering each
// table and widget array with it.
size_t index(Hero h) { return static_cast<size_t>(h); }
// Ninja Frog, Pink Man, Virtual Guy → 0, 1, 2 in the unlock widgets.
size_t lockIndex(Hero h) { return index(h) - 1; }

// Mask Dude has no flag to store; his case is listed so that the switch names each hero.
void storeUnlocked(Hero hero) {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  switch (hero) {
    case Hero::NinjaFrog: prefs.SetNinjaFrogUnlocked(1); break;
    case Hero::PinkMan: prefs.SetPinkManUnlocked(1); break;
    case Hero::VirtualGuy: prefs.SetVirtualGuyUnlocked(1); break;
    case Hero::MaskDude: break;
  }
}
}  // namespace

bool heroUnlocked(Hero hero) {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  switch (hero) {
    case Hero::NinjaFrog: return prefs.IsNinjaFrogUnlocked();
    case Hero::PinkMan: return prefs.IsPinkManUnlocked();
    case Hero::VirtualGuy: return prefs.IsVirtualGuyUnlocked();
    case Hero::MaskDude: return true;
  }
  // Reached only by a value outside the four heroes, which counts as locked.
  return false;
}

void HerosUpgrade::OnEnable() {
  InitUnlockedInformation();
  InitSelectedInformation();
  InitUpgradeStates();
}

void HerosUpgrade::Select(Hero hero) {
  // Saved before the redraw, because InitSelectedInformation reads the choice back from the saved
  // data.
  PlayerPrefsHandler::Instance().SetSelectedHero(savedNumber(hero));
  InitSelectedInformation();
}

// Works one way only: an unlocked hero loses the unlock button and gains the select button, while
// a locked hero's objects are left as they stand and only the price is written. Without the
// upgrade tables the price text stays untouched, but unlocked heroes are still shown as such.
void HerosUpgrade::InitUnlockedInformation() {
  const UpgradeTables* tables = UpgradeTables::game();
  // Mask Dude is left out because he has no unlock widgets; lockIndex would compute 0 - 1 for him,
  // which wraps to a huge unsigned index.
  for (Hero hero : {Hero::NinjaFrog, Hero::PinkMan, Hero::VirtualGuy}) {
    if (heroUnlocked(hero)) {
      show(unlockButtonObjects[lockIndex(hero)], false);
      show(selectButtonObjects[index(hero)], true);
    } else if (tables) {
      setText(unlockButtonTexts[lockIndex(hero)], std::to_string(tables->hero(hero).CostForUnlock));
    }
  }
}

void HerosUpgrade::InitSelectedInformation() {
  const std::optional<Hero> selected = heroFromSaved(PlayerPrefsHandler::Instance().GetSelectedHero());
  if (!selected) return;  // a damaged choice: the level falls back on its own, the screen shows what it showed
  for (Hero hero : kAllHeroes) {
    const bool isSelected = hero == *selected;
    const size_t i = index(hero);
    setText(selectButtonTexts[i], isSelected ? "Selected" : "Select");
    const bool unlocked = heroUnlocked(hero);
    // Being locked outranks being selected. With Ninja Frog selected and Pink Man locked, the
    // captions read "Selected:" for the first, "Unlock:" for the second and "Select:" for any
    // other unlocked hero.
    setText(selectTexts[i], !unlocked ? "Unlock:" : isSelected ? "Selected:" : "Select:");
    // The current hero's button is disabled, so the same choice cannot be pressed again; moving
    // the selection enables it.
    if (Button* b = selectButtons[i].get()) b->interactable = !isSelected;
  }
}

void HerosUpgrade::InitUpgradeStates() {
  InitUpgradeStatesOfMaskDude();
  InitUpgradeStatesOfNinjaFrog();
  InitUpgradeStatesOfPinkMan();
  InitUpgradeStatesOfVirtualGuy();
}

// Redraws one hero's three blocks, each from its own price list and saved level. PressUpgrade uses
// it after a purchase, so the other heroes' blocks are not touched.
void HerosUpgrade::InitUpgradeStatesOf(Hero hero) {
  const UpgradeTables* tables = UpgradeTables::game();
  if (!tables) return;  // logged by the tables
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  for (HeroAttribute attribute : kAttributes)
    RedrawUpgradeBlock(block(hero, attribute), tables->hero(hero).list(attribute),
                       savedUpgradeLevel(prefs, hero, attribute));
}

void HerosUpgrade::PressUpgrade(Hero hero, HeroAttribute attribute) {
  const UpgradeTables* tables = UpgradeTables::game();
  if (!tables) return;
  const std::string word = kAttributeWord[static_cast<size_t>(attribute)];
  Ref<HerosUpgrade> self(this);
  // The level is read now, at the press. For Ninja Frog's speed the title becomes "NinjaFrog
  // Speed" and the question starts "Do you want to upgrade Ninja Frogs Speed for ". The callback
  // that saves the level does not need the screen; the one that redraws does, so it goes through
  // the Ref.
  PressUpgradeOf(
      tables->hero(hero).list(attribute), savedUpgradeLevel(PlayerPrefsHandler::Instance(), hero, attribute),
      std::string(kTitleName[index(hero)]) + " " + word,
      "Do you want to upgrade " + std::string(kSentenceName[index(hero)]) + " " + word + " for ",
      [hero, attribute](int level) { setSavedUpgradeLevel(PlayerPrefsHandler::Instance(), hero, attribute, level); },
      [self, hero] {
        if (HerosUpgrade* screen = self.get()) screen->InitUpgradeStatesOf(hero);
      });
}

void HerosUpgrade::PressUnlock(Hero hero) {
  const UpgradeTables* tables = UpgradeTables::game();
  if (!tables) return;
  // Copied into the callback, so the amount taken on confirming is the amount the popup was opened
  // with.
  const std::int32_t price = tables->hero(hero).CostForUnlock;
  const std::string who = kUnlockName[index(hero)];
  Ref<HerosUpgrade> self(this);
  OpenConfirmation("Unlock " + who, "Do you want to unlock " + who + " for ", price, BuyableItemCurrency::Diamonds,
                   [self, hero, price] {
                     HerosUpgrade* screen = self.get();
                     // With the screen gone nothing is charged and nothing is unlocked.
                     if (!screen) return;
                     // This call both checks and takes the diamonds, so it must run once per
                     // confirmation. When it fails, the function leaves before the flag is stored.
                     if (!screen->HasEnoughDiamondsIfYesThenSubstract(price)) {
                       show(screen->notEnoughPopupPanel, true);
                       return;
                     }
                     screen->PlayBuySound();
                     show(screen->popupPanel, false);
                     if (ShopManager* shop = screen->shopManager.get()) shop->UpdateDiamonds();
                     // Must come before the two redraws, since both ask heroUnlocked: the caption
                     // then turns from "Unlock:" to "Select:" and the select button replaces the
                     // unlock button.
                     storeUnlocked(hero);
                     screen->InitSelectedInformation();
                     screen->InitUnlockedInformation();
                   });
}

LEAP_REGISTER(HerosUpgrade) {
  using H = HerosUpgrade;
  AbstractUpgradeScreen::registerBase(r);
  // Field names are the hero's prefix plus a fixed ending, such as "ninjaFrogUnlockButtonText".
  // The accessors copy `i`, because they outlive the loop that made them.
  for (Hero hero : {Hero::NinjaFrog, Hero::PinkMan, Hero::VirtualGuy}) {
    const std::string p = kFieldPrefix[index(hero)];
    const size_t i = lockIndex(hero);
    r.template fieldAt<Ref<GameObject>>(p + "UnlockButtonObject",
                                        [i](H& h) -> Ref<GameObject>& { return h.unlockButtonObjects[i]; });
    r.template fieldAt<Ref<Text>>(p + "UnlockButtonText", [i](H& h) -> Ref<Text>& { return h.unlockButtonTexts[i]; });
  }
  for (Hero hero : kAllHeroes) {
    const std::string p = kFieldPrefix[index(hero)];
    const size_t i = index(hero);
    r.template fieldAt<Ref<GameObject>>(p + "SelectButtonObject",
                                        [i](H& h) -> Ref<GameObject>& { return h.selectButtonObjects[i]; });
    r.template fieldAt<Ref<Button>>(p + "SelectButton", [i](H& h) -> Ref<Button>& { return h.selectButtons[i]; });
    r.template fieldAt<Ref<Text>>(p + "SelectButtonText", [i](H& h) -> Ref<Text>& { return h.selectButtonTexts[i]; });
    r.template fieldAt<Ref<Text>>(p + "SelectText", [i](H& h) -> Ref<Text>& { return h.selectTexts[i]; });
    // `a` counts speed, jump, health, the order of kAttributeWord and of the second index of
    // `blocks`.
    for (size_t a = 0; a < 3; ++a)
      AbstractUpgradeScreen::registerBlock(r, p, kAttributeWord[a], [i, a](H& h) -> UpgradeBlock& {
        return h.blocks[i][a];
      });
  }
  r.method("MaskDudeSelectButtonPressed", &H::MaskDudeSelectButtonPressed);
  r.method("NinjaFrogSelectButtonPressed", &H::NinjaFrogSelectButtonPressed);
  r.method("PinkManSelectButtonPressed", &H::PinkManSelectButtonPressed);
  r.method("VirtualGuySelectButtonPressed", &H::VirtualGuySelectButtonPressed);
  r.method("UnlockNinjaFrog", &H::UnlockNinjaFrog);
  r.method("UnlockPinkMan", &H::UnlockPinkMan);
  r.method("UnlockVirtualGuy", &H::UnlockVirtualGuy);
  // The twelve upgrade handlers: "<Hero><Attribute>" spelled as the content binds them.
  static const std::array<std::array<void (H::*)(), 3>, 4> kUpgradeHandlers = {{
      {&H::MaskDudeUpgradeSpeedButtonPressed, &H::MaskDudeUpgradeJumpButtonPressed,
       &H::MaskDudeUpgradeHealthButtonPressed},
      {&H::NinjaFrogUpgradeSpeedButtonPressed, &H::NinjaFrogUpgradeJumpButtonPressed,
       &H::NinjaFrogUpgradeHealthButtonPressed},
      {&H::PinkManUpgradeSpeedButtonPressed, &H::PinkManUpgradeJumpButtonPressed,
       &H::PinkManUpgradeHealthButtonPressed},
      {&H::VirtualGuyUpgradeSpeedButtonPressed, &H::VirtualGuyUpgradeJumpButtonPressed,
       &H::VirtualGuyUpgradeHealthButtonPressed},
  }};
  // Name and handler are picked by the same pair of indexes: hero 1 with attribute 1 registers
  // "NinjaFrogUpgradeJumpButtonPressed" with the cell [1][1]. A row or column moved in the table
  // would bind a button to another hero's or attribute's purchase.
  for (Hero hero : kAllHeroes)
    for (size_t a = 0; a < 3; ++a)
      r.method(std::string(kTypeName[index(hero)]) + "Upgrade" + kAttributeWord[a] + "ButtonPressed",
               kUpgradeHandlers[index(hero)][a]);
  r.method("InitUnlockedInformation", &H::InitUnlockedInformation);
  r.method("InitSelectedInformation", &H::InitSelectedInformation);
  r.method("InitUpgradeStates", &H::InitUpgradeStates);
}

}  // namespace leap
