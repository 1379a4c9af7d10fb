/*
 * Plays the level's opening: fills in the title and the hearts, slides both in, then parts the
 * black bars, slides the texts out and starts the game. Start begins the slide-in and hands over
 * to RemoveOpening, which in turn leaves hiding the panel to HidePanelLater. The steps are tied
 * together only by their durations, not by completion callbacks.
 */
#include "game/play/OpeningManager.hpp"

#include <string>

#include "engine/tween/Tween.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/play/LevelInformation.hpp"
#include "game/play/LevelManager.hpp"

namespace leap {

// Both numbers count from 0: world 0, level 4 reads "Level - 1 - 5".
std::string OpeningManager::levelTitle(int worldNr, int levelNr) {
  return "Level - " + std::to_string(worldNr + 1) + " - " + std::to_string(levelNr + 1);
}

void OpeningManager::Start() {
  if (!levelInformation) levelInformation = Ref<LevelInformation>(FindObjectOfType<LevelInformation>());
  if (!levelManager) levelManager = Ref<LevelManager>(FindObjectOfType<LevelManager>());
  GameObject* panel = openingPanel.get();
  // The texts are written before the panel is activated, so old text never shows. A panel that is
  // already active keeps the texts it has, but the slides below still run.
  if (panel && !panel->activeSelf()) {
    const LevelInformation* info = levelInformation.get();
    if (Text* t = levelText.get()) t->text = levelTitle(info ? info->GetWorldNr() : 0, info ? info->GetLevelNr() : 0);
    if (Text* t = remainingLivesText.get()) t->text = "X" + std::to_string(PlayerPrefsHandler::Instance().GetHearts());
    panel->SetActive(true);
  }
  // Real time throughout: the opening plays the same whatever the time scale.
  if (RectTransform* r = levelName.get()) DOLocalMoveX(r->transform(), smoothLevelNameEndX, openingTime).SetUpdate(true);
  if (RectTransform* r = remainingLives.get())
    DOLocalMoveX(r->transform(), smootremainingLivesEndX, openingTime).SetUpdate(true);
  StartCoroutine("RemoveOpening", RemoveOpening());
}

Routine OpeningManager::RemoveOpening() {
  // The same duration as the slide-in, so the slide-out of the same texts begins when they have
  // arrived.
  co_await WaitForSecondsRealtime(openingTime);
  if (RectTransform* r = blackTop.get()) DOLocalMoveY(r->transform(), blackTopEndY, 2).SetUpdate(true);
  if (RectTransform* r = blackBottom.get()) DOLocalMoveY(r->transform(), blackBottomEndY, 2).SetUpdate(true);
  if (RectTransform* r = levelName.get()) DOLocalMoveX(r->transform(), levelNameEndX, 2).SetUpdate(true);
  if (RectTransform* r = remainingLives.get()) DOLocalMoveX(r->transform(), remainingEndX, 2).SetUpdate(true);
  // The game starts while the bars are still moving apart, not after them.
  if (LevelManager* m = levelManager.get()) m->StartGame();
  StartCoroutine("HidePanelLater", HidePanelLater());
  // The panel stays active for a few more seconds; from here on its image no longer catches taps
  // meant for the game below.
  if (Image* i = image.get()) i->raycastTarget = false;
}

Routine OpeningManager::HidePanelLater() {
  // Counted from the start of the 2 s slide-out, so the panel disappears well after everything has
  // left.
  co_await WaitForSecondsRealtime(4);
  if (GameObject* panel = openingPanel.get()) panel->SetActive(false);
}

LEAP_REGISTER(OpeningManager) {
  r.field("openingTime", &OpeningManager::openingTime);
  r.field("blackTop", &OpeningManager::blackTop);
  r.field("blackBottom", &OpeningManager::blackBottom);
  r.field("levelName", &OpeningManager::levelName);
  r.field("remainingLives", &OpeningManager::remainingLives);
  r.field("blackTopEndY", &OpeningManager::blackTopEndY);
  r.field("blackBottomEndY", &OpeningManager::blackBottomEndY);
  r.field("levelNameEndX", &OpeningManager::levelNameEndX);
  r.field("remainingEndX", &OpeningManager::remainingEndX);
  r.field("smoothLevelNameEndX", &OpeningManager::smoothLevelNameEndX);
  r.field("smootremainingLivesEndX", &OpeningManager::smootremainingLivesEndX);
  r.field("image", &OpeningManager::image);
  r.field("levelManager", &OpeningManager::levelManager);
  r.field("openingPanel", &OpeningManager::openingPanel);
  r.field("remainingLivesText", &OpeningManager::remainingLivesText);
  r.field("levelText", &OpeningManager::levelText);
  r.field("levelInformation", &OpeningManager::levelInformation);
  r.method("RemoveOpening", &OpeningManager::RemoveOpening);
  r.method("HidePanelLater", &OpeningManager::HidePanelLater);
}

}  // namespace leap
