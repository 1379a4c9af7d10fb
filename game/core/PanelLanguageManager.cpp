/*
 * Shows which language is active and applies a new choice. Each language button passes its number
 * to choose, which saves it, moves the check mark and then switches the interface. The mark is
 * derived from the saved number, not from the button pressed, so opening the panel and choosing a
 * language share one path.
 */
#include "game/core/PanelLanguageManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/services/Localization.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SettingsLoader.hpp"

namespace leap {

void PanelLanguageManager::UpdateGreenCheck() {
  // Marks and numbers are parallel arrays: entry i of one belongs to entry i of the other, so a
  // new language needs both at the same position.
  Ref<GameObject>* marks[] = {&englishCheck, &frenchCheck, &germanCheck, &japaneseCheck, &koreanCheck,
                              &portugueseCheck, &russianCheck, &spanishCheck, &turkishCheck};
  const int numbers[] = {10, 14, 15, 22, 23, 28, 30, 34, 37};
  // All marks are hidden first so the previous one cannot stay lit; unset references are skipped.
  for (Ref<GameObject>* m : marks)
    if (GameObject* o = m->get()) o->SetActive(false);
  const int locale = PlayerPrefsHandler::Instance().GetLanguage();
  // A saved 23 matches at i = 4 and selects koreanCheck; a saved 12 matches nothing and leaves
  // englishCheck.
  Ref<GameObject>* shown = &englishCheck;
  for (size_t i = 0; i < std::size(numbers); ++i)
    if (numbers[i] == locale) shown = marks[i];
  if (GameObject* o = shown->get()) o->SetActive(true);
}

void PanelLanguageManager::choose(int number) {
  // Must precede UpdateGreenCheck, which reads the number back through GetLanguage.
  PlayerPrefsHandler::Instance().SetLanguage(number);
  UpdateGreenCheck();
  Localization::setLanguage(number);
}

LEAP_REGISTER(PanelLanguageManager) {
  using P = PanelLanguageManager;
  r.field("settingsLoader", &P::settingsLoader);
  r.field("germanCheck", &P::germanCheck);
  r.field("spanishCheck", &P::spanishCheck);
  r.field("englishCheck", &P::englishCheck);
  r.field("frenchCheck", &P::frenchCheck);
  r.field("portugueseCheck", &P::portugueseCheck);
  r.field("russianCheck", &P::russianCheck);
  r.field("turkishCheck", &P::turkishCheck);
  r.field("japaneseCheck", &P::japaneseCheck);
  r.field("koreanCheck", &P::koreanCheck);
  r.method("UpdateGreenCheck", &P::UpdateGreenCheck);
  r.method("UpdateLanguageToEnglish", &P::UpdateLanguageToEnglish);
  r.method("UpdateLanguageToFrench", &P::UpdateLanguageToFrench);
  r.method("UpdateLanguageToGerman", &P::UpdateLanguageToGerman);
  r.method("UpdateLanguageToJapanese", &P::UpdateLanguageToJapanese);
  r.method("UpdateLanguageToKorean", &P::UpdateLanguageToKorean);
  r.method("UpdateLanguageToPortuguese", &P::UpdateLanguageToPortuguese);
  r.method("UpdateLanguageToRussian", &P::UpdateLanguageToRussian);
  r.method("UpdateLanguageToSpanish", &P::UpdateLanguageToSpanish);
  r.method("UpdateLanguageToTurkish", &P::UpdateLanguageToTurkish);
}

}  // namespace leap
