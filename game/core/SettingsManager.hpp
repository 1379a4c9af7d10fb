#pragma once
// The settings panel's controls: the two volume sliders, the notification and effects switches, help and
// suggestions by e-mail, and the outbound links (each social page pays 20 coins on its first use). Every address
// is a setting of content/settings/links.json; the URL opener takes only https: pages and the support mailto:.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class Slider;
class Toggle;
class Text;
class ShopManager;
class PlayerPrefsHandler;

// The addresses the settings panel opens: "supportEmail" and one page per link name ("faq", "privacyPolicy",
// "imprint", "standardFormContract", "discord", "instagram", "youtube", "twitter", "pinterest", "tumblr",
// "tiktok").
struct LinkSettings {
  std::string supportEmail;
  std::map<std::string, std::string> pages;
  const std::string& page(const std::string& name) const;
};
// Reads content/settings/links.json's text: an object of those names and texts (at most 64 KiB, each text at most
// 2048 characters). False with the problem named for anything else; the caller keeps the defaults, which open
// nothing.
bool parseLinkSettings(std::string_view bytes, LinkSettings& out, std::string& problem);
// The links in use: the file's, read once (a refused file is logged once), unless set here (tests).
const LinkSettings& linkSettings();
void setLinkSettings(const LinkSettings& links);
void resetLinkSettings();

// Text encoded as a form value (space "+", reserved characters percent-encoded), then every "+" as "%20".
std::string MyEscapeURL(const std::string& url);

class SettingsManager : public Component {
  LEAP_COMPONENT(SettingsManager)
 public:
  static constexpr int kSocialReward = 20;

  Ref<Slider> musicSlider, soundSlider;
  Ref<Toggle> notifications, showEffectsToggle;
  Ref<ShopManager> shopManager;
  Ref<GameObject> tiktokRewardText, twitterRewardText, facebookRewardText, instagramRewardText, tumblrRewardText,
      pinterestRewardText, youtubeRewardText, discordRewardText;
  Ref<Text> authenticateButtonText;  // held, not used

  // Shows each social link's reward hint exactly while its first use is still to come.
  void Start() override;

  void MusicVolumeChanged();
  void SoundVolumeChanged();
  void NotificationSettingChanged();
  void ShowEffectsSettingChanged();
  void HelpButtonClicked() { SendEmail("Help"); }
  void ImprovementSuggestionsButtonClicked() { SendEmail("Improvement Suggestions"); }
  void SendEmail(const std::string& subj);
  // Opens any address a button passes, through the same opener (so only https: and the support mailto:).
  void OpenURLinWeb(const std::string& url);

  void FrequentlyAskedQuestionsButtonClicked() { openPage("faq"); }
  void PrivacyPolicyButtonClicked() { openPage("privacyPolicy"); }
  void ImprintButtonClicked() { openPage("imprint"); }
  void StandardFormContractButtonClicked() { openPage("standardFormContract"); }
  void DiscordButtonClicked();
  void InstagramButtonClicked();
  void YouTubeButtonClicked();
  void TwitterButtonClicked();
  void PinterestButtonClicked();
  void TumblrButtonClicked();
  void TiktokButtonClicked();
  // Pays its first use and opens nothing.
  void FacebookButtonClicked();
  void MerchButtonClicked() {}

  // "coins" + 20 (not "coins_total"), then the header with its coin sound.
  void GiveReward();

 private:
  void openPage(const std::string& name);
  // Pays the first use of a social link (its flag saved, the reward, its hint hidden), then opens its page
  // (none for an empty name).
  struct SocialFlag {
    bool (*has)(PlayerPrefsHandler&);
    void (*set)(PlayerPrefsHandler&);
  };
  void social(SocialFlag flag, Ref<GameObject>& hint, const std::string& page);
};

}  // namespace leap
