#pragma once
// Where the level flow meets screens that do not exist yet: the shop's currency header and the lose manager. Each owner installs its
// hook while it is enabled; without one the level flow skips the call and the level plays on.
#include <functional>

namespace leap {

namespace FlowSeams {
// Refreshes the hearts shown in the scene's currency header; unset: there is no header to refresh.
extern std::function<void()> updateHearts;

// Calls the hook if one is installed.
void UpdateHearts();
// The death report to the lose manager (PlaySeams::gameLosed; unset: the level restarts). The clock at 0
// reports false: no damage, no kill zone.
void GameLosed(bool killedThroughKillZone);
// Clears every hook (tests).
void reset();
}  // namespace FlowSeams

}  // namespace leap
