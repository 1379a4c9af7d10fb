/*
 * Sells one level for coins or diamonds and opens it by marking the level before it completed in
 * the saved preferences. InitUnlockLevelManager stores the level and world that the question and
 * the save rely on, so it belongs before any click. A click on either currency goes through Ask,
 * which arms the accept button with that currency; the button then runs Accept, which checks the
 * balance, pays, saves and loads the level selection.
 */
#include "game/meta/UnlockLevelManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Registry.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/LevelLoader.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/meta/LevelSelectionManager.hpp"
#include "game/meta/ShopManager.hpp"

namespace leap {

namespace {
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
void setText(const Ref<Text>& t, const std::string& s) {
  if (Text* label = t.get()) label->text = s;
}
}  // namespace

// With no cost object linked, the price is the default member value of a temporary
// CostForUnlockLevel, so the label, the question and the charge still agree.
int UnlockLevelManager::coins() const {
  const CostForUnlockLevel* c = costForUnlockLevel.get();
  return c ? c->Coins : CostForUnlockLevel{}.Coins;
}

int UnlockLevelManager::diamonds() const {
  const CostForUnlockLevel* c = costForUnlockLevel.get();
  return c ? c->Diamonds : CostForUnlockLevel{}.Diamonds;
}

void UnlockLevelManager::InitUnlockLevelManager(int level, int world) {
  levelNumber = level;
  worldNumber = world;
  if (!costForUnlockLevel) logError("UnlockLevelManager on '", gameObject().name(), "': no costForUnlockLevel; the default prices apply");
  setText(unlockQuestionTitleText, "Do you want to unlock Level " + std::to_string(levelNumber) + "?");
  setText(unlockCoinsCostText, std::to_string(coins()));
  setText(unlockDiamondsCostText, std::to_string(diamonds()));
}

void UnlockLevelManager::UnlockForCoinsClicked() { Ask(Currency::Coins); }
void UnlockLevelManager::UnlockForGemsClicked() { Ask(Currency::Diamonds); }

void UnlockLevelManager::Ask(Currency currency) {
  show(areYouSurePanel, true);
  const bool coin = currency == Currency::Coins;
  setText(unlockQuestionText, "Do you want to unlock Level " + std::to_string(levelNumber) + " for " +
                                  std::to_string(coin ? coins() : diamonds()) + (coin ? " Coins?" : " Diamonds?"));
  if (Button* accept = acceptUnlockingCostButton.get()) {
    // The listener holds a Ref instead of a raw this and looks it up at click time, so a click
    // that finds no component does nothing. Capturing the currency ties the charge to the one
    // named in the question.
    Ref<UnlockLevelManager> self(this);
    accept->onClick.SetListener([self, currency] {
      if (UnlockLevelManager* me = self.get()) me->Accept(currency);
    });
  }
}

void UnlockLevelManager::Accept(Currency currency) {
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  const bool coin = currency == Currency::Coins;
  const int price = coin ? coins() : diamonds();
  const int have = coin ? prefs.GetCoins() : prefs.GetDiamonds();
  // The check comes before any write, and the are-you-sure panel stays open. With a price of 100,
  // a balance of 99 is refused, while exactly 100 passes and leaves 0.
  if (have < price) {
    show(notEnoughPanel, true);
    return;
  }
  // The completion save below counts levels from 0: buying shown level 5 passes 3, which stands
  // for shown level 4.
  if (coin) prefs.SetCoins(have - price);
  else prefs.SetDiamonds(have - price);
  // The level before the bought one counts as completed: that opens the bought one.
  prefs.SetLevelCompleted(worldNumber, levelNumber - 2, 1);
  // Comes after the new balance is stored; without a linked shop the purchase still stands.
  if (ShopManager* shop = shopManager.get()) {
    if (coin) shop->UpdateCoins(true);
    else shop->UpdateDiamonds();
  }
  show(areYouSurePanel, false);
  if (LevelLoader* loader = levelLoader.get()) loader->LoadLevelCrossFade("LevelSelection");
  else logError("UnlockLevelManager on '", gameObject().name(), "': no LevelLoader to show the opened level");
}

void UnlockLevelManager::HideNotEnoughPanel() { show(notEnoughPanel, false); }
void UnlockLevelManager::HideAreYouSurePanel() { show(areYouSurePanel, false); }

LEAP_REGISTER(UnlockLevelManager) {
  using U = UnlockLevelManager;
  r.field("areYouSurePanel", &U::areYouSurePanel);
  r.field("unlockQuestionTitleText", &U::unlockQuestionTitleText);
  r.field("unlockQuestionText", &U::unlockQuestionText);
  r.field("costForUnlockLevel", &U::costForUnlockLevel);
  r.field("acceptUnlockingCostButton", &U::acceptUnlockingCostButton);
  r.field("shopManager", &U::shopManager);
  r.field("notEnoughPanel", &U::notEnoughPanel);
  r.field("unlockCoinsCostText", &U::unlockCoinsCostText);
  r.field("unlockDiamondsCostText", &U::unlockDiamondsCostText);
  r.field("levelLoader", &U::levelLoader);
  r.field("levelNumber", &U::levelNumber);
  r.field("worldNumber", &U::worldNumber);
  r.method("UnlockForCoinsClicked", &U::UnlockForCoinsClicked);
  r.method("UnlockForGemsClicked", &U::UnlockForGemsClicked);
  r.method("HideNotEnoughPanel", &U::HideNotEnoughPanel);
  r.method("HideAreYouSurePanel", &U::HideAreYouSurePanel);
}

}  // namespace leap
