#pragma once
// The language panel: nine flags, each naming its language in that language, and one check mark on the chosen
// one. A choice saves its system-language number as "locale" and switches the interface to it.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class SettingsLoader;

class PanelLanguageManager : public Component {
  LEAP_COMPONENT(PanelLanguageManager)
 public:
  Ref<SettingsLoader> settingsLoader;  // held, not used
  Ref<GameObject> germanCheck, spanishCheck, englishCheck, frenchCheck, portugueseCheck, russianCheck, turkishCheck,
      japaneseCheck, koreanCheck;

  void Start() override { UpdateGreenCheck(); }
  // Only the saved language's mark shows (English's for a number of no language here).
  void UpdateGreenCheck();

  void UpdateLanguageToEnglish() { choose(10); }
  void UpdateLanguageToFrench() { choose(14); }
  void UpdateLanguageToGerman() { choose(15); }
  void UpdateLanguageToJapanese() { choose(22); }
  void UpdateLanguageToKorean() { choose(23); }
  void UpdateLanguageToPortuguese() { choose(28); }
  void UpdateLanguageToRussian() { choose(30); }
  void UpdateLanguageToSpanish() { choose(34); }
  void UpdateLanguageToTurkish() { choose(37); }

 private:
  void choose(int number);
};

}  // namespace leap
