/*
 * Fills a leaderboard box page by page from the social service. Update drives everything: it
 * notices a new board name or a paging reset, clears the old rows, and asks for the next page of
 * each shown list while `loading` is set. Request counts the calls under way, and ReceivePage
 * turns an answer into rows, moves the paging position on and drops `loading`. Scrolling,
 * switching panels and the registered load methods request nothing themselves; they change flags
 * or panels that Update reads in a later pass.
 */
#include "game/online/LeaderboardHandler.hpp"

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/services/SocialService.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/Text.hpp"
#include "game/online/Social.hpp"

namespace leap {

namespace {
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}

// A failure text object: shown, with the service's words on its label when it has one.
void showFailure(const Ref<GameObject>& o, const std::string& message) {
  // With an empty message the label keeps the text it already has. The text is set before the
  // object is shown.
  GameObject* g = o.get();
  if (!g) return;
  if (Text* t = g->GetComponentInChildren<Text>(true); t && !message.empty()) t->text = message;
  g->SetActive(true);
}

// Null when the template or the parent is gone, so callers must check the result. Awake switches
// the templates off, which is why the copy is switched on here.
GameObject* copyRow(const Ref<GameObject>& templ, const Ref<GameObject>& parent) {
  GameObject* t = templ.get();
  GameObject* p = parent.get();
  if (!t || !p) return nullptr;
  GameObject* o = Instantiate(*t, {0, 0, 0}, {}, &p->transform());
  if (o) o->SetActive(true);
  return o;
}
}  // namespace

bool LeaderboardHandler::IsShown(const Ref<GameObject>& o) {
  const GameObject* g = o.get();
  return g && g->activeSelf();
}

void LeaderboardHandler::Awake() {
  // The friends panel starts hidden unless both lists are to be seen together, so with the default
  // settings SwitchButton alternates between the two.
  if (showFriendLeaderboard) {
    show(friendScrollPanel, showFriendLeaderboardAtSameTime);
    show(leaderboardFailedTextFriend, false);
    if (!showOwnPlace) loading = true;
  }
  show(normalScrollPanel, true);
  show(leaderboardFailedText, false);
  show(emptyText, false);
  if (!showOwnPlace) loading = true;
  for (GameObject* t : {rowTemplate.get(), singleRowTemplate.get(), friendsTitleTemplate.get()})
    if (t) t->SetActive(false);
  // The listeners hold a Ref instead of `this`, so a scroll event that comes after this component
  // is gone does nothing.
  Ref<LeaderboardHandler> self(this);
  for (ScrollRect* s : {normalScroll.get(), friendScroll.get()})
    if (s) s->onValueChanged.AddListener([self](Vec2 p) {
        if (LeaderboardHandler* h = self.get()) h->OnScrolling(p);
      });
}

void LeaderboardHandler::OnScrolling(Vec2 position) {
  // With the position at 0.6 nothing happens; at 0.3 the next page falls due. While a page is
  // already due, further scroll events are ignored.
  if (loading || position.y >= 0.45f) return;
  if (showFriendLeaderboard && IsShown(friendScrollPanel) && !loadedAllFriends) loading = true;
  // The global list is not checked for completeness here. Update finds that no page is left and
  // clears `loading` again.
  if (IsShown(normalScrollPanel)) loading = true;
}

void LeaderboardHandler::SwitchButton() {
  if (GameObject* g = normalScrollPanel.get()) g->SetActive(!g->activeSelf());
  if (GameObject* g = friendScrollPanel.get()) g->SetActive(!g->activeSelf());
  // The empty text belongs to the global list only, so it is worked out again at each switch. A
  // failed load also leaves the list without rows, but has its own text and must not count as an
  // empty board.
  if (GameObject* e = emptyText.get())
    e->SetActive(IsShown(normalScrollPanel) && global_.complete && !global_.failed && global_.rows.empty());
}

// Only the positions go back to zero. Update sees them fall below the number of rows held and then
// does the clearing.
void LeaderboardHandler::Reset() {
  highestPosition = 0;
  highestPositionFriend = 0;
  loading = false;
}

// Removes rows, title, own place and messages of the old board. Positions and `loading` are left
// to Update, and inFlight_ must stay untouched because the answers still under way will each lower
// it.
void LeaderboardHandler::Clear() {
  for (List* l : {&global_, &friends_}) {
    for (const Ref<GameObject>& r : l->rows)
      if (GameObject* g = r.get()) {
        // Hidden first, so the old row is out of sight whenever the destruction takes effect.
        g->SetActive(false);
        Destroy(g);
      }
    *l = List{};
  }
  for (GameObject* g : {ownRow_.get(), title_.get()})
    if (g) {
      g->SetActive(false);
      Destroy(g);
    }
  ownRow_ = {};
  title_ = {};
  own_ = nullptr;
  error_.clear();
  initTitel = false;
  loadedAllFriends = false;
  show(leaderboardFailedText, false);
  show(leaderboardFailedTextFriend, false);
  show(emptyText, false);
}

void LeaderboardHandler::Update() {
  // A new board, or the map's reset of the paging: start over from its first page.
  const bool reset = highestPosition < static_cast<int>(global_.rows.size()) ||
                     highestPositionFriend < static_cast<int>(friends_.rows.size());
  // A position normally equals its list's row count, so a smaller one means Reset was called: 4
  // rows with position 0 start the board over. A board without rows does not trigger this, since 0
  // is not below 0.
  if (leaderboardName != shownName_ || reset) {
    Clear();
    shownName_ = leaderboardName;
    highestPosition = 0;
    highestPositionFriend = 0;
    loading = !shownName_.empty();
  }
  // One round of requests at a time. The next page's start is known only after the previous answer
  // has moved the position.
  if (shownName_.empty() || inFlight_ > 0) return;
  // A list shown for the first time (the switch) has its first page due.
  if (!loading && ((IsShown(normalScrollPanel) && !global_.asked) ||
                   (showFriendLeaderboard && IsShown(friendScrollPanel) && !friends_.asked)))
    loading = true;
  if (!loading) return;
  // Both choices are made before either request, because without a service Request answers at once
  // and changes these flags.
  const bool global = IsShown(normalScrollPanel) && !global_.complete;
  const bool friendsList = showFriendLeaderboard && IsShown(friendScrollPanel) && !loadedAllFriends;
  if (global) Request(false);
  if (friendsList) Request(true);
  if (!global && !friendsList) loading = false;
}

void LeaderboardHandler::Request(bool friendsOnly) {
  List& list = friendsOnly ? friends_ : global_;
  // Set even when the request fails, otherwise Update would find the first page due again in the
  // next pass.
  list.asked = true;
  SocialService* s = Social::service();
  if (!s) {
    SocialResult r;
    r.error = "The social service is unavailable.";
    ReceivePage(r, friendsOnly);
    return;
  }
  // Counted before the call, so the balance also holds if the answer arrives inside it.
  ++inFlight_;
  Ref<LeaderboardHandler> self(this);
  const std::string name = shownName_;
  s->board(name, friendsOnly ? highestPositionFriend : highestPosition, leaderboardMaxResult, friendsOnly,
           [self, name, friendsOnly](const SocialResult& r) {
             LeaderboardHandler* h = self.get();
             if (!h) return;
             --h->inFlight_;
             // An answer for a board that is no longer shown only lowers the counter; its rows are
             // dropped.
             if (h->shownName_ == name) h->ReceivePage(r, friendsOnly);
           });
}

void LeaderboardHandler::ReceivePage(const SocialResult& r, bool friendsOnly) {
  List& list = friendsOnly ? friends_ : global_;
  loading = false;
  if (!r.ok) {
    list.failed = true;
    // A failed list counts as complete, which keeps scrolling from asking again until Clear resets
    // it.
    list.complete = true;
    if (friendsOnly) loadedAllFriends = true;
    error_ = r.error;
    showFailure(friendsOnly ? leaderboardFailedTextFriend : leaderboardFailedText, r.error);
    return;
  }
  const Ref<GameObject>& parent = friendsOnly ? contentParentFriend : contentParent;
  // The title is made once per board, before the first friend row is added to the same parent.
  if (friendsOnly && !initTitel && friendsTitleTemplate) {
    initTitel = true;
    if (GameObject* title = copyRow(friendsTitleTemplate, parent)) title_ = Ref<GameObject>(title);
  }
  for (const BoardRow& row : r.rows) {
    GameObject* o = copyRow(rowTemplate, parent);
    if (!o) break;
    o->setName("Rank" + std::to_string(row.rank));
    if (LeaderboardItem* item = o->GetComponent<LeaderboardItem>())
      item->Init(row.rank, row.player.displayName, row.score, false);
    // Row, report entry and position must advance together: Update takes a position below the row
    // count for a reset.
    list.rows.push_back(Ref<GameObject>(o));
    list.shown.push_back({{"rank", row.rank}, {"name", row.player.displayName}, {"score", row.score}});
    (friendsOnly ? highestPositionFriend : highestPosition) += 1;
  }
  if (!friendsOnly && global_.rows.empty()) show(emptyText, true);
  // A short page is the last one. With pages of 2, a board of 3 scores ends at its second page (1
  // < 2), while a board of 4 needs a third, empty page to end.
  if (static_cast<int>(r.rows.size()) < leaderboardMaxResult) {
    list.complete = true;
    if (friendsOnly) loadedAllFriends = true;
  }
  if (!friendsOnly) ShowOwnPlace(r);
}

// Later pages refill the same row instead of adding another. The report's copy is kept even when
// the row cannot be made.
void LeaderboardHandler::ShowOwnPlace(const SocialResult& r) {
  if (!showOwnPlace || !r.own) return;
  own_ = {{"rank", r.own->rank}, {"name", r.own->player.displayName}, {"score", r.own->score}};
  if (!ownRow_) {
    GameObject* o = copyRow(singleRowTemplate, ownPlaceParent);
    if (!o) return;
    o->setName("OwnPlace");
    ownRow_ = Ref<GameObject>(o);
  }
  if (LeaderboardItem* item = ownRow_->GetComponent<LeaderboardItem>())
    item->Init(r.own->rank, r.own->player.displayName, r.own->score, true);
}

nlohmann::json LeaderboardHandler::Describe() const {
  return {{"name", leaderboardName},
          {"loading", loading},
          {"rows", global_.shown},
          {"friend_rows", friends_.shown},
          {"own_place", own_},
          {"friends_shown", IsShown(friendScrollPanel)},
          {"failed", global_.failed || friends_.failed},
          {"error", error_},
          {"highest_position", highestPosition}};
}

LEAP_REGISTER(LeaderboardHandler) {
  using H = LeaderboardHandler;
  r.field("leaderboardName", &H::leaderboardName);
  r.field("leaderboardMaxResult", &H::leaderboardMaxResult);
  r.field("rowTemplate", &H::rowTemplate);
  r.field("showFriendLeaderboard", &H::showFriendLeaderboard);
  r.field("showOwnPlace", &H::showOwnPlace);
  r.field("showFriendLeaderboardAtSameTime", &H::showFriendLeaderboardAtSameTime);
  r.field("loadedAllFriends", &H::loadedAllFriends);
  r.field("contentParent", &H::contentParent);
  r.field("leaderboardFailedText", &H::leaderboardFailedText);
  r.field("normalScrollPanel", &H::normalScrollPanel);
  r.field("contentParentFriend", &H::contentParentFriend);
  r.field("leaderboardFailedTextFriend", &H::leaderboardFailedTextFriend);
  r.field("friendScrollPanel", &H::friendScrollPanel);
  r.field("friendsTitleTemplate", &H::friendsTitleTemplate);
  r.field("initTitel", &H::initTitel);
  r.field("highestPosition", &H::highestPosition);
  r.field("highestPositionFriend", &H::highestPositionFriend);
  r.field("loading", &H::loading);
  r.field("singleRowTemplate", &H::singleRowTemplate);
  r.field("ownPlaceParent", &H::ownPlaceParent);
  r.field("normalScroll", &H::normalScroll);
  r.field("friendScroll", &H::friendScroll);
  r.field("emptyText", &H::emptyText);
  // This and the next method both only set `loading`; Update picks the lists by which panels are
  // shown.
  r.method("LoadLeaderboard", &H::LoadLeaderboard);
  r.method("LoadLeaderboardOnlyFriends", &H::LoadLeaderboardOnlyFriends);
  r.method("LoadLeaderboardAroundPlayer", &H::LoadLeaderboardAroundPlayer);
  r.method("LoadFriendLeaderboardAroundPlayer", &H::LoadFriendLeaderboardAroundPlayer);
  r.method("SwitchButton", &H::SwitchButton);
  r.method("Reset", &H::Reset);
}

}  // namespace leap
