/*
 * Registers the four LanguageInfo fields under string names, with "Language" standing for the
 * member language.
 */
#include "game/core/Language.hpp"

namespace leap {

LEAP_REGISTER(LanguageInfo) {
  r.field("Language", &LanguageInfo::language);
  r.field("SmallIcon", &LanguageInfo::SmallIcon);
  r.field("LanguageText", &LanguageInfo::LanguageText);
  r.field("LanguageId", &LanguageInfo::LanguageId);
}

}  // namespace leap
