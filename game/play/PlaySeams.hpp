#pragma once
// Where the hero's health meets services that other parts of level play own: the shield power-up, beginner mode
// and the lose manager. Each owner installs its hook while it is enabled; without one the hero's code falls back
// to the plain rule (no shield, no beginner mode, a death restarts the level).
#include <functional>
#include <optional>

namespace leap {

namespace PlaySeams {
// True while the shield power-up protects the hero; unset: never.
extern std::function<bool()> shieldActive;
// The damage that replaces every hit while beginner mode is on, nothing while it is off; unset: off.
extern std::function<std::optional<float>()> beginnerModeDamage;
// The death report to the lose manager (true: put the hero back at a respawn point); unset: restartLevel().
extern std::function<void(bool killedThroughKillZone)> gameLosed;

// Reloads the active scene: what a death does in a scene without a lose manager.
void restartLevel();
// Clears every hook (tests, scene teardown).
void reset();
}  // namespace PlaySeams

}  // namespace leap
