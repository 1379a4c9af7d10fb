// A death on a small hand-built level: the respawn panel and its prices and video offer, where the hero comes back,
// giving up and the lose panel's heart animation, all on the game clock of the frames.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/online/AdManager.hpp"
#include "game/play/BeginnerModeManager.hpp"
#include "game/play/HealthManager.hpp"
#include "game/play/LevelInformation.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/LevelProgress.hpp"
#include "game/play/LoseManager.hpp"
#include "game/play/Player.hpp"
#include "game/play/SpawnEffects.hpp"
#include "game/play/TimeManager.hpp"
#include "tests/game/play/FlowTestSupport.hpp"
#include "tests/game/play/PlayTestSupport.hpp"

namespace leap {
namespace {

// Puts together a small level in code and checks what LoseManager does from the report of a death
// to the respawn or the loss. build() creates hero, managers, labels and panels, wires them while
// their main objects are inactive, wakes them in order and starts the game. A test then usually
// calls dieAndWait(), which ends with the respawn panel up and time stopped, and answers with
// PlayOn(), watchVideo() or SwitchFromRespawnToLosePanel(). Saved values, analytics events and the
// counters fed by FlowSeams show the result. Table tests call rebuild() and then build() for every
// case.
class Death : public flowtest::FlowWorld {
 public:
  GameObject* hero = nullptr;
  Player* player = nullptr;
  HealthManager* health = nullptr;
  TimeManager* clock = nullptr;
  LevelManager* level = nullptr;
  LoseManager* lose = nullptr;
  StartPoint* start = nullptr;
  GameObject *respawnPanel = nullptr, *withVideo = nullptr, *withoutVideo = nullptr, *notEnoughDiamonds = nullptr;
  GameObject *losePanel = nullptr, *notEnough = nullptr, *disappear = nullptr, *heartsNew = nullptr, *decrement = nullptr;
  Text *price = nullptr, *priceVideo = nullptr, *heartsBefore = nullptr, *heartsAfter = nullptr, *coins = nullptr;
  Text* decrementText = nullptr;
  Button *diamonds = nullptr, *diamondsVideo = nullptr;
  // Raised by the hooks that SetUp installs, so a test can tell how often the manager saved or
  // refreshed something.
  int coinSaves = 0, diamondSaves = 0, hudDiamonds = 0;

  void SetUp() override {
    FlowWorld::SetUp();
    ads->advertisers = {"House"};
    // The count is static and would carry over from one test to the next, shifting the moment an
    // interstitial is due; it is reset on both sides of a test.
    AdManager::ResetWinOrLoseCountForAds();
    FlowSeams::saveCollectedCoins = [this] { ++coinSaves; };
    FlowSeams::saveCollectedDiamonds = [this] { ++diamondSaves; };
    FlowSeams::updateDiamondsAtStart = [this] { ++hudDiamonds; };
    // A fixed number that the lose panel's coin label must show.
    FlowSeams::coinsCollectedInGame = [] { return 7; };
  }
  void TearDown() override {
    AdManager::ResetWinOrLoseCountForAds();
    FlowWorld::TearDown();
  }

  // Objects created inactive let build() add components and set their references before any of
  // them wakes.
  GameObject* object(const std::string& name, bool active = true) {
    GameObject* o = world->createObject(name);
    o->SetActive(active);
    return o;
  }
  // The label's object is handed out through `holder` for the cases where the object itself is
  // switched on and off.
  Text* label(const std::string& name, GameObject** holder = nullptr) {
    GameObject* o = world->createObject(name);
    if (holder) *holder = o;
    return o->AddComponent<Text>();
  }

  // The level with these prices and respawn points (x, on the ground at y 0); `hearts` saved before the entry fee.
  void build(std::vector<int32_t> costs = {10, 20, 30}, std::vector<float> points = {}, int hearts = 5) {
    // Saved before StartGame takes the entry fee of one heart: with 4 saved here, the level is
    // played with 3.
    PlayerPrefsHandler::Instance().SetHearts(hearts);
    hero = object("Hero", false);
    hero->setTag("Player");
    player = hero->AddComponent<Player>();
    // All four characters share one table, so the hero has its values whichever character is
    // selected.
    player->maskDudeUpgradeData = player->ninjaFrogUpgradeData = player->pinkManUpgradeData =
        player->virtualGuyUpgradeData = playtest::heroTable();
    GameObject* m = object("LevelManager", false);
    health = m->AddComponent<HealthManager>();
    health->player = Ref<Player>(player);
    m->AddComponent<LevelInformation>();
    clock = m->AddComponent<TimeManager>();
    clock->timeText = Ref<Text>(label("Clock"));
    level = m->AddComponent<LevelManager>();
    m->AddComponent<LevelProgress>();
    GameObject* s = object("Start");
    // Far to the left of the respawn points used in the tests, so a return to the start cannot be
    // mistaken for one of them.
    s->transform().setPosition({-20, 0, 0});
    start = s->AddComponent<StartPoint>();

    respawnPanel = object("RespawnPanel", false);
    withVideo = object("WithVideo", false);
    withoutVideo = object("WithoutVideo", false);
    notEnoughDiamonds = object("NotEnoughDiamonds", false);
    losePanel = object("LosePanel", false);
    notEnough = object("NotEnough", false);
    disappear = object("Disappear", false);
    price = label("Price");
    priceVideo = label("PriceVideo");
    heartsBefore = label("HeartsBefore");
    heartsAfter = label("HeartsAfter", &heartsNew);
    // The new heart count begins hidden and fully transparent; the lose panel's animation switches
    // it on and fades it in.
    heartsNew->SetActive(false);
    heartsAfter->color.a = 0;
    decrementText = label("Decrement", &decrement);
    decrement->SetActive(false);
    auto* decrementRect = decrement->AddComponent<RectTransform>();
    // The decrement label starts at x 100 and has to travel to the 250 set below as
    // endForDecrement.
    decrementRect->anchoredPosition = {100, 0};
    coins = label("Coins");
    diamonds = object("Diamonds")->AddComponent<Button>();
    diamondsVideo = object("DiamondsVideo")->AddComponent<Button>();

    GameObject* l = object("LoseManager", false);
    lose = l->AddComponent<LoseManager>();
    lose->diamondCosts = std::move(costs);
    lose->respawnPanel = Ref<GameObject>(respawnPanel);
    lose->respawnWithAdButtons = Ref<GameObject>(withVideo);
    lose->respawnWithoutAdButtons = Ref<GameObject>(withoutVideo);
    lose->notEnoughDiamondsPanel = Ref<GameObject>(notEnoughDiamonds);
    lose->losePanel = Ref<GameObject>(losePanel);
    lose->notEnoughPanel = Ref<GameObject>(notEnough);
    lose->desappearEffect = Ref<GameObject>(disappear);
    lose->diamondsCostText = Ref<Text>(price);
    lose->diamondsCostTextAdvertising = Ref<Text>(priceVideo);
    lose->amountOfHeartsTextPrevious = Ref<Text>(heartsBefore);
    lose->amountOfHeartsTextNew = Ref<Text>(heartsAfter);
    lose->amountOfHeartsNew = Ref<GameObject>(heartsNew);
    lose->decrementText = Ref<Text>(decrementText);
    lose->decrementRectTransform = Ref<RectTransform>(decrementRect);
    lose->decrement = Ref<GameObject>(decrement);
    lose->endForDecrement = 250;
    lose->coinsCollectedInTheGameText = Ref<Text>(coins);
    lose->diamondsButton = Ref<Button>(diamonds);
    lose->diamondsButtonAdvertising = Ref<Button>(diamondsVideo);
    // The points exist before the lose manager wakes, and their order here decides a tie between
    // two equally close ones.
    for (float x : points) {
      GameObject* p = object("RespawnPoint");
      p->AddComponent<RespawnPoint>();
      p->transform().setPosition({x, 0, 0});
    }
    // Hero first, then the managers, then the lose manager, so each one finds what it refers to
    // already awake.
    hero->SetActive(true);
    m->SetActive(true);
    l->SetActive(true);
    // One frame for the components' first-frame work before the game starts, and another after it
    // for what the start set going.
    frames(1);
    level->StartGame();  // as the opening does
    frames(1);
  }

  // The death report, then the time the respawn panel takes to come up.
  void dieAndWait(bool killedThroughKillZone = false) {
    // While the lose manager is disabled this hook is empty, and calling it would throw.
    ASSERT_TRUE(PlaySeams::gameLosed);
    PlaySeams::gameLosed(killedThroughKillZone);
    // Just past the delay of the panel, which is still hidden at 0.65 s. From here on the time
    // scale is 0.
    seconds(0.75);
  }
  // The press; the scripted video answers on the next frame.
  void watchVideo() {
    lose->PlayOnAdvertising();
    frames(1);
  }
  // Starts a new world for the next case of a table. The fixture's pointers still refer to the old
  // one until build() has run, and the save counters keep their values.
  void rebuild() {
    TearDown();
    SetUp();
  }
  PlayerPrefsHandler& prefs() { return PlayerPrefsHandler::Instance(); }
  Vec3 heroAt() const { return hero->transform().position(); }
};

TEST_F(Death, PricesRiseWithEachPaidRespawnTheLastRepeatsAndAVideoRespawnIsFree) {
  build();
  // Enough for all four paid respawns: 100 falls to 90, 70, 40 and then 10.
  prefs().SetDiamonds(100);
  dieAndWait();
  ASSERT_TRUE(withVideo->activeSelf());
  EXPECT_EQ(priceVideo->text, "X10");
  watchVideo();
  EXPECT_FALSE(lose->gameLosed);
  EXPECT_EQ(prefs().GetDiamonds(), 100);
  // Videos and payments are counted apart, so the first paid respawn after a video still costs the
  // first price.
  EXPECT_EQ(lose->diamondIndex, 0);
  EXPECT_EQ(lose->advertisementIndex, 1);

  int left = 100;
  // Three prices and four payments: once the list is used up its last entry, 30, is charged again.
  for (int paid : {10, 20, 30, 30}) {
    SCOPED_TRACE(paid);
    dieAndWait();
    ASSERT_TRUE(respawnPanel->activeSelf());
    // The one video of this attempt is spent, so the row without a video button comes up from now
    // on.
    EXPECT_TRUE(withoutVideo->activeSelf());
    EXPECT_FALSE(withVideo->activeSelf());
    EXPECT_EQ(price->text, "X" + std::to_string(paid));
    lose->PlayOn();
    left -= paid;
    EXPECT_EQ(prefs().GetDiamonds(), left);
    EXPECT_FALSE(respawnPanel->activeSelf());
    EXPECT_TRUE(hero->activeSelf());
  }
  // One respawn by video and four paid ones.
  EXPECT_EQ(hudDiamonds, 5) << "the HUD's diamonds follow every respawn";

  // Keeps the order of the events, so a price charged at the wrong respawn fails as well as a
  // wrong sum.
  std::vector<std::pair<std::string, int>> payments;
  for (const AnalyticsEvent& e : Analytics::recorded())
    if (e.name == "LevelRespawn") payments.emplace_back(e.params["payment_type"], e.params["payment_costs"]);
  // A respawn by video is recorded with a cost of 1, although it takes no diamonds.
  const std::vector<std::pair<std::string, int>> expected = {
      {"advertising", 1}, {"diamonds", 10}, {"diamonds", 20}, {"diamonds", 30}, {"diamonds", 30}};
  EXPECT_EQ(payments, expected);
  EXPECT_TRUE(BeginnerModeManager::Instance().IsBeginnerModeActivated()) << "five deaths in one attempt";
}

TEST_F(Death, TooFewDiamondsShowTheirPanelOverTheRespawnPanel) {
  build();
  // One short of the first price of 10.
  prefs().SetDiamonds(9);
  dieAndWait();
  lose->PlayOn();
  EXPECT_TRUE(notEnoughDiamonds->activeSelf());
  EXPECT_TRUE(respawnPanel->activeSelf());
  // The refusal changes nothing else: the hero stays away, the balance is whole and time still
  // stands, so the player can choose again.
  EXPECT_TRUE(lose->gameLosed);
  EXPECT_FALSE(hero->activeSelf());
  EXPECT_EQ(prefs().GetDiamonds(), 9);
  EXPECT_EQ(Analytics::count("LevelRespawn"), 0);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // Closes just the upper panel; the choice between respawning and giving up is still open below
  // it.
  lose->CloseNotEnoughDiamondsPanel();
  EXPECT_FALSE(notEnoughDiamonds->activeSelf());
  EXPECT_TRUE(respawnPanel->activeSelf());
}

TEST_F(Death, TheVideoIsOfferedOncePerAttemptAndOnlyWhenReady) {
  struct Case {
    const char* what;
    bool ready;
    bool usedVideoBefore;
    bool videoRow;
    int offers;
  };
  // In the last case the single offer comes from the first death. The second death has a video
  // ready but may not offer it, so the count stays at 1.
  const Case cases[] = {
      {"first death, a video ready", true, false, true, 1},
      {"first death, no video", false, false, false, 0},
      {"after a video respawn", true, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rebuild();
    build();
    // Chosen before the death, because the manager picks the row when the panel comes up.
    ads->available = c.ready;
    if (c.usedVideoBefore) {
      dieAndWait();
      watchVideo();
      ASSERT_EQ(lose->advertisementIndex, 1);
    }
    dieAndWait();
    EXPECT_EQ(withVideo->activeSelf(), c.videoRow);
    EXPECT_EQ(withoutVideo->activeSelf(), !c.videoRow);
    EXPECT_EQ(lose->videoRowShown(), c.videoRow);
    // Whichever row is up shows the first price, also after a video respawn.
    EXPECT_EQ((c.videoRow ? priceVideo : price)->text, "X10");
    // An offer is counted when the video row is shown, not when the button is pressed.
    EXPECT_EQ(Analytics::count("ad_offer", LoseManager::kRespawnPlace), c.offers);
  }
}

TEST_F(Death, ASkippedOrVanishedVideoGrantsNothing) {
  build();
  prefs().SetDiamonds(50);
  dieAndWait();
  // The video starts but is broken off, which records a start and a skip and no completion.
  ads->completes = false;
  watchVideo();
  EXPECT_EQ(Analytics::count("ad_start", LoseManager::kRespawnPlace), 1);
  EXPECT_EQ(Analytics::count("ad_skip", LoseManager::kRespawnPlace), 1);
  EXPECT_EQ(Analytics::count("ad_complete", LoseManager::kRespawnPlace), 0);
  EXPECT_TRUE(lose->gameLosed);
  EXPECT_TRUE(respawnPanel->activeSelf());
  EXPECT_FALSE(hero->activeSelf());
  // A skipped video does not use up the attempt's one video respawn.
  EXPECT_EQ(lose->advertisementIndex, 0);
  EXPECT_EQ(Time::timeScale(), 0.0f);

  // The video went away while the panel was up: the press falls back to the diamond row.
  ads->available = false;
  watchVideo();
  EXPECT_FALSE(withVideo->activeSelf());
  EXPECT_TRUE(withoutVideo->activeSelf());
  EXPECT_EQ(price->text, "X10");
  EXPECT_TRUE(lose->gameLosed);
  EXPECT_EQ(prefs().GetDiamonds(), 50);
}

TEST_F(Death, TheHeroComesBackAtTheClosestPointBehindItOnlyAfterAFall) {
  struct Case {
    const char* what;
    float x;
    std::function<void(Death&)> kill;
    Vec3 back;
  };
  auto fall = [](Death& t) { t.player->ForceKillPlayer(); };
  // The points lie at -5, 0, 2 and 10. From 1.5 the point at 2 is 0.5 away and the one at 0 is 1.5
  // away, so 2 wins although it lies a little ahead. From 1 both are 1 away. From -7 the nearest
  // is -5, but it is not taken and the start at -20 is.
  const Case cases[] = {
      {"fell at 1.5: the point at 2 is closer than 0", 1.5f, fall, {2, 0, 0}},
      {"fell at 1: 0 and 2 tie, the first in the list wins", 1, fall, {0, 0, 0}},
      {"fell at -7: no point qualifies, the start marker", -7, fall, {-20, 0, 0}},
      {"a killer that asks for a respawn point", 1.5f, [](Death& t) { t.player->DamagePlayer(1000, true); }, {2, 0, 0}},
      {"an ordinary hit: where it died", 1.5f, [](Death& t) { t.player->DamagePlayer(1000, false); }, {1.5f, -2, 0}},
      {"the clock: where it died", 1.5f,
       [](Death& t) {
         // One second left and one tick by hand bring the clock to 0, which kills the hero without
         // waiting for it.
         t.clock->time = 1;
         t.clock->UpdateTime();
       },
       {1.5f, -2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rebuild();
    build({10, 20, 30}, {-5, 0, 2, 10});
    // The height tells the two kinds of return apart: a respawn point puts the hero at y 0, a
    // return to the place of death leaves it at -2.
    hero->transform().setPosition({c.x, -2, 0});  // down in a pit
    // Ends any invulnerability left over from the start; with it the hits by DamagePlayer would
    // not kill.
    health->invulnerableCounter = 0;
    c.kill(*this);
    ASSERT_TRUE(lose->gameLosed);
    EXPECT_FALSE(hero->activeSelf());
    EXPECT_TRUE(disappear->activeSelf());
    // The position is taken at the death, before the respawn moves the hero.
    EXPECT_EQ(disappear->transform().position(), (Vec3{c.x, -2, 0})) << "the effect plays where the hero vanished";
    seconds(0.75);
    // Pays the first price of 10 from the balance a new fixture begins with, as this test sets
    // none.
    lose->PlayOn();
    ASSERT_TRUE(hero->activeSelf());
    EXPECT_EQ(heroAt(), c.back);
    EXPECT_FALSE(disappear->activeSelf());
    EXPECT_EQ(health->GetCurrentHealth(), health->maxHealth);
    // The hero comes back with full health and a spell of protection, so whatever killed it cannot
    // do so again at once.
    EXPECT_TRUE(health->invulnerable());
    // A death by the clock would otherwise bring the hero back with 0 seconds and kill it again.
    EXPECT_GE(clock->GetTime(), 60) << "a clock death played on shows 60";
    EXPECT_EQ(clock->timeText->text, std::to_string(clock->GetTime()));
  }
}

TEST_F(Death, GivingUpRecordsTheLossOnceAndAnimatesTheLostHeart) {
  build({10, 20, 30}, {}, 4);
  ASSERT_EQ(prefs().GetHearts(), 3);
  // The total is compared with its value before the death, so only this loss counts.
  const int deathsBefore = prefs().GetDeathsTotal();
  dieAndWait();
  lose->SwitchFromRespawnToLosePanel();
  EXPECT_FALSE(respawnPanel->activeSelf());
  EXPECT_TRUE(losePanel->activeSelf());
  EXPECT_EQ(lose->panelShown(), "lose");
  // The heart was already taken at the start, when 4 became 3. The panel shows that step again as
  // an animation and changes no saved number.
  EXPECT_EQ(heartsBefore->text, "4");
  EXPECT_EQ(heartsAfter->text, "3");
  EXPECT_EQ(coins->text, "7");
  // Coins and diamonds picked up in a lost level are still saved, once each.
  EXPECT_EQ(coinSaves, 1);
  EXPECT_EQ(diamondSaves, 1);
  EXPECT_EQ(prefs().GetDeathsTotal(), deathsBefore + 1);
  EXPECT_EQ(prefs().GetHearts(), 3) << "the heart was the entry fee; losing takes no other";
  ASSERT_EQ(Analytics::count("level_fail"), 1);
  for (const AnalyticsEvent& e : Analytics::recorded())
    if (e.name == "level_fail")
      for (const char* key : {"seconds_played", "health", "level_progress", "player_position"})
        EXPECT_TRUE(e.params.dump().find(key) != std::string::npos) << key;

  // Nothing after the loss counts it again: another report, the clock at 0, the panel's end.
  PlaySeams::gameLosed(true);
  clock->time = 1;
  clock->UpdateTime();
  // Longer than the heart animation, which is over after about 3.65 s, so its end is covered too.
  seconds(4);
  EXPECT_EQ(coinSaves, 1);
  EXPECT_EQ(diamondSaves, 1);
  EXPECT_EQ(prefs().GetDeathsTotal(), deathsBefore + 1);
  EXPECT_EQ(Analytics::count("level_fail"), 1);
  EXPECT_TRUE(losePanel->activeSelf());
  EXPECT_FALSE(respawnPanel->activeSelf());
}

TEST_F(Death, EveryFifthEndOrLossShowsAnInterstitial) {
  struct Case {
    int endsBefore;
    int interstitials;
    int countAfter;
  };
  // Giving up adds one to the count. From 3 it becomes 4 and nothing shows; from 4 it reaches 5,
  // an interstitial is shown and the count returns to 0.
  for (const Case& c : {Case{3, 0, 4}, Case{4, 1, 0}}) {
    SCOPED_TRACE(c.endsBefore);
    rebuild();
    build();
    // Set after rebuild(), whose setup puts the count back to zero.
    AdManager::winOrLoseCountForAds = c.endsBefore;
    dieAndWait();
    lose->SwitchFromRespawnToLosePanel();
    EXPECT_EQ(ads->interstitialsShown, c.interstitials);
    EXPECT_EQ(AdManager::winOrLoseCountForAds, c.countAfter);
  }
}

TEST_F(Death, PanelsFollowTheGameClock) {
  build();
  clock->time = 100;
  // Slightly more than a second, so exactly one tick has passed: 100 becomes 99.
  seconds(1.05);
  ASSERT_EQ(clock->GetTime(), 99);
  PlaySeams::gameLosed(false);
  seconds(0.65);
  EXPECT_FALSE(respawnPanel->activeSelf()) << "the disappear animation still plays";
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(lose->panelShown(), "none");
  // Together 0.75 s after the report. The delay runs in game time, which stops only when the panel
  // appears.
  seconds(0.1);
  EXPECT_TRUE(respawnPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(lose->panelShown(), "respawn");
  // Three seconds of frames at time scale 0; the level clock must not lose any of them.
  seconds(3);
  EXPECT_EQ(clock->GetTime(), 99) << "the clock stops at a death";

  // Under the panel a second report and the clock running out change nothing.
  const int died = BeginnerModeManager::Instance().diedCounter;
  // The first report was no kill zone death. Taking over this second one would move the hero to
  // another place on respawn, raise the price or count a death twice.
  PlaySeams::gameLosed(true);
  clock->time = 1;
  clock->UpdateTime();
  EXPECT_FALSE(lose->killedThroughKillZone);
  EXPECT_EQ(lose->diamondCostsRespawn, 10);
  EXPECT_EQ(BeginnerModeManager::Instance().diedCounter, died);
  EXPECT_TRUE(respawnPanel->activeSelf());
  EXPECT_EQ(Analytics::count("ad_offer", LoseManager::kRespawnPlace), 1);

  lose->SwitchFromRespawnToLosePanel();
  EXPECT_EQ(Time::timeScale(), 1.0f) << "the heart animation runs in game time";
  EXPECT_TRUE(decrement->activeSelf());
  EXPECT_TRUE(heartsNew->activeSelf());
  // The decrement label has arrived but time still runs; 0.15 s later the animation is over and
  // the game stands still again.
  seconds(3.5);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(lose->decrementRectTransform->anchoredPosition.x, 250);
  seconds(0.15);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The old number and the decrement have faded out while the new number has faded in.
  EXPECT_NEAR(heartsBefore->color.a, 0, 0.01);
  EXPECT_NEAR(decrementText->color.a, 0, 0.01);
  EXPECT_NEAR(heartsAfter->color.a, 1, 0.01);
}

// A death in the moment between reaching the end and the end panel is no loss of the won level.
TEST_F(Death, ADeathAfterTheLevelEndIsIgnored) {
  build();
  bool endReached = false;
  FlowSeams::levelEndReached = [&endReached] { return endReached; };
  endReached = true;
  // Two ways to die, the kill zone and the clock, are both tried while the end counts as reached.
  player->ForceKillPlayer();
  clock->time = 1;
  clock->UpdateTime();
  seconds(1);
  EXPECT_FALSE(lose->gameLosed);
  EXPECT_TRUE(hero->activeSelf());
  EXPECT_FALSE(disappear->activeSelf());
  EXPECT_EQ(lose->panelShown(), "none");
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(BeginnerModeManager::Instance().diedCounter, 0);
  // Neither of the two deaths saved anything, so the level end can still do its own saving.
  EXPECT_EQ(coinSaves + diamondSaves, 0);
  EXPECT_EQ(prefs().GetDeathsTotal(), 0);

  // The same level and hero, with only the end flag taken back: the death is now accepted, so the
  // flag alone made the difference.
  endReached = false;
  player->ForceKillPlayer();
  EXPECT_TRUE(lose->gameLosed) << "before the end a death counts";
}

TEST_F(Death, WithoutPricesTheRespawnPanelOffersTheVideoAndGivingUp) {
  build({});
  // An empty price list is reported by name when the level is built, and the level still runs.
  EXPECT_NE(Log::lastProblem().find("diamondCosts"), std::string::npos) << Log::lastProblem();
  prefs().SetDiamonds(50);
  dieAndWait();
  EXPECT_TRUE(withVideo->activeSelf());
  EXPECT_FALSE(diamondsVideo->interactable);
  EXPECT_FALSE(diamonds->interactable);
  // Without a price the label is empty, not an "X" with no number.
  EXPECT_EQ(priceVideo->text, "");
  // Calls the manager past its disabled button; even then nothing is charged and the death stays
  // open.
  lose->PlayOn();
  EXPECT_TRUE(lose->gameLosed);
  EXPECT_EQ(prefs().GetDiamonds(), 50);
  watchVideo();
  EXPECT_FALSE(lose->gameLosed);
  EXPECT_TRUE(hero->activeSelf());

  // The video has been used and nothing can be bought, so giving up is the one way on and has to
  // work.
  dieAndWait();
  EXPECT_TRUE(withoutVideo->activeSelf());
  EXPECT_FALSE(diamonds->interactable);
  lose->SwitchFromRespawnToLosePanel();
  EXPECT_TRUE(losePanel->activeSelf());
}

TEST_F(Death, TheManagerTakesDeathsWhileEnabled) {
  build();
  ASSERT_TRUE(PlaySeams::gameLosed);
  // Disabling the manager takes its hook out of PlaySeams and enabling it puts the hook back.
  lose->gameObject().SetActive(false);
  EXPECT_FALSE(PlaySeams::gameLosed) << "without the manager a death restarts the level";
  lose->gameObject().SetActive(true);
  player->ForceKillPlayer();
  EXPECT_TRUE(lose->gameLosed);
  // ForceKillPlayer reports a kill zone death, and this flag later sends the hero to a respawn
  // point.
  EXPECT_TRUE(lose->killedThroughKillZone);
  EXPECT_EQ(BeginnerModeManager::Instance().diedCounter, 1);
}

}  // namespace
}  // namespace leap
