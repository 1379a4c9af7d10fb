// The social panels on their own: leaderboard rows (medals, rank, score), the friends rows' sum score, the
// leaderboard's paging flag and pages, the friend buttons' sound and analytics, and the display-name save waiting
// for its answer. Without an account service every request answers that the service is unavailable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/services/AccountService.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/online/LeaderboardHandler.hpp"
#include "game/online/Social.hpp"
#include "tests/game/core/SoundTestSupport.hpp"

namespace leap {
namespace {

// Checks the leaderboard, friend and display-name handlers in a bare world whose objects and
// labels are built by hand. SocialPanels gives each test a world with a sound manager, cleared
// analytics and no current account service; Leaderboard adds a wired LeaderboardHandler and
// helpers that make result pages and read back the shown rows. The tests call the handlers
// directly or feed the wheel through Input, then read texts, flags and active states. The current
// account service is static state that outlives a test, so the test that sets one takes it away
// again at its end.
class SocialPanels : public soundtest::SoundServices {
 protected:
  void SetUp() override {
    SoundServices::SetUp();
    AccountService::setCurrent(nullptr);
    Analytics::setFile("");
    Analytics::clearRecorded();
    makeSound();
  }
  void TearDown() override {
    Analytics::clearRecorded();
    SoundServices::TearDown();
  }
  // A null parent leaves the new object at the root. The world holds the object, so callers keep
  // plain pointers and never delete them.
  GameObject* child(GameObject* parent, const std::string& name) {
    GameObject* o = world->createObject(name);
    if (parent) o->transform().setParent(&parent->transform());
    return o;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(1.0f / 60);
  }
  Text* label(GameObject* parent, const std::string& name) { return child(parent, name)->AddComponent<Text>(); }
  // Counts the objects whose AudioSource holds the clip named "button". The object named
  // SoundManager is left out, so a source of its own cannot shift the number. The tests compare
  // the count before and after a click.
  int buttonSounds() {
    int n = 0;
    for (const auto& o : world->objects())
      if (auto* s = o->GetComponent<AudioSource>(); s && s->clip && s->clip->name() == "button" &&
                                                    o->name() != "SoundManager")
        ++n;
    return n;
  }
  // A leaderboard row: rank, name, score and the three medals.
  LeaderboardItem* item(GameObject* parent, const std::string& name) {
    GameObject* o = child(parent, name);
    auto* i = o->AddComponent<LeaderboardItem>();
    i->displayNameText = Ref<Text>(label(o, "Name"));
    i->scoreText = Ref<Text>(label(o, "Score"));
    i->rankText = Ref<Text>(label(o, "Rank"));
    i->firstRankDisplay = Ref<GameObject>(child(o, "Gold"));
    i->secondRankDisplay = Ref<GameObject>(child(o, "Silver"));
    i->thirdRankDisplay = Ref<GameObject>(child(o, "Bronze"));
    return i;
  }
};

TEST_F(SocialPanels, LeaderboardRowsShowAMedalForTheFirstThreeElseTheRank) {
  struct Case {
    int rank;
    bool single;
    const char* rankText;  // nullptr: the rank label hidden
    int medal;             // 1..3 shown, 0 none
  };
  // Rank 2 appears both ways: in a list it gives the silver medal and hides the label, as a single
  // row it gives the text "2" and no medal. Rank 7 is past the medals, so the single flag makes no
  // difference there.
  const Case cases[] = {{2, false, nullptr, 2}, {1, false, nullptr, 1}, {3, false, nullptr, 3},
                        {2, true, "2", 0},      {7, false, "7", 0},     {7, true, "7", 0}};
  for (const Case& c : cases) {
    LeaderboardItem* row = item(nullptr, "Row");
    row->Init(c.rank, "Ann", 5000, c.single);
    const std::string what = std::to_string(c.rank) + (c.single ? " single" : "");
    EXPECT_EQ(row->scoreText->text, "5,000") << what;
    EXPECT_EQ(row->displayNameText->text, "Ann") << what;
    EXPECT_EQ(row->rankText->gameObject().activeSelf(), c.rankText != nullptr) << what;
    if (c.rankText) EXPECT_EQ(row->rankText->text, c.rankText) << what;
    EXPECT_EQ(row->firstRankDisplay->activeSelf(), c.medal == 1) << what;
    EXPECT_EQ(row->secondRankDisplay->activeSelf(), c.medal == 2) << what;
    EXPECT_EQ(row->thirdRankDisplay->activeSelf(), c.medal == 3) << what;
  }
  // A rank below 1 changes nothing but the score.
  LeaderboardItem* row = item(nullptr, "Row");
  // A marker text, so that a rank label rewritten by Init would be noticed.
  row->rankText->text = "old";
  row->Init(0, "Ann", 1234567, false);
  EXPECT_EQ(row->scoreText->text, "1,234,567");
  EXPECT_EQ(row->rankText->text, "old");
  EXPECT_TRUE(row->rankText->gameObject().activeSelf());
  // Objects start active, so a gold medal still on shows that Init left the medals alone; the
  // cases above show that rank 2, for example, switches it off.
  EXPECT_TRUE(row->firstRankDisplay->activeSelf());

  GameObject* f = child(nullptr, "Friend");
  auto* friendRow = f->AddComponent<FriendItem>();
  friendRow->score = Ref<Text>(label(f, "Score"));
  friendRow->SetScore(1234567);
  EXPECT_EQ(friendRow->score->text, "Sum Score: 1,234,567");
  // Whole days of 86400 seconds count and the rest is dropped: 259205 seconds make 3 days, exactly
  // 86400 make 1 day with the singular word, and 500 make none, which reads "today".
  EXPECT_EQ(Social::LastLoginText(1000, 1000 + 86400 * 3 + 5), "3 days ago");
  EXPECT_EQ(Social::LastLoginText(1000, 1000 + 86400), "1 day ago");
  EXPECT_EQ(Social::LastLoginText(1000, 1500), "today");
}

class Leaderboard : public SocialPanels {
 protected:
  LeaderboardHandler* board = nullptr;
  GameObject* global = nullptr;
  GameObject* friendsList = nullptr;
  GameObject* failed = nullptr;
  GameObject* own = nullptr;

  // The root object stays inactive until every reference and showOwnPlace are set, so the handler
  // becomes active with its fields in place. Each call overwrites board, global, friendsList,
  // failed and own with those of the new panel.
  void build(bool showOwnPlace = true) {
    GameObject* o = world->createObject("Leaderboard");
    o->SetActive(false);
    board = o->AddComponent<LeaderboardHandler>();
    board->showOwnPlace = showOwnPlace;
    global = child(o, "Global");
    friendsList = child(o, "FriendsList");
    failed = child(o, "Failed");
    label(failed, "Text");
    own = child(o, "OwnPlace");
    board->normalScrollPanel = Ref<GameObject>(global);
    board->contentParent = Ref<GameObject>(child(global, "Content"));
    board->friendScrollPanel = Ref<GameObject>(friendsList);
    board->contentParentFriend = Ref<GameObject>(child(friendsList, "Content"));
    board->leaderboardFailedText = Ref<GameObject>(failed);
    board->leaderboardFailedTextFriend = Ref<GameObject>(child(o, "FailedFriends"));
    board->rowTemplate = Ref<GameObject>(&item(o, "RowTemplate")->gameObject());
    board->singleRowTemplate = Ref<GameObject>(&item(o, "SingleRowTemplate")->gameObject());
    board->ownPlaceParent = Ref<GameObject>(own);
    o->SetActive(true);
  }
  // Makes a successful answer whose rows are ranked in the order given, counting up from
  // firstRank: two rows from 1 get ranks 1 and 2. The own place stays unset unless the test fills
  // it in.
  static SocialResult page(std::vector<std::pair<std::string, int64_t>> rows, int firstRank = 1) {
    SocialResult r;
    r.ok = true;
    for (auto& [name, score] : rows) {
      BoardRow row;
      row.rank = firstRank++;
      row.player.displayName = name;
      row.score = score;
      r.rows.push_back(row);
    }
    return r;
  }
  // Reads the rows back in child order as name, space, formatted score, such as "Bob 7,000".
  // Inactive rows and children without a LeaderboardItem are skipped.
  std::vector<std::string> shownRows(GameObject* list) {
    std::vector<std::string> out;
    for (Transform* t : list->transform().children()) {
      auto* i = t->gameObject().GetComponent<LeaderboardItem>();
      if (i && t->gameObject().activeSelf()) out.push_back(i->displayNameText->text + " " + i->scoreText->text);
    }
    return out;
  }
};

TEST_F(Leaderboard, ScrollingNearTheEndAsksForMoreOnlyBelowTheLine) {
  build();
  EXPECT_FALSE(board->loading) << "with the own place shown no load is due at creation";
  EXPECT_TRUE(global->activeSelf());
  EXPECT_FALSE(friendsList->activeSelf());
  EXPECT_FALSE(failed->activeSelf());
  // The two calls pin the line from both sides: a height of 0.45 does not ask yet, 0.44 does. The
  // height falls from 1 at the top of the list to 0 at its end.
  board->OnScrolling({0, 0.45f});
  EXPECT_FALSE(board->loading);
  board->OnScrolling({0, 0.44f});
  EXPECT_TRUE(board->loading);
  // Reset drops the flag that the last scroll raised; otherwise the check on the friends list
  // below would see the old value.
  board->Reset();
  EXPECT_FALSE(board->loading);

  // Only the friends list shown, all of it loaded: nothing more to ask for.
  board->SwitchButton();
  EXPECT_FALSE(global->activeSelf());
  EXPECT_TRUE(friendsList->activeSelf());
  board->loadedAllFriends = true;
  // 0.1 is far below the line, so position alone would call for a load; the friends list being
  // fully loaded is what prevents it.
  board->OnScrolling({0, 0.1f});
  EXPECT_FALSE(board->loading);

  LeaderboardHandler* dueAtCreation = nullptr;
  {
    // build replaces the board member, so the first board is kept aside and put back. The other
    // members, such as global and failed, go on pointing into the second panel.
    LeaderboardHandler* keep = board;
    build(false);
    dueAtCreation = board;
    board = keep;
  }
  EXPECT_TRUE(dueAtCreation->loading) << "without the own place a load is due at creation";
}

// The wheel over the global list pages it as a drag does: the scroll view's value-changed event asks for more
// once the list is turned down past the line, not before, and not for a turn beside the list.
TEST_F(Leaderboard, TheWheelOverTheListAsksForMoreOnlyPastTheLine) {
  world->system<UiSystem>().setScreenSize(1920, 1080);
  GameObject* canvas = child(nullptr, "Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>();
  auto box = [&](GameObject* parent, const std::string& name, Vec2 size, Vec2 anchor) {
    GameObject* o = child(parent, name);
    auto* rt = o->AddComponent<RectTransform>();
    // With one point for both anchors and the pivot, a box lies on that point of its parent: {0.5,
    // 0.5} centres it, and {0.5, 1} hangs the content from the view's top edge, where scrolling
    // starts.
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->sizeDelta = size;
    return o;
  };
  GameObject* o = box(canvas, "Leaderboard", {400, 300}, {0.5f, 0.5f});
  o->SetActive(false);
  board = o->AddComponent<LeaderboardHandler>();
  GameObject* view = box(o, "Global", {400, 300}, {0.5f, 0.5f});
  view->AddComponent<Image>();
  GameObject* content = box(view, "Content", {400, 1000}, {0.5f, 1});  // 700 pixels to scroll
  auto* sr = view->AddComponent<ScrollRect>();
  sr->content = Ref<RectTransform>(content->GetComponent<RectTransform>());
  board->normalScrollPanel = Ref<GameObject>(view);
  board->normalScroll = Ref<ScrollRect>(sr);
  board->contentParent = Ref<GameObject>(content);
  o->SetActive(true);
  frames(1);
  // Stops the test here if a load is already due, since the wheel checks below would then prove
  // nothing.
  ASSERT_FALSE(board->loading);
  // Feeds one turn downwards at a screen point and runs a frame, in which the input reaches the
  // scroll view.
  auto wheel = [&](Vec2 at) {
    Input::feedPointer({PointerEvent::Type::Scroll, at, {0, -1}});
    frames(1);
  };
  // The list is centred at x 960 and 400 wide, so x 300 lies well to its left.
  wheel({300, 540});
  EXPECT_FALSE(board->loading) << "beside the list";
  // A turn moves the content 100 pixels. After three turns the height is 1 - 300/700, about 0.571,
  // still above the line.
  for (int step = 1; step <= 3; ++step) {
    wheel({960, 540});
    EXPECT_FALSE(board->loading) << "step " << step << ": above the line still";
  }
  wheel({960, 540});
  // The fourth turn brings the height to 1 - 400/700, about 0.429, which is below the 0.44 that
  // already asks for more.
  EXPECT_NEAR(sr->normalizedPosition().y, 1 - 400.0f / 700, 1e-4f);
  EXPECT_TRUE(board->loading) << "past the line";
}

TEST_F(Leaderboard, APageAddsItsRowsMovesThePositionAndClearsLoading) {
  build();
  // Raised by hand, as if a request were running, so that the page can be seen to clear it.
  board->loading = true;
  // Two rows fill a page at this limit, so the first page is full and the later one with a single
  // row is short.
  board->leaderboardMaxResult = 2;
  SocialResult first = page({{"Bob", 7000}, {"Ann", 5000}});
  BoardRow self;
  self.rank = 5;
  self.player.displayName = "Cat";
  self.score = 100;
  first.own = self;
  board->ReceivePage(first, false);
  EXPECT_EQ(shownRows(board->contentParent.get()), (std::vector<std::string>{"Bob 7,000", "Ann 5,000"}));
  EXPECT_EQ(board->highestPosition, 2);
  EXPECT_FALSE(board->loading);
  // The own place: one row, its rank shown instead of a medal.
  ASSERT_EQ(own->transform().childCount(), 1);
  auto* ownRow = own->transform().children()[0]->gameObject().GetComponent<LeaderboardItem>();
  EXPECT_EQ(ownRow->rankText->text, "5");
  EXPECT_FALSE(ownRow->firstRankDisplay->activeSelf());

  // A short page is the last: scrolling still sets the flag, but nothing is asked for.
  board->ReceivePage(page({{"Cat", 100}}, 3), false);
  // The position moves on from 2 to 3, and the new row joins the earlier ones instead of replacing
  // them: 2 + 1 = 3 rows.
  EXPECT_EQ(board->highestPosition, 3);
  EXPECT_EQ(board->Describe()["rows"].size(), 3u);
  // The second page carries no own place, and the one from the first page is kept.
  EXPECT_EQ(board->Describe()["own_place"]["rank"], 5);
}

TEST_F(Leaderboard, WithoutTheServiceTheListSaysItIsUnavailable) {
  build();
  board->leaderboardName = levelBoard(0);
  // The frames let the handler make its request and take the failed answer, which ends loading and
  // shows the failure text.
  frames(2);
  EXPECT_FALSE(board->loading);
  EXPECT_TRUE(failed->activeSelf());
  // The text sits on a child of the failure object; the argument true makes the search include
  // inactive objects.
  EXPECT_EQ(failed->GetComponentInChildren<Text>(true)->text, "The social service is unavailable.");
  EXPECT_EQ(board->Describe()["failed"], true);
}

TEST_F(SocialPanels, EveryFriendButtonPlaysTheButtonSoundAndSendsItsEvent) {
  GameObject* panel = child(nullptr, "Friends");
  // The panel stays inactive for the whole test. The click methods are called directly, and the
  // error label is checked by its own active flag, which does not depend on the parent's.
  panel->SetActive(false);
  auto* handler = panel->AddComponent<FriendHandler>();
  Text* error = label(panel, "Error");
  handler->errorText = Ref<Text>(error);
  GameObject* rows = child(nullptr, "Rows");
  auto* friendRow = rows->AddComponent<FriendItem>();
  auto* request = rows->AddComponent<FriendRequestItem>();
  auto* sent = rows->AddComponent<SentRequestsItem>();
  // The three rows share one handler, so a failed request from a row is reported in that handler's
  // error label.
  friendRow->friendHandler = request->friendHandler = sent->friendHandler = Ref<FriendHandler>(handler);
  struct Case {
    const char* event;
    std::function<void()> click;
  };
  const Case cases[] = {{"add_friend", [&] { handler->OnFriendAddButtonClick(); }},
                        {"remove_friend", [&] { friendRow->OnRemoveButtonClick(); }},
                        {"accept_friend_request", [&] { request->OnAccepptButtonClick(); }},
                        {"decline_friend_request", [&] { request->OnDeclineButtonClick(); }},
                        {"remove_sent_friend_request", [&] { sent->OnRemoveButtonClick(); }}};
  // No frame runs during the loop, so the sounds of earlier clicks are still there and the count
  // must rise by exactly one per click.
  int sounds = buttonSounds();
  for (const Case& c : cases) {
    c.click();
    EXPECT_EQ(buttonSounds(), ++sounds) << c.event;
    EXPECT_EQ(Analytics::count(c.event), 1) << c.event;
    ASSERT_FALSE(Analytics::recorded().empty());
    EXPECT_TRUE(Analytics::recorded().back().params.empty()) << c.event << ": the name only, no parameters";
  }
  // One event for each of the five clicks and none besides, which the counts by name alone would
  // not show.
  EXPECT_EQ(Analytics::recorded().size(), 5u);
  // Without an account service the row's request says so.
  EXPECT_TRUE(error->gameObject().activeSelf());
  EXPECT_EQ(error->text, "The social service is unavailable.");
}

TEST_F(SocialPanels, TheNameSaveWaitsForItsAnswerAndAFailureShowsTheMessage) {
  GameObject* panel = child(nullptr, "panelChangeDisplayname");
  GameObject* input = child(panel, "Input");
  auto* background = input->AddComponent<Image>();
  auto* field = input->AddComponent<InputField>();
  Text* error = label(panel, "Error");
  GameObject* save = child(panel, "Save");
  auto* saveButton = save->AddComponent<Button>();
  // An empty sprite is enough, because the looks are compared by pointer and not by content.
  const SpriteRef errorLook = std::make_shared<Sprite>();
  auto* h = panel->AddComponent<PanelChangeDisplaynameHandler>();
  h->inputField = Ref<InputField>(field);
  h->changeDisplayNamePanel = Ref<GameObject>(panel);
  h->errorText = Ref<Text>(error);
  h->saveButton = Ref<Button>(saveButton);
  h->errorImage = errorLook;
  frames(1);
  const SpriteRef normal = h->normalImage;
  EXPECT_EQ(normal, background->sprite) << "the normal look is the input's own, taken at creation";

  h->OnFailed("That name is taken.");
  EXPECT_EQ(background->sprite, errorLook);
  EXPECT_TRUE(error->gameObject().activeSelf());
  EXPECT_EQ(error->text, "That name is taken.");
  EXPECT_TRUE(saveButton->interactable);

  // No service: the save answers at once that it is unavailable, and the button is usable again.
  const int sounds = buttonSounds();
  // The failure arrives within this call, so no flush or frame is needed before the checks.
  h->OnButtonSaveClicked();
  EXPECT_EQ(buttonSounds(), sounds + 1);
  EXPECT_EQ(error->text, "The social service is unavailable.");
  EXPECT_TRUE(saveButton->interactable);

  // With the service: the button waits for the answer; a good name hides the panel.
  AccountService::Config config;
  config.databasePath = (dataDir / "account.db").string();
  config.dataDir = dataDir.string();
  auto service = std::make_shared<AccountService>(config);
  service->checkDependencies(nullptr);
  // Signing in is finished by the flush before the service becomes current, so the save below
  // finds a signed-in account.
  service->defaultApp().auth().signInAnonymously(nullptr);
  service->flush();
  AccountService::setCurrent(service);
  field->setText("Ann");
  h->OnButtonSaveClicked();
  EXPECT_FALSE(saveButton->interactable) << "a request is running";
  // The save clears the error left by the failed try at once, before any answer: the message is
  // hidden and the input gets its normal look back.
  EXPECT_FALSE(error->gameObject().activeSelf());
  EXPECT_EQ(background->sprite, normal);
  // The flush completes the request and the frame lets the panel take the answer; until then the
  // button stays locked.
  service->flush();
  frames(1);
  EXPECT_TRUE(saveButton->interactable);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(Social::known().self.displayName, "Ann");
  // The local pointer still holds the account service during the next call, so Social can drop its
  // own service first.
  AccountService::setCurrent(nullptr);
  Social::service();  // lets go of the social service before its account service goes
}

}  // namespace
}  // namespace leap
