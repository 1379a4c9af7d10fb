/*
 * Carries out the settings panel's controls: sliders and toggles are written to the saved
 * preferences, and buttons open a mail or a web page. The addresses come from linkSettings, which
 * reads and checks the JSON file on first use, keeps the result for later calls and gives the
 * opener its support address. Social buttons go through social, which pays a reward once per link,
 * guarded by a saved flag, and then hands a named page to openPage. Parsing is all or nothing, so
 * a single bad entry leaves the panel without addresses.
 */
#include "game/core/SettingsManager.hpp"

#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/content/Paths.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/UrlOpener.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/MusicManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/core/VolumeScale.hpp"
#include "game/meta/ShopManager.hpp"

namespace leap {

namespace {
// Compared with the raw file size, before any JSON is parsed.
constexpr size_t kMaxLinkBytes = 64 * 1024;
// The error message in parseLinkSettings spells this number out, so the two must change together.
constexpr size_t kMaxLinkLength = 2048;
// The page names the file may use. A name passed to openPage has to be listed here too, or a file
// that defines it is refused.
const char* const kPageNames[] = {"faq",     "privacyPolicy", "imprint", "standardFormContract", "discord",
                                  "instagram", "youtube",     "twitter", "pinterest",            "tumblr",
                                  "tiktok"};

// Empty means not loaded yet, which is different from loaded with no addresses. The getter, setter
// and reset below all work on this one value.
std::optional<LinkSettings>& overrideLinks() {
  static std::optional<LinkSettings> links;
  return links;
}
}  // namespace

// Returns a reference, so an unknown name needs a lasting empty string to refer to; openPage takes
// the empty text as no address.
const std::string& LinkSettings::page(const std::string& name) const {
  static const std::string none;
  auto it = pages.find(name);
  return it == pages.end() ? none : it->second;
}

// Entries are collected in a local and moved to out at the very end, so out is untouched when the
// result is false. The problem text starts with the offending key, such as "/discord: ...".
bool parseLinkSettings(std::string_view bytes, LinkSettings& out, std::string& problem) {
  if (bytes.size() > kMaxLinkBytes) {
    problem = "longer than " + std::to_string(kMaxLinkBytes) + " bytes";
    return false;
  }
  // The last two arguments turn exceptions off, so broken JSON gives a discarded value to test,
  // and keep JSON comments disallowed.
  const nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false, false);
  if (j.is_discarded() || !j.is_object()) {
    problem = "expected a JSON object of link names and addresses";
    return false;
  }
  LinkSettings links;
  for (auto& [key, value] : j.items()) {
    // Skipped before the type check, so a "comment" entry may hold a value of any type.
    if (key == "comment") continue;
    // The type is tested first because get_ref throws on a value that is not a string.
    if (!value.is_string() || value.get_ref<const std::string&>().size() > kMaxLinkLength) {
      problem = "/" + key + ": expected a text of at most 2048 characters";
      return false;
    }
    const std::string& v = value.get_ref<const std::string&>();
    if (key == "supportEmail") {
      links.supportEmail = v;
      continue;
    }
    // An unknown name refuses the whole file, so a misspelt key is reported instead of leaving a
    // button without its address.
    bool known = false;
    for (const char* name : kPageNames) known = known || key == name;
    if (!known) {
      problem = "/" + key + ": not a link of the settings panel";
      return false;
    }
    links.pages[key] = v;
  }
  out = std::move(links);
  return true;
}

// A missing or refused file still stores an empty LinkSettings, so later calls neither read nor
// log again. Links set beforehand through setLinkSettings keep the file from being read at all.
const LinkSettings& linkSettings() {
  auto& o = overrideLinks();
  if (!o) {
    LinkSettings links;
    const auto path = Paths::content("settings/links.json");
    std::ifstream in(path ? *path : std::string(), std::ios::binary);
    // One byte more than the limit, so that an oversized file can be told from one that just fits:
    // 65536 bytes pass, while a longer file yields 65537 here and is refused by the parser's size
    // check.
    std::string bytes(kMaxLinkBytes + 1, '\0');
    if (in) {
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      // Cuts the buffer to what was read; the zero bytes left behind would otherwise make the JSON
      // invalid.
      bytes.resize(static_cast<size_t>(in.gcount()));
      std::string problem;
      if (!parseLinkSettings(bytes, links, problem))
        logError("settings/links.json is refused (", problem, "); the settings panel's links open nothing");
    } else {
      logError("cannot read settings/links.json; the settings panel's links open nothing");
    }
    o = links;
    UrlOpener::setMailAddresses(o->supportEmail.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{o->supportEmail});
  }
  return *o;
}

// Also replaces the opener's mail addresses, so that they match the links now in use.
void setLinkSettings(const LinkSettings& links) {
  overrideLinks() = links;
  UrlOpener::setMailAddresses(links.supportEmail.empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{links.supportEmail});
}

// The next linkSettings call reads the file again; until then the opener keeps the addresses it
// was last given.
void resetLinkSettings() { overrideLinks().reset(); }

// Works in two passes. A plus sign in the input is already "%2B" after the first, so each "+" the
// second one meets stands for a space: "a+b c" becomes "a%2Bb+c", then "a%2Bb%20c".
std::string MyEscapeURL(const std::string& url) {
  static const char* hex = "0123456789ABCDEF";
  std::string form;
  // The byte must be unsigned: a negative char would make the hex index below negative. Text
  // beyond ASCII is encoded byte by byte.
  for (unsigned char c : url) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '*')
      form += static_cast<char>(c);
    else if (c == ' ')
      form += '+';
    else {
      form += '%';
      // High half first, then low: '&' is 0x26 and gives "%26".
      form += hex[c >> 4];
      form += hex[c & 15];
    }
  }
  std::string out;
  for (char c : form) {
    if (c == '+') out += "%20";
    else out += c;
  }
  return out;
}

namespace {
void show(Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void SettingsManager::Start() {
  linkSettings();  // read now, so the opener knows the support address before any button is pressed
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  // Both outcomes are set, so a hint's state in the content does not matter.
  show(tiktokRewardText, !p.HasClickedTiktok());
  show(twitterRewardText, !p.HasClickedTwitter());
  show(facebookRewardText, !p.HasClickedFacebook());
  show(instagramRewardText, !p.HasClickedInstagram());
  show(tumblrRewardText, !p.HasClickedTumblr());
  show(pinterestRewardText, !p.HasClickedPinterest());
  show(youtubeRewardText, !p.HasClickedYouTube());
  show(discordRewardText, !p.HasClickedDiscord());
}

// The value is stored first, since UpdateMusicVolume takes no argument that could carry it.
// Without a slider the stored volume stays as it is.
void SettingsManager::MusicVolumeChanged() {
  if (Slider* s = musicSlider.get()) PlayerPrefsHandler::Instance().SetMusicVolume(sliderToDecibels(s->value()));
  MusicManager::Instance().UpdateMusicVolume();
}

void SettingsManager::SoundVolumeChanged() {
  if (Slider* s = soundSlider.get()) PlayerPrefsHandler::Instance().SetSoundVolume(sliderToDecibels(s->value()));
  SoundManager::Instance().UpdateSoundVolume();
}

void SettingsManager::NotificationSettingChanged() {
  if (Toggle* t = notifications.get()) PlayerPrefsHandler::Instance().SetNotifications(t->isOn ? 1 : 0);
}

// ShowEffectsHandler looks for exactly 1 and reads it in its Start, so objects it has already
// handled do not follow a later change of this toggle.
void SettingsManager::ShowEffectsSettingChanged() {
  if (Toggle* t = showEffectsToggle.get()) PlayerPrefsHandler::Instance().SetShowEffectsValue(t->isOn ? 1 : 0);
}

// Subject and body are escaped so that spaces or an "&" cannot break up the query: "Improvement
// Suggestions" is sent as "Improvement%20Suggestions".
void SettingsManager::SendEmail(const std::string& subj) {
  const std::string& to = linkSettings().supportEmail;
  UrlOpener::open("mailto:" + to + "?subject=" + MyEscapeURL(subj) + "&body=" + MyEscapeURL("Hello"));
}

void SettingsManager::OpenURLinWeb(const std::string& url) { UrlOpener::open(url); }

void SettingsManager::openPage(const std::string& name) {
  const std::string& url = linkSettings().page(name);
  if (url.empty()) {
    logWarning("settings: the link '", name, "' has no address in settings/links.json");
    return;
  }
  UrlOpener::open(url);
}

// The saved flag limits the reward to the first click, while the page is opened on later clicks
// too. The reward does not depend on the page: a link without an address still pays and then logs
// the warning in openPage.
void SettingsManager::social(SocialFlag flag, Ref<GameObject>& hint, const std::string& page) {
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  if (!flag.has(p)) {
    flag.set(p);
    GiveReward();
    show(hint, false);
  }
  if (!page.empty()) openPage(page);
}

// The lambdas capture nothing, which lets them convert to the plain function pointers of
// SocialFlag. The other social handlers follow the same pattern; flag, hint and page name must
// belong to the same network.
void SettingsManager::DiscordButtonClicked() {
  social({[](PlayerPrefsHandler& p) { return p.HasClickedDiscord(); },
          [](PlayerPrefsHandler& p) { p.SetDiscordClicked(true); }},
         discordRewardText, "discord");
}
void SettingsManager::InstagramButtonClicked() {
  social({[](PlayerPrefsHandler& p) { return p.HasClickedInstagram(); },
          [](PlayerPrefsHandler& p) { p.SetInstagramClicked(true); }},
         instagramRewardText, "instagram");
}
void SettingsManager::YouTubeButtonClicked() {
  social({[](PlayerPrefsHandler& p) { return p.HasClickedYouTube(); },
          [](PlayerPrefsHandler& p) { p.SetYouTubeClicked(true); }},
         youtubeRewardText, "youtube");
}
void SettingsManager::TwitterButtonClicked() {
  social({[](PlayerPrefsHandler& p) { return p.HasClickedTwitter(); },
          [](PlayerPrefsHandler& p) { p.SetTwitterClicked(true); }},
         twitterRewardText, "twitter");
}
void SettingsManager::PinterestButtonClicked() {
  social({[](PlayerPrefsHandler& p) { return p.HasClickedPinterest(); },
          [](PlayerPrefsHandler& p) { p.SetPinterestClicked(true); }},
         pinterestRewardText, "pinterest");
}
void SettingsManager::TumblrButtonClicked() {
  social({[](PlayerPrefsHandler& p) { return p.HasClickedTumblr(); },
          [](PlayerPrefsHandler& p) { p.SetTumblrClicked(true); }},
         tumblrRewardText, "tumblr");
}
void SettingsManager::TiktokButtonClicked() {
  social({[](PlayerPrefsHandler& p) { return p.HasClickedTiktok(); },
          [](PlayerPrefsHandler& p) { p.SetTiktokClicked(true); }},
         tiktokRewardText, "tiktok");
}
// The empty page name makes social skip openPage, so no missing-address warning is logged.
void SettingsManager::FacebookButtonClicked() {
  social({[](PlayerPrefsHandler& p) { return p.HasClickedFacebook(); },
          [](PlayerPrefsHandler& p) { p.SetFacebookClicked(true); }},
         facebookRewardText, "");
}

// Has no first-use check of its own; social makes that check before calling. A balance of 100
// becomes 120, and the coins are added even when no shop manager is set.
void SettingsManager::GiveReward() {
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  p.SetCoins(p.GetCoins() + kSocialReward);
  if (ShopManager* shop = shopManager.get()) shop->UpdateCoins(true);
}

// The registered names are string literals, so renaming a member in C++ does not rename its entry
// here.
LEAP_REGISTER(SettingsManager) {
  using S = SettingsManager;
  r.field("musicSlider", &S::musicSlider);
  r.field("soundSlider", &S::soundSlider);
  r.field("notifications", &S::notifications);
  r.field("showEffectsToggle", &S::showEffectsToggle);
  r.field("shopManager", &S::shopManager);
  r.field("tiktokRewardText", &S::tiktokRewardText);
  r.field("twitterRewardText", &S::twitterRewardText);
  r.field("facebookRewardText", &S::facebookRewardText);
  r.field("instagramRewardText", &S::instagramRewardText);
  r.field("tumblrRewardText", &S::tumblrRewardText);
  r.field("pinterestRewardText", &S::pinterestRewardText);
  r.field("youtubeRewardText", &S::youtubeRewardText);
  r.field("discordRewardText", &S::discordRewardText);
  r.field("authenticateButtonText", &S::authenticateButtonText);
  r.method("MusicVolumeChanged", &S::MusicVolumeChanged);
  r.method("SoundVolumeChanged", &S::SoundVolumeChanged);
  r.method("NotificationSettingChanged", &S::NotificationSettingChanged);
  r.method("ShowEffectsSettingChanged", &S::ShowEffectsSettingChanged);
  r.method("HelpButtonClicked", &S::HelpButtonClicked);
  r.method("ImprovementSuggestionsButtonClicked", &S::ImprovementSuggestionsButtonClicked);
  r.method("SendEmail", &S::SendEmail);
  r.method("OpenURLinWeb", &S::OpenURLinWeb);
  r.method("FrequentlyAskedQuestionsButtonClicked", &S::FrequentlyAskedQuestionsButtonClicked);
  r.method("PrivacyPolicyButtonClicked", &S::PrivacyPolicyButtonClicked);
  r.method("ImprintButtonClicked", &S::ImprintButtonClicked);
  r.method("StandardFormContractButtonClicked", &S::StandardFormContractButtonClicked);
  r.method("DiscordButtonClicked", &S::DiscordButtonClicked);
  r.method("InstagramButtonClicked", &S::InstagramButtonClicked);
  r.method("YouTubeButtonClicked", &S::YouTubeButtonClicked);
  r.method("TwitterButtonClicked", &S::TwitterButtonClicked);
  r.method("PinterestButtonClicked", &S::PinterestButtonClicked);
  r.method("TumblrButtonClicked", &S::TumblrButtonClicked);
  r.method("TiktokButtonClicked", &S::TiktokButtonClicked);
  r.method("FacebookButtonClicked", &S::FacebookButtonClicked);
  r.method("MerchButtonClicked", &S::MerchButtonClicked);
  r.method("GiveReward", &S::GiveReward);
}

}  // namespace leap
