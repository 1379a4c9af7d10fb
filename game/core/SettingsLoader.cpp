/*
 * Fills the settings panel once at Start, then keeps its language and save-status parts current
 * through callbacks. Changes reach it from the account's sign-in event, the Unlinked event and two
 * static callback slots in MenuManager and EMailLoginHandler, and they end in UpdateLanguageInfo
 * or ChangeLinkingTexts. The callbacks hold a Ref to the panel and test it before use, because
 * they can outlive it. OnDestroy undoes what subscribe and Start set up.
 */
#include "game/core/SettingsLoader.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/services/AccountService.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/Language.hpp"
#include "game/core/MenuManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/VolumeScale.hpp"
#include "game/online/AuthenticationHandler.hpp"
#include "game/online/EMailLoginHandler.hpp"

namespace leap {

namespace {
// A function-local static, built on first use, so it does not depend on the order in which other
// files' statics are initialised.
Ref<SettingsLoader>& liveLoader() {
  static Ref<SettingsLoader> loader;
  return loader;
}
}  // namespace

SettingsLoader* SettingsLoader::current() { return liveLoader().get(); }

void SettingsLoader::Start() {
  liveLoader() = Ref<SettingsLoader>(this);
  // The preferences keep volumes in decibels, so they are converted to slider positions here;
  // SettingsManager converts the other way when a slider moves.
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  // Shown without a change event: opening the panel saves nothing.
  if (Slider* s = musicSlider.get()) s->setValueWithoutNotify(decibelsToSlider(finiteVolumeDb(p.GetMusicVolume())));
  if (Slider* s = soundSlider.get()) s->setValueWithoutNotify(decibelsToSlider(finiteVolumeDb(p.GetSoundVolume())));
  UpdateLanguageInfo();
  ChangeLinkingTexts();
  subscribe();
  const Ref<SettingsLoader> self(this);
  // An assignment, not a subscription: the panel started last owns this slot.
  MenuManager::updateLanguageInfo = [self] {
    if (SettingsLoader* l = self.get()) l->UpdateLanguageInfo();
  };
}

void SettingsLoader::subscribe() {
  const Ref<SettingsLoader> self(this);
  // Without an account service auth_ stays null and no sign-in subscription is made, which
  // OnDestroy checks for.
  if (AuthenticationHandler::HasInstance()) {
    auth_ = AuthenticationHandler::Instance().GetAuth();
    // Sign-in changes come on the account worker: the texts change on the main thread.
    if (auth_)
      signInSub_ = auth_->stateChanged().subscribe([self] {
        // The Ref is resolved inside the posted task, not on the worker, since the panel may be
        // destroyed between the post and the run.
        MainThread::post([self] {
          if (SettingsLoader* l = self.get()) l->ChangeLinkingTexts();
        });
      });
  }
  unlinkedSub_ = AuthenticationHandler::Unlinked.subscribe([self] {
    if (SettingsLoader* l = self.get()) l->ChangeLinkingTexts();
  });
  // Tells OnDestroy that there is something to undo; a panel destroyed before its Start must not
  // clear callbacks it never set.
  subscribed_ = true;
  EMailLoginHandler::changeLinkingTexts = [self] {
    if (SettingsLoader* l = self.get()) l->ChangeLinkingTexts();
  };
}

void SettingsLoader::OnDestroy() {
  // A newer panel may have taken the slot already, and its entry must stay.
  if (liveLoader().get() == this) liveLoader() = {};
  if (!subscribed_) return;
  AuthenticationHandler::Unlinked.unsubscribe(unlinkedSub_);
  // The account client may have gone first (the end of the run); its event went with it then.
  if (auth_ && AuthenticationHandler::HasInstance() && AuthenticationHandler::Instance().GetAuth() == auth_)
    auth_->stateChanged().unsubscribe(signInSub_);
  subscribed_ = false;
  EMailLoginHandler::changeLinkingTexts = nullptr;
  MenuManager::updateLanguageInfo = nullptr;
}

// Searches twice: for the saved id, then for id 10. With entries 3 and 10 and a saved id of 7, the
// first pass finds nothing and the second picks 10. Empty references are skipped, and of two
// entries with the same id the first wins.
void SettingsLoader::UpdateLanguageInfo() {
  const int locale = PlayerPrefsHandler::Instance().GetLanguage();
  const LanguageInfo* chosen = nullptr;
  for (const Ref<LanguageInfo>& r : languageInfos)
    if (const LanguageInfo* i = r.get(); i && i->LanguageId == locale) {
      chosen = i;
      break;
    }
  if (!chosen)
    for (const Ref<LanguageInfo>& r : languageInfos)
      if (const LanguageInfo* i = r.get(); i && i->LanguageId == 10) {
        chosen = i;
        break;
      }
  // With neither entry present the icon and the text keep what they showed before.
  if (!chosen) {
    logError("SettingsLoader on '", gameObject().name(), "': no English LanguageInfo in languageInfos");
    return;
  }
  if (Image* icon = languageIconSmall.get()) icon->sprite = chosen->SmallIcon;
  if (Text* t = languageText.get()) t->text = chosen->LanguageText;
}

// A missing account service counts as not saved. Each widget is optional, and without the button
// the method ends before it touches the listener.
void SettingsLoader::ChangeLinkingTexts() {
  const bool saved = AuthenticationHandler::HasInstance() && AuthenticationHandler::Instance().IsSaved();
  if (Text* t = gameSavedStatusText.get()) {
    t->text = saved ? kSaved : kNotSaved;
    t->color = saved ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
  }
  if (Text* t = gameSavedButtonText.get()) t->text = saved ? "Disconnect" : "Save";
  Button* b = gameSavedButton.get();
  if (!b) return;
  // The listeners capture copies of these references instead of this, so a click does not depend
  // on the loader still being alive.
  const Ref<EMailLoginHandler> handler = eMailLoginHandler;
  const Ref<GameObject> linkPanel = panelLinkAccount;
  if (!saved && !linkPanel) logWarning("SettingsLoader on '", gameObject().name(), "': no panelLinkAccount to open");
  if (saved)
    b->onClick.SetListener([handler] {
      if (EMailLoginHandler* h = handler.get()) h->DisconnectAccount();
    });
  else
    b->onClick.SetListener([linkPanel] {
      if (GameObject* o = linkPanel.get()) o->SetActive(true);
    });
}

LEAP_REGISTER(SettingsLoader) {
  using S = SettingsLoader;
  r.field("musicSlider", &S::musicSlider);
  r.field("soundSlider", &S::soundSlider);
  r.field("languageInfos", &S::languageInfos);
  r.field("languageIconSmall", &S::languageIconSmall);
  r.field("languageText", &S::languageText);
  r.field("gameSavedStatusText", &S::gameSavedStatusText);
  r.field("gameSavedButtonText", &S::gameSavedButtonText);
  r.field("gameSavedButton", &S::gameSavedButton);
  r.field("eMailLoginHandler", &S::eMailLoginHandler);
  r.field("panelLinkAccount", &S::panelLinkAccount);
  r.method("UpdateLanguageInfo", &S::UpdateLanguageInfo);
  r.method("ChangeLinkingTexts", &S::ChangeLinkingTexts);
}

}  // namespace leap
