#pragma once
// The purchase package: the store's catalogue and real-money purchases. Offline and local: the catalogue is
// content/settings/purchases.json, and a purchase is a modal sheet that asks the player to confirm (no money is
// charged). Every answer comes once, on the main thread. A paid purchase stays in the package's ledger (in the
// preferences database) until the game finishes it, so one paid while the game was closed or before the game
// credited it is handed over again at the next initialisation; a finished one never comes again.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace leap {

class Preferences;

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
enum class PurchaseStatus { Success = 0, Failure = 1 };
const char* purchaseStatusName(PurchaseStatus s);

struct StoreProduct {
  std::string name;  // the store name ("Diamonds650")
  ProductType type = ProductType::Consumable;
  bool active = false;
  std::string price;  // localised price text
  int value = 0;      // what it grants
  std::string title;  // localised title
  std::string transactionId;  // set on a purchase's product: the ledger entry to finish
};

using PurchaseInitCallback =
    std::function<void(PurchaseStatus, const std::string& message, const std::vector<StoreProduct>& products)>;
using PurchaseCallback = std::function<void(PurchaseStatus, const std::string& message, const StoreProduct& product)>;

// How initialisation goes (settings "init", or --purchases): at once, never (failure), or after a delay.
enum class PurchaseInitMode { Succeed, Fail, Lag };

class PurchasePlatform {
 public:
  virtual ~PurchasePlatform() = default;
  bool isInitialized() const { return initialized_; }
  // Starts initialisation; done comes once, later, on the main thread. The ledger is where paid purchases wait.
  void initialize(Preferences& ledger, PurchaseInitCallback done);
  // Buys a product by store name; done comes once, on the main thread. One purchase at a time: a second one
  // while the first is open fails at once.
  void buyProduct(const std::string& storeName, PurchaseCallback done);
  // Paid purchases not yet finished, in the order paid.
  std::vector<StoreProduct> unfinishedPurchases() const;
  bool isUnfinished(const std::string& transactionId) const;
  // Removes the purchase from the ledger; inside a preferences transaction it commits with the credit.
  void finishPurchase(const std::string& transactionId);
  const std::vector<StoreProduct>& catalogue() const { return catalogue_; }
  bool purchaseOpen() const { return open_; }

  // Debug lines go to the log and the on-screen log.
  bool debug = false;
  void debugLog(const std::string& line);
  const std::vector<std::string>& onScreenLog() const { return screenLog_; }

 protected:
  // The kind's way of asking the player; calls answer(true/false) once, on the main thread.
  virtual void askToBuy(const StoreProduct& product, std::function<void(bool paid)> answer) = 0;
  // The kind's initialisation; calls finish(success, message) once, on the main thread.
  virtual void startInitialize(std::function<void(bool ok, const std::string& message)> finish) = 0;
  std::vector<StoreProduct> catalogue_;

 private:
  bool initialized_ = false;
  bool initializing_ = false;
  bool open_ = false;
  // The store outlives runs and tests; the ledger may not: null once the store it was given has closed.
  Preferences* ledger() const { return ledgerLife_.expired() ? nullptr : ledger_; }
  Preferences* ledger_ = nullptr;
  std::weak_ptr<const void> ledgerLife_;
  std::vector<std::string> screenLog_;
};

namespace Purchases {
PurchasePlatform& platform();
void setPlatform(std::shared_ptr<PurchasePlatform> p);
// "ok"/"succeed", "fail", "lag".
bool parseInitMode(const std::string& text, PurchaseInitMode& out);
void forceLocalInitMode(PurchaseInitMode m);
// The ledger's key prefix (one key per unfinished purchase).
inline constexpr const char* kLedgerPrefix = "purchase_unfinished_";
}  // namespace Purchases

// A scripted store for tests: a catalogue, an outcome per purchase, answers at once unless held.
class ScriptedPurchases : public PurchasePlatform {
 public:
  bool initSucceeds = true;
  bool holdInit = false;
  bool pays = true;
  bool holdPurchases = false;
  int purchasesAsked = 0;
  void setCatalogue(std::vector<StoreProduct> products) { catalogue_ = std::move(products); }
  // Answers a held initialisation and the held purchases.
  void releaseInit();
  void releasePurchases(bool paid);

 protected:
  void askToBuy(const StoreProduct& product, std::function<void(bool paid)> answer) override;
  void startInitialize(std::function<void(bool ok, const std::string& message)> finish) override;

 private:
  std::vector<std::function<void(bool)>> heldPurchases_;
  std::function<void(bool, const std::string&)> heldInit_;
};

}  // namespace leap
