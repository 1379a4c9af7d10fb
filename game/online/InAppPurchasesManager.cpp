/*
 * Loads the store's catalogue into three lists by product type and turns paid diamond packs into
 * diamonds. OnInitialize leads to InitializeResult, which fills the lists, settles purchases left
 * unfinished and then raises OnProductsLoaded; Buy leads to ProductBought, which tells
 * resultListener. Both routes pay out through Credit, where the store's unfinished mark on a
 * transaction ensures it is paid once.
 */
#include "game/online/InAppPurchasesManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/Preferences.hpp"
#include "game/core/PlayerPrefsHandler.hpp"

namespace leap {

Event<> InAppPurchasesManager::OnProductsLoaded;
std::function<void(PurchaseStatus, const std::string&, const StoreProduct&)> InAppPurchasesManager::resultListener;

namespace {
// The position is the enum's value, so order and count must match ShopProductNames and the literal
// 9 in both functions below. Value 3 gives "Diamonds650", and "Diamonds300" parses back to 2.
constexpr const char* kNames[] = {"Diamonds50",   "Diamonds125",  "Diamonds300",  "Diamonds650", "Diamonds1600",
                                  "Diamonds4500", "StarterPack1", "StarterPack2", "StarterPack3"};
}

const char* shopProductName(ShopProductNames n) {
  const int i = static_cast<int>(n);
  return i >= 0 && i < 9 ? kNames[i] : "";
}

// The match is exact, including case. On false, out is left unwritten and must not be read.
bool parseShopProductName(const std::string& storeName, ShopProductNames& out) {
  for (int i = 0; i < 9; ++i)
    if (storeName == kNames[i]) {
      out = static_cast<ShopProductNames>(i);
      return true;
    }
  return false;
}

LEAP_REGISTER(InAppPurchasesManager) {
  InAppPurchasesManager::registerBaseFields(r);
  r.field("initializationInProgress", &InAppPurchasesManager::initializationInProgress);
  r.field("errorLoading", &InAppPurchasesManager::errorLoading);
}

void InAppPurchasesManager::OnInitialize() {
  PurchasePlatform& store = Purchases::platform();
  if (store.isInitialized()) {
    // A store already up (a second run in one process keeps it): this run's ledger, its catalogue at once.
    store.initialize(PlayerPrefsHandler::backend(), nullptr);
    InitializeResult(PurchaseStatus::Success, "", store.catalogue());
    return;
  }
  // Set before the call, because a store that answers at once would clear it inside initialize;
  // setting it afterwards would leave it stuck at true.
  initializationInProgress = true;
  Ref<InAppPurchasesManager> self(this);
  store.initialize(PlayerPrefsHandler::backend(),
                   [self](PurchaseStatus s, const std::string& m, const std::vector<StoreProduct>& products) {
                     if (InAppPurchasesManager* me = self.get()) me->InitializeResult(s, m, products);
                   });
}

void InAppPurchasesManager::InitializeResult(PurchaseStatus status, const std::string& message,
                                             const std::vector<StoreProduct>& products) {
  initializationInProgress = false;
  errorLoading = false;
  // Emptied first so that a repeated initialization does not list products twice; after a failure
  // they stay empty.
  consumableProducts = {};
  nonCOnsumableProducts = {};
  subscriptions = {};
  PurchasePlatform& store = Purchases::platform();
  if (status != PurchaseStatus::Success) {
    errorLoading = true;
  } else {
    for (const StoreProduct& p : products) {
      ShopProductNames name;
      if (!parseShopProductName(p.name, name)) {
        logWarning("purchases: the store's product '", p.name, "' is not one the game knows; skipped");
        continue;
      }
      MyStoreProducts record(name, p.active, p.price, p.value);
      switch (p.type) {
        case ProductType::Consumable: consumableProducts.push_back(record); break;
        case ProductType::NonConsumable: nonCOnsumableProducts.push_back(record); break;
        case ProductType::Subscription: subscriptions.push_back(record); break;
        default: break;
      }
    }
  }
  if (store.debug) store.debugLog(std::string("Init status: ") + purchaseStatusName(status) + " message " + message);
  // Purchases paid while the game was closed, or before it could credit them.
  if (status == PurchaseStatus::Success)
    for (const StoreProduct& p : store.unfinishedPurchases()) {
      if (Credit(p)) logInfo("purchases: credited ", p.name, " paid earlier");
      else store.finishPurchase(p.transactionId);  // nothing to credit: it must not come back every start
    }
  // Raised after a failure as well; a listener tells the cases apart by errorLoading.
  OnProductsLoaded.raise();
}

// Returns true only when diamonds were added. False means either that the transaction was finished
// before or that the product is not a consumable diamond pack, and the caller decides whether it
// still needs finishing.
bool InAppPurchasesManager::Credit(const StoreProduct& product) {
  PurchasePlatform& store = Purchases::platform();
  if (!store.isUnfinished(product.transactionId)) return false;  // finished already: a second answer
  // rfind with position 0 is a prefix test: "Diamonds50" passes, "StarterPack1" does not.
  const bool diamondPack = product.name.rfind("diamond", 0) == 0 || product.name.rfind("Diamond", 0) == 0;
  if (product.type != ProductType::Consumable || !diamondPack) return false;
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  // The new balance and the finished mark are saved together. Apart, a crash between them could
  // pay the pack twice or lose it. With 100 diamonds and a value of 50, the balance becomes 150 in
  // the same step that closes the transaction.
  const bool committed = PlayerPrefsHandler::backend().transaction([&] {
    prefs.SetDiamonds(prefs.GetDiamonds() + product.value);
    store.finishPurchase(product.transactionId);
  });
  if (!committed) logError("purchases: the credit of ", product.name, " was not saved; it shows for this run");
  diamondsCredited_ += product.value;
  // True even when the save failed, since the diamonds were already added for this run.
  return true;
}

void InAppPurchasesManager::ProductBought(PurchaseStatus status, const std::string& message, const StoreProduct& product) {
  PurchasePlatform& store = Purchases::platform();
  if (status == PurchaseStatus::Success) {
    if (store.debug)
      store.debugLog("Buy product completed: " + product.title + " receive value: " + std::to_string(product.value));
    // The second test separates Credit's two refusals: a product it does not pay for is finished
    // here, while one already finished is left alone.
    if (!Credit(product) && store.isUnfinished(product.transactionId)) store.finishPurchase(product.transactionId);
  } else if (store.debug) {
    store.debugLog("Buy product failed: " + message);
  }
  // Called for failures too, and after the credit, so a listener reading the balance gets the new
  // one.
  if (resultListener) resultListener(status, message, product);
}

// The store may answer long after this call. If the manager is gone by then, nothing is credited
// here, and a purchase the store still holds as unfinished is picked up by the next successful
// InitializeResult.
void InAppPurchasesManager::Buy(ShopProductNames productName) {
  Ref<InAppPurchasesManager> self(this);
  Purchases::platform().buyProduct(shopProductName(productName),
                                   [self](PurchaseStatus s, const std::string& m, const StoreProduct& p) {
                                     if (InAppPurchasesManager* me = self.get()) me->ProductBought(s, m, p);
                                   });
}

}  // namespace leap
