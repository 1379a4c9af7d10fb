/*
 * Drives the menu's social screens. A panel asks the social service for something, and the
 * callback stores the answer in the shared Known record before it touches the screen. The panels'
 * callbacks hold a Ref to their component and check it, since the panel may be gone when the
 * answer comes. Requests fetch the service anew through Social::service, which rebuilds it when
 * the account service changes. On the friends panel the rows pass just their player id to
 * FriendHandler; its changes go through Ask and Answer and end in LoadFriends, so rows are rebuilt
 * from the service's lists rather than edited in place.
 */
#include "game/online/Social.hpp"

#include <ctime>
#include <memory>

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/services/AccountService.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/MenuManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/play/SlidingNumber.hpp"

namespace leap {

namespace {

// The one SocialService of the process, with what is needed to tell whether the account service it
// was built on is still the current one.
struct Holder {
  // Weak, so that this static holder does not keep an account service alive after its owners let
  // go of it.
  std::weak_ptr<AccountService> account;
  // Serves just for comparing addresses in Social::service and is not dereferenced.
  AccountService* raw = nullptr;
  std::unique_ptr<SocialService> social;
};
// A function-local static: built at the first call, so it does not depend on the order in which
// other files' globals are set up.
Holder& holder() {
  static Holder h;
  return h;
}

// Silent when no SoundManager exists, so the handlers can call it without a check of their own.
void buttonSound() {
  if (SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
}

// A label that is unset or already gone is skipped, which lets a layout leave out labels it does
// not need.
void setText(const Ref<Text>& t, const std::string& s) {
  if (Text* label = t.get()) label->text = s;
}

void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}

// Copies of a row template under parent, one per player, the template itself kept hidden.
template <typename Row, typename Fill>
void rebuildRows(const Ref<GameObject>& templ, const Ref<GameObject>& parent, const std::vector<SocialPlayer>& players,
                 Fill fill) {
  // Without both a template and a parent nothing is touched: rows that are already there stay.
  GameObject* t = templ.get();
  GameObject* p = parent.get();
  if (!t || !p) return;
  // The template's own fields are never filled, so it must not be seen among the rows. Its copies
  // start hidden for the same reason and are switched on one by one below.
  t->SetActive(false);
  // Copied first: hiding a child changes nothing in the list, but the rows go only at the end of the frame.
  const std::vector<Transform*> old = p->transform().children();
  for (Transform* child : old) {
    // The template may itself sit under the parent; destroying it here would leave nothing to copy
    // at the next rebuild.
    if (&child->gameObject() == t) continue;
    // Destroy takes effect at the end of the frame, so the old row is hidden now; otherwise old
    // and new rows would show together until then.
    child->gameObject().SetActive(false);
    Destroy(&child->gameObject());
  }
  for (const SocialPlayer& player : players) {
    GameObject* o = Instantiate(*t, {0, 0, 0}, {}, &p->transform());
    if (!o) continue;
    // The name carries the player, for instance "Row:Ann" for a template called "Row", which tells
    // the copies apart in the scene tree.
    o->setName(t->name() + ":" + player.displayName);
    o->SetActive(true);
    // A template without the Row component still gives a visible copy, but one that nobody fills.
    if (Row* row = o->GetComponent<Row>()) fill(*row, player);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------- the service

SocialService* Social::service() {
  // Returns the service for the account service of this moment. The pointer belongs to the holder
  // and dies when a later call finds another account service or none, so callers ask again for
  // each request instead of keeping it.
  Holder& h = holder();
  const std::shared_ptr<AccountService> current = AccountService::current();
  if (!current) {
    // The SocialService was built on the account service's objects, so it goes when there is no
    // account service. Clearing raw as well makes the next account service differ from it, which
    // forces a rebuild.
    h.social.reset();
    h.raw = nullptr;
    return nullptr;
  }
  // The address alone is not enough: a new account service can be allocated where the old one was.
  // In that case raw still matches, but the weak pointer has expired and the rebuild happens all
  // the same.
  if (h.raw != current.get() || h.account.expired()) {
    h.social = std::make_unique<SocialService>(*current, current->defaultApp().auth());
    h.account = current;
    h.raw = current.get();
  }
  return h.social.get();
}

// One record for the whole process, which outlives the panels; that is how a reopened profile
// panel can show a name before its own answer arrives.
Social::Known& Social::known() {
  static Known k;
  return k;
}

// Success and failure touch separate fields. A failure leaves the last good profile in place, and
// a success leaves lastError as it was, so lastError is the latest failure and not the state of
// the latest request.
void Social::remember(const SocialResult& r) {
  Known& k = known();
  if (r.ok) {
    k.haveSelf = true;
    k.self = r.self;
  } else {
    k.lastError = r.error;
  }
}

// Both times are in seconds, and the division by 86400 counts full 24-hour spans, not calendar
// dates. A gap of 90000 seconds gives 1 and "1 day ago"; 180000 gives 2 and "2 days ago".
std::string Social::LastLoginText(int64_t lastSignIn, int64_t now) {
  // A stamp of 0 or less, or one that is not earlier than now (a clock set back, say), counts as 0
  // days, so the text never holds a negative number.
  const int64_t days = lastSignIn > 0 && now > lastSignIn ? (now - lastSignIn) / 86400 : 0;
  if (days == 0) return "today";
  if (days == 1) return "1 day ago";
  return std::to_string(days) + " days ago";
}

// The cast to double is exact up to 2^53, about 9 quadrillion; larger scores could lose their last
// digits.
std::string Social::SumScoreText(int64_t score) { return "Sum Score: " + FormatN0(static_cast<double>(score)); }

// The callback captures plain numbers and no component, so it may run after the level's scene is
// gone. It does not call remember, so a failed post does not replace lastError.
void Social::PostLevelScore(int level, int64_t score) {
  SocialService* s = service();
  if (!s) return;
  s->postScore(levelBoard(level), score, [level, score](const SocialResult& r) {
    if (r.ok) logInfo("social: level ", level, " score ", score, " posted");
    else logWarning("social: the level ", level, " score was not posted (", r.error, ")");
  });
}

// ---------------------------------------------------------------------------------------------- profile

void PanelSocialHandler::Start() {
  // These counters come from the local store, not from the service, so they appear offline too.
  // They are read once, at Start, and not again when the panel reopens.
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  setText(diamondsText, std::to_string(prefs.GetDiamonds()));
  setText(coinsText, std::to_string(prefs.GetCoins()));
  setText(killsText, std::to_string(prefs.GetKilledEnemies()));
  show(advice, false);
  show(googleLinkedInfo, false);
}

// Shows the name twice: at once from the last known profile, then from the fresh answer. With no
// service or a failed request the name label turns to "Offline", while the id from the known
// profile stays on screen.
void PanelSocialHandler::OnEnable() {
  if (Social::known().haveSelf) ShowProfile(Social::known().self);
  SocialService* s = Social::service();
  if (!s) {
    setText(displaynameText, "Offline");
    return;
  }
  Ref<PanelSocialHandler> self(this);
  s->profile([self](const SocialResult& r) {
    // Done before the check of the panel, so an answer that arrives after the panel is gone still
    // updates the shared record.
    Social::remember(r);
    PanelSocialHandler* h = self.get();
    if (!h) return;
    if (r.ok) h->ShowProfile(r.self);
    else setText(h->displaynameText, "Offline");
  });
}

// Keeps the id in playerId_ besides showing it, because the copy button reads the member and not
// the label. PanelChangeDisplaynameHandler calls this too, after a rename.
void PanelSocialHandler::ShowProfile(const SocialPlayer& p) {
  playerId_ = p.userId;
  setText(displaynameText, p.displayName);
  setText(playerIdText, p.userId);
}

// SetActive comes first, then the panel goes on top of the menu's stack, where MenuManager can
// find it as the latest opened one.
void PanelSocialHandler::Show() {
  buttonSound();
  gameObject().SetActive(true);
  MenuManager::stack.push_back(Ref<GameObject>(&gameObject()));
}

void PanelSocialHandler::OnButtonChangeClick() {
  buttonSound();
  show(changeDisplaynamePanel, true);
}

void PanelSocialHandler::OnButtonCopyClick() {
  buttonSound();
  // Until ShowProfile has run once, this id is empty.
  Clipboard::copy(playerId_);
  if (CanvasGroup* g = copiedCanvas.get()) {
    // A second click may come while the mark is still fading. The old tween has to end first, or
    // it would go on pulling alpha down against the new one.
    DOKill(*g);
    g->alpha = 1;
    DOFade(*g, 0, 1).SetUpdate(true);
  }
}

// ---------------------------------------------------------------------------------------------- display name

namespace {
// Finds the picture behind the input field, the one swapped between normalImage and errorImage.
// Null when the field is unset or its object has no Image; callers then leave out the colouring.
Image* inputBackground(const Ref<InputField>& input) {
  InputField* f = input.get();
  return f ? f->gameObject().GetComponent<Image>() : nullptr;
}
}  // namespace

// Must run before the first failure: once OnFailed has put errorImage there, the normal sprite
// could no longer be read from the background. Without a background, normalImage keeps the value
// it had.
void PanelChangeDisplaynameHandler::Awake() {
  if (Image* bg = inputBackground(inputField)) normalImage = bg->sprite;
}

// First clears the traces of an earlier failure, then locks the button, then sends. From here each
// outcome has to reach OnSuccess or OnFailed, since those two are what unlocks the button again.
void PanelChangeDisplaynameHandler::OnButtonSaveClicked() {
  buttonSound();
  if (Image* bg = inputBackground(inputField)) bg->sprite = normalImage;
  if (Text* e = errorText.get()) e->gameObject().SetActive(false);
  // Stops a second click from sending another rename while the first is still under way.
  if (Button* b = saveButton.get()) b->interactable = false;
  SocialService* s = Social::service();
  const std::string name = inputField ? inputField->text() : "";
  if (!s) {
    // The button is already locked at this point, so a plain return would leave it dead; OnFailed
    // unlocks it and shows the reason.
    OnFailed("The social service is unavailable.");
    return;
  }
  Ref<PanelChangeDisplaynameHandler> self(this);
  s->setDisplayName(name, [self](const SocialResult& r) {
    Social::remember(r);
    PanelChangeDisplaynameHandler* h = self.get();
    if (!h) return;
    if (!r.ok) {
      h->OnFailed(r.error);
      return;
    }
    // The profile panel holds its own copy of the name and hears nothing of the rename, so it is
    // looked up and told. Otherwise it would show the old name until its next profile request.
    if (PanelSocialHandler* profile = FindObjectOfType<PanelSocialHandler>()) profile->ShowProfile(r.self);
    h->OnSuccess();
  });
}

// Closes the panel; the button is unlocked for the next time it opens.
void PanelChangeDisplaynameHandler::OnSuccess() {
  if (Button* b = saveButton.get()) b->interactable = true;
  show(changeDisplayNamePanel, false);
}

// The error look stays until the next save, which resets it before sending.
void PanelChangeDisplaynameHandler::OnFailed(const std::string& message) {
  if (Image* bg = inputBackground(inputField)) bg->sprite = errorImage;
  if (Text* e = errorText.get()) {
    e->text = message;
    e->gameObject().SetActive(true);
  }
  if (Button* b = saveButton.get()) b->interactable = true;
}

// Closes the panel but cancels nothing: a rename already sent still completes, and its callback
// runs as usual if this component is alive.
void PanelChangeDisplaynameHandler::HideChangeDisplaynamePanel() {
  buttonSound();
  show(changeDisplayNamePanel, false);
}

// ---------------------------------------------------------------------------------------------- friends

void FriendItem::OnRemoveButtonClick() {
  buttonSound();
  Analytics::customEvent("remove_friend");
  if (FriendHandler* h = friendHandler.get()) h->Remove(playerId);
}
void FriendItem::SetScore(int64_t value) { setText(score, Social::SumScoreText(value)); }
void FriendItem::SetDisplayname(const std::string& name, const std::string& lastLoginText) {
  setText(displayname, name);
  setText(lastLogin, lastLoginText);
}

// Accepting moves nobody between lists here; the row goes, and the friend appears, through the
// reload after the answer.
void FriendRequestItem::OnAccepptButtonClick() {
  buttonSound();
  Analytics::customEvent("accept_friend_request");
  if (FriendHandler* h = friendHandler.get()) h->Accept(playerId);
}
void FriendRequestItem::OnDeclineButtonClick() {
  buttonSound();
  Analytics::customEvent("decline_friend_request");
  if (FriendHandler* h = friendHandler.get()) h->Decline(playerId);
}
void FriendRequestItem::SetScore(int64_t value) { setText(score, Social::SumScoreText(value)); }
void FriendRequestItem::SetDisplayname(const std::string& name) { setText(displayname, name); }

// Withdraws a request the player sent, through CancelSent, as opposed to Decline, which answers
// one received.
void SentRequestsItem::OnRemoveButtonClick() {
  buttonSound();
  Analytics::customEvent("remove_sent_friend_request");
  if (FriendHandler* h = friendHandler.get()) h->CancelSent(playerId);
}
void SentRequestsItem::SetScore(int64_t value) { setText(score, Social::SumScoreText(value)); }
void SentRequestsItem::SetDisplayname(const std::string& name) { setText(displayname, name); }

// Removes an error left from the previous visit before the new request can set one of its own.
void FriendHandler::OnEnable() {
  if (Text* e = errorText.get()) e->gameObject().SetActive(false);
  LoadFriends();
}

// An empty message hides the label, which is how Answer clears an old error after a success.
void FriendHandler::ShowError(const std::string& message) {
  if (Text* e = errorText.get()) {
    e->text = message;
    e->gameObject().SetActive(!message.empty());
  }
}

template <typename Call>
void FriendHandler::Ask(Call call) {
  // The shared path of the requests that change something. The given call runs at once, before Ask
  // returns, with the service and a callback that leads to Answer; if the panel is gone by then,
  // the answer is dropped without being remembered.
  SocialService* s = Social::service();
  if (!s) {
    ShowError("The social service is unavailable.");
    return;
  }
  Ref<FriendHandler> self(this);
  call(*s, [self](const SocialResult& r) {
    if (FriendHandler* h = self.get()) h->Answer(r);
  });
}

// The order matters: the message is set first and the lists are reloaded after it. A reload that
// succeeds does not touch the error label, so a refusal stays readable; one that fails replaces
// the message with its own.
void FriendHandler::Answer(const SocialResult& r) {
  Social::remember(r);
  // A refusal says why; what a success did shows in the lists.
  ShowError(r.ok ? "" : r.error);
  LoadFriends();
}

// Also runs after a refused request, so the rows match the service's lists whatever the outcome
// was.
void FriendHandler::LoadFriends() {
  SocialService* s = Social::service();
  if (!s) {
    ShowError("The social service is unavailable.");
    return;
  }
  Ref<FriendHandler> self(this);
  s->friends([self](const SocialResult& r) {
    Social::remember(r);
    // Lists are stored just on success: a failed request keeps the last good ones in the record
    // and the old rows on the screen.
    if (r.ok) {
      Social::Known& k = Social::known();
      k.haveLists = true;
      k.friends = r.friends;
      k.incoming = r.incoming;
      k.sent = r.sent;
    }
    FriendHandler* h = self.get();
    if (!h) return;
    if (r.ok) h->ShowLists(r);
    else h->ShowError(r.error);
  });
}

// Draws the three lists independently; one whose template or parent is missing is skipped and the
// others still appear. The lambdas capture locals by reference, which works because rebuildRows
// calls them before it returns.
void FriendHandler::ShowLists(const SocialResult& r) {
  Ref<FriendHandler> self(this);
  // Read once, so that the friends' rows are all measured against the same moment.
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  rebuildRows<FriendRequestItem>(friendRequestTemplate, friendRequestsInstantiateParent, r.incoming,
                                 [&](FriendRequestItem& row, const SocialPlayer& p) {
                                   row.playerId = p.userId;
                                   // A row without this Ref would still click and sound, but its
                                   // request would go nowhere.
                                   row.friendHandler = self;
                                   row.SetDisplayname(p.displayName);
                                   row.SetScore(p.sumScore);
                                 });
  rebuildRows<FriendItem>(friendTemplate, friendInstantiateParent, r.friends,
                          [&](FriendItem& row, const SocialPlayer& p) {
                            row.playerId = p.userId;
                            row.friendHandler = self;
                            row.SetDisplayname(p.displayName, Social::LastLoginText(p.lastSignIn, now));
                            row.SetScore(p.sumScore);
                          });
  rebuildRows<SentRequestsItem>(sentRequestTemplate, friendSentInstantiateParent, r.sent,
                                [&](SentRequestsItem& row, const SocialPlayer& p) {
                                  row.playerId = p.userId;
                                  row.friendHandler = self;
                                  row.SetDisplayname(p.displayName);
                                  row.SetScore(p.sumScore);
                                });
}

void FriendHandler::OnFriendAddButtonClick() {
  buttonSound();
  Analytics::customEvent("add_friend");
  std::string who = friendInput ? friendInput->text() : "";
  // A pasted id or name often brings a space or line end along.
  while (!who.empty() && (who.back() == ' ' || who.back() == '\n' || who.back() == '\r')) who.pop_back();
  while (!who.empty() && who.front() == ' ') who.erase(0, 1);
  // Input made of spaces alone is empty after the trimming and ends here too. For example " Ann
  // \r\n" becomes "Ann" and goes on, while "   " gets the message and sends nothing.
  if (who.empty()) {
    ShowError("Type a player's name or id.");
    return;
  }
  Ask([who](SocialService& s, SocialContinuation done) { s.addFriend(who, std::move(done)); });
  // The field is emptied right after the request is handed over, not when the answer comes; the
  // lambda above has its own copy of the text.
  if (InputField* f = friendInput.get()) f->setTextWithoutNotify("");
}

// This and the three methods below differ just in the service call they make. The id is captured
// by value, so it does not depend on the row it came from.
void FriendHandler::Accept(const std::string& id) {
  Ask([id](SocialService& s, SocialContinuation done) { s.acceptRequest(id, std::move(done)); });
}
void FriendHandler::Decline(const std::string& id) {
  Ask([id](SocialService& s, SocialContinuation done) { s.declineRequest(id, std::move(done)); });
}
void FriendHandler::Remove(const std::string& id) {
  Ask([id](SocialService& s, SocialContinuation done) { s.removeFriend(id, std::move(done)); });
}
void FriendHandler::CancelSent(const std::string& id) {
  Ask([id](SocialService& s, SocialContinuation done) { s.cancelRequest(id, std::move(done)); });
}

// ---------------------------------------------------------------------------------------------- level rows

void FriendAtThisLevelItem::Init(const std::string& displayName) { setText(displayNameText, displayName); }

// Ranks 1 to 3 get their own display and others a number; singleDisplay asks for the number in any
// case. Rank 2 shows secondRankDisplay, or the text "2" with singleDisplay. A rank of 0 or less
// enters neither branch, so name and score are set and the rank displays stay as they were.
void LeaderboardItem::Init(int rank, const std::string& playerName, int64_t value, bool singleDisplay) {
  setText(scoreText, FormatN0(static_cast<double>(value)));
  setText(displayNameText, playerName);
  if (rank > 3 || (singleDisplay && rank >= 1)) {
    // Both branches set the three displays and the number's visibility, so a row that is filled
    // again keeps nothing of its earlier rank.
    show(firstRankDisplay, false);
    show(secondRankDisplay, false);
    show(thirdRankDisplay, false);
    setText(rankText, std::to_string(rank));
    if (Text* t = rankText.get()) t->gameObject().SetActive(true);
  } else if (rank >= 1) {
    show(firstRankDisplay, rank == 1);
    show(secondRankDisplay, rank == 2);
    show(thirdRankDisplay, rank == 3);
    if (Text* t = rankText.get()) t->gameObject().SetActive(false);
  }
}

// ---------------------------------------------------------------------------------------------- registry

LEAP_REGISTER(PanelSocialHandler) {
  using H = PanelSocialHandler;
  // The strings are the names the registry knows the members by; renaming a C++ member does not
  // change them, and each has to stay paired with its own member.
  r.field("advice", &H::advice);
  r.field("googleLinkedInfo", &H::googleLinkedInfo);
  r.field("diamondsText", &H::diamondsText);
  r.field("coinsText", &H::coinsText);
  r.field("changeDisplaynamePanel", &H::changeDisplaynamePanel);
  r.field("killsText", &H::killsText);
  r.field("joinedDate", &H::joinedDate);
  r.field("copiedCanvas", &H::copiedCanvas);
  r.field("displaynameText", &H::displaynameText);
  r.field("playerIdText", &H::playerIdText);
  r.method("Show", &H::Show);
  r.method("OnButtonChangeClick", &H::OnButtonChangeClick);
  r.method("OnButtonCopyClick", &H::OnButtonCopyClick);
}

LEAP_REGISTER(PanelChangeDisplaynameHandler) {
  using H = PanelChangeDisplaynameHandler;
  r.field("inputField", &H::inputField);
  r.field("changeDisplayNamePanel", &H::changeDisplayNamePanel);
  r.field("errorText", &H::errorText);
  r.field("saveButton", &H::saveButton);
  r.field("errorImage", &H::errorImage);
  r.field("normalImage", &H::normalImage);
  r.method("OnButtonSaveClicked", &H::OnButtonSaveClicked);
  r.method("HideChangeDisplaynamePanel", &H::HideChangeDisplaynamePanel);
  // The method's body is empty; registering it keeps the name callable.
  r.method("UpdateUsernameInInputField", &H::UpdateUsernameInInputField);
}

LEAP_REGISTER(FriendItem) {
  // ShowLists overwrites playerId and friendHandler in each copy, so values set on the template do
  // not reach a filled row.
  r.field("playerId", &FriendItem::playerId);
  r.field("friendHandler", &FriendItem::friendHandler);
  r.field("score", &FriendItem::score);
  r.field("displayname", &FriendItem::displayname);
  r.field("lastLogin", &FriendItem::lastLogin);
  r.method("OnRemoveButtonClick", &FriendItem::OnRemoveButtonClick);
}

LEAP_REGISTER(FriendRequestItem) {
  r.field("playerId", &FriendRequestItem::playerId);
  r.field("friendHandler", &FriendRequestItem::friendHandler);
  r.field("displayname", &FriendRequestItem::displayname);
  r.field("score", &FriendRequestItem::score);
  r.method("OnAccepptButtonClick", &FriendRequestItem::OnAccepptButtonClick);
  r.method("OnDeclineButtonClick", &FriendRequestItem::OnDeclineButtonClick);
}

LEAP_REGISTER(SentRequestsItem) {
  r.field("playerId", &SentRequestsItem::playerId);
  r.field("displayname", &SentRequestsItem::displayname);
  r.field("score", &SentRequestsItem::score);
  r.field("friendHandler", &SentRequestsItem::friendHandler);
  r.method("OnRemoveButtonClick", &SentRequestsItem::OnRemoveButtonClick);
}

LEAP_REGISTER(FriendHandler) {
  using H = FriendHandler;
  r.field("contentSizeFitter", &H::contentSizeFitter);
  r.field("content", &H::content);
  r.field("friendRequestTemplate", &H::friendRequestTemplate);
  r.field("friendTemplate", &H::friendTemplate);
  r.field("sentRequestTemplate", &H::sentRequestTemplate);
  r.field("friendRequestsInstantiateParent", &H::friendRequestsInstantiateParent);
  r.field("friendInstantiateParent", &H::friendInstantiateParent);
  r.field("friendSentInstantiateParent", &H::friendSentInstantiateParent);
  r.field("friendInput", &H::friendInput);
  r.field("errorText", &H::errorText);
  r.method("OnFriendAddButtonClick", &H::OnFriendAddButtonClick);
  // Registered besides being called from OnEnable and Answer, so a reload can be asked for by
  // name. Accept, Decline, Remove and CancelSent are not here, as the rows call them directly.
  r.method("LoadFriends", &H::LoadFriends);
}

LEAP_REGISTER(FriendAtThisLevelItem) { r.field("displayNameText", &FriendAtThisLevelItem::displayNameText); }

LEAP_REGISTER(LeaderboardItem) {
  r.field("displayNameText", &LeaderboardItem::displayNameText);
  r.field("scoreText", &LeaderboardItem::scoreText);
  r.field("rankText", &LeaderboardItem::rankText);
  r.field("firstRankDisplay", &LeaderboardItem::firstRankDisplay);
  r.field("secondRankDisplay", &LeaderboardItem::secondRankDisplay);
  r.field("thirdRankDisplay", &LeaderboardItem::thirdRankDisplay);
}

}  // namespace leap
