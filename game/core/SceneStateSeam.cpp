// The music side of a scene switch, until the scene manager owns the switch itself.
#include "game/core/CurrentScene.hpp"
#include "game/core/MusicManager.hpp"

namespace leap {

void onSceneStateSwitched(CurrentScene scene) {
  switch (scene) {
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

}  // namespace leap
