#pragma once
// Where the level flow meets screens that do not exist yet: the shop's currency header, the level end and the
// level's counters. Each owner installs its hook while it is enabled; without one the level flow skips the call and
// the level plays on.
#include <functional>

namespace leap {

namespace FlowSeams {
// Refreshes the hearts the scene shows: the currency header's, or until one exists the level HUD's label (the
// level's HealthManager offers it while enabled, and leaves a hook already set alone). Unset: nothing shows them.
extern std::function<void()> updateHearts;
// True once the hero reached the level end (a death after it is not a loss); unset: never.
extern std::function<bool()> levelEndReached;
// The level's coin and diamond counters: the attempt's coins and diamonds added to the saved balances, the HUD's
// diamonds shown from the saved balance, and the attempt's coins; unset: no counters, nothing to save or show.
extern std::function<void()> saveCollectedCoins;
extern std::function<void()> saveCollectedDiamonds;
extern std::function<void()> updateDiamondsAtStart;
// The HUD's coins shown again from the saved balance (a purchase in the level's shop changed it).
extern std::function<void()> updateCoinsAtStart;
extern std::function<int()> coinsCollectedInGame;

// Calls the hook if one is installed.
void UpdateHearts();
bool LevelEndReached();
void SaveCollectedCoins();
void SaveCollectedDiamonds();
void UpdateDiamondsAtStart();
void UpdateCoinsAtStart();
// 0 without counters.
int CoinsCollectedInGame();
// The death report to the lose manager (PlaySeams::gameLosed; unset: the level restarts). The clock at 0
// reports false: no damage, no kill zone.
void GameLosed(bool killedThroughKillZone);
// Clears every hook (tests).
void reset();
}  // namespace FlowSeams

}  // namespace leap
