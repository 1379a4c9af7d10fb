/*
 * Checks the shop from the buy buttons down to the saved balances, and the real-money diamond
 * packs through a scripted store. For goods, a pressed tile arms the buy button, and a click on
 * that button takes the price, raises the stock and refreshes the header. For packs, the purchase
 * service asks the store, and its answer credits the diamonds and clears the purchase from the
 * store's unfinished list. Answers arrive over frames, so the tests run a few frames before they
 * check. The world, store and preferences can be replaced over the same data folder, which stands
 * for starting the game again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/World.hpp"
#include "engine/services/Preferences.hpp"
#include "engine/services/PurchaseCatalogue.hpp"
#include "engine/services/Purchases.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/ScenesManager.hpp"
#include "game/meta/ShopManager.hpp"
#include "game/online/InAppPurchasesManager.hpp"
#include "game/play/FlowSeams.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

// The price is made from the value by whole division: 650 gives "$6.99" and 50 gives "$0.99". The
// title always says Diamonds, even for a starter pack.
StoreProduct product(const std::string& name, int value, ProductType type = ProductType::Consumable) {
  StoreProduct p;
  p.name = name;
  p.value = value;
  p.type = type;
  p.price = "$" + std::to_string(value / 100) + ".99";
  p.title = std::to_string(value) + " Diamonds";
  return p;
}

// Six diamond packs and three starter packs. The shop must list only the first six, in this order,
// and later tests pick rows by that position.
std::vector<StoreProduct> nineProducts() {
  return {product("Diamonds50", 50),     product("Diamonds125", 125),   product("Diamonds300", 300),
          product("Diamonds650", 650),   product("Diamonds1600", 1600), product("Diamonds4500", 4500),
          product("StarterPack1", 1),    product("StarterPack2", 2),    product("StarterPack3", 3)};
}

class ShopTest : public ::testing::Test {
 protected:
  // Set anew for each test, because the test framework makes a new fixture object every time.
  std::filesystem::path dataDir =
      freshTempFolder("leapling_shop_");
  // Shared with the purchase platform, so a test can go on steering the store and reading its
  // unfinished purchases while the game uses it.
  std::shared_ptr<ScriptedPurchases> store;
  std::unique_ptr<World> world;

  void SetUp() override {
    std::filesystem::remove_all(dataDir);
    openStore();
    world = std::make_unique<World>();
    // The stack of open panels is static and would still hold entries from an earlier test's
    // world.
    ShopManager::stack.clear();
  }
  void TearDown() override {
    // The world goes first, while the store and preferences are still in place for objects that
    // use them as they are destroyed. The folder is deleted last, once the backend has been
    // replaced.
    world.reset();
    Purchases::setPlatform(nullptr);
    // A test sets this static listener to a lambda that refers to a local counter, so it must not
    // outlive that test.
    InAppPurchasesManager::resultListener = nullptr;
    FlowSeams::reset();
    PlayerPrefsHandler::setBackend(nullptr);
    std::filesystem::remove_all(dataDir);
  }
  // A fresh store and preferences on the same data folder: the game started again.
  void openStore() {
    PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dataDir.string())));
    store = std::make_shared<ScriptedPurchases>();
    // The catalogue is filled in before the store becomes the platform, so the service cannot ask
    // for products while the list is still empty.
    store->setCatalogue(nineProducts());
    Purchases::setPlatform(store);
  }
  void restart() {
    // The old world is destroyed before the store is replaced, so no object from the previous run
    // carries anything over. What the new run knows has to come from the data folder.
    world.reset();
    openStore();
    world = std::make_unique<World>();
  }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) world->frame(1.0f / 60);
  }
  PlayerPrefsHandler& prefs() { return PlayerPrefsHandler::Instance(); }
  // Gets the service and then runs frames, so that it can start up, ask the store for products and
  // deal with purchases left over from an earlier run. A test that wants to hold the first answer
  // has to set holdInit before calling this.
  InAppPurchasesManager& service() {
    InAppPurchasesManager& s = InAppPurchasesManager::Instance();
    frames();
    return s;
  }
  Text* label(const std::string& name) {
    GameObject* o = world->createObject(name);
    return o->AddComponent<Text>();
  }
  ShopManager* makeShop() {
    GameObject* root = world->createObject("Shop");
    // Everything below is assigned while the root is inactive, so the shop has its labels and
    // panels when it starts. Switching it on earlier would let it start with empty references.
    root->SetActive(false);
    auto* shop = root->AddComponent<ShopManager>();
    shop->hearts = Ref<Text>(label("Hearts"));
    shop->diamonds = Ref<Text>(label("Diamonds"));
    shop->coins = Ref<Text>(label("Coins"));
    GameObject* holder = world->createObject("Holder", &root->transform());
    GameObject* templ = world->createObject("Row", &root->transform());
    templ->AddComponent<ShopProduct>();
    // Only a pattern for the pack rows, so it stays hidden; the visible rows come from rows() and
    // are counted there.
    templ->SetActive(false);
    shop->shopProductTemplate = Ref<GameObject>(templ);
    shop->diamondsProductHolder = Ref<GameObject>(holder);
    shop->loadingIndicator = Ref<GameObject>(world->createObject("Indicator", &root->transform()));
    shop->loadingIndicatorText = Ref<Text>(label("IndicatorText"));
    // Each step takes the address of one panel field, so the loop can create a closed panel and
    // store it straight into the shop.
    for (auto* p : {&shop->panelShopCoins, &shop->panelShopGem, &shop->panelShopHeart, &shop->panelShopItems,
                    &shop->panelShopOthers}) {
      GameObject* panel = world->createObject("Panel", &root->transform());
      panel->SetActive(false);
      *p = Ref<GameObject>(panel);
    }
    shop->inAppPurchaseSuccessPopup = Ref<GameObject>(world->createObject("Success"));
    // Both result popups start closed, so finding one open later means the shop opened it.
    shop->inAppPurchaseSuccessPopup->SetActive(false);
    shop->inAppPurchaseFailurePopup = Ref<GameObject>(world->createObject("Failure"));
    shop->inAppPurchaseFailurePopup->SetActive(false);
    root->SetActive(true);
    frames();
    return shop;
  }
  // Works for the item, heart and coin handlers, which share these fields. Both popups start
  // closed and the handler stays inactive until they are assigned.
  template <typename H> H* makeHandler(ShopManager* shop) {
    GameObject* o = world->createObject("Handler");
    o->SetActive(false);
    auto* h = o->AddComponent<H>();
    h->shopManager = Ref<ShopManager>(shop);
    GameObject* popup = world->createObject("Popup");
    h->popupPanel = Ref<GameObject>(popup);
    popup->SetActive(false);
    GameObject* notEnough = world->createObject("NotEnough");
    notEnough->SetActive(false);
    h->notEnoughPopupPanel = Ref<GameObject>(notEnough);
    h->confirmationText = Ref<Text>(label("Confirm"));
    h->itemDisplayName = Ref<Text>(label("Name"));
    h->buyButton = Ref<Button>(world->createObject("Buy")->AddComponent<Button>());
    o->SetActive(true);
    return h;
  }
  // Makes something to press. The cost and amount are separate, because some goods ignore the
  // amount when they are added to the stock.
  GameObject* tile(BuyableItemCurrency currency, int cost, BuyableItemType type, int amount = 1) {
    GameObject* o = world->createObject("Tile");
    auto* b = o->AddComponent<BuyableItem>();
    b->buyableItem = currency;
    b->costAmount = cost;
    b->itemName = "Thing";
    b->buyableItemType = type;
    b->amountOfItems = amount;
    return o;
  }
};

TEST_F(ShopTest, PayingTakesTheExactBalanceAndRefusesOneShortInEitherCurrency) {
  struct Case {
    BuyableItemCurrency currency;
    int balance, cost;
    bool bought;
    int balanceAfter;
  };
  // Each currency is tried with exactly the price and with one less. A free item with an empty
  // balance must also go through, which rules out a check for a balance above zero.
  const Case cases[] = {
      {BuyableItemCurrency::Coins, 100, 100, true, 0},    {BuyableItemCurrency::Coins, 99, 100, false, 99},
      {BuyableItemCurrency::Diamonds, 8, 8, true, 0},     {BuyableItemCurrency::Diamonds, 7, 8, false, 7},
      {BuyableItemCurrency::Coins, 0, 0, true, 0},        {BuyableItemCurrency::Diamonds, 500, 8, true, 492},
  };
  ShopManager* shop = makeShop();
  auto* h = makeHandler<ItemsHandler>(shop);
  for (const Case& c : cases) {
    const bool coins = c.currency == BuyableItemCurrency::Coins;
    // The currency not in use holds 1000 and must still hold it afterwards, so a purchase that
    // takes from the wrong balance is noticed.
    prefs().SetCoins(coins ? c.balance : 1000);
    prefs().SetDiamonds(coins ? 1000 : c.balance);
    prefs().SetItemSuperAmount(0);
    // A refused purchase leaves this popup open, so it is closed before the next case is judged by
    // it.
    h->notEnoughPopupPanel->SetActive(false);
    GameObject* t = tile(c.currency, c.cost, BuyableItemType::ItemSuper);
    h->PressedBuyableItem(t);
    EXPECT_TRUE(h->popupPanel->activeSelf());
    EXPECT_EQ(h->confirmationText->text, "Do you want to buy Thing for " + std::to_string(c.cost) + " " +
                                             (coins ? "Coins" : "Diamonds") + "?");
    h->buyButton->click();
    // A refused purchase leaves the balance whole: 99 coins against a price of 100 stay 99, while
    // 500 diamonds less 8 leave 492.
    EXPECT_EQ(coins ? prefs().GetCoins() : prefs().GetDiamonds(), c.balanceAfter) << c.balance << " " << c.cost;
    EXPECT_EQ(coins ? prefs().GetDiamonds() : prefs().GetCoins(), 1000);
    EXPECT_EQ(prefs().GetItemSuperAmount(), c.bought ? 1 : 0);
    EXPECT_EQ(h->notEnoughPopupPanel->activeSelf(), !c.bought);
    // Short: the buy popup stays open for another choice; bought: it closes.
    EXPECT_EQ(h->popupPanel->activeSelf(), !c.bought);
    EXPECT_EQ((coins ? shop->coins : shop->diamonds)->text, c.bought ? std::to_string(c.balanceAfter)
                                                                      : (coins ? shop->coins : shop->diamonds)->text);
  }
}

TEST_F(ShopTest, EachKindOfGoodsRaisesItsOwnStock) {
  using T = BuyableItemType;
  using Get = int (PlayerPrefsHandler::*)();
  struct Case {
    T type;
    int amount;
    Get stock;
    int added;
  };
  // Items and arrows add one to the stock whatever the tile's amount, so a tile with 10 arrows
  // still adds 1. Hearts and coins add the full amount, 3 and 500 here.
  const Case cases[] = {
      {T::ItemPlusTime, 5, &PlayerPrefsHandler::GetItemPlusTimeAmount, 1},
      {T::ItemGravityCoins, 1, &PlayerPrefsHandler::GetItemGravityCoinsAmount, 1},
      {T::ItemSuper, 1, &PlayerPrefsHandler::GetItemSuperAmount, 1},
      {T::ItemSpeed, 1, &PlayerPrefsHandler::GetItemSpeedAmount, 1},
      {T::ItemShield, 3, &PlayerPrefsHandler::GetItemShieldAmount, 1},
      {T::ItemMagnet, 1, &PlayerPrefsHandler::GetItemMagnetAmount, 1},
      {T::ItemFreeze, 1, &PlayerPrefsHandler::GetItemFreezeAmount, 1},
      {T::ItemFeather, 1, &PlayerPrefsHandler::GetItemFeatherAmount, 1},
      {T::GreenArrow, 10, &PlayerPrefsHandler::GetAmmo, 1},
      {T::Hearts, 3, &PlayerPrefsHandler::GetHearts, 3},
      {T::Coins, 500, &PlayerPrefsHandler::GetCoins, 500},
  };
  ShopManager* shop = makeShop();
  auto* items = makeHandler<ItemsHandler>(shop);
  auto* hearts = makeHandler<HeartItemsHandler>(shop);
  auto* coins = makeHandler<CoinsItemHandler>(shop);
  items->greenArrow = Ref<Text>(label("Arrows"));
  int arrowEvents = 0;
  std::string arrowsShownAtEvent;
  // Stores the label text as it is when the event fires, which shows whether the labels were
  // refreshed before or after it.
  items->onGreenArrowBought.AddListener([&] {
    ++arrowEvents;
    arrowsShownAtEvent = items->greenArrow->text;
  });
  for (const Case& c : cases) {
    // Hearts and coins have handlers of their own and the rest go to the item handler. The casts
    // to the base class give the branches a common type.
    AbstractItemHandler* h = c.type == T::Hearts ? static_cast<AbstractItemHandler*>(hearts)
                             : c.type == T::Coins ? static_cast<AbstractItemHandler*>(coins)
                                                  : items;
    // Set again for every case, so each purchase at 8 leaves exactly 92, both saved and in the
    // header.
    prefs().SetDiamonds(100);
    prefs().SetCoinsTotal(7);
    // Brings the labels up to date before the purchase, so the arrow label shows a real count when
    // the event comes.
    items->UpdateYouHaveInformation();
    const int before = (prefs().*c.stock)();
    h->PressedBuyableItem(tile(BuyableItemCurrency::Diamonds, 8, c.type, c.amount));
    h->buyButton->click();
    EXPECT_EQ((prefs().*c.stock)(), before + c.added) << static_cast<int>(c.type);
    EXPECT_EQ(prefs().GetDiamonds(), 92);
    EXPECT_EQ(prefs().GetCoinsTotal(), 7) << "bought coins are not collected coins";
    EXPECT_EQ(shop->diamonds->text, "92");
  }
  EXPECT_EQ(shop->hearts->text, std::to_string(prefs().GetHearts()));
  EXPECT_EQ(shop->coins->text, std::to_string(prefs().GetCoins()));
  // The arrow event comes before the counts are refreshed, so the weapon reads the new stock first.
  EXPECT_EQ(arrowEvents, 1);
  // The label still shows the 20 arrows from before the purchase when the event fires, and 21 once
  // the handler has refreshed it.
  EXPECT_EQ(arrowsShownAtEvent, "20");
  EXPECT_EQ(items->greenArrow->text, "21");
}

TEST_F(ShopTest, TilesWithoutGoodsOrOfUnknownKindSellNothing) {
  ShopManager* shop = makeShop();
  auto* h = makeHandler<ItemsHandler>(shop);
  prefs().SetCoins(50);
  // An object without a BuyableItem component and a null object are both ignored, and the popup
  // stays closed.
  h->PressedBuyableItem(world->createObject("Bare"));
  EXPECT_FALSE(h->popupPanel->activeSelf());
  h->PressedBuyableItem(nullptr);
  // The kind is a number the handler does not know. The popup still opens, but no action is
  // attached to the buy button, so a click takes no coins.
  GameObject* odd = tile(BuyableItemCurrency::Coins, 5, static_cast<BuyableItemType>(11));
  h->PressedBuyableItem(odd);
  EXPECT_TRUE(h->popupPanel->activeSelf());
  h->buyButton->click();
  EXPECT_EQ(prefs().GetCoins(), 50);
  EXPECT_EQ(h->buyButton->onClick.listenerCount(), 0u);
  // Re-arming replaces the previous tile's action: one purchase per press.
  h->PressedBuyableItem(tile(BuyableItemCurrency::Coins, 5, BuyableItemType::GreenArrow));
  h->PressedBuyableItem(tile(BuyableItemCurrency::Coins, 5, BuyableItemType::GreenArrow));
  h->buyButton->click();
  // Two presses and one click cost 5 coins once: 50 becomes 45. If the second press had added its
  // action to the first, the balance would be 40.
  EXPECT_EQ(prefs().GetCoins(), 45);
}

TEST_F(ShopTest, ItemCountsRefreshAtEveryEnable) {
  ShopManager* shop = makeShop();
  ScenesManager::Instance().currentScene = CurrentScene::Menu;
  auto* h = makeHandler<ItemsHandler>(shop);
  // Assigned after makeHandler has already enabled the handler, so the label stays unfilled until
  // the handler is switched off and on again.
  h->feather = Ref<Text>(label("Feather"));
  h->gameObject().SetActive(false);
  h->gameObject().SetActive(true);
  EXPECT_EQ(h->feather->text, "0");
  h->gameObject().SetActive(false);
  prefs().SetItemFeatherAmount(4);  // a lootbox while the panel is closed
  h->gameObject().SetActive(true);
  EXPECT_EQ(h->feather->text, "4");
}

TEST_F(ShopTest, OnePanelOpenAtATime) {
  ShopManager* shop = makeShop();
  GameObject* coinsPanel = shop->panelShopCoins.get();
  GameObject* gemPanel = shop->panelShopGem.get();
  GameObject* itemsPanel = shop->panelShopItems.get();
  int clicked = 0, left = 0;
  shop->onShopClicked.AddListener([&] { ++clicked; });
  shop->onShopLeft.AddListener([&] { ++left; });
  ShopManager::CloseLastPopup();  // empty: nothing
  shop->OpenShopCoinsPanel();
  // Opening the second panel closes the first and takes its entry off the stack, so the size stays
  // at 1.
  shop->OpenShopGemPanel();
  EXPECT_FALSE(coinsPanel->activeSelf());
  EXPECT_TRUE(gemPanel->activeSelf());
  EXPECT_EQ(ShopManager::stack.size(), 1u);
  // Hiding a panel this way leaves its entry on the stack. The next open has to drop that entry
  // without counting it as an open panel.
  shop->HideShopGemPanel();
  EXPECT_FALSE(gemPanel->activeSelf());
  shop->OpenShopItemsPanel();  // the hidden one is only popped
  EXPECT_TRUE(itemsPanel->activeSelf());
  EXPECT_EQ(ShopManager::stack.size(), 1u);
  // Hidden entries under an open one go too.
  ShopManager::stack.insert(ShopManager::stack.begin(), Ref<GameObject>(coinsPanel));
  ShopManager::CloseLastPopup();
  EXPECT_FALSE(itemsPanel->activeSelf());
  EXPECT_TRUE(ShopManager::stack.empty());
  // The counts match the three Open calls and the one Hide call made above.
  EXPECT_EQ(clicked, 3);
  EXPECT_EQ(left, 1);
}

TEST_F(ShopTest, PackRowsFollowTheStoreState) {
  // Set before the service starts, so the shop is built while the product list is still on its way
  // and has to show its loading state.
  store->holdInit = true;
  InAppPurchasesManager& s = service();
  ShopManager* shop = makeShop();
  EXPECT_TRUE(shop->loadingIndicator->activeSelf());
  EXPECT_EQ(shop->loadingIndicatorText->text, "Loading...");
  EXPECT_TRUE(shop->rows().empty());
  int loaded = 0;
  // The event is static and the lambda refers to a local counter, so the subscription is cleared
  // again at the end of the test.
  InAppPurchasesManager::OnProductsLoaded.subscribe([&] { ++loaded; });
  store->releaseInit();
  // Loaded twice (a late second answer): each pack listed once, no starter pack.
  s.InitializeResult(PurchaseStatus::Success, "again", nineProducts());
  frames();
  EXPECT_EQ(loaded, 2);
  EXPECT_FALSE(shop->loadingIndicator->activeSelf());
  std::vector<std::string> names, prices, values;
  // The second answer must replace the rows and not add to them; otherwise the names would come
  // out twice.
  for (ShopProduct* p : shop->rows()) {
    names.push_back(shopProductName(p->myStoreProducts->name));
    values.push_back(std::to_string(p->myStoreProducts->value));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Diamonds50", "Diamonds125", "Diamonds300", "Diamonds650",
                                             "Diamonds1600", "Diamonds4500"}));
  EXPECT_EQ(values, (std::vector<std::string>{"50", "125", "300", "650", "1600", "4500"}));
  // A failed answer after good ones takes the rows away again and changes the text, so the shop
  // does not keep offering packs it can no longer sell.
  s.InitializeResult(PurchaseStatus::Failure, "down", {});
  frames();
  EXPECT_EQ(shop->loadingIndicatorText->text, "No internet.");
  EXPECT_TRUE(shop->rows().empty());
  InAppPurchasesManager::OnProductsLoaded.clear();
}

TEST_F(ShopTest, OnlyAPaidConsumableDiamondPackIsCredited) {
  struct Case {
    std::string name;
    ProductType type;
    bool pays;
    int credited;
  };
  // A purchase pays only if it is a paid consumable whose name is a known diamond pack. The name
  // may start with a small letter, but all capitals are not accepted. The first two cases buy
  // packs of the same size in turn and both pay, so an earlier credit does not block a new
  // purchase.
  const Case cases[] = {
      {"Diamonds650", ProductType::Consumable, true, 650},   {"diamonds650", ProductType::Consumable, true, 650},
      {"DIAMONDS650", ProductType::Consumable, true, 0},     {"Diamonds650", ProductType::NonConsumable, true, 0},
      {"StarterPack1", ProductType::Consumable, true, 0},    {"Diamonds650", ProductType::Consumable, false, 0},
      {"Diamonds650", ProductType::Subscription, true, 0},
  };
  for (const Case& c : cases) {
    store->setCatalogue({product(c.name, 650, c.type)});
    store->pays = c.pays;
    InAppPurchasesManager& s = service();
    // The service stays the same through the loop and has already had its first answer, so each
    // new catalogue is handed to it directly.
    s.InitializeResult(PurchaseStatus::Success, "", store->catalogue());
    prefs().SetDiamonds(10);
    int heard = 0;
    InAppPurchasesManager::resultListener = [&](PurchaseStatus, const std::string&, const StoreProduct&) { ++heard; };
    // Buys from the store directly and passes the answer on, so products that the shop would not
    // list still reach ProductBought.
    Purchases::platform().buyProduct(c.name, [&](PurchaseStatus st, const std::string& m, const StoreProduct& p) {
      s.ProductBought(st, m, p);
    });
    frames();
    EXPECT_EQ(prefs().GetDiamonds(), 10 + c.credited) << c.name << " " << static_cast<int>(c.type) << " " << c.pays;
    // The listener hears every answer once, whether it was paid, failed or not credited.
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(store->unfinishedPurchases().empty()) << "answered purchases leave the ledger";
  }
}

TEST_F(ShopTest, APaidPackIsCreditedOnceWhateverHappensToTheShop) {
  InAppPurchasesManager& s = service();
  ShopManager* shop = makeShop();
  ASSERT_EQ(shop->rows().size(), 6u);
  prefs().SetDiamonds(10);
  store->holdPurchases = true;
  // Row 3 is Diamonds650 and row 0 is Diamonds50. The first purchase is held open by the store, so
  // the second is refused while it is pending.
  shop->rows()[3]->OnBuy();
  shop->rows()[0]->OnBuy();  // one at a time: the second fails at once
  frames();
  EXPECT_TRUE(shop->inAppPurchaseFailurePopup->activeSelf());
  EXPECT_EQ(prefs().GetDiamonds(), 10);
  // The player leaves the shop before the store answers.
  world->destroy(&shop->gameObject());
  frames();
  store->releasePurchases(true);
  frames();
  // The 10 diamonds from before and the 650 of the held pack. The refused Diamonds50 adds nothing.
  EXPECT_EQ(prefs().GetDiamonds(), 660);
  EXPECT_EQ(s.diamondsCredited(), 650);
  // The same answer again credits nothing.
  StoreProduct again = product("Diamonds650", 650);
  again.transactionId = "whatever";
  // A success with a made-up transaction id must not pay, even though the product itself is a
  // valid pack.
  s.ProductBought(PurchaseStatus::Success, "", again);
  EXPECT_EQ(prefs().GetDiamonds(), 660);
  // The refused second purchase never reached the store, so only one was asked for.
  EXPECT_EQ(store->purchasesAsked, 1);
}

TEST_F(ShopTest, APurchasePaidBeforeTheGameCreditedItComesAtTheNextStartOnlyOnce) {
  InAppPurchasesManager& s = service();
  prefs().SetDiamonds(10);
  store->holdPurchases = true;
  s.Buy(ShopProductNames::Diamonds300);
  frames();
  // Paid, then the game goes away before hearing of it.
  world->destroy(&s.gameObject());
  frames();
  store->releasePurchases(true);
  EXPECT_EQ(prefs().GetDiamonds(), 10);
  ASSERT_EQ(store->unfinishedPurchases().size(), 1u);
  // The new store object must still know the paid purchase from the saved data, and the service
  // credits it while starting: 10 + 300 is 310.
  restart();
  service();
  EXPECT_EQ(prefs().GetDiamonds(), 310);
  // A further start finds nothing left to credit. If the purchase had not been cleared after the
  // credit, the balance would now be 610.
  restart();
  service();
  EXPECT_EQ(prefs().GetDiamonds(), 310);
  EXPECT_TRUE(store->unfinishedPurchases().empty());
}

TEST_F(ShopTest, TheHeaderAndTheLevelsHeartsSeam) {
  // Saved before the shop is built, so the label can only show 3 if the shop reads the balance as
  // it starts. The diamonds and coins are the values of a new player.
  prefs().SetHearts(3);
  ShopManager* shop = makeShop();
  GameObject* slash = world->createObject("Slash");
  GameObject* timer = world->createObject("Timer");
  EXPECT_EQ(shop->hearts->text, "3");
  EXPECT_EQ(shop->diamonds->text, "10");
  EXPECT_EQ(shop->coins->text, "0");
  prefs().SetHearts(4);
  // Calls the hook that the shop installed, which is how the level can refresh the hearts without
  // knowing the shop.
  FlowSeams::UpdateHearts();
  EXPECT_EQ(shop->hearts->text, "4");
  world->destroy(&shop->gameObject());
  frames();
  // The destroyed shop must remove its hook, or the next call would reach an object that is gone.
  EXPECT_FALSE(FlowSeams::updateHearts);
  // In a level the header shows "current / max" and no refill countdown; outside the reverse.
  for (bool inGame : {true, false}) {
    // The slash and the timer are separate from this root, so they outlive each shop and the
    // second pass has to switch both of them back. No labels are assigned here, so the shop must
    // also start without them.
    GameObject* root = world->createObject("LevelShop");
    root->SetActive(false);
    auto* s = root->AddComponent<ShopManager>();
    s->shopManagerIsInGame = inGame;
    s->slashHealth = Ref<GameObject>(slash);
    s->timeHealth = Ref<GameObject>(timer);
    root->SetActive(true);
    frames();
    EXPECT_EQ(slash->activeSelf(), inGame);
    EXPECT_EQ(timer->activeSelf(), !inGame);
    world->destroy(root);
    frames();
  }
}

// Only the parser runs here, so no store or world is needed.
TEST(PurchaseSettings, TheCatalogueFileIsCheckedWhole) {
  struct Case {
    const char* text;
    bool ok;
  };
  // All texts are valid JSON, so every refusal comes from the content: an unknown type number, a
  // negative value or delay, a name used twice, an unknown start mode, a root that is a list, or
  // no product list. An empty product list is accepted.
  const Case cases[] = {
      {R"({"products": [{"name": "Diamonds50", "type": 0, "value": 50, "price": "0.99"}]})", true},
      {R"({"init": "lag", "lagSeconds": 2, "products": []})", true},
      {R"({"products": [{"name": "A", "type": 3, "value": 1}]})", false},
      {R"({"products": [{"name": "A", "type": 0, "value": -1}]})", false},
      {R"({"products": [{"name": "A", "type": 0, "value": 1}, {"name": "A", "type": 0, "value": 2}]})", false},
      {R"({"init": "maybe", "products": []})", false},
      {R"({"lagSeconds": -1, "products": []})", false},
      {R"([1, 2])", false},
      {R"({})", false},
  };
  for (const Case& c : cases) {
    PurchaseSettings s;
    std::string problem;
    EXPECT_EQ(parsePurchaseSettings(nlohmann::json::parse(c.text), s, problem), c.ok) << c.text << " " << problem;
    // A refused file must also say why, so that the failure can be reported.
    if (!c.ok) EXPECT_FALSE(problem.empty());
  }
}

}  // namespace
}  // namespace leap
