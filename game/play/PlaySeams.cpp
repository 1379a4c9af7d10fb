#include "game/play/PlaySeams.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/PlayerPrefsHandler.hpp"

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
  // Another go costs a heart, as the pause panel's restart does; with none left the player goes back to the
  // first scene instead of playing on into negative hearts.
  if (PlayerPrefsHandler::Instance().GetHearts() <= 0) {
    logInfo("the hero died with no hearts left: back to the first scene");
    Time::setTimeScale(1);
    w.loadScene(0);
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
