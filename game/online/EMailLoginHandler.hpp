#pragma once
// The menu's account-linking screen: a panel with an e-mail and a password input and a link button, and one
// message popup (Ok, and Cancel when two buttons are asked for) that reports every outcome of the e-mail flows,
// asks the takeover question and confirms a disconnect.
#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class Button;
class InputField;
class RectTransform;
class Text;

class EMailLoginHandler : public Component {
  LEAP_COMPONENT(EMailLoginHandler)
 public:
  static constexpr Vec2 kOkOneButton{0, -131};
  static constexpr Vec2 kOkTwoButtons{190, -131};
  static constexpr Color kWhite{1, 1, 1, 1};
  static constexpr Color kGreen{0, 1, 0, 1};
  static constexpr Color kRed{1, 0, 0, 1};

  Ref<GameObject> linkingPanel;
  Ref<GameObject> messagePopupPanel;
  Ref<InputField> eMailSignInField, passwordSignInField;
  Ref<Text> messageText;
  Ref<GameObject> buttonCancel;  // shown for the two-button layout
  Ref<RectTransform> buttonOkRectTransform;
  Ref<Text> buttonCancelText, buttonOkText;
  Ref<Button> buttonOkButton, buttonCancelButton;

  // The settings panel's refresh of its save status; the settings panel installs it while it lives.
  static std::function<void()> changeLinkingTexts;

  void Start() override;
  void OnDestroy() override;

  void OpenLinkingPanel();
  void CloseLinkingPanel();
  // Hands the two inputs' texts, as they are, to the e-mail flows; nothing happens while the service is not ready.
  void LinkAccount();
  // Ok of an outcome popup: clears the inputs, hides the popup and the linking panel.
  void HideMessagePopupPanel();
  // Hides the popup only.
  void CancelMessagePopupPanel();
  // Asks whether to unlink; its Ok unlinks.
  void DisconnectAccount();
  void ClearSignInInputFields();

  // The outcome popups.
  void OnLinkedSuccessfully();
  void OnLinkedFailedWeakPassword();
  void OnLinkedFailedInvalidEMail();
  void OnLinkedFailed(const std::string& message);
  // An account with this address exists: "Load process" takes it over with its record, "Overwrite online" with
  // the local progress. The address and password live only in these two buttons' listeners, and both go as soon
  // as either runs.
  void OnGameProcessOnlineAndLocalExists(const std::string& email, const std::string& password);

 private:
  void ShowPopup(const std::string& message, Color color, bool twoButtons);
  void ShowOutcome(const std::string& message, Color color);
  void ClearTakeoverListeners();
  SubscriptionId subs_[5] = {};
  bool subscribed_ = false;
};

}  // namespace leap
