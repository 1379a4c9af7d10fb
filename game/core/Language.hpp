#pragma once
// The interface's languages as the settings show them: one LanguageInfo per language (its flag, its own name and
// its system-language number), placed with the settings panel.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/render/Sprite.hpp"

namespace leap {

// A label of a LanguageInfo; the code reads only the system-language number.
enum class Language { English = 0, German = 1, Russian = 2, Portuguese = 3, Spanish = 4, French = 5, Korean = 6,
                      Japanese = 7, Turkish = 8 };

class LanguageInfo : public Component {
  LEAP_COMPONENT(LanguageInfo)
 public:
  Language language = Language::English;
  SpriteRef SmallIcon;      // the flag
  std::string LanguageText;  // the language's name as shown, in that language
  int LanguageId = 10;      // system-language number
};

}  // namespace leap
