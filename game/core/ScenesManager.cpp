/*
 * Holds the scene state and tells the music manager when the game enters the menu or a level; it
 * loads no scene itself, so callers must report a switch through SwitchScene.
 */
#include "game/core/ScenesManager.hpp"

#include "game/core/MusicManager.hpp"

namespace leap {

void ScenesManager::OnInitialize() { Time::setTargetFrameRate(300); }

void ScenesManager::SwitchScene(CurrentScene value) {
  currentScene = value;
  switch (value) {
    case CurrentScene::InGame:
      MusicManager::Instance().SetIsInMenu(false);
      break;
    case CurrentScene::Menu:
      MusicManager::Instance().SetIsInMenu(true);
      break;
    case CurrentScene::LevelSelection:
    case CurrentScene::Loading:
      break;
  }
}

LEAP_REGISTER(ScenesManager) {
  ScenesManager::registerBaseFields(r);
  r.field("currentScene", &ScenesManager::currentScene);
}

}  // namespace leap
