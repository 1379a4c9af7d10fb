#include "game/play/FlowSeams.hpp"

#include "game/play/PlaySeams.hpp"

namespace leap::FlowSeams {

std::function<void()> updateHearts;

void UpdateHearts() {
  if (updateHearts) updateHearts();
}

void GameLosed(bool killedThroughKillZone) {
  // The hero's own death report goes the same way: to the lose manager, or until it exists a restart.
  if (PlaySeams::gameLosed) PlaySeams::gameLosed(killedThroughKillZone);
  else PlaySeams::restartLevel();
}

void reset() { updateHearts = nullptr; }

}  // namespace leap::FlowSeams
