/*
 * Shows the saved coins, diamonds and hearts in the shop's header, lists the store's diamond packs
 * and sells items for coins or diamonds. Start makes the shop the live one and hooks it to the
 * purchases service and the level's callbacks, and OnDestroy takes those hooks back. Store
 * purchases go from a product row through Buy to the service and return by the result listener to
 * ProductBought. Item purchases stay local: a tile fills a popup, whose button calls Purchase.
 * Balances live in PlayerPrefsHandler, so whoever changes one must call the matching Update method
 * to bring the header up to date.
 */
#include "game/meta/ShopManager.hpp"

#include "engine/ui/PanelStack.hpp"
#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/ScenesManager.hpp"
#include "game/core/SoundManager.hpp"
#include "game/play/FlowSeams.hpp"

namespace leap {

// The opened panels, last one on top. It is static and so outlives a scene's shop, which is why
// Start clears it.
std::vector<Ref<GameObject>> ShopManager::stack;

namespace {
// The shop whose Start ran last. As a local static it is built on first use and does not depend on
// the order of static construction between source files.
Ref<ShopManager>& liveShop() {
  static Ref<ShopManager> shop;
  return shop;
}
void setText(const Ref<Text>& t, const std::string& s) {
  if (Text* label = t.get()) label->text = s;
}
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
// Registers an event under a name by exposing its list of bindings, so the event type needs no
// registration of its own. E must have a `bindings` member that is a vector of MethodBinding.
template <typename T, typename E> void eventField(TypeBuilder<T>& r, const std::string& name, E T::*event) {
  r.template fieldAt<std::vector<MethodBinding>>(name, [event](T& t) -> std::vector<MethodBinding>& {
    return (t.*event).bindings;
  });
}

// What the header's refill countdown shows, empty when hidden.
std::string timeHealthText(const ShopManager& shop) {
  // Asks for activeInHierarchy, so a countdown under a hidden parent counts as hidden even when
  // its own switch is on.
  GameObject* o = shop.timeHealth.get();
  Text* t = o && o->activeInHierarchy() ? o->GetComponent<Text>() : nullptr;
  return t ? t->text : "";
}

// The scene's shop as a player sees it.
[[maybe_unused]] const bool kShopReport = [] {
  // Runs while statics are being built, so it only leaves a startup hook. The section itself is
  // worked out when the report calls the inner function, and is null when no shop is live.
  App::addStartupHook([](World&, const AppOptions&) {
    Report::addSection("shop", []() -> nlohmann::json {
      ShopManager* shop = ShopManager::current();
      if (!shop) return nullptr;
      nlohmann::json rows = nlohmann::json::array();
      for (ShopProduct* p : shop->rows())
        if (p->myStoreProducts) rows.push_back(shopProductName(p->myStoreProducts->name));
      GameObject* indicator = shop->loadingIndicator.get();
      Text* indicatorText = shop->loadingIndicatorText.get();
      // The last active entry wins, so this is the topmost open panel. Entries can be inactive
      // because HidePanel switches a panel off without taking it from the stack.
      std::string open;
      for (const Ref<GameObject>& o : ShopManager::stack)
        if (o && o->activeSelf()) open = o->name();
      InAppPurchasesManager* service = shop->inAppPurchasesManager.get();
      // Tested in the same order as in RefreshProducts, so the report agrees with the indicator:
      // no service counts as loading, and a running load hides an earlier error.
      const char* store = !service || service->initializationInProgress ? "loading"
                          : service->errorLoading                        ? "failed"
                                                                         : "loaded";
      return {{"rows", rows},
              {"indicator", indicator && indicator->activeSelf() && indicatorText ? indicatorText->text : ""},
              {"open_panel", open},
              {"header", shop->header && shop->header->activeInHierarchy()},
              {"time_health", timeHealthText(*shop)},
              {"store", store},
              {"unfinished", Purchases::platform().unfinishedPurchases().size()}};
    });
  });
  return true;
}();
}  // namespace

// Null before the first Start and after the live shop is destroyed, so callers check it.
ShopManager* ShopManager::current() { return liveShop().get(); }

// Fills the header, finds the purchases service and installs the callbacks. The products come last
// because RefreshProducts needs the service found here.
void ShopManager::Start() {
  liveShop() = Ref<ShopManager>(this);
  UpdateHearts();
  UpdateDiamonds();
  UpdateCoins(false);
  // In a level the header shows the current, slash and maximum parts of the health display. In the
  // menu the refill countdown takes their place.
  show(currentHealth, shopManagerIsInGame);
  show(slashHealth, shopManagerIsInGame);
  show(maxHealth, shopManagerIsInGame);
  show(timeHealth, !shopManagerIsInGame);
  // A panel can be enabled before this Start has run, so the header follows the panels already up
  // instead of simply being hidden.
  if (shopManagerIsInGame) show(header, CurrencyHeaderOnPanel::AnyUp(this));
  stack.clear();

  // The live service: a duplicate carried by this scene is tagged too, but it is on its way out.
  InAppPurchasesManager* service = InAppPurchasesManager::HasInstance() ? &InAppPurchasesManager::Instance() : nullptr;
  // Without a live instance the tagged objects are searched, and one about to be destroyed is
  // passed over so that the shop does not hold a service that soon disappears.
  if (!service)
    for (GameObject* o : World::current().findAllWithTag("InAppPurchasesManager"))
      if (auto* s = o->GetComponent<InAppPurchasesManager>(); s && !o->pendingDestroy()) {
        service = s;
        break;
      }
  inAppPurchasesManager = Ref<InAppPurchasesManager>(service);
  if (!service) logWarning("ShopManager on '", gameObject().name(), "': no object tagged InAppPurchasesManager");
  Ref<ShopManager> self(this);
  // The subscription is kept so that OnDestroy can remove exactly this one. The Ref covers a call
  // that arrives when the shop is already gone.
  productsLoaded_ = InAppPurchasesManager::OnProductsLoaded.subscribe([self] {
    if (ShopManager* s = self.get()) s->RefreshProducts();
  });
  // OnDestroy reads this flag, because a shop destroyed before its Start has no subscription to
  // give back.
  subscribed_ = true;
  // Captures no shop and asks for the live one when a result arrives, so a purchase begun under
  // one shop is shown by the shop that is live at the end.
  InAppPurchasesManager::resultListener = [](PurchaseStatus st, const std::string& m, const StoreProduct& p) {
    if (ShopManager* s = ShopManager::current()) s->ProductBought(st, m, p);
  };
  // The level's own callback must be saved before the next statement replaces it. UpdateHearts
  // then calls the saved one, so a call through the seam updates the header first and the level
  // after it. The call at the top of Start came too early for this and touched the header only.
  if (shopManagerIsInGame) levelHearts_ = FlowSeams::updateHearts;
  FlowSeams::updateHearts = [self] {
    if (ShopManager* s = self.get()) s->UpdateHearts();
  };
  // The products may have loaded before the subscription was made, and that event would not reach
  // this shop. One refresh by hand covers the case.
  RefreshProducts();
}

void ShopManager::OnDestroy() {
  if (subscribed_) InAppPurchasesManager::OnProductsLoaded.unsubscribe(productsLoaded_);
  subscribed_ = false;
  // The next scene's shop may have started before this one is destroyed. The static hooks are then
  // its property, and clearing them here would cut it off from purchase results and heart updates.
  if (liveShop().get() == this) {
    liveShop() = Ref<ShopManager>();
    InAppPurchasesManager::resultListener = nullptr;
    FlowSeams::updateHearts = nullptr;
  }
}

// Takes the balance from the saved data, so the caller saves first and calls this second.
// Refreshes that follow no gain or payment, as in Start, pass false to stay silent.
void ShopManager::UpdateCoins(bool playSound) {
  setText(coins, std::to_string(PlayerPrefsHandler::Instance().GetCoins()));
  if (playSound && coinSound) SoundManager::Instance().PlaySound(coinSound, transform(), AudioChannel::Effect, 0, false, 20);
  // The level's HUD counts the same coins.
  if (shopManagerIsInGame) FlowSeams::UpdateCoinsAtStart();
}
void ShopManager::UpdateDiamonds() {
  setText(diamonds, std::to_string(PlayerPrefsHandler::Instance().GetDiamonds()));
  if (shopManagerIsInGame) FlowSeams::UpdateDiamondsAtStart();
}
// The saved callback is set only in a level, so in the menu just the header's label changes.
void ShopManager::UpdateHearts() {
  setText(hearts, std::to_string(PlayerPrefsHandler::Instance().GetHearts()));
  if (levelHearts_) levelHearts_();
}

// The panel on top of the stack is closed before the new one is pushed, so panels replace each
// other. The listeners, the sound and the closing happen even when the given panel is null.
void ShopManager::OpenPanel(const Ref<GameObject>& panel) {
  onShopClicked.Invoke();
  SoundManager::Instance().PlayButtonSound();
  CloseLastPopup();
  if (GameObject* p = panel.get()) {
    p->SetActive(true);
    stack.push_back(panel);
  }
}

// Only switches the panel off and tells the listeners. Its entry stays on the stack until the
// stack is next closed or cleared.
void ShopManager::HidePanel(const Ref<GameObject>& panel) {
  SoundManager::Instance().PlayButtonSound();
  show(panel, false);
  onShopLeft.Invoke();
}

void ShopManager::CloseLastPopup() { closeTopPanel(stack); }

// Other product names get no sprite, and ShopProduct::Init then writes that empty sprite to its
// image. A new diamond pack therefore needs a case here as well as a sprite field.
SpriteRef ShopManager::GetSprite(ShopProductNames name) const {
  switch (name) {
    case ShopProductNames::Diamonds50: return diamonds50Sprite;
    case ShopProductNames::Diamonds125: return diamonds125Sprite;
    case ShopProductNames::Diamonds300: return diamonds300Sprite;
    case ShopProductNames::Diamonds650: return diamonds650Sprite;
    case ShopProductNames::Diamonds1600: return diamonds1600Sprite;
    case ShopProductNames::Diamonds4500: return diamonds4500Sprite;
    default: return nullptr;
  }
}

// Rebuilds the list from nothing, so it can run again after each load without doubling rows. It
// ends in one of three states: loading, failed, or rows with the indicator hidden.
void ShopManager::RefreshProducts() {
  for (Ref<GameObject>& r : rows_)
    if (GameObject* o = r.get()) World::current().destroy(o);
  rows_.clear();
  InAppPurchasesManager* service = inAppPurchasesManager.get();
  show(loadingIndicator, true);
  auto indicate = [this](const char* text, const SpriteRef& sprite) {
    setText(loadingIndicatorText, text);
    if (Image* i = loadingIndicatorImage.get()) i->sprite = sprite;
  };
  // Checked before the error flag, so a retry shows as loading even if the previous attempt
  // failed.
  if (!service || service->initializationInProgress) {
    indicate("Loading...", loadingSprite);
    return;
  }
  if (service->errorLoading) {
    indicate("No internet.", errorSprite);
    return;
  }
  show(loadingIndicator, false);
  GameObject* templ = shopProductTemplate.get();
  GameObject* holder = diamondsProductHolder.get();
  if (!templ || !holder) return;
  for (const InAppPurchasesManager::MyStoreProducts& record : service->consumableProducts) {
    // rfind with position 0 can match only at the start, which makes it a prefix test:
    // "Diamonds50" gives 0 and stays, while a name with "Diamond" further in gives npos and is
    // skipped.
    if (std::string(shopProductName(record.name)).rfind("Diamond", 0) != 0) continue;
    GameObject* row = Instantiate(*templ, {0, 0, 0}, {}, &holder->transform());
    // Switched on explicitly, so the template itself can stay inactive in the scene.
    row->SetActive(true);
    if (auto* product = row->GetComponent<ShopProduct>()) {
      // The row needs its shop for OnBuy, which does nothing while this reference is empty.
      product->shopManager = Ref<ShopManager>(this);
      product->Init(record, GetSprite(record.name));
    }
    // Kept even if the copy has no ShopProduct, because the next refresh destroys only what is
    // listed here.
    rows_.emplace_back(row);
  }
}

// Leaves out rows that are gone or waiting to be destroyed, and those without a ShopProduct. The
// pointers are for immediate use, since a refresh destroys the rows.
std::vector<ShopProduct*> ShopManager::rows() const {
  std::vector<ShopProduct*> out;
  for (const Ref<GameObject>& r : rows_)
    if (GameObject* o = r.get(); o && !o->pendingDestroy())
      if (auto* p = o->GetComponent<ShopProduct>()) out.push_back(p);
  return out;
}

// Only starts the purchase. The outcome arrives later through the result listener, so nothing is
// credited or shown here.
void ShopManager::Buy(ShopProductNames productName) {
  if (InAppPurchasesManager* service = inAppPurchasesManager.get()) service->Buy(productName);
  else logWarning("ShopManager: no purchases service to buy ", shopProductName(productName));
}

// Every status other than Success opens the failure popup. The balances are read again in both
// cases, so the header does not depend on which product it was.
void ShopManager::ProductBought(PurchaseStatus status, const std::string&, const StoreProduct&) {
  show(status == PurchaseStatus::Success ? inAppPurchaseSuccessPopup : inAppPurchaseFailurePopup, true);
  UpdateCoins(true);
  UpdateHearts();
  UpdateDiamonds();
}

void ShopManager::CloseResultPopups() {
  SoundManager::Instance().PlayButtonSound();
  show(inAppPurchaseSuccessPopup, false);
  show(inAppPurchaseFailurePopup, false);
}

// Puts the whole shop away without a button sound or onShopLeft, as it also runs when the panel
// around it is disabled. Calling it on a closed shop does no harm, since hiding twice changes
// nothing.
void ShopManager::CloseShop() {
  for (const Ref<GameObject>* p : {&panelShopCoins, &panelShopGem, &panelShopHeart, &panelShopItems, &panelShopOthers})
    show(*p, false);
  // The panels were just hidden directly, so their entries must go too, or the next OpenPanel
  // would try to close a panel from the earlier visit.
  stack.clear();
  show(inAppPurchaseSuccessPopup, false);
  show(inAppPurchaseFailurePopup, false);
  // The buy popups belong to the item handlers, not to the shop, so they are reached through the
  // children. A handler placed outside this object's tree would keep its popup open.
  for (AbstractItemHandler* h : gameObject().GetComponentsInChildren<AbstractItemHandler>(true)) {
    show(h->popupPanel, false);
    show(h->notEnoughPopupPanel, false);
  }
}

namespace {
// The enabled panels of all shops together. AnyUp picks out those that point to one shop.
std::vector<Ref<CurrencyHeaderOnPanel>>& panelsUp() {
  static std::vector<Ref<CurrencyHeaderOnPanel>> up;
  return up;
}
}  // namespace

// Start and OnDisable use this to decide on the header. Dead references are skipped here and
// removed in OnDisable.
bool CurrencyHeaderOnPanel::AnyUp(const ShopManager* shop) {
  for (const Ref<CurrencyHeaderOnPanel>& p : panelsUp())
    if (p && p->shopManager.get() == shop) return true;
  return false;
}

void CurrencyHeaderOnPanel::OnEnable() {
  // Entered before the shop is looked up, so a shop that starts later still finds the panel in
  // AnyUp.
  panelsUp().emplace_back(this);
  ShopManager* shop = shopManager.get();
  if (!shop) return;
  show(shop->header, true);
  // The balances changed behind the hidden header (a paid respawn, the attempt's coins saved by the lose panel).
  shop->UpdateHearts();
  shop->UpdateDiamonds();
  // Silent, because opening a panel is not a gain of coins.
  shop->UpdateCoins(false);
}

void CurrencyHeaderOnPanel::OnDisable() {
  auto& up = panelsUp();
  // Must come before AnyUp below, or this panel would count itself and the header would never be
  // hidden. References to destroyed panels are dropped in the same pass.
  std::erase_if(up, [this](const Ref<CurrencyHeaderOnPanel>& p) { return !p || p.get() == this; });
  ShopManager* shop = shopManager.get();
  // With two panels of one shop up, disabling the first leaves the header for the second, and
  // disabling the second hides it. A shop that is being destroyed is left alone, as its children
  // may be going too.
  if (!shop || shop->gameObject().pendingDestroy() || AnyUp(shop)) return;
  show(shop->header, false);
  shop->CloseShop();
}

// Keeps a copy of the record, which OnBuy needs for the product's name. The price is shown as the
// store's own text, while the value is a number turned into text.
void ShopProduct::Init(const InAppPurchasesManager::MyStoreProducts& record, SpriteRef sprite) {
  myStoreProducts = record;
  setText(priceText, record.price);
  setText(productText, std::to_string(record.value));
  if (Image* i = productImage.get()) i->sprite = std::move(sprite);
}

// Does nothing before Init has run or after the shop is gone.
void ShopProduct::OnBuy() {
  if (ShopManager* shop = shopManager.get(); shop && myStoreProducts) shop->Buy(myStoreProducts->name);
}

// --- buy popups ---

void AbstractItemHandler::PressedBuyableItem(GameObject* tile) {
  // A null tile or one without a BuyableItem opens nothing, so the popup cannot come up with the
  // previous item's text.
  const BuyableItem* item = tile ? tile->GetComponent<BuyableItem>() : nullptr;
  if (!item) return;
  show(popupPanel, true);
  setText(itemDisplayName, item->itemName);
  const char* currency = item->buyableItem == BuyableItemCurrency::Coins ? "Coins" : "Diamonds";
  setText(confirmationText, "Do you want to buy " + item->itemName + " for " + std::to_string(item->costAmount) + " " +
                                currency + "?");
  Button* button = buyButton.get();
  if (!button) return;
  // One buy button serves every tile of the handler. Without this, opening the popup for a second
  // tile would leave the first tile's listener in place, and one press would buy both items.
  button->onClick.RemoveAllListeners();
  const int type = static_cast<int>(item->buyableItemType);
  // The popup is already open at this point. An item type outside 0 to 10 leaves its button
  // without a listener, so pressing it buys nothing.
  if (type < 0 || type > 10) return;
  // The listener stays on the button after this call returns, so it holds references and checks
  // both again. It also reads the tile's item anew, which makes the cost that counts the one at
  // the moment of the press.
  Ref<AbstractItemHandler> self(this);
  Ref<GameObject> tileRef(tile);
  button->onClick.AddListener([self, tileRef] {
    AbstractItemHandler* h = self.get();
    GameObject* t = tileRef.get();
    if (!h || !t) return;
    if (const BuyableItem* it = t->GetComponent<BuyableItem>()) h->Purchase(*it);
  });
}

// Returns false with nothing spent when the balance is too low. Otherwise it pays, hands out the
// goods, refreshes the header and closes the popup, in that order.
bool AbstractItemHandler::Purchase(const BuyableItem& item) {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  const int cost = item.costAmount;
  const bool coinsPaid = item.buyableItem == BuyableItemCurrency::Coins;
  // Only the currency of the item is compared, and a balance equal to the cost is enough: 100
  // coins buy an item for 100 and leave 0.
  if (coinsPaid ? prefs.GetCoins() < cost : prefs.GetDiamonds() < cost) {
    show(notEnoughPopupPanel, true);
    return false;
  }
  if (coinsPaid) prefs.SetCoins(prefs.GetCoins() - cost);
  else prefs.SetDiamonds(prefs.GetDiamonds() - cost);
  const int type = static_cast<int>(item.buyableItemType);
  // Power-ups and arrows add exactly one whatever amountOfItems says, and only hearts and coins
  // use that field: 3 hearts with an amount of 5 become 8. The balance is read again after the
  // payment, so coins added here build on what is left.
  switch (item.buyableItemType) {
    case BuyableItemType::ItemPlusTime: prefs.SetItemPlusTimeAmount(prefs.GetItemPlusTimeAmount() + 1); break;
    case BuyableItemType::ItemGravityCoins: prefs.SetItemGravityCoinsAmount(prefs.GetItemGravityCoinsAmount() + 1); break;
    case BuyableItemType::ItemSuper: prefs.SetItemSuperAmount(prefs.GetItemSuperAmount() + 1); break;
    case BuyableItemType::ItemSpeed: prefs.SetItemSpeedAmount(prefs.GetItemSpeedAmount() + 1); break;
    case BuyableItemType::ItemShield: prefs.SetItemShieldAmount(prefs.GetItemShieldAmount() + 1); break;
    case BuyableItemType::ItemMagnet: prefs.SetItemMagnetAmount(prefs.GetItemMagnetAmount() + 1); break;
    case BuyableItemType::ItemFreeze: prefs.SetItemFreezeAmount(prefs.GetItemFreezeAmount() + 1); break;
    case BuyableItemType::ItemFeather: prefs.SetItemFeatherAmount(prefs.GetItemFeatherAmount() + 1); break;
    case BuyableItemType::GreenArrow: prefs.SetAmmo(prefs.GetAmmo() + 1); break;
    case BuyableItemType::Hearts: prefs.SetHearts(prefs.GetHearts() + item.amountOfItems); break;
    case BuyableItemType::Coins: prefs.SetCoins(prefs.GetCoins() + item.amountOfItems); break;
  }
  if (buySound) SoundManager::Instance().PlaySound(buySound, transform(), AudioChannel::Effect);
  // Refreshes just the currency that was paid with. What was bought is the business of
  // AfterItemBought, which differs by handler.
  if (ShopManager* shop = shopManager.get()) {
    if (coinsPaid) shop->UpdateCoins(true);
    else shop->UpdateDiamonds();
  }
  show(popupPanel, false);
  // Called last, when the goods are saved and the popup is closed, so an override can read the new
  // amounts straight from the saved data.
  AfterItemBought(type);
  return true;
}

// Leaves the listener on the buy button. It is replaced when the next tile is pressed.
void AbstractItemHandler::CancelBuy() {
  show(popupPanel, false);
  SoundManager::Instance().PlayButtonSound();
}
void AbstractItemHandler::AcceptNotEnough() {
  show(notEnoughPopupPanel, false);
  SoundManager::Instance().PlayButtonSound();
}

// Purchase has refreshed only the currency that was paid, so the bought coins need this call to
// appear in the header.
void CoinsItemHandler::AfterItemBought(int) {
  if (ShopManager* shop = shopManager.get()) shop->UpdateCoins(true);
}
// Goes through UpdateHearts, so in a level the callback saved by the shop runs for bought hearts
// too.
void HeartItemsHandler::AfterItemBought(int) {
  if (ShopManager* shop = shopManager.get()) shop->UpdateHearts();
}

void ItemsHandler::OnEnable() {
  // Every enable: lootboxes in the menu change the stocks while the shop is closed.
  alreadyInit = true;
  UpdateYouHaveInformation();
}
// The arrow listeners are told first. They and the labels both come after the save in Purchase, so
// each sees the new ammo count.
void ItemsHandler::AfterItemBought(int buyableItemType) {
  if (buyableItemType == static_cast<int>(BuyableItemType::GreenArrow)) onGreenArrowBought.Invoke();
  UpdateYouHaveInformation();
}
// Writes all nine stocks rather than the one that changed, so OnEnable and a purchase can share
// it.
void ItemsHandler::UpdateYouHaveInformation() {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  setText(plusTime, std::to_string(prefs.GetItemPlusTimeAmount()));
  setText(gravityCoins, std::to_string(prefs.GetItemGravityCoinsAmount()));
  setText(super, std::to_string(prefs.GetItemSuperAmount()));
  setText(speed, std::to_string(prefs.GetItemSpeedAmount()));
  setText(shield, std::to_string(prefs.GetItemShieldAmount()));
  setText(magnet, std::to_string(prefs.GetItemMagnetAmount()));
  setText(freeze, std::to_string(prefs.GetItemFreezeAmount()));
  setText(feather, std::to_string(prefs.GetItemFeatherAmount()));
  setText(greenArrow, std::to_string(prefs.GetAmmo()));
}

// --- registration ---

LEAP_REGISTER(ShopManager) {
  using S = ShopManager;
  // Fields and methods are registered by string, and a member left out of this list is unknown to
  // the registry. Renaming one in the class leaves its string here unchanged.
  r.field("hearts", &S::hearts);
  r.field("diamonds", &S::diamonds);
  r.field("coins", &S::coins);
  r.field("panelShopCoins", &S::panelShopCoins);
  r.field("panelShopGem", &S::panelShopGem);
  r.field("panelShopHeart", &S::panelShopHeart);
  r.field("panelShopItems", &S::panelShopItems);
  r.field("panelShopOthers", &S::panelShopOthers);
  r.field("coinSound", &S::coinSound);
  r.field("currentHealth", &S::currentHealth);
  r.field("slashHealth", &S::slashHealth);
  r.field("maxHealth", &S::maxHealth);
  r.field("timeHealth", &S::timeHealth);
  r.field("shopManagerIsInGame", &S::shopManagerIsInGame);
  // Events go through eventField, which registers the binding list in place of the event.
  eventField(r, "onShopClicked", &S::onShopClicked);
  eventField(r, "onShopLeft", &S::onShopLeft);
  r.field("diamonds50Sprite", &S::diamonds50Sprite);
  r.field("diamonds125Sprite", &S::diamonds125Sprite);
  r.field("diamonds300Sprite", &S::diamonds300Sprite);
  r.field("diamonds650Sprite", &S::diamonds650Sprite);
  r.field("diamonds1600Sprite", &S::diamonds1600Sprite);
  r.field("diamonds4500Sprite", &S::diamonds4500Sprite);
  r.field("shopProductTemplate", &S::shopProductTemplate);
  r.field("diamondsProductHolder", &S::diamondsProductHolder);
  r.field("loadingIndicator", &S::loadingIndicator);
  r.field("loadingIndicatorImage", &S::loadingIndicatorImage);
  r.field("loadingIndicatorText", &S::loadingIndicatorText);
  r.field("errorSprite", &S::errorSprite);
  r.field("loadingSprite", &S::loadingSprite);
  r.field("inAppPurchaseSuccessPopup", &S::inAppPurchaseSuccessPopup);
  r.field("inAppPurchaseFailurePopup", &S::inAppPurchaseFailurePopup);
  r.field("header", &S::header);
  r.method("UpdateCoins", &S::UpdateCoins);
  r.method("UpdateDiamonds", &S::UpdateDiamonds);
  r.method("UpdateHearts", &S::UpdateHearts);
  r.method("OpenShopCoinsPanel", &S::OpenShopCoinsPanel);
  r.method("OpenShopGemPanel", &S::OpenShopGemPanel);
  r.method("OpenShopHeartPanel", &S::OpenShopHeartPanel);
  r.method("OpenShopItemsPanel", &S::OpenShopItemsPanel);
  r.method("OpenShopOthersPanel", &S::OpenShopOthersPanel);
  r.method("HideShopCoinsPanel", &S::HideShopCoinsPanel);
  r.method("HideShopGemPanel", &S::HideShopGemPanel);
  r.method("HideShopHeartPanel", &S::HideShopHeartPanel);
  r.method("HideShopItemsPanel", &S::HideShopItemsPanel);
  r.method("HideShopOthersPanel", &S::HideShopOthersPanel);
  r.method("NotfiyShopClickedListeners", &S::NotfiyShopClickedListeners);
  r.method("NotifyShopLeftListeners", &S::NotifyShopLeftListeners);
  r.method("CloseResultPopups", &S::CloseResultPopups);
  r.method("CloseShop", &S::CloseShop);
}

LEAP_REGISTER(CurrencyHeaderOnPanel) { r.field("shopManager", &CurrencyHeaderOnPanel::shopManager); }

// The product record is not registered because Init fills it at run time from the service's list.
LEAP_REGISTER(ShopProduct) {
  r.field("shopManager", &ShopProduct::shopManager);
  r.field("priceText", &ShopProduct::priceText);
  r.field("productText", &ShopProduct::productText);
  r.field("productImage", &ShopProduct::productImage);
  r.method("OnBuy", &ShopProduct::OnBuy);
}

// These values describe one tile. Purchase reads them through the component, so a tile changes its
// offer by data alone.
LEAP_REGISTER(BuyableItem) {
  r.field("buyableItem", &BuyableItem::buyableItem);
  r.field("costAmount", &BuyableItem::costAmount);
  r.field("itemName", &BuyableItem::itemName);
  r.field("buyableItemType", &BuyableItem::buyableItemType);
  r.field("amountOfItems", &BuyableItem::amountOfItems);
}

// Registers the shared members for each concrete handler. The casts turn pointers to members of
// the base into pointers to members of H, the type the builder works with. The body stands in this
// source file, so it serves the handlers registered below, and one defined elsewhere could not
// instantiate it.
template <typename H>
void AbstractItemHandler::registerBase(TypeBuilder<H>& r) {
  using A = AbstractItemHandler;
  r.field("shopManager", static_cast<Ref<ShopManager> H::*>(&A::shopManager));
  r.field("popupPanel", static_cast<Ref<GameObject> H::*>(&A::popupPanel));
  r.field("itemDisplayName", static_cast<Ref<Text> H::*>(&A::itemDisplayName));
  r.field("confirmationText", static_cast<Ref<Text> H::*>(&A::confirmationText));
  r.field("buyButton", static_cast<Ref<Button> H::*>(&A::buyButton));
  r.field("buySound", static_cast<AudioClipRef H::*>(&A::buySound));
  r.field("notEnoughText", static_cast<Ref<Text> H::*>(&A::notEnoughText));
  r.field("notEnoughPopupPanel", static_cast<Ref<GameObject> H::*>(&A::notEnoughPopupPanel));
  r.method("PressedBuyableItem", static_cast<void (H::*)(GameObject*)>(&A::PressedBuyableItem));
  r.method("CancelBuy", static_cast<void (H::*)()>(&A::CancelBuy));
  r.method("AcceptNotEnough", static_cast<void (H::*)()>(&A::AcceptNotEnough));
}

LEAP_REGISTER(CoinsItemHandler) { AbstractItemHandler::registerBase(r); }
LEAP_REGISTER(HeartItemsHandler) { AbstractItemHandler::registerBase(r); }
// Adds the nine stock labels and the arrow event to the shared members. Each label here needs its
// line in UpdateYouHaveInformation, or its text is never filled.
LEAP_REGISTER(ItemsHandler) {
  AbstractItemHandler::registerBase(r);
  r.field("plusTime", &ItemsHandler::plusTime);
  r.field("gravityCoins", &ItemsHandler::gravityCoins);
  r.field("super", &ItemsHandler::super);
  r.field("speed", &ItemsHandler::speed);
  r.field("shield", &ItemsHandler::shield);
  r.field("magnet", &ItemsHandler::magnet);
  r.field("freeze", &ItemsHandler::freeze);
  r.field("feather", &ItemsHandler::feather);
  r.field("greenArrow", &ItemsHandler::greenArrow);
  eventField(r, "onGreenArrowBought", &ItemsHandler::onGreenArrowBought);
  r.method("UpdateYouHaveInformation", &ItemsHandler::UpdateYouHaveInformation);
}

}  // namespace leap
