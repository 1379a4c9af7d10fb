#pragma once
// Fills the settings panel from the saved settings (the sliders, the chosen language's flag and name) and keeps
// its save status current: "Saved!" with a Disconnect button, or "Not saved!" with a Save button that opens the
// linking panel. It follows the account's sign-in changes (reported on the account worker, shown on the main
// thread at the next frame at the latest) and the class-wide Unlinked event while it lives.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class Slider;
class Image;
class Text;
class Button;
class LanguageInfo;
class EMailLoginHandler;
class AccountAuth;

class SettingsLoader : public Component {
  LEAP_COMPONENT(SettingsLoader)
 public:
  static constexpr const char* kSaved = "Save game status:\nSaved!";
  static constexpr const char* kNotSaved = "Save game status:\nNot saved!";

  Ref<Slider> musicSlider, soundSlider;
  std::vector<Ref<LanguageInfo>> languageInfos;
  Ref<Image> languageIconSmall;
  Ref<Text> languageText;
  Ref<Text> gameSavedStatusText, gameSavedButtonText;
  Ref<Button> gameSavedButton;
  Ref<EMailLoginHandler> eMailLoginHandler;
  Ref<GameObject> panelLinkAccount;

  void Start() override;
  void OnDestroy() override;

  // The flag and name of the saved "locale" (the English entry when none matches).
  void UpdateLanguageInfo();
  // The status texts, their colour and the button's one listener, by whether the progress is saved.
  void ChangeLinkingTexts();
  const std::vector<Ref<LanguageInfo>>& GetLanguageInfos() const { return languageInfos; }

  // The live settings panel, if any (the run report's).
  static SettingsLoader* current();

 private:
  void subscribe();
  AccountAuth* auth_ = nullptr;
  SubscriptionId signInSub_ = 0, unlinkedSub_ = 0;
  bool subscribed_ = false;
};

}  // namespace leap
