/*
 * Keeps the level flow's hooks as global std::function objects, with wrappers that test a hook
 * before calling it, because calling an empty std::function throws std::bad_function_call. An
 * owner assigns the variable directly, so a later assignment replaces the earlier hook. GameLosed
 * keeps no state here and forwards to PlaySeams.
 */
#include "game/play/FlowSeams.hpp"

#include "game/play/PlaySeams.hpp"

namespace leap::FlowSeams {

std::function<void()> updateHearts;
std::function<bool()> levelEndReached;
std::function<void()> saveCollectedCoins;
std::function<void()> saveCollectedDiamonds;
std::function<void()> updateDiamondsAtStart;
std::function<void()> updateCoinsAtStart;
std::function<int()> coinsCollectedInGame;

void UpdateHearts() {
  if (updateHearts) updateHearts();
}
// The && stops at an unset hook, so the answer is then false and nothing is called.
bool LevelEndReached() { return levelEndReached && levelEndReached(); }
void SaveCollectedCoins() {
  if (saveCollectedCoins) saveCollectedCoins();
}
void SaveCollectedDiamonds() {
  if (saveCollectedDiamonds) saveCollectedDiamonds();
}
void UpdateDiamondsAtStart() {
  if (updateDiamondsAtStart) updateDiamondsAtStart();
}
void UpdateCoinsAtStart() {
  if (updateCoinsAtStart) updateCoinsAtStart();
}
int CoinsCollectedInGame() { return coinsCollectedInGame ? coinsCollectedInGame() : 0; }

void GameLosed(bool killedThroughKillZone) {
  // The hero's own death report goes the same way: to the lose manager, or until it exists a restart.
  if (PlaySeams::gameLosed) PlaySeams::gameLosed(killedThroughKillZone);
  else PlaySeams::restartLevel();
}

// Clears only the hooks defined here; PlaySeams::gameLosed keeps its value.
void reset() {
  updateHearts = nullptr;
  levelEndReached = nullptr;
  saveCollectedCoins = nullptr;
  saveCollectedDiamonds = nullptr;
  updateDiamondsAtStart = nullptr;
  updateCoinsAtStart = nullptr;
  coinsCollectedInGame = nullptr;
}

}  // namespace leap::FlowSeams
