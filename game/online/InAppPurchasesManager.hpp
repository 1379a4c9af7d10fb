#pragma once
// The game's layer over the purchase package: one initialisation, the store's products in three lists by type,
// the products-loaded event the shop listens to, and the crediting of bought diamond packs. A paid purchase is
// credited here, once, whether or not a shop is still open to hear of it; the scene's shop then shows the result.
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/services/Purchases.hpp"
#include "game/core/SingletonBehaviour.hpp"

namespace leap {

enum class ShopProductNames {
  Diamonds50 = 0,
  Diamonds125 = 1,
  Diamonds300 = 2,
  Diamonds650 = 3,
  Diamonds1600 = 4,
  Diamonds4500 = 5,
  StarterPack1 = 6,
  StarterPack2 = 7,
  StarterPack3 = 8,
};
// The member's name ("Diamonds650"); "" for a value outside the list.
const char* shopProductName(ShopProductNames n);
// A store name to the member of that exact name; false when there is none.
bool parseShopProductName(const std::string& storeName, ShopProductNames& out);

class InAppPurchasesManager : public SingletonBehaviour<InAppPurchasesManager> {
  LEAP_COMPONENT(InAppPurchasesManager)
 public:
  struct MyStoreProducts {
    MyStoreProducts(ShopProductNames n, bool b, std::string p, int v) : name(n), bought(b), price(std::move(p)), value(v) {}
    ShopProductNames name;
    bool bought;
    std::string price;
    int value;
  };

  std::vector<MyStoreProducts> consumableProducts;
  std::vector<MyStoreProducts> nonCOnsumableProducts;
  std::vector<MyStoreProducts> subscriptions;
  bool initializationInProgress = false;
  bool errorLoading = false;
  // Raised after every initialisation result, success or failure.
  static Event<> OnProductsLoaded;
  // Told of every purchase result after it was credited (the scene's shop shows it); unset: nobody hears.
  static std::function<void(PurchaseStatus, const std::string&, const StoreProduct&)> resultListener;

  void InitializeResult(PurchaseStatus status, const std::string& message, const std::vector<StoreProduct>& products);
  // A purchase result: a paid consumable diamond pack still unfinished in the ledger is credited and finished in
  // one commit; anything else changes nothing. Then the listener hears of it.
  void ProductBought(PurchaseStatus status, const std::string& message, const StoreProduct& product);
  // Starts a purchase whose result comes to ProductBought.
  void Buy(ShopProductNames productName);
  // Diamonds credited by this instance (the report's).
  int diamondsCredited() const { return diamondsCredited_; }

 protected:
  void OnInitialize() override;

 private:
  // True when it credited the product (and finished it).
  bool Credit(const StoreProduct& product);
  int diamondsCredited_ = 0;
};

}  // namespace leap
