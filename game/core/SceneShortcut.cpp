/*
 * Loads a scene when an input action fires or when content calls Go. Start resolves the action and
 * the loader that Go later relies on, and may declare the scene state. If hearts are required and
 * none are left, Go opens a panel instead of loading; a rewarded video can then add a heart and
 * close the panel, after which Go has to be called again.
 */
#include "game/core/SceneShortcut.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/ScenesManager.hpp"
#include "game/core/SoundManager.hpp"
#include "game/online/RewardedVideo.hpp"

namespace leap {

void SceneShortcut::Start() {
  // An empty action is allowed: the shortcut then ignores input and works through Go alone.
  hasAction_ = !action.empty() && Input::parseAction(action, action_);
  if (!action.empty() && !hasAction_) logError("SceneShortcut on '", gameObject().name(), "': unknown action '", action, "'");
  // A loader set in the scene data wins; the search just fills a gap.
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
  // This only checks the hearts; none is spent here.
  if (heartsNeeded && PlayerPrefsHandler::Instance().GetHearts() <= 0) {
    logInfo("no hearts left: the level is not started");
    // The button can be pressed only if a video is on offer for the same place that OnVideoAd
    // uses.
    if (Button* b = notEnoughHeartsAdButton.get()) b->interactable = RewardedVideo::Offer(kVideoPlace);
    if (GameObject* p = notEnoughHeartsPanel.get()) p->SetActive(true);
    return;
  }
  LevelLoader* loader = levelLoader.get();
  if (!loader) {
    logError("SceneShortcut on '", gameObject().name(), "': no LevelLoader in the scene");
    return;
  }
  // A scene name takes precedence; the index counts only when the name is empty.
  if (sceneName.empty()) loader->LoadLevelCrossFade(sceneIndex);
  else loader->LoadLevelCrossFade(sceneName);
}

void SceneShortcut::OnVideoAd() {
  // The callbacks hold a Ref instead of a bare this and check it when they run, so they can cope
  // with the shortcut being gone by then. The heart is granted either way.
  Ref<SceneShortcut> self(this);
  RewardedVideo::PressAndGrant(
      *this, kVideoPlace,
      [self] {
        PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
        // A count below zero is raised to zero first, so the reward always leaves at least one
        // heart: -2 becomes 1, not -1, which Go would still refuse.
        prefs.SetHearts(std::max(prefs.GetHearts(), 0) + 1);
        if (SceneShortcut* s = self.get())
          if (GameObject* p = s->notEnoughHeartsPanel.get()) p->SetActive(false);
      },
      [self] {
        if (SceneShortcut* s = self.get())
          if (Button* b = s->notEnoughHeartsAdButton.get()) b->interactable = false;
      });
}

void SceneShortcut::HideNotEnoughHeartsPanel() {
  SoundManager::Instance().PlayButtonSound();
  if (GameObject* p = notEnoughHeartsPanel.get()) p->SetActive(false);
}

LEAP_REGISTER(SceneShortcut) {
  r.field("levelLoader", &SceneShortcut::levelLoader);
  r.field("action", &SceneShortcut::action);
  r.field("sceneName", &SceneShortcut::sceneName);
  r.field("sceneIndex", &SceneShortcut::sceneIndex);
  r.field("declareState", &SceneShortcut::declareState);
  r.field("sceneState", &SceneShortcut::sceneState);
  r.field("heartsNeeded", &SceneShortcut::heartsNeeded);
  r.field("notEnoughHeartsPanel", &SceneShortcut::notEnoughHeartsPanel);
  r.field("notEnoughHeartsAdButton", &SceneShortcut::notEnoughHeartsAdButton);
  r.method("Go", &SceneShortcut::Go);
  r.method("OnVideoAd", &SceneShortcut::OnVideoAd);
  r.method("HideNotEnoughHeartsPanel", &SceneShortcut::HideNotEnoughHeartsPanel);
}

}  // namespace leap
