/*
 * Counts the coins of one attempt on top of the saved balance, shows the sum and adds the
 * attempt's coins to the store once. Each collected coin can also win a diamond, whenever the
 * count reaches a multiple of the configured number. While enabled, the manager offers saving,
 * counting and refreshing through FlowSeams, so the game flow can reach it without holding a
 * reference.
 */
#include "game/play/CoinsManager.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/play/FlowSeams.hpp"

namespace leap {
namespace {
// Used only for comparison. When another manager has enabled itself in the meantime, the older
// one's OnDisable must leave the newer hooks in place.
const CoinsManager* hooked = nullptr;  // whose hooks the seams hold
}  // namespace

void CoinsManager::OnEnable() {
  // The hooks hold a Ref and check it on each call: with the manager gone, saving and refreshing
  // do nothing and the count reads 0.
  const Ref<CoinsManager> self(this);
  FlowSeams::saveCollectedCoins = [self] {
    if (CoinsManager* m = self.get()) m->SaveCollectedCoins();
  };
  FlowSeams::coinsCollectedInGame = [self] {
    const CoinsManager* m = self.get();
    return m ? m->GetCoinsCollectedInGame() : 0;
  };
  FlowSeams::updateCoinsAtStart = [self] {
    if (CoinsManager* m = self.get()) m->UpdateCoinsAtStart();
  };
  hooked = this;
}

void CoinsManager::OnDisable() {
  if (hooked != this) return;
  FlowSeams::saveCollectedCoins = nullptr;
  FlowSeams::coinsCollectedInGame = nullptr;
  FlowSeams::updateCoinsAtStart = nullptr;
  hooked = nullptr;
}

void CoinsManager::Start() {
  coinsAtStart = PlayerPrefsHandler::Instance().GetCoins();
  if (Text* t = currentCoinsLabel.get()) t->text = std::to_string(coinsAtStart);
  // Called for its report alone, so a bad setting shows up at the start and not only at the first
  // coin.
  diamondRuleUsable();
}

// Must be asked before the modulo in CoinCollected, where a setting of 0 would divide by zero. The
// error is logged once per manager, not for every coin.
bool CoinsManager::diamondRuleUsable() {
  if (howManyCoinsNeedToBeCollectedForDiamondReward >= 1) return true;
  if (!ruleReported_) {
    ruleReported_ = true;
    logError("content error: CoinsManager on '", gameObject().name(),
             "': howManyCoinsNeedToBeCollectedForDiamondReward is ", howManyCoinsNeedToBeCollectedForDiamondReward,
             "; it must be at least 1, so no coin wins a diamond");
  }
  return false;
}

void CoinsManager::CoinCollected() {
  ++coinsCollectedInGame;
  // With a setting of 10, the 10th, 20th and 30th coins each win a diamond.
  if (diamondRuleUsable() && coinsCollectedInGame % howManyCoinsNeedToBeCollectedForDiamondReward == 0) {
    if (DiamondsManager* d = diamondsManager.get()) d->DiamondCollected();
  }
  UpdateCoinsText();
}

void CoinsManager::UpdateCoinsText() {
  if (Text* t = currentCoinsLabel.get()) t->text = std::to_string(GetCoins());
  PunchCounter(*this, currentCoinsText.get(), coinsImage.get(), currentCoinsTextEndScale, coinsImageEndScale,
               scaleTime);
}

void CoinsManager::UpdateCoinsAtStart() {
  // Once the attempt's coins are saved the balance holds them already.
  coinsAtStart = PlayerPrefsHandler::Instance().GetCoins() - (saved_ ? coinsCollectedInGame : 0);
  if (Text* t = currentCoinsLabel.get()) t->text = std::to_string(GetCoins());
}

// Changes only the count: no diamond is awarded and the label is not redrawn.
void CoinsManager::AddCoinsCollectedInGame(int coins) { coinsCollectedInGame += coins; }

// Raises the running total and the balance by the same amount and leaves the attempt's count
// untouched.
void CoinsManager::AddAndSaveCoins(int coins) {
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  store.SetCoinsTotal(store.GetCoinsTotal() + coins);
  store.SetCoins(store.GetCoins() + coins);
}

void CoinsManager::SaveCollectedCoins() {
  if (saved_) {
    logWarning("CoinsManager on '", gameObject().name(), "': the attempt's ", coinsCollectedInGame,
               " coins were already saved; not added again");
    return;
  }
  // Marked before the store is written, so a repeated call adds nothing and ends in the warning
  // above.
  saved_ = true;
  AddAndSaveCoins(coinsCollectedInGame);
}

void CoinsManager::ApplyGravityToCoins(Vec2 playerPosition, float radius) {
  for (Collider2D* hit : Physics2D::OverlapCircleAll(playerPosition, radius)) {
    for (const auto& c : hit->gameObject().components()) {
      if (auto* coin = dynamic_cast<CoinGravityReceiver*>(c.get())) {
        coin->ApplyGravitiy();
        // One receiver per object is enough, so the search moves on to the next collider.
        break;
      }
    }
  }
}

LEAP_REGISTER(CoinsManager) {
  r.field("currentCoinsLabel", &CoinsManager::currentCoinsLabel);
  r.field("currentCoinsText", &CoinsManager::currentCoinsText);
  r.field("coinsImage", &CoinsManager::coinsImage);
  r.field("currentCoinsTextEndScale", &CoinsManager::currentCoinsTextEndScale);
  r.field("coinsImageEndScale", &CoinsManager::coinsImageEndScale);
  r.field("scaleTime", &CoinsManager::scaleTime);
  r.field("coinAudioClip", &CoinsManager::coinAudioClip);
  r.field("diamondsManager", &CoinsManager::diamondsManager);
  r.field("howManyCoinsNeedToBeCollectedForDiamondReward",
          &CoinsManager::howManyCoinsNeedToBeCollectedForDiamondReward);
  r.field("coinsCollectedInGame", &CoinsManager::coinsCollectedInGame);
  r.field("coinsAtStart", &CoinsManager::coinsAtStart);
  r.method("CoinCollected", &CoinsManager::CoinCollected);
  r.method("UpdateCoinsText", &CoinsManager::UpdateCoinsText);
  r.method("UpdateCoinsAtStart", &CoinsManager::UpdateCoinsAtStart);
  r.method("AddCoinsCollectedInGame", &CoinsManager::AddCoinsCollectedInGame);
  r.method("AddAndSaveCoins", &CoinsManager::AddAndSaveCoins);
  r.method("SaveCollectedCoins", &CoinsManager::SaveCollectedCoins);
}

}  // namespace leap
