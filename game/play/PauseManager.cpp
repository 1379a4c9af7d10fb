/*
 * Freezes the running level behind a panel by setting the time scale to 0, and puts the former
 * scale back on leaving. The Back action, the buttons and application events all lead to PauseGame
 * and ResumeGame, where gamePaused makes a repeated call do nothing. Restart first looks at the
 * saved hearts: with some left the level manager takes over, with none a second panel opens, where
 * a completed video adds a heart.
 */
#include "game/play/PauseManager.hpp"

#include <algorithm>

#include "engine/input/Input.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/online/RewardedVideo.hpp"
#include "game/play/FlowSeams.hpp"
#include "game/play/LevelManager.hpp"

namespace leap {

void PauseManager::Start() { manager(); }

// Searches until a level manager is found, then keeps it; the result can still be null, so callers
// test it.
LevelManager* PauseManager::manager() {
  if (!levelManager) levelManager = Ref<LevelManager>(FindObjectOfType<LevelManager>());
  return levelManager.get();
}

void PauseManager::Update() {
  if (!Input::getButtonDown(Action::Back)) return;
  if (World::current().loadPending()) return;  // the level is already on its way out
  // Update has to keep running at time scale 0 for this branch, or Back could not end a pause.
  if (gamePaused) ContinueButtonClicked();
  else {
    OpenPauseButtonSound();
    PauseGame();
  }
}

void PauseManager::OnApplicationPause(bool) { PauseGame(); }

void PauseManager::PauseGame() {
  // A second pause would save the 0 set by the first, and resuming would then leave the game
  // frozen.
  if (gamePaused) return;
  if (GameObject* p = PausePanel.get()) p->SetActive(true);
  timeScaleBeforePause = Time::timeScale();
  Time::setTimeScale(0);
  gamePaused = true;
}

void PauseManager::ResumeGame() {
  // Without a pause to end, the saved scale may be stale and would overwrite the one in force.
  if (!gamePaused) return;
  if (GameObject* p = PausePanel.get()) p->SetActive(false);
  Time::setTimeScale(timeScaleBeforePause);
  gamePaused = false;
}

void PauseManager::OpenPauseButtonSound() { SoundManager::Instance().PlayButtonSound(); }

void PauseManager::ContinueButtonClicked() {
  SoundManager::Instance().PlayButtonSound();
  ResumeGame();
}

void PauseManager::RestartButtonClicked() {
  if (PlayerPrefsHandler::Instance().GetHearts() <= 0) {
    if (Text* t = notEnoughText.get()) t->text = kNotEnoughHearts;
    if (GameObject* p = notEnoughPanel.get()) p->SetActive(true);
  } else if (LevelManager* m = manager()) {
    m->RestartGame();
  }
  SoundManager::Instance().PlayButtonSound();
}

void PauseManager::OnVideoAd() {
  // The answer may come after this component has gone, so the handlers hold a Ref and test it
  // instead of capturing this.
  Ref<PauseManager> self(this);
  RewardedVideo::Handlers handlers;
  handlers.onUnavailable = [self] {
    if (PauseManager* p = self.get())
      if (Button* b = p->notEnoughHeartsAdButton.get()) b->interactable = false;
  };
  handlers.onAnswer = [self](bool completed) {
    if (PauseManager* p = self.get()) p->OnCompleteVideo(completed, "");
  };
  RewardedVideo::Press(*this, kVideoPlace, std::move(handlers));
}

void PauseManager::OnCompleteVideo(bool completed, const std::string&) {
  if (!completed) {
    RewardedVideo::SendAdSkip(kVideoPlace);
    return;
  }
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  prefs.SetHearts(std::max(prefs.GetHearts(), 0) + 1);  // a save already below 0 gets a whole heart too
  if (GameObject* p = notEnoughPanel.get()) p->SetActive(false);
  // Comes after SetHearts so that the refreshed display can pick up the new count.
  FlowSeams::UpdateHearts();
  RewardedVideo::SendAdComplete(kVideoPlace);
}

void PauseManager::QuitButtonClicked() {
  SoundManager::Instance().PlayButtonSound();
  if (LevelManager* m = manager()) m->QuitGame();
}

LEAP_REGISTER(PauseManager) {
  r.field("PausePanel", &PauseManager::PausePanel);
  r.field("levelManager", &PauseManager::levelManager);
  r.field("notEnoughPanel", &PauseManager::notEnoughPanel);
  r.field("notEnoughText", &PauseManager::notEnoughText);
  r.field("notEnoughHeartsAdButton", &PauseManager::notEnoughHeartsAdButton);
  r.field("gamePaused", &PauseManager::gamePaused);
  r.method("PauseGame", &PauseManager::PauseGame);
  r.method("ResumeGame", &PauseManager::ResumeGame);
  r.method("OpenPauseButtonSound", &PauseManager::OpenPauseButtonSound);
  r.method("ContinueButtonClicked", &PauseManager::ContinueButtonClicked);
  r.method("RestartButtonClicked", &PauseManager::RestartButtonClicked);
  r.method("OnVideoAd", &PauseManager::OnVideoAd);
  r.method("QuitButtonClicked", &PauseManager::QuitButtonClicked);
}

}  // namespace leap
