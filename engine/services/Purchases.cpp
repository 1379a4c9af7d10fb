/*
 * Runs the purchase flow from loading the catalogue to the game finishing a paid purchase. A
 * platform supplies two steps, startInitialize and askToBuy, and the shared code around them keeps
 * the state and the ledger, which lives in Preferences. A paid purchase is written to the ledger,
 * then reported, and stays listed as unfinished until finishPurchase removes it. The local
 * platform reads its catalogue from a settings file and asks through an on-screen sheet; the
 * scripted one answers from preset flags or holds its answers until released. Initialise first,
 * because buying and listing unfinished purchases both look products up in the catalogue.
 */
#include "engine/services/Purchases.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/OverlayText.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/services/Preferences.hpp"
#include "engine/services/PurchaseCatalogue.hpp"

namespace leap {

const char* purchaseStatusName(PurchaseStatus s) { return s == PurchaseStatus::Success ? "Success" : "Failure"; }

// The ledger is taken before the early return, so a later call still switches to the new one
// without starting the store again. A failed start leaves both flags false, which lets the next
// call try again. The flags are set before done runs, so done may buy at once.
void PurchasePlatform::initialize(Preferences& ledger, PurchaseInitCallback done) {
  ledger_ = &ledger;
  ledgerLife_ = ledger.lifeToken();
  if (initialized_ || initializing_) return;
  initializing_ = true;
  startInitialize([this, done](bool ok, const std::string& message) {
    initializing_ = false;
    initialized_ = ok;
    if (done) done(ok ? PurchaseStatus::Success : PurchaseStatus::Failure, message,
                   ok ? catalogue_ : std::vector<StoreProduct>{});
  });
}

void PurchasePlatform::buyProduct(const std::string& storeName, PurchaseCallback done) {
  auto it = std::find_if(catalogue_.begin(), catalogue_.end(), [&](const StoreProduct& p) { return p.name == storeName; });
  // Refusals are posted, not called directly, so done does not run inside the caller's own
  // buyProduct call.
  auto fail = [done](const std::string& why, StoreProduct p) {
    if (done) MainThread::post([done, why, p] { done(PurchaseStatus::Failure, why, p); });
  };
  if (!initialized_ || it == catalogue_.end()) {
    StoreProduct unknown;
    unknown.name = storeName;
    fail(initialized_ ? "unknown product" : "store not initialised", unknown);
    return;
  }
  if (open_) {
    fail("another purchase is open", *it);
    return;
  }
  open_ = true;
  // A copy, because the answer may come much later and the iterator would not survive a change to
  // the catalogue.
  StoreProduct product = *it;
  askToBuy(product, [this, product, done](bool paid) mutable {
    // Cleared before done is called, so the game can start its next purchase from inside the
    // callback.
    open_ = false;
    if (!paid) {
      if (done) done(PurchaseStatus::Failure, "cancelled", product);
      return;
    }
    // Paid: into the ledger before the game hears of it, so a closed game still gets it next time.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    char stamp[24];
    // Zero-padding to 15 digits makes text order match time order: 1700000000000 becomes
    // 001700000000000. The ledger is read back sorted by key, so this is what keeps purchases in
    // the order paid. The uuid piece added next tells apart two purchases made in the same
    // millisecond.
    std::snprintf(stamp, sizeof stamp, "%015lld", static_cast<long long>(ms));
    product.transactionId = std::string(stamp) + "-" + makeUuid().substr(0, 8);
    if (Preferences* l = ledger()) l->setString(Purchases::kLedgerPrefix + product.transactionId, product.name);
    if (done) done(PurchaseStatus::Success, "", product);
  });
}

// Rebuilds each purchase from its ledger entry: the key after the prefix is the transaction id and
// the value is the product name. Price, title and value come from the present catalogue, not from
// the time of purchase.
std::vector<StoreProduct> PurchasePlatform::unfinishedPurchases() const {
  std::vector<StoreProduct> out;
  Preferences* l = ledger();
  if (!l) return out;
  const std::string prefix = Purchases::kLedgerPrefix;
  for (const auto& [key, value] : l->all()) {  // key order: the order paid
    if (key.rfind(prefix, 0) != 0) continue;
    const std::string* name = std::get_if<std::string>(&value);
    if (!name) continue;
    auto it = std::find_if(catalogue_.begin(), catalogue_.end(), [&](const StoreProduct& p) { return p.name == *name; });
    // The entry is skipped but not deleted, so it is listed again once the catalogue has that
    // product.
    if (it == catalogue_.end()) {
      logWarning("purchases: an unfinished purchase of '", *name, "' is not in the catalogue; kept");
      continue;
    }
    StoreProduct p = *it;
    p.transactionId = key.substr(prefix.size());
    out.push_back(std::move(p));
  }
  return out;
}

// The ledger entry is the only record: an id is unfinished exactly while its key is readable. An
// empty id is refused because it would look up the bare prefix.
bool PurchasePlatform::isUnfinished(const std::string& transactionId) const {
  Preferences* l = ledger();
  return l && !transactionId.empty() && l->hasKey(Purchases::kLedgerPrefix + transactionId);
}

// Call this once the game has granted the goods; until then the purchase keeps coming back from
// unfinishedPurchases. Repeating it for the same id does nothing.
void PurchasePlatform::finishPurchase(const std::string& transactionId) {
  if (Preferences* l = ledger(); l && !transactionId.empty()) l->deleteKey(Purchases::kLedgerPrefix + transactionId);
}

void PurchasePlatform::debugLog(const std::string& line) {
  logInfo("purchases: ", line);
  screenLog_.push_back(line);
  // Keeps only the six newest lines for the screen.
  if (screenLog_.size() > 6) screenLog_.erase(screenLog_.begin());
}

namespace {

// The confirmation sheet: "<value> Diamonds for <price>? No money is charged." with Buy and Cancel. While it
// shows it takes every pointer event and button, so nothing beneath can be pressed.
class PurchaseSheet : public System {
 public:
  void show(const StoreProduct& p, std::function<void(bool)> answer) {
    // The overlay is added once and stays for later questions; draw shows nothing while no answer
    // is awaited.
    if (!hooked_) {
      hooked_ = true;
      World::current().system<RenderSystem>().addOverlay(19000, [this](Graphics& g) { draw(g); });
    }
    text_ = p.title + " for " + p.price + "? No money is charged.";
    answer_ = std::move(answer);
    Input::setModalCapture(true);
  }
  // The stored callback doubles as the open flag, so the sheet shows exactly while an answer is
  // owed.
  bool showing() const { return static_cast<bool>(answer_); }
  // Places both buttons as fractions of the screen, on either side of the centre. At 1280 by 720
  // each is 230.4 wide and 72 high, with Cancel starting at x 371.2 and Buy at 678.4. Both input
  // and draw call this, so the clickable areas match what is drawn even after a resize.
  void layout(float w, float h) {
    const float bw = w * 0.18f, bh = h * 0.1f;
    buyRect_ = {w * 0.5f + w * 0.03f, h * 0.58f, bw, bh};
    cancelRect_ = {w * 0.5f - w * 0.03f - bw, h * 0.58f, bw, bh};
  }
  void input() override {
    if (!answer_) return;
    if (Graphics* g = Graphics::current()) layout(static_cast<float>(g->width()), static_cast<float>(g->height()));
    else layout(1280, 720);
    for (const PointerEvent& e : Input::modalPointerEvents()) {
      if (e.type != PointerEvent::Type::Click) continue;
      if (inside(buyRect_, e.position)) finish(true);
      else if (inside(cancelRect_, e.position)) finish(false);
      // The answer closes the sheet, so clicks left in this batch have no question to answer.
      if (!answer_) break;
    }
  }
  // Gives pointer input back if the sheet is destroyed while still open.
  ~PurchaseSheet() override {
    if (answer_) Input::setModalCapture(false);
  }

 private:
  struct Rect {
    float x, y, w, h;
  };
  static bool inside(const Rect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }
  // The order matters: the answer may open the sheet again at once. The callback is moved out and
  // capture released first, so a new question's callback and capture are not wiped afterwards.
  void finish(bool paid) {
    auto answer = std::move(answer_);
    answer_ = nullptr;
    Input::setModalCapture(false);
    Input::consumePointerEvents();
    if (answer) answer(paid);
  }
  void label(Graphics& g, const std::string& s, float cx, float cy, int size) { overlayText_.draw(g, s, cx, cy, size); }
  void draw(Graphics& g) {
    if (!answer_) return;
    const float w = static_cast<float>(g.width()), h = static_cast<float>(g.height());
    g.fillRect(0, 0, w, h, Color{0, 0, 0, 0.55f});
    g.fillRect(w * 0.2f, h * 0.3f, w * 0.6f, h * 0.45f, Color{0.12f, 0.14f, 0.2f, 1});
    label(g, "Store", w / 2, h * 0.36f, static_cast<int>(h / 22));
    label(g, text_, w / 2, h * 0.47f, static_cast<int>(h / 30));
    layout(w, h);
    g.fillRect(cancelRect_.x, cancelRect_.y, cancelRect_.w, cancelRect_.h, Color{0.35f, 0.35f, 0.4f, 1});
    label(g, "Cancel", cancelRect_.x + cancelRect_.w / 2, cancelRect_.y + cancelRect_.h / 2, static_cast<int>(h / 26));
    g.fillRect(buyRect_.x, buyRect_.y, buyRect_.w, buyRect_.h, Color{0.2f, 0.6f, 0.3f, 1});
    label(g, "Buy", buyRect_.x + buyRect_.w / 2, buyRect_.y + buyRect_.h / 2, static_cast<int>(h / 26));
  }

  std::function<void(bool)> answer_;
  std::string text_;
  bool hooked_ = false;
  Rect buyRect_{}, cancelRect_{};
  OverlayText overlayText_;
};

class LocalPurchases : public PurchasePlatform {
 public:
  // A forced mode outranks the settings file, even one that is missing or invalid; the catalogue
  // is still read from the file.
  void forceMode(PurchaseInitMode m) {
    mode_ = m;
    forced_ = true;
  }

 protected:
  void startInitialize(std::function<void(bool, const std::string&)> finish) override {
    ContentError err;
    double lagSeconds = 3;
    if (auto s = ContentCache::loadJson("settings/purchases.json", &err)) {
      PurchaseSettings parsed;
      std::string problem;
      if (parsePurchaseSettings(*s, parsed, problem)) {
        catalogue_ = parsed.products;
        debug = parsed.debug;
        lagSeconds = parsed.lagSeconds;
        if (!forced_) mode_ = parsed.mode;
      } else {
        logError("purchases: settings/purchases.json: ", problem, "; the store fails to load");
        if (!forced_) mode_ = PurchaseInitMode::Fail;
      }
    } else {
      logError("purchases: ", err.message(), "; the store fails to load");
      if (!forced_) mode_ = PurchaseInitMode::Fail;
    }
    switch (mode_) {
      case PurchaseInitMode::Succeed:
        // Posted so that finish does not run inside startInitialize.
        MainThread::post([finish] { finish(true, "local store"); });
        return;
      case PurchaseInitMode::Fail:
        MainThread::post([finish] { finish(false, "no store reachable"); });
        return;
      case PurchaseInitMode::Lag:
        // Answers after the lag in real time; a world gone by then never hears.
        World::current().system<PurchaseSheet>();
        // With the clock at 12 seconds and a lag of 3, the answer is due once it reaches 15.
        lagUntil_ = World::current().time().realtimeSinceStartup + lagSeconds;
        waitForLag(std::move(finish));
        return;
    }
  }
  void askToBuy(const StoreProduct& product, std::function<void(bool)> answer) override {
    World::current().system<PurchaseSheet>().show(product, std::move(answer));
  }

 private:
  // Polls without blocking: each posted task checks the clock and, if it is too early, posts
  // itself again. The lambda is mutable so that finish can be moved on to the next task.
  void waitForLag(std::function<void(bool, const std::string&)> finish) {
    MainThread::post([this, finish = std::move(finish)]() mutable {
      if (World::current().time().realtimeSinceStartup >= lagUntil_) finish(true, "local store (late)");
      else waitForLag(std::move(finish));
    });
  }
  PurchaseInitMode mode_ = PurchaseInitMode::Succeed;
  bool forced_ = false;
  double lagUntil_ = 0;
};

// Created on first use, so it does not depend on the order in which static objects in other files
// are set up.
std::shared_ptr<PurchasePlatform>& slot() {
  static std::shared_ptr<PurchasePlatform> p = std::make_shared<LocalPurchases>();
  return p;
}

// Registers the startup hook during static initialisation; the bool exists only to make the lambda
// run. An empty or unknown option forces nothing, leaving the mode to the settings file.
[[maybe_unused]] const bool kPurchaseHooks = [] {
  App::addStartupHook([](World&, const AppOptions& o) {
    PurchaseInitMode m;
    if (!o.purchases.empty() && Purchases::parseInitMode(o.purchases, m)) Purchases::forceLocalInitMode(m);
  });
  return true;
}();

}  // namespace

namespace Purchases {
PurchasePlatform& platform() { return *slot(); }
// Passing null puts back a fresh local store, so platform() always has an object to return.
void setPlatform(std::shared_ptr<PurchasePlatform> p) { slot() = p ? std::move(p) : std::make_shared<LocalPurchases>(); }
// Leaves out untouched when the text is not recognised.
bool parseInitMode(const std::string& text, PurchaseInitMode& out) {
  if (text == "ok" || text == "succeed") out = PurchaseInitMode::Succeed;
  else if (text == "fail") out = PurchaseInitMode::Fail;
  else if (text == "lag") out = PurchaseInitMode::Lag;
  else return false;
  return true;
}
// Replaces a platform of another kind with a new local store, since only that one has a mode to
// force.
void forceLocalInitMode(PurchaseInitMode m) {
  auto local = std::dynamic_pointer_cast<LocalPurchases>(slot());
  if (!local) {
    local = std::make_shared<LocalPurchases>();
    slot() = local;
  }
  local->forceMode(m);
}
}  // namespace Purchases

void ScriptedPurchases::askToBuy(const StoreProduct&, std::function<void(bool)> answer) {
  ++purchasesAsked;
  if (holdPurchases) {
    heldPurchases_.push_back(std::move(answer));
    return;
  }
  // Read now, so changing pays before the posted answer runs does not alter this purchase.
  const bool p = pays;
  MainThread::post([answer = std::move(answer), p] { answer(p); });
}
void ScriptedPurchases::startInitialize(std::function<void(bool, const std::string&)> finish) {
  if (holdInit) {
    heldInit_ = std::move(finish);
    return;
  }
  const bool ok = initSucceeds;
  MainThread::post([finish = std::move(finish), ok] { finish(ok, ok ? "scripted" : "scripted failure"); });
}
// Unlike the posted path, this calls back directly and uses initSucceeds as it stands at release.
// It does nothing when no start is held.
void ScriptedPurchases::releaseInit() {
  auto f = std::move(heldInit_);
  heldInit_ = nullptr;
  if (f) f(initSucceeds, initSucceeds ? "scripted" : "scripted failure");
}
void ScriptedPurchases::releasePurchases(bool paid) {
  // Moved to a local list first, because an answer may trigger another purchase; if that one is
  // held too, it waits for the next release and does not disturb this loop.
  auto held = std::move(heldPurchases_);
  heldPurchases_.clear();
  for (auto& a : held) a(paid);
}

}  // namespace leap
