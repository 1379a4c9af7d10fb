#include "game/core/SceneShortcut.hpp"

#include "engine/core/Log.hpp"
#include "game/core/ScenesManager.hpp"

namespace leap {

void SceneShortcut::Start() {
  hasAction_ = !action.empty() && Input::parseAction(action, action_);
  if (!action.empty() && !hasAction_) logError("SceneShortcut on '", gameObject().name(), "': unknown action '", action, "'");
  if (!levelLoader) levelLoader = Ref<LevelLoader>(FindObjectOfType<LevelLoader>());
  // After a load the state is Loading, so arriving always declares; only the very first scene, already in the
  // state the service starts in, keeps the song the music service picked.
  ScenesManager& scenes = ScenesManager::Instance();
  if (declareState && scenes.currentScene != sceneState) scenes.SwitchScene(sceneState);
}

void SceneShortcut::Update() {
  if (hasAction_ && Input::getButtonDown(action_)) Go();
}

void SceneShortcut::Go() {
  LevelLoader* loader = levelLoader.get();
  if (!loader) {
    logError("SceneShortcut on '", gameObject().name(), "': no LevelLoader in the scene");
    return;
  }
  if (sceneName.empty()) loader->LoadLevelCrossFade(sceneIndex);
  else loader->LoadLevelCrossFade(sceneName);
}

LEAP_REGISTER(SceneShortcut) {
  r.field("levelLoader", &SceneShortcut::levelLoader);
  r.field("action", &SceneShortcut::action);
  r.field("sceneName", &SceneShortcut::sceneName);
  r.field("sceneIndex", &SceneShortcut::sceneIndex);
  r.field("declareState", &SceneShortcut::declareState);
  r.field("sceneState", &SceneShortcut::sceneState);
  r.method("Go", &SceneShortcut::Go);
}

}  // namespace leap
