#include "game/play/PlaySeams.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace leap {

namespace PlaySeams {
std::function<bool()> shieldActive;
std::function<std::optional<float>()> beginnerModeDamage;
std::function<void(bool)> gameLosed;

void restartLevel() {
  if (!World::hasCurrent()) return;
  World& w = World::current();
  if (w.loadPending()) return;  // a second death while the reload waits changes nothing
  Scene* s = w.activeScene();
  if (!s || s->name().empty()) {
    logWarning("the hero died outside a named scene; nothing to restart");
    return;
  }
  logInfo("the hero died: restarting ", s->name());
  w.loadScene(s->name());
}

void reset() {
  shieldActive = nullptr;
  beginnerModeDamage = nullptr;
  gameLosed = nullptr;
}
}  // namespace PlaySeams

}  // namespace leap
