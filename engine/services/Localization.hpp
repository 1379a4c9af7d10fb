#pragma once
// The localisation layer: the current language of the interface and the texts of each language, read from
// content/text/<code>.json (an object of English id -> text). English needs no file: its ids are its texts. A text
// a language lacks falls back to its English id, logged once per language and id. The layer keeps its language in
// the preferences database ("localisation_language"), so a choice holds across runs. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"

namespace leap {

class Preferences;

// One of the interface's languages, by its system-language number.
struct LanguageEntry {
  int number;             // the platform's system-language number
  const char* code;       // ISO 639-1, the text file's name
  const char* english;    // the language's English name
};

namespace Languages {
// The nine languages, English first.
const std::vector<LanguageEntry>& all();
// The entry of a system-language number or of a code; null for any other.
const LanguageEntry* byNumber(int number);
const LanguageEntry* byCode(std::string_view code);
inline constexpr int kEnglish = 10;
}  // namespace Languages

// Reads one language's text file: a JSON object whose keys are English ids and whose values are strings, at most
// 256 KiB and 4096 entries, every text valid UTF-8 without control characters other than line breaks. False with
// the problem named (the caller keeps English) for anything else.
bool parseTexts(std::string_view bytes, std::map<std::string, std::string>& out, std::string& problem);

namespace Localization {
inline constexpr const char* kLanguageKey = "localisation_language";

// Takes the way to the preferences the layer keeps its language in (asked at each use, so a store that is swapped
// is followed; null: none), and the language kept there (English when none is kept or the kept one is unknown).
void attach(std::function<Preferences*()> prefs);
// Switches to the language of a system-language number (English for a number of no language of the nine),
// keeps it in the preferences and loads its texts. Returns the language now in use.
const LanguageEntry& setLanguage(int number);
const LanguageEntry& current();
// The text of an English id in the current language; the id itself in English, and when the language has no
// text for it (logged once per language and id).
std::string text(const std::string& english);
// Raised on the main thread after every change of language.
Event<>& changed();
// Counts the changes of language, so a label that was asleep knows whether its text is still right.
uint64_t generation();
// The ids the current language had no text for, so far.
const std::set<std::string>& missing();
// Forgets the language, the texts and the preferences (tests play several runs in one process).
void reset();
}  // namespace Localization

}  // namespace leap
