// The settings and language panels: volumes through the slider mapping, the e-mail subject encoding, the social
// links' first-use coins, the nine languages with their check marks and the layer's language (also from a saved
// "locale" at start-up), the switches settling on their saved state, effects, and the save status following the
// account.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/content/Paths.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Services.hpp"
#include "engine/services/AccountService.hpp"
#include "engine/services/Localization.hpp"
#include "engine/services/UrlOpener.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/Language.hpp"
#include "game/core/PanelLanguageManager.hpp"
#include "game/core/SettingsLoader.hpp"
#include "game/core/SettingsManager.hpp"
#include "game/core/ShowEffectsHandler.hpp"
#include "game/core/ToggleSwitch.hpp"
#include "game/core/VolumeScale.hpp"
#include "game/core/AccountSeam.hpp"
#include "game/meta/ShopManager.hpp"
#include "game/online/AuthenticationHandler.hpp"
#include "game/online/EMailLoginHandler.hpp"
#include "tests/TestFolders.hpp"
#include "tests/game/core/SoundTestSupport.hpp"

namespace leap {
namespace {

// The mapping is dB = 20 * log10(slider), so 0.5 gives -6.0206 and 0.01 gives -40. A slider at 0
// has no logarithm and takes the fixed floor kLowestVolumeDb instead.
TEST(VolumeMapping, SliderAndDecibelsMapBothWays) {
  const struct {
    float slider, dB;
    // Each flag turns on one direction of the check for its row.
    bool toDb, toSlider;
  } cases[] = {
      {0.5f, -6.0206f, true, true}, {0.4467f, -7.0f, false, true}, {1.0f, 0.0f, true, true},
      {0.0f, kLowestVolumeDb, true, false}, {0.01f, -40.0f, true, true},
  };
  for (const auto& c : cases) {
    if (c.toDb) {
      EXPECT_NEAR(sliderToDecibels(c.slider), c.dB, 1e-3) << c.slider;
    }
    if (c.toSlider) {
      EXPECT_NEAR(decibelsToSlider(c.dB), c.slider, 1e-3) << c.dB;
    }
  }
  // Compared without a tolerance: the floor must come back as a true zero, not as a very small
  // volume.
  EXPECT_EQ(decibelsToSlider(kLowestVolumeDb), 0.0f);
}

// Plain form encoding writes a space as a plus sign, which a mail program may show literally in a
// subject. A real plus therefore has to become %2B, and letters outside ASCII are escaped byte by
// byte from their UTF-8 form, so ü gives %C3%BC.
TEST(EscapeUrl, FormEncodingWithSpacesAsPercentTwenty) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"Improvement Suggestions", "Improvement%20Suggestions"},
               {"Help", "Help"},
               {"Hello", "Hello"},
               {"a+b&c=d?", "a%2Bb%26c%3Dd%3F"},
               {"Grüße", "Gr%C3%BC%C3%9Fe"}};
  for (const auto& c : cases) EXPECT_EQ(MyEscapeURL(c.in), c.out) << c.in;
}

// The reader accepts an object with known keys and string values. A number as a value, an unknown
// key such as "shop", an array at the top and text that breaks off each make it return false,
// while "comment" is let through.
TEST(LinkSettingsFile, ReadStrictlyAndTheShippedOneIsUnderTheExampleDomain) {
  const struct {
    const char* bytes;
    bool ok;
  } cases[] = {
      {R"({"supportEmail": "a@example.com", "faq": "https://example.com/faq"})", true},
      {R"({"comment": "x", "tiktok": "https://example.com/t"})", true},
      {R"({"faq": 3})", false},
      {R"({"shop": "https://example.com"})", false},
      {R"(["faq"])", false},
      {R"({"faq": )", false},
  };
  for (const auto& c : cases) {
    LinkSettings out;
    std::string problem;
    EXPECT_EQ(parseLinkSettings(c.bytes, out, problem), c.ok) << c.bytes << ": " << problem;
  }
  // Drops settings that an earlier test may have set, so that the next call yields the shipped
  // ones.
  resetLinkSettings();
  const LinkSettings& shipped = linkSettings();
  // If the address had no @, find would return npos and substr would throw, which fails the test
  // as well.
  EXPECT_EQ(shipped.supportEmail.substr(shipped.supportEmail.find('@')), "@example.com");
  EXPECT_EQ(shipped.pages.size(), 11u);
  for (const auto& [name, url] : shipped.pages) {
    // rfind with position 0 can match at the start only, so this is a prefix test.
    EXPECT_EQ(url.rfind("https://example.com/", 0), 0u) << name << ": " << url;
    EXPECT_TRUE(UrlOpener::allowed(url)) << name;
  }
  // The reference taken above is not used after this reset.
  resetLinkSettings();
}

// A settings world: the store on a throwaway folder, the sound service (a long click, so clicks can be counted
// as voices), a header, and the panels' components built in code.
class SettingsPanel : public soundtest::SoundServices {
 protected:
  // These pointers own nothing; the objects belong to the world and go with it.
  SoundManager* sound = nullptr;
  ShopManager* shop = nullptr;
  Text* coinsLabel = nullptr;

  // The base set-up comes first because the objects below are created in its world. Localization,
  // UrlOpener and the link settings are static state, so they are put into a known condition
  // before each test.
  void SetUp() override {
    SoundServices::SetUp();
    Localization::reset();
    UrlOpener::reset();
    LinkSettings links;
    links.supportEmail = "support@example.com";
    // There is no page for facebook here, which the social links test relies on for its row with
    // an empty page.
    for (const char* n : {"discord", "instagram", "youtube", "twitter", "pinterest", "tumblr", "tiktok", "faq"})
      links.pages[n] = std::string("https://example.com/") + n;
    setLinkSettings(links);
    sound = makeSound();
    sound->buttonSound = soundtest::clip("button", 5);
    GameObject* h = world->createObject("Shop");
    // The header stays inactive until the coin sound and the label are wired, so that ShopManager
    // starts with both in place.
    h->SetActive(false);
    shop = h->AddComponent<ShopManager>();
    shop->coinSound = soundtest::clip("coin", 5);
    coinsLabel = world->createObject("Coins")->AddComponent<Text>();
    shop->coins = Ref<Text>(coinsLabel);
    h->SetActive(true);
    step();
  }
  // Undoes the set-up in reverse: the static settings go back first, and the base, which holds the
  // world, is torn down last.
  void TearDown() override {
    resetLinkSettings();
    UrlOpener::reset();
    Localization::reset();
    SoundServices::TearDown();
  }
  // Looks the instance up on each call, so no test keeps a reference to a handler from a world
  // that has been replaced.
  PlayerPrefsHandler& store() { return PlayerPrefsHandler::Instance(); }
  // Makes an empty object whose active flag is all that a test reads, standing for a hint or a
  // check mark. Callers pass the state opposite to the expected one where they want to see the
  // panel change it.
  GameObject* mark(const char* name, bool active = true) {
    GameObject* o = world->createObject(name);
    o->SetActive(active);
    return o;
  }
};

// Follows a volume from slider to store to mixer and back to a slider. The saved value is in
// decibels, so the default of -7 dB must show as 10^(-7/20), about 0.447.
TEST_F(SettingsPanel, MovingTheMusicSliderSavesDecibelsAndReopeningShowsItAgain) {
  makeMusic({soundtest::clip("song", 5)}, {soundtest::clip("song", 5)});
  GameObject* p = world->createObject("panelSettings");
  p->SetActive(false);
  auto* music = world->createObject("MusicSlider")->AddComponent<Slider>();
  auto* soundSlider = world->createObject("SoundSlider")->AddComponent<Slider>();
  // The lower limit keeps a slider away from 0: a value of 0 is clamped to 0.01, which is -40 dB.
  music->minValue = soundSlider->minValue = 0.01f;
  auto* manager = p->AddComponent<SettingsManager>();
  manager->musicSlider = Ref<Slider>(music);
  manager->soundSlider = Ref<Slider>(soundSlider);
  auto* loader = p->AddComponent<SettingsLoader>();
  loader->musicSlider = Ref<Slider>(music);
  loader->soundSlider = Ref<Slider>(soundSlider);
  p->SetActive(true);
  step();
  EXPECT_NEAR(music->value(), 0.447f, 1e-3) << "the default -7 dB";
  EXPECT_NEAR(soundSlider->value(), 1.0f, 1e-6);
  EXPECT_FLOAT_EQ(store().GetMusicVolume(), -7.0f) << "opening the panel saves nothing";

  // The listeners are added once the panel has placed its sliders, so the values saved from here
  // on come from the moves below. The handlers take no value and work from the sliders wired to
  // the manager.
  music->onValueChanged.AddListener([manager](float) { manager->MusicVolumeChanged(); });
  soundSlider->onValueChanged.AddListener([manager](float) { manager->SoundVolumeChanged(); });
  music->setValue(0.5f);
  soundSlider->setValue(0.0f);  // the floor keeps it above 0
  EXPECT_NEAR(store().GetMusicVolume(), -6.0206f, 1e-3);
  EXPECT_NEAR(store().GetSoundVolume(), -40.0f, 1e-3);
  float dB = 0;
  // getFloat returns false for a name the mixer does not know, so the assertion stops the test
  // before dB is read.
  ASSERT_TRUE(mixer->getFloat("SoundVolume", dB));
  EXPECT_NEAR(dB, -40.0f, 1e-3) << "the sound volume reaches the mixer at once";
  ASSERT_TRUE(mixer->getFloat("MusicVolume", dB));
  EXPECT_NEAR(dB, -6.0206f, 1e-3) << "and the music volume";

  Destroy(p);
  // Lets the destruction take effect before the second panel is made.
  step();
  GameObject* again = world->createObject("panelSettings");
  auto* reopened = again->AddComponent<SettingsLoader>();
  // The sound slider is left unset on purpose of the check: the loader has to work with the music
  // slider alone.
  reopened->musicSlider = Ref<Slider>(music);
  step();
  EXPECT_NEAR(music->value(), 0.5f, 1e-4);
}

// Taps each of the eight links twice. The first tap pays 20 coins, updates the header, plays one
// sound and hides the hint; the second one opens the page again and pays nothing. Over all rows
// the coins go from 100 to 260.
TEST_F(SettingsPanel, SocialLinksPayTwentyCoinsOnTheirFirstUseOnly) {
  struct Case {
    const char* name;
    std::function<void(SettingsManager&)> tap;
    // Returns the field itself by reference, so the same function serves to wire the hint and to
    // read it later.
    std::function<Ref<GameObject>&(SettingsManager&)> hint;
    const char* page;  // "" for none
  };
  const Case cases[] = {
      {"discord", [](SettingsManager& m) { m.DiscordButtonClicked(); },
       [](SettingsManager& m) -> Ref<GameObject>& { return m.discordRewardText; }, "discord"},
      {"instagram", [](SettingsManager& m) { m.InstagramButtonClicked(); },
       [](SettingsManager& m) -> Ref<GameObject>& { return m.instagramRewardText; }, "instagram"},
      {"youtube", [](SettingsManager& m) { m.YouTubeButtonClicked(); },
       [](SettingsManager& m) -> Ref<GameObject>& { return m.youtubeRewardText; }, "youtube"},
      {"twitter", [](SettingsManager& m) { m.TwitterButtonClicked(); },
       [](SettingsManager& m) -> Ref<GameObject>& { return m.twitterRewardText; }, "twitter"},
      {"pinterest", [](SettingsManager& m) { m.PinterestButtonClicked(); },
       [](SettingsManager& m) -> Ref<GameObject>& { return m.pinterestRewardText; }, "pinterest"},
      {"tumblr", [](SettingsManager& m) { m.TumblrButtonClicked(); },
       [](SettingsManager& m) -> Ref<GameObject>& { return m.tumblrRewardText; }, "tumblr"},
      {"tiktok", [](SettingsManager& m) { m.TiktokButtonClicked(); },
       [](SettingsManager& m) -> Ref<GameObject>& { return m.tiktokRewardText; }, "tiktok"},
      {"facebook", [](SettingsManager& m) { m.FacebookButtonClicked(); },
       [](SettingsManager& m) -> Ref<GameObject>& { return m.facebookRewardText; }, ""},
  };
  store().SetCoins(100);
  // An arbitrary total that must still be 7 at the end, which shows that rewards go to the balance
  // and not to the count of collected coins.
  store().SetCoinsTotal(7);
  GameObject* p = world->createObject("panelSettings");
  p->SetActive(false);
  auto* manager = p->AddComponent<SettingsManager>();
  manager->shopManager = Ref<ShopManager>(shop);
  // The hints start hidden, so the check after the step proves that the manager switched them on.
  for (const Case& c : cases) c.hint(*manager) = Ref<GameObject>(mark((std::string(c.name) + "Hint").c_str(), false));
  p->SetActive(true);
  step();
  for (const Case& c : cases) EXPECT_TRUE((c.hint(*manager))->activeSelf()) << c.name << ": hint shown before use";

  int coins = 100;
  for (const Case& c : cases) {
    UrlOpener::reset();
    setLinkSettings(linkSettings());
    // Counted before the tap; since the clips are long, a voice from an earlier row is still there
    // and only the difference matters.
    const int voices = mixer->voiceCount();
    c.tap(*manager);
    coins += 20;
    EXPECT_EQ(store().GetCoins(), coins) << c.name;
    EXPECT_EQ(coinsLabel->text, std::to_string(coins)) << c.name << ": the header shows it";
    EXPECT_EQ(mixer->voiceCount(), voices + 1) << c.name << ": with the coin sound";
    EXPECT_FALSE((c.hint(*manager))->activeSelf()) << c.name;
    // After the reset above, an empty last address means that nothing was opened. That is the
    // expected result for facebook, which still pays its reward.
    EXPECT_EQ(UrlOpener::last(), *c.page ? "https://example.com/" + std::string(c.page) : "") << c.name;
    // Clears the remembered address, so the second tap has to open the page anew to pass.
    UrlOpener::reset();
    c.tap(*manager);
    EXPECT_EQ(store().GetCoins(), coins) << c.name << ": the second tap pays nothing";
    EXPECT_EQ(UrlOpener::last(), *c.page ? "https://example.com/" + std::string(c.page) : "") << c.name;
  }
  EXPECT_EQ(store().GetCoinsTotal(), 7) << "the reward is no collected coin";
  // A new panel keeps every hint hidden.
  GameObject* q = world->createObject("panelSettings2");
  // This hint starts visible, the opposite of the first panel, so the manager must hide it because
  // the reward is already taken.
  q->SetActive(false);
  auto* next = q->AddComponent<SettingsManager>();
  next->tiktokRewardText = Ref<GameObject>(mark("hint", true));
  q->SetActive(true);
  step();
  EXPECT_FALSE(next->tiktokRewardText->activeSelf());
}

// The subject goes through the URL escaping, so its space arrives as %20. A file address, a script
// address and a bare path are refused, and the flag read here describes the latest request.
TEST_F(SettingsPanel, HelpAndSuggestionsMailTheSupportAndOtherAddressesAreRefused) {
  SettingsManager* m = world->createObject("panelSettings")->AddComponent<SettingsManager>();
  m->HelpButtonClicked();
  EXPECT_EQ(UrlOpener::last(), "mailto:support@example.com?subject=Help&body=Hello");
  EXPECT_FALSE(UrlOpener::lastRefused());
  m->ImprovementSuggestionsButtonClicked();
  EXPECT_EQ(UrlOpener::last(), "mailto:support@example.com?subject=Improvement%20Suggestions&body=Hello");
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "/home/player/prefs.db"}) {
    m->OpenURLinWeb(bad);
    EXPECT_TRUE(UrlOpener::lastRefused()) << bad;
  }
  // This path is none of the pages set up for the test, so it passes without being listed there.
  // It also shows that an accepted address clears the refused flag.
  m->OpenURLinWeb("https://example.com/leapling/faq");
  EXPECT_FALSE(UrlOpener::lastRefused());
}

// The language panel's nine handlers, its check marks, and the settings panel's flag and name.
class LanguagePanel : public SettingsPanel {
 protected:
  PanelLanguageManager* panel = nullptr;
  SettingsLoader* loader = nullptr;
  Image* flag = nullptr;
  Text* name = nullptr;
  // Check marks by saved language number; the map's order makes the list from shownChecks
  // ascending.
  std::map<int, GameObject*> checks;

  // Builds both panels and wires them while inactive. The saved language has to be set before this
  // call, because the panels show it when they come on.
  void build() {
    GameObject* p = world->createObject("panelLanguage");
    p->SetActive(false);
    panel = p->AddComponent<PanelLanguageManager>();
    // This list and the numbers below run in parallel: entry i of one belongs to entry i of the
    // other, so English pairs with 10 and Turkish with 37. Changing the order of one alone would
    // wire the wrong marks.
    Ref<GameObject>* fields[] = {&panel->englishCheck, &panel->frenchCheck, &panel->germanCheck,
                                 &panel->japaneseCheck, &panel->koreanCheck, &panel->portugueseCheck,
                                 &panel->russianCheck, &panel->spanishCheck, &panel->turkishCheck};
    const int numbers[] = {10, 14, 15, 22, 23, 28, 30, 34, 37};
    GameObject* s = world->createObject("panelSettings");
    s->SetActive(false);
    loader = s->AddComponent<SettingsLoader>();
    flag = world->createObject("Flag")->AddComponent<Image>();
    name = world->createObject("Name")->AddComponent<Text>();
    loader->languageIconSmall = Ref<Image>(flag);
    loader->languageText = Ref<Text>(name);
    for (int i = 0; i < 9; ++i) {
      // The marks start visible, so the panel must hide eight of them for a test to see just one.
      checks[numbers[i]] = mark("Check");
      *fields[i] = Ref<GameObject>(checks[numbers[i]]);
      auto* info = world->createObject("Info")->AddComponent<LanguageInfo>();
      info->LanguageId = numbers[i];
      info->LanguageText = "name " + std::to_string(numbers[i]);
      // Every entry gets its own sprite object, which lets a test tell the flags apart by pointer
      // although the sprites are empty.
      info->SmallIcon = std::make_shared<const Sprite>();
      loader->languageInfos.push_back(Ref<LanguageInfo>(info));
    }
    p->SetActive(true);
    s->SetActive(true);
    step();
  }
  // Returns the numbers of all visible marks rather than the first, so that a second mark left on
  // makes the comparison fail.
  std::vector<int> shownChecks() {
    std::vector<int> out;
    for (auto& [n, o] : checks)
      if (o->activeSelf()) out.push_back(n);
    return out;
  }
};

// English is the saved start and also the last choice, so each row is a real change of language
// and the way back to English is covered too.
TEST_F(LanguagePanel, EachChoiceSavesItsNumberMovesTheOneCheckMarkAndSwitchesTheLayer) {
  const struct {
    std::function<void(PanelLanguageManager&)> choose;
    int number;
    const char* code;
  } cases[] = {
      {[](PanelLanguageManager& m) { m.UpdateLanguageToFrench(); }, 14, "fr"},
      {[](PanelLanguageManager& m) { m.UpdateLanguageToGerman(); }, 15, "de"},
      {[](PanelLanguageManager& m) { m.UpdateLanguageToJapanese(); }, 22, "ja"},
      {[](PanelLanguageManager& m) { m.UpdateLanguageToKorean(); }, 23, "ko"},
      {[](PanelLanguageManager& m) { m.UpdateLanguageToPortuguese(); }, 28, "pt"},
      {[](PanelLanguageManager& m) { m.UpdateLanguageToRussian(); }, 30, "ru"},
      {[](PanelLanguageManager& m) { m.UpdateLanguageToSpanish(); }, 34, "es"},
      {[](PanelLanguageManager& m) { m.UpdateLanguageToTurkish(); }, 37, "tr"},
      {[](PanelLanguageManager& m) { m.UpdateLanguageToEnglish(); }, 10, "en"},
  };
  store().SetLanguage(10);
  build();
  EXPECT_EQ(shownChecks(), std::vector<int>{10});
  for (const auto& c : cases) {
    c.choose(*panel);
    EXPECT_EQ(store().GetLanguage(), c.number);
    EXPECT_EQ(shownChecks(), std::vector<int>{c.number});
    EXPECT_STREQ(Localization::current().code, c.code);
    // The name and flag belong to the settings panel, which the choice itself is not expected to
    // refresh here.
    loader->UpdateLanguageInfo();  // as the language panel's closing does
    EXPECT_EQ(name->text, "name " + std::to_string(c.number));
    for (const Ref<LanguageInfo>& info : loader->languageInfos)
      if (info->LanguageId == c.number) {
        // Compares pointers, so the flag has to be the very sprite of the chosen entry.
        EXPECT_EQ(flag->sprite, info->SmallIcon) << c.code;
      }
  }
}

// 99 belongs to none of the nine entries, so both panels have to fall back to number 10 instead of
// showing no mark and no name.
TEST_F(LanguagePanel, ASavedNumberOfNoLanguageShowsEnglish) {
  store().SetLanguage(99);
  build();
  EXPECT_EQ(shownChecks(), std::vector<int>{10});
  EXPECT_EQ(name->text, "name 10");
}

TEST_F(SettingsPanel, TheLayerTakesTheSavedLocaleAtStartUp) {
  // A takeover brought "locale" 23 while the layer still kept German from before: at the next start the layer
  // follows "locale", so the flag and check mark name the language in use.
  store().SetLanguage(23);
  // Writes the layer's own key directly to the backend, so that it disagrees with the saved number
  // 23, which is Korean.
  PlayerPrefsHandler::backend().setString(Localization::kLanguageKey, "de");
  // A new world and a reset layer stand for a restart; the saved values outlive both, and creating
  // the handler makes the layer read them.
  freshWorld();
  Localization::reset();
  PlayerPrefsHandler::Instance();
  step();
  EXPECT_STREQ(Localization::current().code, "ko");
  // The layer's own key is rewritten too, so the two saved values agree again.
  EXPECT_EQ(PlayerPrefsHandler::backend().getString(Localization::kLanguageKey), "ko");

  // A "locale" of no language of the nine starts in English.
  PlayerPrefsHandler::Instance().SetLanguage(5);
  freshWorld();
  Localization::reset();
  PlayerPrefsHandler::Instance();
  step();
  EXPECT_STREQ(Localization::current().code, "en");
}

// Each row saves a state first and then builds a new switch, which must move to that state by
// itself, raise valueChanged once and play one click. A press afterwards has to invert the saved
// value.
TEST_F(SettingsPanel, EachSwitchSettlesOnItsSavedStateWithOneClick) {
  const struct {
    ToggleSetting setting;
    int saved;
  } cases[] = {{ToggleSetting::Notification, 1}, {ToggleSetting::Notification, 0},
               {ToggleSetting::ShowEffects, 1}, {ToggleSetting::ShowEffects, 0}};
  for (const auto& c : cases) {
    if (c.setting == ToggleSetting::Notification) store().SetNotifications(c.saved);
    else store().SetShowEffectsValue(c.saved);
    GameObject* o = world->createObject("Switch");
    o->SetActive(false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 72};
    auto* back = o->AddComponent<Image>();
    GameObject* k = world->createObject("Knob", &o->transform());
    auto* knob = k->AddComponent<RectTransform>();
    knob->sizeDelta = {80, 64};
    k->AddComponent<Image>();
    auto* sw = o->AddComponent<ToggleSwitch>();
    sw->toggleSetting = c.setting;
    sw->backgroundImage = Ref<Image>(back);
    sw->toggleIndicator = Ref<RectTransform>(knob);
    int raised = 0;
    sw->valueChanged.AddListener([&raised](bool) { ++raised; });
    // Taken before the switch comes on, because the click to be counted belongs to its settling.
    const int voices = mixer->voiceCount();
    o->SetActive(true);
    // Thirty frames leave time for the knob to reach its end position.
    step(30);
    EXPECT_EQ(sw->isOn(), c.saved == 1);
    EXPECT_EQ(mixer->voiceCount(), voices + 1) << "one click as it settles";
    EXPECT_EQ(raised, 1);
    EXPECT_NEAR(knob->anchoredPosition.x, c.saved == 1 ? sw->onX : sw->offX, 1e-3);
    EXPECT_NEAR(sw->offX, 4.0f, 1e-4);
    // With a background 200 wide and a knob 80 wide this is 200 - 90.4 = 109.6; the off position
    // is 4.
    EXPECT_NEAR(sw->onX, 200 - 1.13f * 80, 1e-3);
    // A press flips it and saves the new state.
    sw->onPointerDown({});
    const int now =
        c.setting == ToggleSetting::Notification ? store().GetNotifications() : store().GetShowEffectsValue();
    EXPECT_EQ(now, c.saved == 1 ? 0 : 1);
    EXPECT_EQ(raised, 2);
    // Removes the switch before the next row builds its own.
    Destroy(o);
    step();
  }
}

// The object starts hidden in both rounds, so the first shows that the handler turns it on and the
// second that it leaves it off.
TEST_F(SettingsPanel, EffectsObjectsComeOnOnlyWhileEffectsAreOn) {
  for (int on : {1, 0}) {
    store().SetShowEffectsValue(on);
    GameObject* confetti = mark("Confetti", false);
    GameObject* h = world->createObject("Effects");
    h->AddComponent<ShowEffectsHandler>()->effects = {Ref<GameObject>(confetti)};
    step();
    EXPECT_EQ(confetti->activeSelf(), on == 1);
  }
}

// The save status on the real local account service: both texts and colours, the button's one listener, and a
// sign-in change made on the account worker shown at the next frame.
class SaveStatus : public ::testing::Test {
 protected:
  // A folder of its own for each test, holding the account database and the saved values.
  std::filesystem::path root = freshTempFolder("leapling_settings_status_");
  std::string oldDataDir;
  // Shared with AccountService::setCurrent, so the service is freed only when both references are
  // gone.
  std::shared_ptr<AccountService> service;
  std::unique_ptr<World> world;

  // The data folder is switched before the store and the service come up, so that they work on the
  // temporary files. The service is made current before the AuthenticationHandler is created, and
  // the closing settle lets its start-up finish.
  void SetUp() override {
    oldDataDir = Paths::dataDir();
    Paths::setDataDir(root.string());
    PlayerPrefsHandler::setBackend(nullptr);
    AccountService::Config c;
    c.databasePath = (root / "account.db").string();
    c.dataDir = root.string();
    c.options = {"key", "app", "project"};
    service = std::make_shared<AccountService>(c);
    AccountService::setCurrent(service);
    world = std::make_unique<World>();
    PlayerPrefsHandler::Instance();
    world->createObject("AuthenticationHandler")->AddComponent<AuthenticationHandler>();
    settle();
  }
  // The world goes first, so that no component is left when the service ends. The flush finishes
  // work still queued on the worker, the drain empties what it posted to the main thread, and the
  // folder is deleted once nothing uses it.
  void TearDown() override {
    world.reset();
    AccountService::setCurrent(nullptr);
    if (service) service->flush();
    service.reset();
    PlayerPrefsHandler::setBackend(nullptr);
    AccountSeam::setSignedInProbe(nullptr);
    MainThread::drain();
    Paths::setDataDir(oldDataDir);
    std::filesystem::remove_all(root);
  }
  // An answer needs both sides: flush lets the worker finish, and the frame delivers the result on
  // the main thread. A delivered result may start another request, hence several rounds, and the
  // last flush and drain pick up what the final frame started.
  void settle(int frames = 6) {
    for (int i = 0; i < frames; ++i) {
      service->flush();
      world->frame(1.0f / 60);
    }
    service->flush();
    MainThread::drain();
  }
};

TEST_F(SaveStatus, TheStatusFollowsTheAccountAndAWorkerSignInShowsNextFrame) {
  AuthenticationHandler& auth = AuthenticationHandler::Instance();
  ASSERT_TRUE(auth.isReady());
  GameObject* p = world->createObject("panelSettings");
  p->SetActive(false);
  auto* loader = p->AddComponent<SettingsLoader>();
  auto* status = world->createObject("Status")->AddComponent<Text>();
  auto* caption = world->createObject("Caption")->AddComponent<Text>();
  auto* button = world->createObject("StatusButton")->AddComponent<Button>();
  GameObject* linking = world->createObject("LinkingPanel");
  // Starts hidden, so the click on Save has to be what opens it.
  linking->SetActive(false);
  loader->gameSavedStatusText = Ref<Text>(status);
  loader->gameSavedButtonText = Ref<Text>(caption);
  loader->gameSavedButton = Ref<Button>(button);
  loader->panelLinkAccount = Ref<GameObject>(linking);
  p->SetActive(true);
  world->frame(1.0f / 60);

  EXPECT_EQ(status->text, SettingsLoader::kNotSaved);
  EXPECT_EQ(status->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(caption->text, "Save");
  // One listener at this point is the base for the later check that a refresh does not add a
  // second.
  EXPECT_EQ(button->onClick.listenerCount(), 1u);
  button->click();
  EXPECT_TRUE(linking->activeSelf()) << "Save opens the linking panel";

  bool linked = false;
  // The callback writes to a local variable, so it has to run before the test ends; the settle
  // below sees to that.
  auth.GetAuth()->linkWithEmail("player@example.org", "secret-pass", [&](const AccountResult& r) { linked = r.ok; });
  settle();
  ASSERT_TRUE(linked);
  ASSERT_TRUE(auth.IsSaved());
  ASSERT_TRUE(EMailLoginHandler::changeLinkingTexts) << "the popups' refresh is the panel's";
  // Calls the refresh directly, as the popups would, so the texts are up to date whether or not
  // the panel heard of the change by itself.
  EMailLoginHandler::changeLinkingTexts();
  EXPECT_EQ(status->text, SettingsLoader::kSaved);
  EXPECT_EQ(status->color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(caption->text, "Disconnect");
  EXPECT_EQ(button->onClick.listenerCount(), 1u) << "the listener is replaced, not added";

  // Signed out, then signed in again with the address on the worker: the panel hears it there and shows it on
  // the main thread at the next frame.
  auth.SetLinkingInProgress(true);
  auth.GetAuth()->signOut();
  settle();
  EXPECT_EQ(status->text, SettingsLoader::kNotSaved);
  auth.GetAuth()->signInWithEmail("player@example.org", "secret-pass", [](const AccountResult&) {});
  // Finishes the sign-in on the worker without running a frame, which separates the worker's part
  // from the main thread's.
  service->flush();
  EXPECT_EQ(status->text, SettingsLoader::kNotSaved) << "nothing of the UI changes on the worker";
  // A single frame has to be enough to show the new status.
  world->frame(1.0f / 60);
  EXPECT_EQ(status->text, SettingsLoader::kSaved);
  auth.SetLinkingInProgress(false);

  // Gone with its panel: no refresh reaches it any more.
  Destroy(p);
  world->frame(1.0f / 60);
  // The static function must be empty once the panel is destroyed, or a popup would call into a
  // loader that no longer exists.
  EXPECT_FALSE(EMailLoginHandler::changeLinkingTexts);
  // One more account change with the panel gone; there is nothing to compare, the test only has to
  // get through it.
  auth.GetAuth()->signOut();
  settle();
}

}  // namespace
}  // namespace leap
