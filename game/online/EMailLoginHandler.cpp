/*
 * Connects the e-mail flows' class-wide events to one shared popup and sends the player's button
 * presses back to those flows. Start subscribes five handlers; four end in ShowOutcome, while the
 * fifth asks the takeover question and puts a copy of the address and password into both buttons'
 * listeners. Because the popup is reused, each opening sets its own Ok listener after ShowPopup
 * has laid out the window. Callbacks that need the component reach it through a Ref and do nothing
 * once it is gone.
 */
#include "game/online/EMailLoginHandler.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/SoundManager.hpp"
#include "game/online/AuthenticationHandler.hpp"
#include "game/online/EMailAuthenticationHandler.hpp"

namespace leap {

// Empty until someone installs a refresh, so it has to be tested before a call: calling an empty
// std::function throws.
std::function<void()> EMailLoginHandler::changeLinkingTexts;

namespace {
// An unassigned or destroyed object is skipped, so a scene lacking one of the widgets still runs
// the rest of a popup's steps.
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
void setText(const Ref<Text>& t, const std::string& s) {
  if (Text* label = t.get()) label->text = s;
}
// The service's e-mail flows, once the account service is ready.
EMailAuthenticationHandler* eMailFlows() {
  // Looked up again at each press and never stored, because the service can appear after this
  // component starts or go away before it ends. Callers must handle null.
  return AuthenticationHandler::HasInstance() ? AuthenticationHandler::Instance().GetEMailAuth() : nullptr;
}
}  // namespace

void EMailLoginHandler::Start() {
  // The events are static and can outlive this component, so the callbacks hold a Ref and test it
  // instead of capturing this.
  const Ref<EMailLoginHandler> self(this);
  subs_[0] = EMailAuthenticationHandler::LinkedSuccessfullyEvent.subscribe([self] {
    if (EMailLoginHandler* h = self.get()) h->OnLinkedSuccessfully();
  });
  subs_[1] = EMailAuthenticationHandler::LinkedFailedWeakPasswordEvent.subscribe([self] {
    if (EMailLoginHandler* h = self.get()) h->OnLinkedFailedWeakPassword();
  });
  subs_[2] = EMailAuthenticationHandler::LinkedFailedInvalidEMailEvent.subscribe([self] {
    if (EMailLoginHandler* h = self.get()) h->OnLinkedFailedInvalidEMail();
  });
  subs_[3] = EMailAuthenticationHandler::LinkedFailedEvent.subscribe([self](std::string message) {
    if (EMailLoginHandler* h = self.get()) h->OnLinkedFailed(message);
  });
  subs_[4] = EMailAuthenticationHandler::GameProcessOnlineAndLocalExists.subscribe(
      [self](std::string email, std::string password) {
        if (EMailLoginHandler* h = self.get()) h->OnGameProcessOnlineAndLocalExists(email, password);
      });
  // The slot numbers are the link to OnDestroy: subs_[n] must be given back to the same event it
  // came from here.
  subscribed_ = true;
}

void EMailLoginHandler::OnDestroy() {
  // A component destroyed before Start holds only zero ids, which belong to no subscription of its
  // own. Clearing the flag at the end also makes a second call harmless.
  if (!subscribed_) return;
  EMailAuthenticationHandler::LinkedSuccessfullyEvent.unsubscribe(subs_[0]);
  EMailAuthenticationHandler::LinkedFailedWeakPasswordEvent.unsubscribe(subs_[1]);
  EMailAuthenticationHandler::LinkedFailedInvalidEMailEvent.unsubscribe(subs_[2]);
  EMailAuthenticationHandler::LinkedFailedEvent.unsubscribe(subs_[3]);
  EMailAuthenticationHandler::GameProcessOnlineAndLocalExists.unsubscribe(subs_[4]);
  subscribed_ = false;
}

void EMailLoginHandler::OpenLinkingPanel() { show(linkingPanel, true); }
void EMailLoginHandler::CloseLinkingPanel() { show(linkingPanel, false); }

void EMailLoginHandler::LinkAccount() {
  EMailAuthenticationHandler* flows = eMailFlows();
  if (!flows) {
    logInfo("account: the linking service is not ready; the link waits for another press");
    return;
  }
  const InputField* email = eMailSignInField.get();
  const InputField* password = passwordSignInField.get();
  // A missing input field is sent as an empty string, so the flow still runs and its answer
  // decides what the player sees.
  flows->LinkToAnonymousAccount(email ? email->text() : "", password ? password->text() : "");
}

void EMailLoginHandler::ClearSignInInputFields() {
  if (InputField* f = eMailSignInField.get()) f->setText("");
  if (InputField* f = passwordSignInField.get()) f->setText("");
}

// Clearing the inputs here means the typed password does not wait in the hidden panel for the next
// opening.
void EMailLoginHandler::HideMessagePopupPanel() {
  ClearSignInInputFields();
  show(messagePopupPanel, false);
  show(linkingPanel, false);
}

void EMailLoginHandler::CancelMessagePopupPanel() { show(messagePopupPanel, false); }

// Lays out the popup but leaves button labels and listeners alone; they keep what the previous
// popup set until the caller replaces them. With twoButtons false, Cancel is hidden and Ok sits at
// x 0; with true, Cancel shows and Ok moves to x 190, both at y -131.
void EMailLoginHandler::ShowPopup(const std::string& message, Color color, bool twoButtons) {
  show(messagePopupPanel, true);
  if (Text* t = messageText.get()) {
    t->text = message;
    t->color = color;
  }
  show(buttonCancel, twoButtons);
  if (RectTransform* r = buttonOkRectTransform.get()) r->anchoredPosition = twoButtons ? kOkTwoButtons : kOkOneButton;
}

// The common end of every finished flow, good or bad. The Ok label is written again because a
// takeover question may have left it at "Load process".
void EMailLoginHandler::ShowOutcome(const std::string& message, Color color) {
  ShowPopup(message, color, false);
  setText(buttonOkText, "Ok");
  const Ref<EMailLoginHandler> self(this);
  if (Button* ok = buttonOkButton.get()) ok->onClick.SetListener([self] {
    if (EMailLoginHandler* h = self.get()) h->HideMessagePopupPanel();
  });
  // A takeover question still open under this outcome keeps no address or password behind.
  if (Button* cancel = buttonCancelButton.get()) cancel->onClick.RemoveAllListeners();
  // Runs after failures too, so the save status is refreshed whatever the outcome was.
  if (changeLinkingTexts) changeLinkingTexts();
}

void EMailLoginHandler::OnLinkedSuccessfully() { ShowOutcome("Successfully saved game", kGreen); }
void EMailLoginHandler::OnLinkedFailedWeakPassword() { ShowOutcome("Your password is too weak", kRed); }
void EMailLoginHandler::OnLinkedFailedInvalidEMail() { ShowOutcome("Invalid E-Mail", kRed); }
void EMailLoginHandler::OnLinkedFailed(const std::string& message) {
  // The message can be empty when the service gave no reason; the popup then ends after the colon.
  ShowOutcome("Something went wrong: " + message, kRed);
}

// Both buttons are cleared together because each listener owns its own copy of the address and
// password; clearing just the pressed one would leave the other copy alive.
void EMailLoginHandler::ClearTakeoverListeners() {
  if (Button* ok = buttonOkButton.get()) ok->onClick.RemoveAllListeners();
  if (Button* cancel = buttonCancelButton.get()) cancel->onClick.RemoveAllListeners();
}

void EMailLoginHandler::OnGameProcessOnlineAndLocalExists(const std::string& email, const std::string& password) {
  ShowPopup("Game process found with this account! Do you wanna load the process or overwrite the process with "
            "your local process?",
            kWhite, true);
  setText(buttonOkText, "Load process");
  setText(buttonCancelText, "Overwrite online");
  const Ref<EMailLoginHandler> self(this);
  // One closure serves both buttons, and the flag is the only difference: Ok passes false to load
  // the online record, Cancel passes true to overwrite it. Once the listeners are cleared, the
  // captured self, email and password may no longer be touched, so the rest uses only h, e, p and
  // the by-value flag.
  auto takeOver = [self, email, password](bool overrideData) {
    EMailLoginHandler* h = self.get();
    if (!h) return;
    // Copies first: clearing the listeners frees the closures that hold these.
    const std::string e = email, p = password;
    h->ClearTakeoverListeners();
    if (EMailAuthenticationHandler* flows = eMailFlows()) flows->AlreadyInUse(e, p, overrideData);
    else logWarning("account: the linking service is gone; the takeover does not start");
    // Also reached when the service is gone, so the question closes either way and the player has
    // to start again from the linking panel.
    h->HideMessagePopupPanel();
  };
  if (Button* ok = buttonOkButton.get()) ok->onClick.SetListener([takeOver] { takeOver(false); });
  if (Button* cancel = buttonCancelButton.get()) cancel->onClick.SetListener([takeOver] { takeOver(true); });
}

void EMailLoginHandler::DisconnectAccount() {
  ShowPopup("Are you sure? Your game process will no longer be saved.", kRed, true);
  // Captures nothing, since the unlink goes through the authentication singleton; its existence is
  // checked at the press, not when the question opens.
  if (Button* ok = buttonOkButton.get()) ok->onClick.SetListener([] {
    if (AuthenticationHandler::HasInstance()) AuthenticationHandler::Instance().UnlinkAccount();
  });
  const Ref<EMailLoginHandler> self(this);
  // Cancel hides just the popup, so the linking panel and anything typed there stay as they were.
  if (Button* cancel = buttonCancelButton.get()) cancel->onClick.SetListener([self] {
    if (EMailLoginHandler* h = self.get()) h->CancelMessagePopupPanel();
  });
}

// The strings are the names under which fields and methods are registered, so renaming a C++
// member must not change them. The outcome handlers are absent because they are reached through
// the subscriptions made in Start.
LEAP_REGISTER(EMailLoginHandler) {
  using H = EMailLoginHandler;
  r.field("linkingPanel", &H::linkingPanel);
  r.field("messagePopupPanel", &H::messagePopupPanel);
  r.field("eMailSignInField", &H::eMailSignInField);
  r.field("passwordSignInField", &H::passwordSignInField);
  r.field("messageText", &H::messageText);
  r.field("buttonCancel", &H::buttonCancel);
  r.field("buttonOkRectTransform", &H::buttonOkRectTransform);
  r.field("buttonCancelText", &H::buttonCancelText);
  r.field("buttonOkText", &H::buttonOkText);
  r.field("buttonOkButton", &H::buttonOkButton);
  r.field("buttonCancelButton", &H::buttonCancelButton);
  r.method("OpenLinkingPanel", &H::OpenLinkingPanel);
  r.method("CloseLinkingPanel", &H::CloseLinkingPanel);
  r.method("LinkAccount", &H::LinkAccount);
  r.method("HideMessagePopupPanel", &H::HideMessagePopupPanel);
  r.method("CancelMessagePopupPanel", &H::CancelMessagePopupPanel);
  r.method("DisconnectAccount", &H::DisconnectAccount);
  r.method("ClearSignInInputFields", &H::ClearSignInInputFields);
}

}  // namespace leap
