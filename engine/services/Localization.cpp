/*
 * Keeps the interface language and translates English ids into it. attach and setLanguage choose
 * an entry of the language table, load its texts into the one shared State, and only then raise
 * the changed event; text looks ids up in that State. Languages are compared by the address of
 * their table entry. Whatever cannot be found or read falls back to English.
 */
#include "engine/services/Localization.hpp"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/Paths.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/Preferences.hpp"

namespace leap {

namespace Languages {
// The list is built once and never altered, so pointers to its entries stay valid for the whole
// run. Callers take front() as the English fallback, so English has to stay first.
const std::vector<LanguageEntry>& all() {
  static const std::vector<LanguageEntry> list = {
      {10, "en", "English"}, {14, "fr", "French"},     {15, "de", "German"},  {22, "ja", "Japanese"},
      {23, "ko", "Korean"},  {28, "pt", "Portuguese"}, {30, "ru", "Russian"}, {34, "es", "Spanish"},
      {37, "tr", "Turkish"},
  };
  return list;
}
const LanguageEntry* byNumber(int number) {
  for (const LanguageEntry& e : all())
    if (e.number == number) return &e;
  return nullptr;
}
const LanguageEntry* byCode(std::string_view code) {
  for (const LanguageEntry& e : all())
    if (code == e.code) return &e;
  return nullptr;
}
}  // namespace Languages

namespace {
constexpr size_t kMaxTextBytes = 256 * 1024;
constexpr size_t kMaxEntries = 4096;

// Bytes are compared as unsigned char, since with a signed char the UTF-8 bytes from 0x80 up would
// be negative and count as control characters. Tabs and carriage returns are refused too.
bool cleanText(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 && c != '\n') return false;
  return true;
}
}  // namespace

bool parseTexts(std::string_view bytes, std::map<std::string, std::string>& out, std::string& problem) {
  if (bytes.size() > kMaxTextBytes) {
    problem = "longer than " + std::to_string(kMaxTextBytes) + " bytes";
    return false;
  }
  // The reader refuses text that is not UTF-8; comments are not JSON.
  const nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false, false);
  if (j.is_discarded()) {
    problem = "not valid JSON (or not UTF-8)";
    return false;
  }
  if (!j.is_object()) {
    problem = "expected an object of English id -> text";
    return false;
  }
  if (j.size() > kMaxEntries) {
    problem = "more than " + std::to_string(kMaxEntries) + " texts";
    return false;
  }
  std::map<std::string, std::string> texts;
  for (auto& [id, value] : j.items()) {
    if (!value.is_string()) {
      problem = "/" + id + ": expected a text";
      return false;
    }
    const std::string& s = value.get_ref<const std::string&>();
    if (id.empty() || !cleanText(id) || !cleanText(s)) {
      problem = "/" + id + ": an empty id, or a control character other than a line break";
      return false;
    }
    // Collected in a local map, so a bad entry late in the file leaves the caller's map as it was.
    texts[id] = s;
  }
  out = std::move(texts);
  return true;
}

namespace Localization {
namespace {
// language is null until attach or setLanguage runs, and again after reset. texts and missing
// belong to that language and are replaced or emptied with it.
struct State {
  std::function<Preferences*()> prefs;
  const LanguageEntry* language = nullptr;
  std::map<std::string, std::string> texts;
  std::set<std::string> missing;
  uint64_t generation = 0;
  Event<> changed;
};
State& st() {
  static State s;
  return s;
}

// An empty map is a valid result: text then returns the ids themselves, so a missing or refused
// file costs only the translation.
std::map<std::string, std::string> loadTexts(const LanguageEntry& e) {
  std::map<std::string, std::string> texts;
  if (e.number == Languages::kEnglish) return texts;
  const std::string rel = std::string("text/") + e.code + ".json";
  const auto path = Paths::content(rel);
  std::ifstream in(path ? *path : std::string(), std::ios::binary);
  if (!path || !in) {
    logError("text: cannot read ", rel, "; ", e.english, " shows the English texts");
    return texts;
  }
  // One byte over the limit, so parseTexts sees 262145 bytes for an oversize file and refuses it
  // rather than parsing a cut-off text.
  std::string bytes(kMaxTextBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  std::string problem;
  if (!parseTexts(bytes, texts, problem)) {
    logError("text: ", rel, " is refused (", problem, "); ", e.english, " shows the English texts");
    texts.clear();
  }
  return texts;
}
}  // namespace

void attach(std::function<Preferences*()> getPrefs) {
  State& s = st();
  s.prefs = std::move(getPrefs);
  Preferences* prefs = s.prefs ? s.prefs() : nullptr;
  const LanguageEntry* kept = prefs ? Languages::byCode(prefs->getString(kLanguageKey, "en")) : nullptr;
  const LanguageEntry& e = kept ? *kept : Languages::all().front();
  // After a start or a reset the language is null, so even English counts as a change here and
  // raises the event.
  if (s.language != &e) {
    s.language = &e;
    s.texts = loadTexts(e);
    s.missing.clear();
    ++s.generation;
    s.changed.raise();
  }
}

const LanguageEntry& setLanguage(int number) {
  State& s = st();
  const LanguageEntry* found = Languages::byNumber(number);
  if (!found) logWarning("text: no language has the number ", number, "; English is used");
  const LanguageEntry& e = found ? *found : Languages::all().front();
  // The empty default differs from every code, so a first choice is written even when it is
  // English. This comes before the early return below, so the choice is kept even if the language
  // is already in use.
  if (Preferences* prefs = s.prefs ? s.prefs() : nullptr; prefs && prefs->getString(kLanguageKey, "") != e.code)
    prefs->setString(kLanguageKey, e.code);
  if (s.language == &e) return e;
  s.language = &e;
  s.texts = loadTexts(e);
  s.missing.clear();
  ++s.generation;
  logInfo("text: the interface is in ", e.english);
  // Raised last, so a listener that calls text or generation already gets the new language.
  s.changed.raise();
  return e;
}

const LanguageEntry& current() {
  const State& s = st();
  return s.language ? *s.language : Languages::all().front();
}

std::string text(const std::string& english) {
  State& s = st();
  if (!s.language || s.language->number == Languages::kEnglish) return english;
  if (auto it = s.texts.find(english); it != s.texts.end()) return it->second;
  // insert succeeds only the first time an id is seen, which limits the warning. Changing the
  // language empties the set, so returning to a language can log the same id again.
  if (s.missing.insert(english).second)
    logWarning("text: no ", s.language->english, " text for '", english, "'; it shows in English");
  return english;
}

Event<>& changed() { return st().changed; }
uint64_t generation() { return st().generation; }
const std::set<std::string>& missing() { return st().missing; }

void reset() {
  State& s = st();
  s.prefs = nullptr;
  s.language = nullptr;
  s.texts.clear();
  s.missing.clear();
  // Counts on instead of returning to zero, so a label holding an older number still sees that its
  // text is out of date. The changed event is not raised here.
  ++s.generation;
}
}  // namespace Localization

}  // namespace leap
