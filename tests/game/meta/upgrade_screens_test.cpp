/*
 * Drives the heroes, items and weapons upgrade screens in a test world and checks the popups,
 * labels, sounds and saved levels after a purchase. A shared base fixture builds the header and a
 * dormant panel, and the derived fixtures add the widgets of their own screen. Tests usually seed
 * the preferences, open the panel, press an upgrade or unlock, then confirm through the popup's
 * buy button. The order matters, because opening fills the labels from the store and the press
 * decides what a later confirm buys.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/meta/HerosUpgrade.hpp"
#include "game/meta/ItemsUpgrade.hpp"
#include "game/meta/ShopManager.hpp"
#include "game/meta/UpgradeLevels.hpp"
#include "tests/game/core/SoundTestSupport.hpp"

namespace leap {
namespace {

using soundtest::clip;

// An upgrade screen with a header and the two popups, on a throwaway store; each panel's fixture adds its widgets.
class UpgradeScreenTest : public soundtest::SoundServices {
 protected:
  ShopManager* shop = nullptr;
  // Four separate empty sprites: they hold no picture, and the tests tell them apart by which
  // pointer an Image ends up with.
  SpriteRef brown = std::make_shared<Sprite>(), blue = std::make_shared<Sprite>(), coinIcon = std::make_shared<Sprite>(),
            diamondIcon = std::make_shared<Sprite>();

  void SetUp() override {
    SoundServices::SetUp();
    makeSound();
    GameObject* header = world->createObject("Header");
    // The header stays inactive while its manager is wired, so that activation at the end of this
    // method finds the labels and the sound already in place.
    header->SetActive(false);
    shop = header->AddComponent<ShopManager>();
    shop->coins = Ref<Text>(label("Coins", header));
    shop->diamonds = Ref<Text>(label("Diamonds", header));
    // The clip's name is what played() reports, so "coin" here and "buy" in makeScreen are the
    // words the sound tests compare.
    shop->coinSound = clip("coin", 0.1);
    header->SetActive(true);
  }
  // A dormant panel carrying screen S, wired to the header, the sprites and its own popups.
  template <typename S> S* makeScreen(const std::string& name) {
    GameObject* panel = world->createObject(name);
    // Left inactive on return. A fixture can still add widgets and a test can still seed levels
    // and money before open() turns the panel on.
    panel->SetActive(false);
    S* s = panel->AddComponent<S>();
    s->shopManager = Ref<ShopManager>(shop);
    s->buySound = clip("buy", 0.1);
    s->commonBtnColorBrown = brown;
    s->commonBtnColorBlue = blue;
    s->iconCoins = coinIcon;
    s->iconDiamond = diamondIcon;
    // Both popups hang under the panel and start hidden. The tests read activeSelf, which is the
    // popup's own flag, so a parent being off does not make an open popup look closed.
    s->popupPanel = Ref<GameObject>(hidden("Confirm", panel));
    s->popupDisplayName = Ref<Text>(label("Title", s->popupPanel.get()));
    s->confirmationText = Ref<Text>(label("Sentence", s->popupPanel.get()));
    // The type of s depends on S, so the template keyword is needed for the compiler to read the
    // angle brackets as template arguments. The button sits on the popup object itself.
    s->buyButton = Ref<Button>(s->popupPanel->template AddComponent<Button>());
    s->notEnoughPopupPanel = Ref<GameObject>(hidden("NotEnough", panel));
    // Remembered through the base type so that open(), confirm() and the popup checks work for any
    // screen. A second makeScreen call in the same test would redirect them to the newer screen.
    current = s;
    return s;
  }
  AbstractUpgradeScreen* current = nullptr;
  // Creates a child that is switched off before the caller gets it; used for the two popups.
  GameObject* hidden(const std::string& name, GameObject* parent) {
    GameObject* o = world->createObject(name, &parent->transform());
    o->SetActive(false);
    return o;
  }
  Text* label(const std::string& name, GameObject* parent) {
    return world->createObject(name, &parent->transform())->AddComponent<Text>();
  }
  // A block as the content lays it out: the icon inside the price button, after the price label.
  void makeBlock(UpgradeBlock& b, GameObject* panel) {
    b.levelText = Ref<Text>(label("Level", panel));
    b.currentValueText = Ref<Text>(label("Current", panel));
    b.nextValueText = Ref<Text>(label("Next", panel));
    b.caption = Ref<Text>(label("Caption", panel));
    b.slider = Ref<Slider>(world->createObject("Slider", &panel->transform())->AddComponent<Slider>());
    // Matches the top upgrade level, so a finished block shows a full slider: value 10 of 10.
    b.slider->maxValue = 10;
    GameObject* priceButton = world->createObject("PriceButton", &panel->transform());
    priceButton->AddComponent<Image>();
    b.priceText = Ref<Text>(label("Price", priceButton));
    // The icon has to be a child of the price button: the final-block test finds the button's
    // background Image by going from currencyIcon to its parent.
    GameObject* icon = world->createObject("Icon", &priceButton->transform());
    icon->AddComponent<Image>();
    b.currencyIcon = Ref<GameObject>(icon);
    // The button that starts a purchase is a separate object from the price button, which here
    // carries just an image, the price and the icon.
    b.upgradeButton = Ref<Button>(world->createObject("Upgrade", &panel->transform())->AddComponent<Button>());
  }
  void open() {
    // Activation is followed by one world step, so work that the screen leaves to the first frame
    // is done before a test looks at the widgets.
    current->gameObject().SetActive(true);
    step();
  }
  PlayerPrefsHandler& prefs() { return PlayerPrefsHandler::Instance(); }
  // Clicks the real button instead of calling a purchase method, so the tests also cover the link
  // between the latest press and the buy button.
  void confirm() { current->buyButton->click(); }
  bool confirmOpen() { return current->popupPanel->activeSelf(); }
  bool notEnoughOpen() { return current->notEnoughPopupPanel->activeSelf(); }
  // The names of the clips played so far, oldest first.
  std::vector<std::string> played() {
    // Looks for audio sources with a clip on objects in the world, leaving out the two manager
    // objects by name. A source that has already left the world is not reported, so tests read
    // this straight after the action.
    std::vector<std::pair<uint64_t, std::string>> found;
    for (const auto& o : world->objects())
      if (auto* s = o->GetComponent<AudioSource>(); s && s->clip && o->name() != "SoundManager" &&
                                                    o->name() != "MusicManager")
        found.emplace_back(o->id(), s->clip->name());
    // Pairs sort by object id first, which gives playing order as long as later sounds get higher
    // ids. The name would matter only for equal ids.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(f.second);
    return names;
  }
};

// The heroes panel with every widget it drives.
class HeroesPanelTest : public UpgradeScreenTest {
 protected:
  HerosUpgrade* screen = nullptr;
  void SetUp() override {
    UpgradeScreenTest::SetUp();
    screen = makeScreen<HerosUpgrade>("PanelHeroes");
    GameObject* panel = &screen->gameObject();
    // The enum value is the index into the widget arrays: Mask Dude 0, Ninja Frog 1, Pink Man 2,
    // Virtual Guy 3.
    for (Hero hero : kAllHeroes) {
      const size_t i = static_cast<size_t>(hero);
      GameObject* select = world->createObject("Select", &panel->transform());
      screen->selectButtonObjects[i] = Ref<GameObject>(select);
      screen->selectButtons[i] = Ref<Button>(select->AddComponent<Button>());
      screen->selectButtonTexts[i] = Ref<Text>(label("SelectLabel", select));
      screen->selectTexts[i] = Ref<Text>(label("Caption", panel));
      if (hero != Hero::MaskDude) {
        select->SetActive(false);  // a locked hero's select button starts hidden
        GameObject* unlock = world->createObject("Unlock", &panel->transform());
        // Mask Dude has no unlock button, so these arrays start at Ninja Frog and lag the hero
        // index by one: Pink Man, index 2, uses slot 1. Without the check above, index 0 minus 1
        // would wrap round to a huge unsigned number.
        screen->unlockButtonObjects[i - 1] = Ref<GameObject>(unlock);
        screen->unlockButtonTexts[i - 1] = Ref<Text>(label("UnlockPrice", unlock));
      }
      for (UpgradeBlock& b : screen->blocks[i]) makeBlock(b, panel);
    }
  }
};

// Runs three kinds of purchase with two purses each, one unit short and exact, to pin the boundary
// of the price check from both sides.
TEST_F(HeroesPanelTest, PaysExactlyThePriceOrOpensNotEnough) {
  // Ninja Frog's speed row 0 costs 100 coins, row 6 5 diamonds; Pink Man unlocks for 100 diamonds.
  struct Case {
    const char* what;
    std::function<void(HerosUpgrade&)> press;
    // Names the currency being charged. That purse is set to the price or one below it, while the
    // other is filled with 1000 to show that it is neither used instead nor touched.
    bool diamonds;
    int price;
    // Reads the store rather than the screen, so a purchase counts only once it is saved.
    std::function<bool()> bought;
  };
  const std::vector<Case> cases = {
      {"coin upgrade", [](HerosUpgrade& s) { s.NinjaFrogUpgradeSpeedButtonPressed(); }, false, 100,
       [] { return PlayerPrefsHandler::Instance().GetNinjaFrogCurrentUpgradeLevelForSpeed() == 1; }},
      {"diamond upgrade", [](HerosUpgrade& s) { s.NinjaFrogUpgradeSpeedButtonPressed(); }, true, 5,
       [] { return PlayerPrefsHandler::Instance().GetNinjaFrogCurrentUpgradeLevelForSpeed() == 7; }},
      {"unlock", [](HerosUpgrade& s) { s.UnlockPinkMan(); }, true, 100,
       [] { return PlayerPrefsHandler::Instance().IsPinkManUnlocked(); }},
  };
  for (const Case& c : cases) {
    // The refused attempt comes first. Both passes share one screen and one store, so everything a
    // pass may change is set again below.
    for (int shortBy : {1, 0}) {
      SCOPED_TRACE(std::string(c.what) + (shortBy ? ", one short" : ", exact"));
      prefs().SetNinjaFrogCurrentUpgradeLevelForSpeed(c.diamonds ? 6 : 0);
      prefs().SetPinkManUnlocked(0);
      // For the coin upgrade one short this gives 99 coins and 1000 diamonds; for the diamond
      // upgrade one short, 1000 coins and 4 diamonds.
      prefs().SetCoins(c.diamonds ? 1000 : c.price - shortBy);
      prefs().SetDiamonds(c.diamonds ? c.price - shortBy : 1000);
      // A refused purchase leaves both popups open. Left that way, the confirmation check after
      // the next press would pass even if the press had opened nothing.
      screen->popupPanel->SetActive(false);
      screen->notEnoughPopupPanel->SetActive(false);
      open();
      c.press(*screen);
      ASSERT_TRUE(confirmOpen());
      confirm();
      if (shortBy) {
        EXPECT_TRUE(notEnoughOpen());
        EXPECT_TRUE(confirmOpen()) << "the confirmation stays beneath";
        EXPECT_FALSE(c.bought());
        // Nothing was taken from either purse: one short of 100 coins, 99 + 1000 equals 1000 + 100
        // - 1.
        EXPECT_EQ(prefs().GetCoins() + prefs().GetDiamonds(), 1000 + c.price - 1);
      } else {
        EXPECT_FALSE(confirmOpen());
        EXPECT_TRUE(c.bought());
        EXPECT_EQ(c.diamonds ? prefs().GetDiamonds() : prefs().GetCoins(), 0);
        EXPECT_EQ(c.diamonds ? prefs().GetCoins() : prefs().GetDiamonds(), 1000) << "the other currency untouched";
        // No step is run after the confirm, so the header labels must be updated by the purchase
        // itself.
        EXPECT_EQ(shop->coins->text, std::to_string(prefs().GetCoins()));
        EXPECT_EQ(shop->diamonds->text, std::to_string(prefs().GetDiamonds()));
      }
    }
  }
}

TEST_F(HeroesPanelTest, ConfirmationTextsAndTheLastPressWins) {
  prefs().SetCoins(1000);
  open();
  screen->MaskDudeUpgradeJumpButtonPressed();
  EXPECT_EQ(screen->popupDisplayName->text, "Mask Dude Jump");
  EXPECT_EQ(screen->confirmationText->text, "Do you want to upgrade Mask Dudes Jump for 100 Coins?");
  screen->VirtualGuyUpgradeHealthButtonPressed();
  EXPECT_EQ(screen->popupDisplayName->text, "VirtualGuy Health");
  confirm();
  // The second press replaced the first instead of queueing behind it. The purse of 1000 covers
  // both upgrades, so lack of money is not why the jump level stays at 0.
  EXPECT_EQ(prefs().GetMaskDudeCurrentUpgradeLevelForJump(), 0);
  EXPECT_EQ(prefs().GetVirtualGuyCurrentUpgradeLevelForHealth(), 1);
  // Pressed but not confirmed: an unlock fills the same two popup texts as an upgrade, with its
  // own wording and currency.
  screen->UnlockVirtualGuy();
  EXPECT_EQ(screen->popupDisplayName->text, "Unlock Virtual Guy");
  EXPECT_EQ(screen->confirmationText->text, "Do you want to unlock Virtual Guy for 150 Diamonds?");
}

TEST_F(HeroesPanelTest, PendingConfirmKeepsThePressedLevel) {
  // A level bought elsewhere between press and confirm: the confirm still buys the pressed level's step.
  prefs().SetCoins(1000);
  open();
  // The press fixes the step from level 0 to 1 at 100 coins. The store then moves to 4, yet the
  // confirm writes 1, not 5, and charges the price of the first step: 1000 - 100 = 900.
  screen->PinkManUpgradeSpeedButtonPressed();
  prefs().SetPinkManCurrentUpgradeLevelForSpeed(4);
  confirm();
  EXPECT_EQ(prefs().GetPinkManCurrentUpgradeLevelForSpeed(), 1);
  EXPECT_EQ(prefs().GetCoins(), 900);
}

TEST_F(HeroesPanelTest, ReachingTheTopTurnsTheBlockFinal) {
  // Exactly the price of the last step, from level 9 to 10.
  prefs().SetDiamonds(18);
  prefs().SetMaskDudeCurrentUpgradeLevelForSpeed(9);
  open();
  UpgradeBlock& b = screen->block(Hero::MaskDude, HeroAttribute::Speed);
  EXPECT_EQ(b.priceText->text, "18");
  EXPECT_EQ(b.currentValueText->text, "1.27");
  EXPECT_EQ(b.nextValueText->text, "1.3");
  // Taken before the purchase and used again after it, when the icon is hidden; hiding the icon
  // does not change its parent.
  Transform* priceButton = b.currencyIcon->transform().parent();
  EXPECT_EQ(priceButton->gameObject().GetComponent<Image>()->sprite, blue);
  EXPECT_EQ(b.currencyIcon->GetComponent<Image>()->sprite, diamondIcon);
  EXPECT_EQ(b.priceText->color, (Color{223 / 255.0f, 1, 1, 1}));
  screen->MaskDudeUpgradeSpeedButtonPressed();
  confirm();
  EXPECT_EQ(b.caption->text, "Upgraded");
  EXPECT_EQ(b.priceText->text, "Upgraded");
  EXPECT_EQ(priceButton->gameObject().GetComponent<Image>()->sprite, brown);
  EXPECT_EQ(b.priceText->color, (Color{243 / 255.0f, 222 / 255.0f, 159 / 255.0f, 1}));
  EXPECT_FALSE(b.currencyIcon->activeSelf());
  EXPECT_FALSE(b.upgradeButton->interactable);
  EXPECT_EQ(b.currentValueText->text, "1.3");
  // Level 10 has no following value, so the next-value label repeats the current one.
  EXPECT_EQ(b.nextValueText->text, "1.3");
  EXPECT_EQ(b.levelText->text, "10");
  EXPECT_EQ(b.slider->value(), 10);
  // The other heroes' blocks were not touched by Mask Dude's redraw.
  EXPECT_TRUE(screen->block(Hero::NinjaFrog, HeroAttribute::Speed).upgradeButton->interactable);
}

TEST_F(HeroesPanelTest, DiamondPurchasePlaysBuyThenCoinSound) {
  prefs().SetDiamonds(5);
  prefs().SetNinjaFrogCurrentUpgradeLevelForHealth(6);
  open();
  screen->NinjaFrogUpgradeHealthButtonPressed();
  confirm();
  // Paid in diamonds, yet the coin sound follows the buy sound: a level purchase refreshes the
  // coin display too, unlike the unlock in the next test.
  EXPECT_EQ(played(), (std::vector<std::string>{"buy", "coin"}));
}

TEST_F(HeroesPanelTest, CaptionsFollowSelectionAndUnlocks) {
  prefs().SetVirtualGuyUnlocked(1);
  prefs().SetPinkManUnlocked(1);
  open();
  screen->PinkManSelectButtonPressed();
  // In hero index order. Ninja Frog is the one hero still locked, so his caption reads "Unlock:",
  // and Pink Man has just been selected.
  const std::vector<std::string> captions = {"Select:", "Unlock:", "Selected:", "Select:"};
  for (Hero hero : kAllHeroes) {
    const size_t i = static_cast<size_t>(hero);
    SCOPED_TRACE(std::string(name(hero)));
    EXPECT_EQ(screen->selectTexts[i]->text, captions[i]);
    // The button label has no locked wording: Ninja Frog's also reads "Select", but his button
    // object is hidden until he is unlocked.
    EXPECT_EQ(screen->selectButtonTexts[i]->text, hero == Hero::PinkMan ? "Selected" : "Select");
    EXPECT_EQ(screen->selectButtons[i]->interactable, hero != Hero::PinkMan);
  }
  EXPECT_EQ(prefs().GetSelectedHero(), 2);
  // Unlocking shows the hero's select button, hides its unlock button and keeps the selection.
  prefs().SetDiamonds(50);
  // The diamonds were added after the panel opened, so the unlock below has to read the purse when
  // it is confirmed, not when the screen was filled.
  EXPECT_FALSE(screen->selectButtonObjects[1]->activeSelf());
  EXPECT_EQ(screen->unlockButtonTexts[0]->text, "50");
  screen->UnlockNinjaFrog();
  confirm();
  EXPECT_TRUE(prefs().IsNinjaFrogUnlocked());
  EXPECT_TRUE(screen->selectButtonObjects[1]->activeSelf());
  EXPECT_FALSE(screen->unlockButtonObjects[0]->activeSelf());
  EXPECT_EQ(screen->selectTexts[1]->text, "Select:");
  EXPECT_EQ(prefs().GetSelectedHero(), 2);
  // The list covers the whole test up to here, so choosing Pink Man earlier added no sound either.
  EXPECT_EQ(played(), (std::vector<std::string>{"buy"})) << "an unlock refreshes diamonds only: no coin sound";
}

TEST_F(HeroesPanelTest, DamagedSelectionChangesNothing) {
  open();
  // A marker that no redraw would write, so any refresh of this label would be noticed.
  screen->selectButtonTexts[0]->text = "before";
  // Valid hero values run from 0 to 3. Using 7 as an index would reach past the widget arrays, so
  // the refresh has to leave the labels alone.
  prefs().SetSelectedHero(7);
  screen->InitSelectedInformation();
  EXPECT_EQ(screen->selectButtonTexts[0]->text, "before");
}

TEST_F(HeroesPanelTest, LockedHeroLevelsCanBeBought) {
  prefs().SetCoins(100);
  open();
  screen->VirtualGuyUpgradeJumpButtonPressed();
  confirm();
  // Buying a level does not ask whether the hero is unlocked, and it does not unlock him: the
  // level is saved while he stays locked.
  EXPECT_EQ(prefs().GetVirtualGuyCurrentUpgradeLevelForJump(), 1);
  EXPECT_FALSE(prefs().IsVirtualGuyUnlocked());
}

// The items panel has one block per upgradable attribute but one stock label per item. Speed owns
// two blocks, 3 and 4, so the two indexes part after it: Magnet is block 6 but stock label 5.
class ItemsPanelTest : public UpgradeScreenTest {
 protected:
  ItemsUpgrade* screen = nullptr;
  void SetUp() override {
    UpgradeScreenTest::SetUp();
    screen = makeScreen<ItemsUpgrade>("PanelItems");
    for (UpgradeBlock& b : screen->blocks) makeBlock(b, &screen->gameObject());
    for (Ref<Text>& t : screen->youHaveInfo) t = Ref<Text>(label("Stock", &screen->gameObject()));
  }
  // Positions in the screen's block order, which is also the order of the rows table in the next
  // test.
  static constexpr size_t kGravity = 1, kSpeedDuration = 3, kSpeedSpeed = 4;
};

TEST_F(ItemsPanelTest, EachBlockSellsItsOwnRowAndTouchesNothingElse) {
  struct Row {
    // Setter and getter are member pointers, so one loop can drive nine differently named
    // preferences through prefs().*.
    bool (PlayerPrefsHandler::*set)(int);
    int (PlayerPrefsHandler::*get)();
    Item item;
    ItemAttribute attribute;
    const char* title;
    // Just the start of the sentence; the loop appends the price and the currency taken from the
    // game's tables.
    const char* sentence;
  };
  using P = PlayerPrefsHandler;
  // Row order must equal block order, because row i is used for PressUpgrade(i) and blocks[i]. A
  // swapped pair would check the wrong title and the wrong saved level.
  const std::vector<Row> rows = {
      {&P::SetPlusTimeCurrentUpgradeLevelForAmount, &P::GetPlusTimeCurrentUpgradeLevelForAmount, Item::PlusTime,
       ItemAttribute::Amount, "Plus Time Amount", "Do you want to upgrade Plus Times Amount for "},
      {&P::SetGravityCoinsCurrentUpgradeLevelForRadius, &P::GetGravityCoinsCurrentUpgradeLevelForRadius,
       Item::GravityCoins, ItemAttribute::Radius, "No Gravity Coins Duration",
       "Do you want to upgrade Gravity Coinss Radius for "},
      {&P::SetSuperCurrentUpgradeLevelForDuration, &P::GetSuperCurrentUpgradeLevelForDuration, Item::Super,
       ItemAttribute::Duration, "Super Duration", "Do you want to upgrade Supers Duration for "},
      {&P::SetSpeedCurrentUpgradeLevelForDuration, &P::GetSpeedCurrentUpgradeLevelForDuration, Item::Speed,
       ItemAttribute::Duration, "Speed Duration", "Do you want to upgrade Speeds Duration for "},
      {&P::SetSpeedCurrentUpgradeLevelForSpeed, &P::GetSpeedCurrentUpgradeLevelForSpeed, Item::Speed,
       ItemAttribute::Speed, "Speed Speed", "Do you want to upgrade Speeds Speed for "},
      {&P::SetShieldCurrentUpgradeLevelForDuration, &P::GetShieldCurrentUpgradeLevelForDuration, Item::Shield,
       ItemAttribute::Duration, "Shield Duration", "Do you want to upgrade Shields Duration for "},
      {&P::SetMagnetCurrentUpgradeLevelForDuration, &P::GetMagnetCurrentUpgradeLevelForDuration, Item::Magnet,
       ItemAttribute::Duration, "Magnet Duration", "Do you want to upgrade Magnets Duration for "},
      {&P::SetFreezeCurrentUpgradeLevelForDuration, &P::GetFreezeCurrentUpgradeLevelForDuration, Item::Freeze,
       ItemAttribute::Duration, "Freeze Duration", "Do you want to upgrade Freezes Duration for "},
      {&P::SetFeatherCurrentUpgradeLevelForDuration, &P::GetFeatherCurrentUpgradeLevelForDuration,
       Item::Feather, ItemAttribute::Duration, "Feather Duration", "Do you want to upgrade Feathers Duration for "},
  };
  // Stops before the loop if a block has no row or a row has no block, since the loop indexes both
  // with the same number.
  ASSERT_EQ(rows.size(), ItemsUpgrade::kBlockCount);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.title);
    constexpr int L = 7;  // a level whose row costs diamonds in the game's tables
    // Everything starts at 2 and then the row under test alone goes to 7. A purchase written to
    // the wrong preference shows up as a value other than 2 in another row.
    for (const Row& r : rows) (prefs().*r.set)(2);
    (prefs().*row.set)(L);
    prefs().SetItemMagnetAmount(4);
    // The price and its currency are read from the tables, so the test follows changed prices
    // without edits.
    const SpecificUpgradeData& price = upgradeRow(UpgradeTables::game()->item(row.item).list(row.attribute), L);
    const bool diamonds = price.buyableItemCurrency == BuyableItemCurrency::Diamonds;
    // The charged purse holds exactly the price and must end at 0; the other gets 999.
    prefs().SetCoins(diamonds ? 999 : price.CostForNextUpgradeLevel);
    prefs().SetDiamonds(diamonds ? price.CostForNextUpgradeLevel : 999);
    // Off and on again makes a new opening, so the labels show this row's levels and the stock
    // instead of those left by the previous row.
    current->gameObject().SetActive(false);
    open();
    screen->PressUpgrade(i);
    EXPECT_EQ(screen->popupDisplayName->text, row.title);
    EXPECT_EQ(screen->confirmationText->text, std::string(row.sentence) +
                                                  std::to_string(price.CostForNextUpgradeLevel) +
                                                  (diamonds ? " Diamonds?" : " Coins?"));
    confirm();
    EXPECT_EQ(diamonds ? prefs().GetDiamonds() : prefs().GetCoins(), 0) << "exactly the price";
    for (size_t j = 0; j < rows.size(); ++j) {
      // The bought row moves from 7 to 8 and the rest stay at 2, first in the store and then on
      // the labels.
      EXPECT_EQ((prefs().*rows[j].get)(), j == i ? L + 1 : 2) << rows[j].title;
      EXPECT_EQ(screen->blocks[j].levelText->text, j == i ? std::to_string(L + 1) : "2") << rows[j].title;
    }
    EXPECT_EQ(prefs().GetItemMagnetAmount(), 4);
    // Label 5 is Magnet's stock. It matters most when the Magnet level itself is bought: the level
    // goes up while the owned amount stays 4.
    EXPECT_EQ(screen->youHaveInfo[5]->text, "4");
  }
}

TEST_F(ItemsPanelTest, GravityCoinsSellRadiusUnderTheDurationTitle) {
  prefs().SetCoins(10000);
  open();
  const ItemUpgradeData& gravity = UpgradeTables::game()->item(Item::GravityCoins);
  // At level 0 the block shows entry 0 of the radius list, formatted by the same function the last
  // test in this file pins.
  EXPECT_EQ(screen->blocks[kGravity].currentValueText->text,
            upgradeValueText(gravity.RadiusValuesWhenSpecificUpgradeLevelReached[0].ValueWhenThisUpgradeLevelReached));
  screen->PressUpgrade(kGravity);
  EXPECT_EQ(screen->popupDisplayName->text, "No Gravity Coins Duration");
  // Searching backwards from position 0 can match only at the start, so this is a prefix check
  // that leaves the price open.
  EXPECT_EQ(screen->confirmationText->text.rfind("Do you want to upgrade Gravity Coinss Radius for ", 0), 0u);
  confirm();
  EXPECT_EQ(prefs().GetGravityCoinsCurrentUpgradeLevelForRadius(), 1);
}

TEST_F(ItemsPanelTest, SpeedItemBlocksMoveApartAndStocksStay) {
  prefs().SetCoins(100000);
  prefs().SetDiamonds(100000);
  prefs().SetItemSpeedAmount(3);
  // One below the top, so a single purchase finishes this block and shows whether its sibling for
  // the same item is locked with it.
  prefs().SetSpeedCurrentUpgradeLevelForSpeed(9);
  open();
  const std::string durationPrice = screen->blocks[kSpeedDuration].priceText->text;
  EXPECT_EQ(screen->youHaveInfo[3]->text, "3");
  prefs().SetItemSpeedAmount(5);  // a stock changed elsewhere shows at the next opening only
  screen->PressUpgrade(kSpeedSpeed);
  confirm();
  EXPECT_EQ(prefs().GetSpeedCurrentUpgradeLevelForSpeed(), 10);
  EXPECT_EQ(prefs().GetSpeedCurrentUpgradeLevelForDuration(), 0);
  EXPECT_EQ(screen->blocks[kSpeedSpeed].caption->text, "Upgraded");
  EXPECT_FALSE(screen->blocks[kSpeedSpeed].upgradeButton->interactable);
  EXPECT_TRUE(screen->blocks[kSpeedDuration].upgradeButton->interactable);
  EXPECT_EQ(screen->blocks[kSpeedDuration].priceText->text, durationPrice);
  // The store already holds 5, but the redraw after a purchase leaves the stock label as the
  // opening wrote it.
  EXPECT_EQ(screen->youHaveInfo[3]->text, "3");
  EXPECT_EQ(prefs().GetItemSpeedAmount(), 5);
}

// Weapons have one selectable arrow and three blocks: 0 is attack, 1 is speed and 2 is fire rate.
class WeaponsPanelTest : public UpgradeScreenTest {
 protected:
  WeaponsUpgrade* screen = nullptr;
  void SetUp() override {
    UpgradeScreenTest::SetUp();
    screen = makeScreen<WeaponsUpgrade>("PanelWeapons");
    GameObject* panel = &screen->gameObject();
    screen->greenArrowSelectButton = Ref<Button>(world->createObject("Select", &panel->transform())->AddComponent<Button>());
    screen->greenArrowSelectButtonText = Ref<Text>(label("SelectLabel", panel));
    screen->greenArrowSelectText = Ref<Text>(label("Caption", panel));
    for (UpgradeBlock& b : screen->blocks) makeBlock(b, panel);
  }
};

TEST_F(WeaponsPanelTest, SelectionShowsOnlyForTheGreenArrow) {
  // Stands in for the texts the content supplies, so that the next check can show that opening the
  // panel did not overwrite them.
  screen->greenArrowSelectButtonText->text = "Select";
  screen->greenArrowSelectText->text = "Select:";
  prefs().SetSelectedWeapon(3);
  open();
  EXPECT_EQ(screen->greenArrowSelectButtonText->text, "Select") << "another saved weapon leaves the content's texts";
  // The second press meets an arrow that is already selected and must change nothing. Its button
  // stays interactable, whereas the heroes panel disables the button of the selected hero.
  for (int press = 0; press < 2; ++press) {
    screen->GreenArrowSelectButtonPressed();
    EXPECT_EQ(prefs().GetSelectedWeapon(), 0);
    EXPECT_EQ(screen->greenArrowSelectButtonText->text, "Selected");
    EXPECT_EQ(screen->greenArrowSelectText->text, "Selected:");
    EXPECT_TRUE(screen->greenArrowSelectButton->interactable);
  }
}

TEST_F(WeaponsPanelTest, FireRateLevelChangesOnlyItsBlock) {
  prefs().SetCoins(100000);
  open();
  // Copies, not references, so they keep the texts from before the purchase for the comparison at
  // the end.
  const std::string attackLevel = screen->blocks[0].levelText->text, speedPrice = screen->blocks[1].priceText->text;
  screen->PressUpgrade(WeaponAttribute::FireRate);
  EXPECT_EQ(screen->popupDisplayName->text, "Green Arrow Firerate");
  EXPECT_EQ(screen->confirmationText->text.rfind("Do you want to upgrade Green Arrows Firerate for ", 0), 0u);
  confirm();
  EXPECT_EQ(prefs().GetGreenArrowCurrentUpgradeLevelForFirerate(), 1);
  EXPECT_EQ(prefs().GetGreenArrowCurrentUpgradeLevelForAttack(), 0);
  // The block label follows the saved level, while attack and speed keep the texts they had at
  // opening.
  EXPECT_EQ(screen->blocks[2].levelText->text, "1");
  EXPECT_EQ(screen->blocks[0].levelText->text, attackLevel);
  EXPECT_EQ(screen->blocks[1].priceText->text, speedPrice);
}

TEST(UpgradeValueText, ShortestFormInTheGamesCulture) {
  // Values are floats: 1.03f is slightly below 1.03, so printing it with double precision would
  // show extra digits. Whole numbers carry no decimal part, and 1e9 is written out without an
  // exponent.
  const std::vector<std::pair<float, std::string>> cases = {
      {1.03f, "1.03"}, {18.5f, "18.5"}, {110.0f, "110"}, {0.0f, "0"}, {1.3f, "1.3"}, {1e9f, "1000000000"}};
  for (auto& [value, text] : cases) EXPECT_EQ(upgradeValueText(value), text) << value;
}

}  // namespace
}  // namespace leap
