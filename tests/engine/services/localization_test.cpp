// The localisation layer: text files read strictly, a missing text falling back to English and logged once, the
// language kept in the preferences; labels that follow it (and labels code wrote that do not); glyphs for every
// text of every language; and the URL opener's https:/support-mailto: rule.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Localization.hpp"
#include "engine/services/Preferences.hpp"
#include "engine/services/UrlOpener.hpp"
#include "engine/ui/LocalizedText.hpp"
#include "engine/ui/Text.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;

// The language, the attached store and the missing texts are static, so they are reset on both
// sides of each test.
class LocalizationLayer : public ::testing::Test {
 protected:
  void SetUp() override { Localization::reset(); }
  void TearDown() override { Localization::reset(); }
};

TEST_F(LocalizationLayer, TextFilesAreReadStrictly) {
  const struct {
    const char* bytes;
    bool ok;
  } cases[] = {
      {R"({"Play": "Spielen", "Hide": "Schließen"})", true},
      {R"({})", true},
      {R"({"Line": "one\ntwo"})", true},
      {R"(["Play"])", false},
      {R"({"Play": 3})", false},
      {R"({"Play": "Spielen",)", false},
      {R"({"": "leer"})", false},
      {R"({"Play": "a\u0007b"})", false},
      {"{\"Play\": \"\xff\xfe\"}", false},  // not UTF-8
      {R"({"Play": "x"} // comment)", false},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> out;
    std::string problem;
    EXPECT_EQ(parseTexts(c.bytes, out, problem), c.ok) << c.bytes << ": " << problem;
    if (!c.ok) {
      EXPECT_FALSE(problem.empty()) << c.bytes;
    }
  }
  // Well-formed JSON of a little over 300 KiB, so that only a limit on size can refuse it.
  std::string big = "{\"a\": \"" + std::string(300 * 1024, 'x') + "\"}";
  std::map<std::string, std::string> out;
  std::string problem;
  EXPECT_FALSE(parseTexts(big, out, problem));
}

// The last three numbers, 0, 11 and -5, belong to no supported language and must give English
// instead of an error.
TEST_F(LocalizationLayer, EveryLanguageByItsNumberAndEnglishForAnyOther) {
  const struct {
    int number;
    const char* code;
  } cases[] = {{10, "en"}, {14, "fr"}, {15, "de"}, {22, "ja"}, {23, "ko"}, {28, "pt"},
               {30, "ru"}, {34, "es"}, {37, "tr"}, {0, "en"},  {11, "en"}, {-5, "en"}};
  for (const auto& c : cases) EXPECT_STREQ(Localization::setLanguage(c.number).code, c.code) << c.number;
}

TEST_F(LocalizationLayer, MissingTextFallsBackToEnglishLoggedOnce) {
  Localization::setLanguage(15);
  EXPECT_EQ(Localization::text("Play"), "Spielen");
  // Taken before the first lookup of the unknown id, so the check below counts just the warnings
  // of the two lookups: one in all, as the second finds the id already noted.
  const int warnings = Log::warningCount();
  EXPECT_EQ(Localization::text("No such label here"), "No such label here");
  EXPECT_NE(Log::lastProblem().find("No such label here"), std::string::npos);
  EXPECT_EQ(Localization::text("No such label here"), "No such label here");
  EXPECT_EQ(Log::warningCount(), warnings + 1) << "logged once";
  EXPECT_EQ(Localization::missing().count("No such label here"), 1u);
  // English has no file: every id is its own text, nothing is missing.
  Localization::setLanguage(10);
  EXPECT_EQ(Localization::text("No such label here"), "No such label here");
  EXPECT_TRUE(Localization::missing().empty());
}

TEST_F(LocalizationLayer, TheLanguageIsKeptInThePreferences) {
  const fs::path dir = freshTempFolder("leapling_l10n_");
  {
    auto prefs = Preferences::open(dir.string());
    Preferences* p = prefs.get();
    // The layer is given a function that returns the store, and the function holds a bare pointer.
    // Hence the order in this test: reset() lets go of the function before the store it points to
    // is destroyed.
    Localization::attach([p] { return p; });
    EXPECT_STREQ(Localization::current().code, "en");
    Localization::setLanguage(23);
    EXPECT_EQ(prefs->getString(Localization::kLanguageKey), "ko");
    // Only the layer's own state is cleared. The kept code stays in the database, which is how the
    // next store can bring Korean back.
    Localization::reset();
  }
  auto again = Preferences::open(dir.string());
  Preferences* p = again.get();
  Localization::attach([p] { return p; });
  EXPECT_STREQ(Localization::current().code, "ko");
  // A kept code of no language of the nine starts in English.
  again->setString(Localization::kLanguageKey, "xx");
  // Attaching reads the kept code, so the layer has to be reset and attached again before it
  // notices the changed value.
  Localization::reset();
  Localization::attach([p] { return p; });
  EXPECT_STREQ(Localization::current().code, "en");
  Localization::reset();
  again.reset();
  fs::remove_all(dir);
}

// A canvas with labels built from scene JSON, as the loader builds content.
class LocalizedLabels : public LocalizationLayer {
 protected:
  World world;
  // Looks below the UI object by way of its transform, which also reaches the child that is
  // switched off. Gives null if either is not there.
  GameObject* find(const std::string& name) {
    GameObject* ui = world.find("UI");
    Transform* t = ui ? ui->transform().find(name) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
  Text* label(const std::string& name) {
    GameObject* o = find(name);
    return o ? o->GetComponent<Text>() : nullptr;
  }
  // The content names LocalizedText only for "Own", and there it is disabled, which opts that
  // label out. The roots are made live at the end, so the labels run as they do in a loaded scene.
  void build() {
    const nlohmann::json doc = nlohmann::json::parse(R"({"objects": [{"name": "UI", "children": [
      {"name": "Play", "components": [{"type": "Text", "text": "Play"}]},
      {"name": "Count", "components": [{"type": "Text", "text": "120"}]},
      {"name": "Status", "components": [{"type": "Text", "text": "Hide"}]},
      {"name": "Own", "components": [{"type": "Text", "text": "Deutsch"},
                                     {"type": "LocalizedText", "enabled": false}]},
      {"name": "Asleep", "active": false, "components": [{"type": "Text", "text": "Back"}]}]}]})");
    Scene& scene = world.createScene("Labels");
    ASSERT_TRUE(buildSceneJson(world, scene, doc, "labels.json"));
    for (GameObject* root : scene.rootObjects()) world.goLive(*root);
  }
};

TEST_F(LocalizedLabels, ContentLabelsFollowTheLanguageAndCodeTextStays) {
  build();
  // The JSON gave this label only a Text; the LocalizedText was added while the scene was built,
  // because its text has words in it.
  EXPECT_TRUE(find("Play")->GetComponent<LocalizedText>());
  EXPECT_FALSE(find("Count")->GetComponent<LocalizedText>()) << "a number has nothing to translate";
  // The label now differs from the text it was built with, and that is what keeps a later change
  // of language from overwriting it.
  label("Status")->text = "Saved!";  // written by code
  Localization::setLanguage(15);
  EXPECT_EQ(label("Play")->text, "Spielen");
  EXPECT_EQ(label("Count")->text, "120");
  EXPECT_EQ(label("Status")->text, "Saved!");
  EXPECT_EQ(label("Own")->text, "Deutsch") << "a label with a disabled LocalizedText stays as written";
  // A label that was asleep through the change shows the language when it wakes.
  find("Asleep")->SetActive(true);
  EXPECT_EQ(label("Asleep")->text, "Zurück");
  // Going from German to Japanese and then back to English works because a label looks up its
  // original id each time and not the text it shows at the moment.
  Localization::setLanguage(22);
  EXPECT_EQ(label("Play")->text, "プレイ");
  Localization::setLanguage(10);
  EXPECT_EQ(label("Play")->text, "Play");
  EXPECT_EQ(label("Asleep")->text, "Back");
}

// Words are translated; digits, marks and a lone letter used as a sign are not.
TEST(LocalizedLabelTexts, WordsAreTranslatedSignsAndNumbersAreNot) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Play", true},          {"Day 1", true},  {"      x2 coins", true}, {"Loading... 0%", true},
      {"Ok", true},            {"120", false},   {"X10", false},           {"X0", false},
      {"x2", false},           {"X 0", false},   {"[x]", false},           {"X", false},
      {"+20", false},          {"00:30", false}, {"", false},             {"II", true},
  };
  for (const auto& [text, localised] : cases) EXPECT_EQ(LocalizedText::localisable(text), localised) << text;
}

// Every text of every language file (and every English id) is drawn by the interface font's fallbacks, DejaVu
// Sans or GNU Unifont, so no language shows a blank box.
TEST(Glyphs, EveryCodePointOfEveryTextFileHasAGlyph) {
  TTF_Font* dejavu = Fonts::get(Fonts::kDefault, 32);
  TTF_Font* unifont = Fonts::get(Fonts::kUnifont, 32);
  ASSERT_NE(dejavu, nullptr);
  ASSERT_NE(unifont, nullptr);
  // A font that is not null need not be the one asked for, so the family name is checked too; with
  // another font in its place the search below would prove nothing about Unifont.
  ASSERT_STREQ(TTF_FontFaceFamilyName(unifont), "Unifont") << "Unifont itself did not open";
  int files = 0;
  for (const auto& e : fs::directory_iterator(fs::path(LEAPLING_CONTENT_DIR) / "text")) {
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, std::string> texts;
    std::string problem;
    // Besides checking the file, this guarantees valid UTF-8, on which the decoding below relies:
    // it reads continuation bytes without looking for the end of the string.
    ASSERT_TRUE(parseTexts(bytes, texts, problem)) << e.path() << ": " << problem;
    ASSERT_FALSE(texts.empty()) << e.path();
    ++files;
    // Ids are checked as well as texts, because English has no file and shows the ids themselves.
    for (const auto& [id, text] : texts)
      for (const std::string* s : {&id, &text})
        for (size_t i = 0; i < s->size();) {
          const unsigned char c = static_cast<unsigned char>((*s)[i]);
          // The lead byte gives the length, and the mask keeps its payload bits. For "ü", bytes C3
          // BC: n is 2, the mask 0xFF >> 3 is 0x1F, which leaves 3, and (3 << 6) | 0x3C gives
          // U+00FC.
          const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
          char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
          for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>((*s)[i + k]) & 0x3F);
          i += static_cast<size_t>(n);
          // A line break is allowed in a text but is not drawn, so it needs no glyph.
          if (cp == '\n') continue;
          EXPECT_TRUE(Fonts::provides(dejavu, cp) || Fonts::provides(unifont, cp))
              << e.path().filename() << " '" << text << "': no glyph for U+" << std::hex << uint32_t(cp);
        }
  }
  EXPECT_EQ(files, 8) << "one file per language but English";
}

// The fonts are compared by pointer, which relies on Fonts::get giving the same font again for the
// same name and size. fontFor gives back the pixel font itself wherever that is to draw the
// character.
TEST(Glyphs, APixelLabelTakesWhatItLacksFromTheFallbacks) {
  TTF_Font* pixel = Fonts::get(Fonts::kPixel, 32);
  TTF_Font* dejavu = Fonts::get(Fonts::kDefault, 32);
  TTF_Font* unifont = Fonts::get(Fonts::kUnifont, 32);
  const struct {
    char32_t cp;
    TTF_Font* drawnBy;
  } cases[] = {
      {U'A', pixel}, {U'ü', pixel}, {U'プ', pixel},    // the pixel font's own
      {U'ş', dejavu}, {U'Я', dejavu},                  // Turkish it lacks; its Cyrillic is full-width
      {U'한', unifont},                                // Korean
  };
  for (const auto& c : cases)
    EXPECT_EQ(Fonts::fontFor(pixel, c.cp), c.drawnBy) << "U+" << std::hex << uint32_t(c.cp);
  // One line mixing them measures as the sum of its runs.
  EXPECT_GT(Fonts::measure(pixel, "Aş한"), Fonts::measure(pixel, "A"));
}

// One support address is set after each reset, so the mail cases are judged against a known list.
class Urls : public ::testing::Test {
 protected:
  void SetUp() override {
    UrlOpener::reset();
    UrlOpener::setMailAddresses({"support@example.com"});
  }
  void TearDown() override { UrlOpener::reset(); }
};

// The scheme and the mail address are compared without regard to case, and a mail link may carry a
// subject and body. An https link is refused when it has no host, a user part before the host, or
// a space.
TEST_F(Urls, OnlyHttpsPagesAndTheSupportMailOpen) {
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://example.com/leapling/faq", true},
      {"HTTPS://example.com", true},
      {"mailto:support@example.com?subject=Help&body=Hello", true},
      {"mailto:Support@Example.com", true},
      {"mailto:someone@example.org?subject=Help", false},
      {"http://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/etc/passwd", false},
      {"../prefs.db", false},
      {"https://", false},
      {"https://user@evil.example/", false},
      {"https://example.com/a b", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // Counted anew for each case, because a refusal has to log exactly one error and an accepted
    // link none. last() holds the link in both cases, so a refused one can still be looked up.
    const int errors = Log::errorCount();
    EXPECT_EQ(UrlOpener::open(c.url), c.opens) << c.url;
    EXPECT_EQ(UrlOpener::last(), c.url);
    EXPECT_EQ(UrlOpener::lastRefused(), !c.opens) << c.url;
    EXPECT_EQ(Log::errorCount(), errors + (c.opens ? 0 : 1)) << c.url;
    if (!c.opens) {
      EXPECT_NE(Log::lastProblem().find("url: refused"), std::string::npos) << c.url;
    }
  }
}

}  // namespace
}  // namespace leap
