/*
 * Checks how a mission row picks its active challenge, what a claim pays, and which mission tables
 * are accepted. The row tests store counters and claim flags first, then build a row under an
 * inactive panel and show it, because the row reads that state as it is displayed. A press on the
 * row's mission then credits the preferences, moves the row on and refreshes the shop header, and
 * the tests read the result from the saved values, the widgets and the recorded analytics. Two
 * other tests hand made-up challenges straight to the claim handler, and the table tests at the
 * end run the loader without any world.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "engine/core/Log.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/CloudRecord.hpp"
#include "game/meta/MissionWidgets.hpp"
#include "game/meta/Missions.hpp"
#include "game/meta/ShopManager.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

using flowtest::FlowWorld;

// The two colours differ in red, 1 against 0.5, so comparing that one channel is enough to tell
// them apart.
const Color kActive{1, 1, 1, 1};
const Color kNotActive{0.5f, 0.5f, 0.5f, 1};

// A chain of three on the play starts: 5 starts for 10 coins, 10 for 2 diamonds (x2), 20 for 1 heart.
std::vector<Challenge> threeStarts() {
  // Only the second reward sets the doubling flag, so claim_x2 can appear at index 1 and nowhere
  // else in this chain.
  return {{"Start 5 times", 5, {10, RewardType::Coin}},
          {"Start 10 times", 10, {2, RewardType::Diamond, true}},
          {"Start 20 times", 20, {1, RewardType::Heart}}};
}

// One mission row with every widget, built as the panel's rows are: the whole panel inactive until shown.
struct Row {
  // These are plain pointers to objects that live in the world. They are good only while the row's
  // panel and the world exist, so a test must not touch a row after destroying either.
  AbstractMission* mission = nullptr;
  MissionButtonHandler* buttons = nullptr;
  MissionProgressHandler* progress = nullptr;
  MissionStarHandler* stars = nullptr;
  MissionRewardIconHandler* icons = nullptr;
  Text* text = nullptr;
  GameObject* object = nullptr;
};

// FlowWorld supplies the world, the scripted ads, the data folder and frames(). This fixture adds
// a shop header with just a coins label, which is what shows whether a claim refreshed the header.
class Missions : public FlowWorld {
 protected:
  // The parent for rows built from now on. Replacing it does not destroy the previous panel, so
  // rows of an earlier panel stay alive and keep their saved state.
  GameObject* panel = nullptr;
  ShopManager* shop = nullptr;
  Text* headerCoins = nullptr;

  void SetUp() override {
    FlowWorld::SetUp();
    // Tables and log counts are static and would carry over from an earlier test, which would
    // upset the exact error count checked further down.
    MissionTables::reset();
    Log::resetCounts();
    GameObject* header = world->createObject("Shop");
    // The header stays inactive until its label is assigned, so the shop has the label by the time
    // it first becomes active.
    header->SetActive(false);
    shop = header->AddComponent<ShopManager>();
    headerCoins = world->createObject("Coins", &header->transform())->AddComponent<Text>();
    shop->coins = Ref<Text>(headerCoins);
    header->SetActive(true);
    newPanel();
  }
  void TearDown() override {
    MissionTables::reset();
    // A test may have put its own table into the cache; without this a later test could load it.
    ContentCache::clear();
    FlowWorld::TearDown();
  }
  PlayerPrefsHandler& prefs() { return PlayerPrefsHandler::Instance(); }
  void newPanel() {
    panel = world->createObject("panelMission");
    // Inactive from the start, so that no row underneath runs before row() has wired all its
    // widgets.
    panel->SetActive(false);
  }
  GameObject* child(GameObject* parent, const std::string& name) {
    GameObject* o = world->createObject(name, &parent->transform());
    o->AddComponent<RectTransform>();
    return o;
  }

  // Builds a complete row under the current panel, which must still be inactive. Kind chooses the
  // saved counter the row follows: play starts, total coins or the number of claims. The
  // challenges come either from the chain given here or, with an empty chain, from the table file
  // named in the last argument.
  template <typename Kind>
  Row row(const std::string& name, std::vector<Challenge> chain, const std::string& table = "") {
    Row r;
    r.object = child(panel, name);
    auto* m = r.object->AddComponent<Kind>();
    // The claim handler sits on the row's own object and no reference to it is set; the restart
    // test fetches it from there with GetComponent.
    r.object->AddComponent<MissionClaimHandler>();
    m->missionName = name;
    m->challenges = std::move(chain);
    m->challengeTable = table;
    m->shopManager = Ref<ShopManager>(shop);
    r.mission = m;

    GameObject* textObject = child(r.object, "Text");
    r.text = textObject->AddComponent<Text>();
    auto* mt = textObject->AddComponent<MissionText>();
    mt->challengeActiveTextColor = kActive;
    mt->challengeNotActiveTextColor = kNotActive;
    m->missionText = Ref<MissionText>(mt);

    GameObject* bar = child(r.object, "Progress");
    auto* slider = bar->AddComponent<Slider>();
    slider->interactable = false;
    r.progress = bar->AddComponent<MissionProgressHandler>();
    r.progress->normalFillImage = Ref<GameObject>(child(bar, "Fill"));
    r.progress->maxChallengeReachedFillImage = Ref<GameObject>(child(bar, "FillMax"));
    m->missionProgressHandler = Ref<MissionProgressHandler>(r.progress);

    GameObject* starRow = child(r.object, "Stars");
    r.stars = starRow->AddComponent<MissionStarHandler>();
    // Ten stars are built whatever the length of the chain, since ten is the longest chain a row
    // takes. The row itself has to hide the ones it does not need.
    for (int i = 0; i < 10; ++i) {
      GameObject* s = child(starRow, "Star" + std::to_string(i));
      s->AddComponent<Image>();
      auto* star = s->AddComponent<MissionStar>();
      // Each star has two images: one on its own object and this child image, which is the one
      // handed to MissionStar.
      star->star = Ref<Image>(child(s, "Star")->AddComponent<Image>());
      r.stars->missionStars.emplace_back(star);
    }
    m->missionStarHandler = Ref<MissionStarHandler>(r.stars);

    GameObject* reward = child(r.object, "Reward");
    r.icons = reward->AddComponent<MissionRewardIconHandler>();
    for (RewardType t : {RewardType::Coin, RewardType::Diamond, RewardType::Heart}) {
      GameObject* o = child(reward, rewardTypeName(t));
      auto* icon = o->AddComponent<MissionRewardIcon>();
      icon->rewardType = t;
      // The amount text is not assigned to the icon. Since iconText reads it through the icon's
      // text field, the mission code has to find it among the icon's children.
      child(o, "Amount")->AddComponent<Text>();
      r.icons->missionRewardIcons.emplace_back(icon);
    }
    m->missionRewardIconHandler = Ref<MissionRewardIconHandler>(r.icons);

    GameObject* groups = child(r.object, "Buttons");
    r.buttons = groups->AddComponent<MissionButtonHandler>();
    // The tests do not look at these four groups directly. They ask shownName(), which answers
    // with not_yet, claim, all_claimed or claim_x2.
    r.buttons->normalButton = Ref<GameObject>(child(groups, "NotYet"));
    r.buttons->claimePossibleButton = Ref<GameObject>(child(groups, "Claim"));
    r.buttons->allClaimedButton = Ref<GameObject>(child(groups, "AllClaimed"));
    r.buttons->x2ClaimPossibleButton = Ref<GameObject>(child(groups, "ClaimX2"));
    m->missionButtonHandler = Ref<MissionButtonHandler>(r.buttons);
    return r;
  }
  // The panel shows for the first time: every row reads its counter.
  void show() {
    // The frame after activation lets work that waits for the first update finish before anything
    // is checked. A row that is already on screen is not refreshed by this; that takes a claim or
    // a call to UpdateChallengeDisplay.
    panel->SetActive(true);
    frames(1);
  }
  // Gives the first active icon as type and amount, for example "Diamond 2", or an empty text if
  // no icon is active.
  static std::string iconText(const Row& r) {
    for (const Ref<MissionRewardIcon>& i : r.icons->missionRewardIcons)
      if (i->gameObject().activeSelf()) return std::string(rewardTypeName(i->rewardType)) + " " + i->text->text;
    return "";
  }
  // Reads the store behind the handler, so it sees what was really saved. A key that was never
  // written gives -1, which keeps it apart from a saved 0.
  int saved(const std::string& key) { return PlayerPrefsHandler::backend().getInt(key, -1); }
};

TEST_F(Missions, CountersAndClaimFlagsDecideTheActiveChallengeButtonStarsTextAndProgress) {
  // The claimed list holds the challenge indices whose flags are saved before the row is built. An
  // active index of -1 means that no challenge is left, and lit is the number of filled stars.
  struct Case {
    const char* what;
    int starts;
    std::vector<int> claimed;
    bool video;
    int active;
    const char* button;
    int lit;
    bool activeColour;
    float progress;
    const char* text;
  };
  // The active challenge is the first one that is not both reached and claimed. With 12 starts and
  // flag 0 saved, the 5-start challenge is done and index 1 is active; with 3 starts and the same
  // flag, index 0 stays active because 3 is below 5, though its star is lit and its text is grey.
  // Progress is the counter over the amount, held at 1: 3 / 5 gives 0.6, and 12 / 5 gives 1. When
  // all are claimed, the row keeps the last challenge's text.
  const Case cases[] = {
      {"nothing yet", 0, {}, true, 0, "not_yet", 0, true, 0.0f, "Start 5 times"},
      {"on the way", 3, {}, true, 0, "not_yet", 0, true, 0.6f, "Start 5 times"},
      {"counter equal to the amount", 5, {}, true, 0, "claim", 0, true, 1.0f, "Start 5 times"},
      {"two reached, none claimed: the first only", 12, {}, true, 0, "claim", 0, true, 1.0f, "Start 5 times"},
      {"the next one, doubling offered", 12, {0}, true, 1, "claim_x2", 1, true, 1.0f, "Start 10 times"},
      {"the next one without a video", 12, {0}, false, 1, "claim", 1, true, 1.0f, "Start 10 times"},
      {"a flag above a lower counter", 3, {0}, true, 0, "not_yet", 1, false, 0.6f, "Start 5 times"},
      {"a gap in the flags", 25, {0, 2}, true, 1, "claim_x2", 1, true, 1.0f, "Start 10 times"},
      {"all claimed", 25, {0, 1, 2}, true, -1, "all_claimed", 3, false, 1.0f, "Start 20 times"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Claim flags are saved under the mission name and outlive each pass, so every case needs a
    // name of its own. With a shared name, flag 0 from the fifth case would still be set in the
    // later ones.
    const std::string name = "case" + std::to_string(n++);
    prefs().SetPlaystarts(c.starts);
    for (int i : c.claimed) prefs().SetMissionRewardClaimed(name, i);
    // Set before the row is shown, because the choice between claim and claim_x2 depends on
    // whether a video is available at that moment.
    ads->available = c.video;
    // Offers sent by earlier cases would otherwise be counted in this one.
    Analytics::clearRecorded();
    newPanel();
    Row r = row<PlayStartMission>(name, threeStarts());
    show();
    EXPECT_EQ(r.mission->activeChallengeIndex, c.active);
    EXPECT_STREQ(r.buttons->shownName(), c.button);
    EXPECT_EQ(r.stars->litCount(), c.lit);
    EXPECT_EQ(r.text->text, c.text);
    EXPECT_EQ(r.text->color.r, (c.activeColour ? kActive : kNotActive).r);
    EXPECT_FLOAT_EQ(r.progress->value(), c.progress);
    // One empty star per challenge; the other seven stay hidden.
    EXPECT_TRUE(r.stars->missionStars[2]->shownAtAll());
    EXPECT_FALSE(r.stars->missionStars[3]->shownAtAll());
    // The offer event goes out exactly once, and only when the doubling button is really shown.
    // The case without a video has the same challenge active but must send none.
    EXPECT_EQ(Analytics::count("ad_offer", "mission_reward_x2"), std::string(c.button) == "claim_x2" ? 1 : 0);
  }
}

// Calls the claim handler without a row, so the amounts are checked apart from the choice of
// challenge and button.
TEST_F(Missions, EachRewardTypeRaisesItsOwnSavedValues) {
  struct Case {
    RewardType type;
    int amount;
    bool x2;
    // Only the keys listed are compared; a value left out of the map is not checked for that case.
    std::map<std::string, int> after;  // from hearts 5, diamonds 10, coins 0, coins_total 0
  };
  const Case cases[] = {
      {RewardType::Coin, 40, false, {{"coins", 40}, {"coins_total", 40}, {"diamonds", 10}, {"hearts", 5}}},
      {RewardType::Coin, 40, true, {{"coins", 80}, {"coins_total", 80}, {"diamonds", 10}}},
      {RewardType::Diamond, 3, false, {{"diamonds", 13}, {"coins", 0}, {"coins_total", 0}, {"hearts", 5}}},
      {RewardType::Diamond, 3, true, {{"diamonds", 16}}},
      // Hearts above five stay.
      {RewardType::Heart, 3, false, {{"hearts", 8}, {"coins", 0}, {"diamonds", 10}}},
      {RewardType::Heart, 3, true, {{"hearts", 11}}},
  };
  MissionClaimHandler* handler = world->createObject("Handler")->AddComponent<MissionClaimHandler>();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rewardTypeName(c.type)) + (c.x2 ? " x2" : ""));
    // Balances are set again for every case so that each expected value stands alone. The claims
    // total keeps growing instead, which is why it is compared with its value before the claim.
    prefs().SetHearts(5);
    prefs().SetDiamonds(10);
    prefs().SetCoins(0);
    prefs().SetCoinsTotal(0);
    const int claimsBefore = prefs().GetMissionsClaimedTotal();
    // The challenge allows doubling in every case, even the single ones, so the last argument of
    // ClaimChallenge alone decides the amount. It must also be marked reached, or the claim would
    // be refused.
    Challenge ch("c", 1, {c.amount, c.type, true});
    ch.SetReached(true);
    const std::string name = "credit" + std::to_string(n++);
    ASSERT_TRUE(handler->ClaimChallenge(name, 4, &ch, c.x2));
    for (const auto& [key, value] : c.after) EXPECT_EQ(saved(key), value) << key;
    // The flag's key is "mission", the mission name and the challenge index joined together, so
    // the first case saves "missioncredit04".
    EXPECT_EQ(saved("mission" + name + "4"), 1);
    EXPECT_EQ(saved("missions_claimed_total"), claimsBefore + 1);
    EXPECT_TRUE(ch.IsClaimed());
    // Doubling changes the challenge itself: a reward of 40 reads 80 afterwards. This is how a row
    // can go on showing the doubled amount.
    EXPECT_EQ(ch.reward.amount, c.x2 ? 2 * c.amount : c.amount);
  }
}

TEST_F(Missions, NothingIsPaidForNoChallengeAnUnreachedOneOrAClaimedOne) {
  MissionClaimHandler* handler = world->createObject("Handler")->AddComponent<MissionClaimHandler>();
  Challenge unreached("u", 5, {10, RewardType::Coin});
  Challenge claimed("c", 5, {10, RewardType::Coin});
  claimed.SetReached(true);
  claimed.SetClaimed(true);
  // The cast gives the braced list a single element type; a bare nullptr beside two Challenge
  // pointers would not let the compiler deduce one.
  for (Challenge* c : {static_cast<Challenge*>(nullptr), &unreached, &claimed})
    for (bool x2 : {false, true}) EXPECT_FALSE(handler->ClaimChallenge("m", 0, c, x2));
  // Half of the refused calls asked for doubling. An amount still at 10 shows that the refusal
  // comes before the reward is changed.
  EXPECT_EQ(unreached.reward.amount, 10);
  EXPECT_EQ(claimed.reward.amount, 10);
  EXPECT_EQ(prefs().GetCoins(), 0);
  EXPECT_EQ(prefs().GetMissionsClaimedTotal(), 0);
  EXPECT_FALSE(prefs().HasClaimedMissionReward("m", 0));
}

TEST_F(Missions, AClaimPaysRefreshesTheHeaderAndMovesTheRowOnAndEveryPressIsAnAchievement) {
  // Twelve starts reach the challenges at 5 and 10 but not the one at 20, so exactly two of the
  // four presses below can pay.
  prefs().SetPlaystarts(12);
  Row r = row<PlayStartMission>("play_start_mission", threeStarts());
  show();
  ASSERT_STREQ(r.buttons->shownName(), "claim");
  r.mission->Claim(false);
  EXPECT_EQ(saved("coins"), 10);
  EXPECT_EQ(saved("coins_total"), 10);
  EXPECT_EQ(saved("missionplay_start_mission0"), 1);
  EXPECT_EQ(saved("missions_claimed_total"), 1);
  EXPECT_EQ(headerCoins->text, "10");
  // On to the second challenge, reached too: its doubling offered.
  EXPECT_EQ(r.mission->activeChallengeIndex, 1);
  EXPECT_STREQ(r.buttons->shownName(), "claim_x2");
  EXPECT_EQ(iconText(r), "Diamond 2");
  EXPECT_EQ(r.stars->litCount(), 1);
  // The single claim of a doubling challenge, then the third, unreached: that press grants nothing but is sent.
  r.mission->Claim(false);
  EXPECT_EQ(saved("diamonds"), 12);
  EXPECT_EQ(saved("missions_claimed_total"), 2);
  // The third challenge needs 20 starts and only 12 are saved, so both of these presses leave the
  // claims total at 2 and the hearts at 5.
  r.mission->Claim(false);
  r.mission->Claim(false);
  EXPECT_EQ(saved("missions_claimed_total"), 2);
  EXPECT_EQ(prefs().GetHearts(), 5);
  // Two paid presses and two empty ones give four events, each carrying the mission name as its
  // id.
  EXPECT_EQ(Analytics::count("achievement_unlocked"), 4);
  EXPECT_EQ(Analytics::recorded().back().params["achievement_id"], "play_start_mission");
}

TEST_F(Missions, ACoinRewardAdvancesTheCoinsMissionAndEveryClaimTheClaimMission) {
  // Just enough for the first coin challenge. Its reward of 40 raises the lifetime total to 50,
  // which is exactly what the second one asks for.
  prefs().SetCoinsTotal(10);
  Row coins = row<CoinsMission>("coins_mission", {{"10 coins", 10, {40, RewardType::Coin}},
                                                  {"50 coins", 50, {1, RewardType::Heart}}});
  Row claims = row<ClaimMission>("claim_mission", {{"1 claim", 1, {1, RewardType::Diamond}}});
  show();
  EXPECT_STREQ(claims.buttons->shownName(), "not_yet");
  coins.mission->Claim(false);
  // The row read its counter again after its claim: 10 + 40 coins reach the next challenge.
  EXPECT_EQ(coins.mission->activeChallengeIndex, 1);
  EXPECT_STREQ(coins.buttons->shownName(), "claim");
  // The claim row reads its counter at its next display.
  EXPECT_STREQ(claims.buttons->shownName(), "not_yet");
  claims.mission->UpdateChallengeDisplay();
  EXPECT_STREQ(claims.buttons->shownName(), "claim");
  claims.mission->Claim(false);
  // The claim mission's own claim counts as well: one from the coins row and one from this row
  // make 2.
  EXPECT_EQ(saved("missions_claimed_total"), 2);
  EXPECT_STREQ(claims.buttons->shownName(), "all_claimed");
}

TEST_F(Missions, AWatchedVideoPaysDoubleOnceAndTheDoubledAmountStaysUntilTheMenuLoadsAgain) {
  // The row below gets an empty chain and this file name, so the table has to be in the cache
  // before the row is shown.
  ASSERT_TRUE(ContentCache::put("tables/test_missions.json", R"({"missions": [{"missionName": "play_start_mission",
      "challenges": [{"challengeText": "Start once", "challengeAmount": 1,
                      "reward": {"amount": 25, "rewardType": "Coin", "x2AdRewardPossible": true}}]}]})"));
  prefs().SetPlaystarts(1);
  Row r = row<PlayStartMission>("play_start_mission", {}, "tables/test_missions.json");
  show();
  ASSERT_STREQ(r.buttons->shownName(), "claim_x2");
  // This only starts the video. The reward is credited when the answer is handled in the next
  // frame, so the saved coins are compared before and after that frame.
  r.mission->Claim(true);
  EXPECT_EQ(saved("coins"), 0);  // the answer comes on the main thread
  frames(1);
  EXPECT_EQ(ads->rewardedShown, 1);
  EXPECT_EQ(Analytics::count("ad_start", "mission_reward_x2"), 1);
  EXPECT_EQ(Analytics::count("ad_complete", "mission_reward_x2"), 1);
  EXPECT_EQ(saved("coins"), 50);
  EXPECT_EQ(saved("coins_total"), 50);
  EXPECT_EQ(saved("missions_claimed_total"), 1);
  EXPECT_STREQ(r.buttons->shownName(), "all_claimed");
  EXPECT_EQ(iconText(r), "Coin 50");
  // A second press of a stale button pays nothing.
  r.mission->Claim(true);
  frames(1);
  EXPECT_EQ(ads->rewardedShown, 1);
  EXPECT_EQ(saved("coins"), 50);
  // The menu loaded again: the table's own amount.
  newPanel();
  // The doubled 50 belonged to the first row's challenges. A new row starts from the table again
  // and shows 25, although the saved claim flag still stands.
  Row again = row<PlayStartMission>("play_start_mission", {}, "tables/test_missions.json");
  show();
  EXPECT_EQ(iconText(again), "Coin 25");
}

TEST_F(Missions, ASkippedVideoGrantsNothingAndNoVideoFallsBackToTheSingleClaim) {
  prefs().SetPlaystarts(12);
  // With the first challenge claimed and 12 starts saved, the row opens on the diamond challenge,
  // the only one that offers a video.
  prefs().SetMissionRewardClaimed("play_start_mission", 0);
  Row r = row<PlayStartMission>("play_start_mission", threeStarts());
  show();
  ASSERT_STREQ(r.buttons->shownName(), "claim_x2");
  // The video is shown but reported as not watched to the end, so it counts as a skip and the
  // doubling button stays for another try.
  ads->completes = false;
  r.mission->Claim(true);
  frames(1);
  EXPECT_EQ(Analytics::count("ad_skip", "mission_reward_x2"), 1);
  EXPECT_EQ(Analytics::count("ad_complete", "mission_reward_x2"), 0);
  EXPECT_EQ(saved("diamonds"), 10);
  EXPECT_EQ(prefs().GetMissionsClaimedTotal(), 0);
  EXPECT_STREQ(r.buttons->shownName(), "claim_x2");
  // The video went away before the press: the single claim button, no video, no grant.
  ads->available = false;
  // The button on screen still offers doubling, but the press finds no video. It must switch the
  // row to the single claim without paying, so that the player decides again.
  r.mission->Claim(true);
  EXPECT_EQ(ads->rewardedShown, 1);
  EXPECT_STREQ(r.buttons->shownName(), "claim");
  EXPECT_EQ(saved("diamonds"), 10);
  r.mission->Claim(false);
  EXPECT_EQ(saved("diamonds"), 12);
}

TEST_F(Missions, AVideoAnsweringAfterTheRowIsGoneGrantsNothing) {
  prefs().SetPlaystarts(12);
  prefs().SetMissionRewardClaimed("play_start_mission", 0);
  Row r = row<PlayStartMission>("play_start_mission", threeStarts());
  show();
  ads->holdCallbacks = true;
  r.mission->Claim(true);
  // The answer is held back while the panel is destroyed, and the frame lets the destruction take
  // effect. The late answer then arrives for a row that no longer exists, so the callback must
  // neither touch the row nor pay, even though the video was completed.
  Destroy(panel);
  frames(1);
  ads->release(true);
  EXPECT_EQ(saved("diamonds"), 10);
  EXPECT_EQ(prefs().GetMissionsClaimedTotal(), 0);
  EXPECT_EQ(Analytics::count("ad_complete", "mission_reward_x2"), 0);
}

TEST_F(Missions, AChainOfNoneOrElevenIsReportedAndTheOtherRowsShow) {
  std::vector<Challenge> eleven;
  // The cast is required: a non-constant int may not be narrowed to float inside braces. The
  // amounts rise from 1 to 11, so the length is the only thing wrong with this chain.
  for (int i = 1; i <= 11; ++i) eleven.push_back({"s", static_cast<float>(i), {1, RewardType::Coin}});
  prefs().SetPlaystarts(1);
  Row empty = row<PlayStartMission>("empty", {});
  Row tooLong = row<PlayStartMission>("too_long", eleven);
  Row good = row<PlayStartMission>("good", {{"Start once", 1, {5, RewardType::Heart}}});
  show();
  // One error for the empty chain and one for the chain of eleven. The good row comes last under
  // the same panel, so it also proves that the two failures do not stop the rows after them.
  EXPECT_EQ(Log::errorCount(), 2);
  EXPECT_NE(Log::lastProblem().find("amount < 1 and > 10 is not allowed"), std::string::npos) << Log::lastProblem();
  EXPECT_STREQ(empty.buttons->shownName(), "not_yet");
  EXPECT_STREQ(tooLong.buttons->shownName(), "not_yet");
  EXPECT_STREQ(good.buttons->shownName(), "claim");
  EXPECT_EQ(iconText(good), "Heart 5");
  // Called directly, the star handler throws for eleven challenges. Shown through a row, such a
  // chain only adds to the error count and leaves the row at not_yet.
  EXPECT_THROW(tooLong.stars->InitStars(eleven), std::invalid_argument);
}

TEST_F(Missions, ClaimsSurviveARestartAndAreNeverPaidTwice) {
  prefs().SetPlaystarts(5);
  Row r = row<PlayStartMission>("play_start_mission", threeStarts());
  show();
  r.mission->Claim(false);
  ASSERT_EQ(saved("coins"), 10);
  // A new store over the same file, a new menu.
  world.reset();
  // Opening the same folder again gives a store that knows only what was written to disk, so a
  // claim kept only in memory would be lost here and paid again.
  PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dataDir.string())));
  world = std::make_unique<World>();
  // The shop went away with the old world. Clearing the pointer makes the next row hold an empty
  // reference instead of a dead one, so this row works without a header.
  shop = nullptr;
  newPanel();
  Row after = row<PlayStartMission>("play_start_mission", threeStarts());
  show();
  // Five starts with flag 0 saved put the row on the 10-start challenge, which is not reached yet.
  EXPECT_EQ(after.mission->activeChallengeIndex, 1);
  EXPECT_STREQ(after.buttons->shownName(), "not_yet");
  EXPECT_EQ(after.stars->litCount(), 1);
  after.mission->Claim(false);
  MissionClaimHandler* handler = after.object->GetComponent<MissionClaimHandler>();
  // Goes round the row and asks for the first challenge directly. It was restored as claimed from
  // the saved flag, so the handler has to refuse it by itself.
  EXPECT_FALSE(handler->ClaimChallenge("play_start_mission", 0, &after.mission->challenges[0]));
  EXPECT_EQ(saved("coins"), 10);
  EXPECT_EQ(saved("missions_claimed_total"), 1);
}

TEST(MissionTable, RefusesMalformedTablesNamingWhereAndWhy) {
  struct Case {
    // The where field is the path to the faulty value inside the file, with list positions counted
    // from 0; a wrong root gives an empty path.
    const char* text;
    const char* where;
    const char* reason;
  };
  // Every text is valid JSON with a single fault, so the reported path can only come from that
  // fault. A reward type may be a name or a number, as the cases using 0 get past it to a
  // different error. The largest unsigned 64-bit amount must be refused as out of range and not
  // wrap into a small number on conversion.
  const Case cases[] = {
      {R"([])", "", "expected an object"},
      {R"({"missions": {}})", "missions", "expected a list"},
      {R"({"missions": [{"challenges": []}]})", "missions[0]", "missing \"missionName\""},
      {R"({"missions": [{"missionName": "a", "challenges": [{"challengeText": "t", "challengeAmount": 0,
          "reward": {"amount": 1, "rewardType": "Coin"}}]}]})",
       "missions[0].challenges[0].challengeAmount", "above 0"},
      {R"({"missions": [{"missionName": "a", "challenges": [{"challengeText": "t", "challengeAmount": 3,
          "reward": {"amount": 0, "rewardType": "Coin"}}]}]})",
       "missions[0].challenges[0].reward.amount", "a reward is 1 to"},
      {R"({"missions": [{"missionName": "a", "challenges": [{"challengeText": "t", "challengeAmount": 3,
          "reward": {"amount": 18446744073709551615, "rewardType": "Coin"}}]}]})",
       "missions[0].challenges[0].reward.amount", "a reward is 1 to"},
      {R"({"missions": [{"missionName": "a", "challenges": [{"challengeText": "t", "challengeAmount": 3,
          "reward": {"amount": 1, "rewardType": "Gem"}}]}]})",
       "missions[0].challenges[0].reward.rewardType", "unknown reward type 'Gem'"},
      {R"({"missions": [{"missionName": "a", "challenges": [{"challengeText": "t", "challengeAmount": 3,
          "reward": {"amount": 1, "rewardType": 3}}]}]})",
       "missions[0].challenges[0].reward.rewardType", "unknown reward type number 3"},
      {R"({"missions": [{"missionName": "a", "challenges": [{"challengeText": 5, "challengeAmount": 3,
          "reward": {"amount": 1, "rewardType": 0}}]}]})",
       "missions[0].challenges[0].challengeText", "expected a text"},
      {R"({"missions": [{"missionName": "a", "challenges": [{"challengeText": "t", "challengeAmount": 3,
          "reward": {"amount": 1, "rewardType": 0, "x2AdRewardPossible": 1}}]}]})",
       "missions[0].challenges[0].reward.x2AdRewardPossible", "expected true or false"},
      {R"({"missions": [{"missionName": "a", "challenges": []}, {"missionName": "a", "challenges": []}]})",
       "missions[1].missionName", "listed twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each text replaces the previous one under the same file name, so the loader has to read the
    // content again on every call.
    ASSERT_TRUE(ContentCache::put("tables/bad_missions.json", c.text));
    ContentError error;
    EXPECT_FALSE(loadMissionChains("tables/bad_missions.json", &error));
    EXPECT_EQ(error.file, "tables/bad_missions.json");
    EXPECT_EQ(error.where, c.where);
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
  }
  // This test has no fixture to clean up after it, so it removes its broken table itself.
  ContentCache::clear();
}

TEST(MissionTable, TheGameTableHoldsTheEightChainsTheCloudRecordCarries) {
  ContentError error;
  const auto chains = loadMissionChains(MissionTables::kGameFile, &error);
  ASSERT_TRUE(chains) << error.message();
  // Changing the length of a chain in the game table means changing it here too. The size check
  // below also catches a chain added to the table but missing from this list.
  const std::map<std::string, size_t> lengths = {{"coins_mission", 7},      {"death_mission", 2},
                                                 {"score_mission", 10},     {"shoot_mission", 2},
                                                 {"kills_mission", 8},      {"play_start_mission", 3},
                                                 {"box_destroyed_mission", 7}, {"claim_mission", 2}};
  ASSERT_EQ(chains->size(), lengths.size());
  std::set<RewardType> types;
  int doubled = 0;
  // Walks the missions of the cloud record and looks each one up in the table, so a name that
  // differs between the two fails here.
  for (const CloudMission& m : cloudRecordMissions()) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(chains->count(m.name));
    const std::vector<Challenge>& chain = chains->at(m.name);
    EXPECT_EQ(chain.size(), lengths.at(m.name));
    // A row takes at most ten: the record's steps cover every challenge.
    EXPECT_LE(chain.size(), static_cast<size_t>(m.steps));
    for (size_t i = 0; i < chain.size(); ++i) {
      // Strictly rising amounts mean that an earlier challenge is always reached before a later
      // one, which suits a row that goes through its chain from the front.
      if (i > 0) EXPECT_GT(chain[i].challengeAmount, chain[i - 1].challengeAmount) << i;
      EXPECT_FALSE(chain[i].challengeText.empty());
      types.insert(chain[i].reward.rewardType);
      doubled += chain[i].reward.x2AdRewardPossible;
    }
  }
  // A new player has one claim: the first start.
  EXPECT_EQ(chains->at("play_start_mission")[0].challengeAmount, 1);
  // The shipped table must use all three reward types and offer doubling at least once, so none of
  // those paths goes without real content.
  EXPECT_EQ(types.size(), 3u);
  EXPECT_GT(doubled, 0);
}

}  // namespace
}  // namespace leap
