// A level attempt's counters: coins and the diamond rule, diamonds, the three stars and their saving, the score
// and its count-up on the end panel, the sliding number, and the real level frame's wiring.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/play/LevelInformation.hpp"
#include "game/play/ScoreAmount.hpp"
#include "game/play/ScoreManager.hpp"
#include "tests/game/core/SoundTestSupport.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

// A coin as the coin-gravity power-up sees it: counts the pulls it gets.
class CoinProbe : public Component, public CoinGravityReceiver {
  LEAP_COMPONENT(CoinProbe)
 public:
  int pulls = 0;
  void ApplyGravitiy() override { ++pulls; }
};

// Real seconds in frames that add up exactly, so the count-up's waits land on known frames.
constexpr float kTick = 0.0625f;

// Fixture that wires the counter components by hand, so a test can choose the coin rule and the
// number of star slots and reach each part through these pointers. build() sets the pointers, and
// a test that calls freshAttempt() has to call build() again before it uses them.
class Counters : public soundtest::SoundServices {
 protected:
  GameObject* manager = nullptr;
  LevelInformation* info = nullptr;
  EnemyKillManager* kills = nullptr;
  TimeManager* clock = nullptr;
  DiamondsManager* diamonds = nullptr;
  CoinsManager* coins = nullptr;
  StarManager* stars = nullptr;
  ScoreManager* score = nullptr;
  Text* coinLabel = nullptr;
  Text* diamondLabel = nullptr;
  RectTransform* coinIcon = nullptr;
  std::vector<GameObject*> slots;
  SlidingNumber* total = nullptr;
  GameObject* popUps = nullptr;
  AudioClipRef tick = soundtest::clip("tick", 0.05), starSound = soundtest::clip("star", 0.1);

  void SetUp() override {
    SoundServices::SetUp();
    // The seams are static and outlive a test, so they are reset here and again in TearDown().
    // Otherwise a hook left by one test's managers could still be set when the next one starts.
    FlowSeams::reset();
    ASSERT_TRUE(installContent(*world));  // the pop-up and the star burst prefabs
    // Zeroed after the content is installed, so the error counts the tests compare with 0 or 1
    // hold only what the test itself brings about.
    Log::resetCounts();
  }
  void TearDown() override {
    SoundServices::TearDown();
    FlowSeams::reset();
  }
  PlayerPrefsHandler& store() { return PlayerPrefsHandler::Instance(); }
  // A new level on a new, empty save.
  void freshAttempt() {
    freshWorld();
    // The store is detached before its folder is deleted, and a new one is opened on the emptied
    // path. Values from the case before, such as 40 saved coins, then can't carry over into the
    // next case of the same test.
    PlayerPrefsHandler::setBackend(nullptr);
    std::filesystem::remove_all(dataDir);
    PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dataDir.string())));
    // The new world needs the prefabs again; the install in SetUp() went into the world before it.
    ASSERT_TRUE(installContent(*world));
    Log::resetCounts();
  }

  Text* label(GameObject* under, const std::string& name) {
    GameObject* o = world->createObject(name, &under->transform());
    o->AddComponent<RectTransform>();
    return o->AddComponent<Text>();
  }

  // The level manager's counters over a HUD and an end panel, as the level frame has them; its first frame runs.
  void build(int coinRule = 100, int starSlots = 3) {
    // build() runs once per case in the table tests, so the slots of the case before must go, or
    // the star manager would be wired to them too.
    slots.clear();
    makeSound();
    GameObject* hud = world->createObject("HUD");
    hud->AddComponent<Canvas>();
    coinLabel = label(hud, "CoinsLabel");
    diamondLabel = label(hud, "DiamondsLabel");
    coinIcon = world->createObject("CoinsIcon", &hud->transform())->AddComponent<RectTransform>();
    for (int i = 0; i < starSlots; ++i) {
      slots.push_back(world->createObject("Star" + std::to_string(i), &hud->transform()));
      // A slot that is off stands for a star not yet picked up; the pickup tests look for the one
      // that comes on.
      slots.back()->SetActive(false);
    }
    GameObject* panel = world->createObject("EndPanel");
    panel->AddComponent<Canvas>();
    Text* totalLabel = label(panel, "Score");
    total = totalLabel->gameObject().AddComponent<SlidingNumber>();
    popUps = world->createObject("ScoreAmounts", &panel->transform());
    popUps->AddComponent<RectTransform>();

    manager = world->createObject("LevelManager");
    // The object stays off while its components are added and wired. They first become active at
    // SetActive(true) below, when the labels, the coin rule and the links between managers are in
    // place.
    manager->SetActive(false);
    info = manager->AddComponent<LevelInformation>();
    // Stars are saved under world, level and star number, so the tests read them back with
    // HasPlayerStar(0, 1, id). Changing these two numbers means changing those calls too.
    info->worldNr = 0;
    info->levelNr = 1;
    kills = manager->AddComponent<EnemyKillManager>();
    clock = manager->AddComponent<TimeManager>();
    diamonds = manager->AddComponent<DiamondsManager>();
    diamonds->currentDiamondsLabel = diamondLabel;
    coins = manager->AddComponent<CoinsManager>();
    coins->currentCoinsLabel = coinLabel;
    coins->currentCoinsText = coinLabel->GetComponent<RectTransform>();
    coins->coinsImage = coinIcon;
    // The label grows to 1.5 and the icon to 2. The punch test's limit of 1.9 depends on the
    // icon's value.
    coins->currentCoinsTextEndScale = {1.5f, 1.5f, 1};
    coins->coinsImageEndScale = {2, 2, 1};
    coins->diamondsManager = diamonds;
    // The number of coins per diamond: 100 unless a test passes its own, which may be zero or
    // negative on purpose.
    coins->howManyCoinsNeedToBeCollectedForDiamondReward = coinRule;
    stars = manager->AddComponent<StarManager>();
    for (GameObject* s : slots) stars->starsInUI.emplace_back(s);
    stars->collectedSound = starSound;
    stars->levelInformation = info;
    stars->collectedEffectPrefab = Prefab{Prefab::pathFor("StarBurst")};
    score = manager->AddComponent<ScoreManager>();
    score->enemyKillManager = kills;
    score->coinsManager = coins;
    score->starManager = stars;
    score->timeManager = clock;
    score->score = total;
    score->scoreLoopSound = tick;
    score->scoreAmountPrefab = Prefab{Prefab::pathFor("ScoreAmount")};
    score->parent = popUps;
    manager->SetActive(true);
    world->frame(kTick);
  }

  // Goes through the pickup call one coin at a time, so the diamond rule sees each coin.
  // AddCoinsCollectedInGame() adds a whole amount and wins no diamond, which is why the doubling
  // is tested with that call instead.
  void collectCoins(int n) {
    for (int i = 0; i < n; ++i) coins->CoinCollected();
  }
  // Both transforms are the manager's own, because the tests judge what the star number does and
  // not where anything appears.
  void collectStar(int id) { stars->StarCollected(id, manager->transform(), manager->transform()); }
  // Sound objects of this clip still in the scene (under a frozen panel they stay until the scene goes).
  int playing(const AudioClipRef& clip) const {
    int n = 0;
    for (const AudioSource* s : world->findObjectsOfType<AudioSource>())
      if (s->clip == clip) ++n;
    return n;
  }
  // Searches the scene anew on each call. The pointers shouldn't be kept over later frames, since
  // a pop-up goes away once it has faded.
  std::vector<ScoreAmount*> shownLines() const { return world->findObjectsOfType<ScoreAmount>(); }
  // Doesn't wait for the wall clock: it runs the matching number of kTick frames, so 1.5 s is 24
  // frames and 8 s is 128. With the time scale at 0 these frames still move unscaled time on.
  void realSeconds(double s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kTick)); i < n; ++i) world->frame(kTick);
  }
};

// The cases sit on both sides of the 100th coin and on the 200th. The rule counts the attempt's
// coins and not the balance: with 40 saved, 99 pickups bring the label to 139 and still win
// nothing.
TEST_F(Counters, EveryHundredthCoinOfTheAttemptWinsADiamondButDoubledCoinsDoNot) {
  struct Case {
    int coins;
    int diamonds;
  };
  for (const Case c : {Case{99, 0}, Case{100, 1}, Case{101, 1}, Case{200, 2}}) {
    SCOPED_TRACE(c.coins);
    freshAttempt();
    store().SetCoins(40);
    build();
    EXPECT_EQ(coinLabel->text, "40") << "the HUD starts from the saved balance";
    // Nothing here sets the diamonds, so 10 is what an empty save starts with; later tests count
    // on the same number.
    EXPECT_EQ(diamondLabel->text, "10");
    collectCoins(c.coins);
    EXPECT_EQ(coins->GetCoinsCollectedInGame(), c.coins);
    EXPECT_EQ(diamonds->GetDiamondsCollectedInGame(), c.diamonds);
    EXPECT_EQ(coinLabel->text, std::to_string(40 + c.coins));
    EXPECT_EQ(diamondLabel->text, std::to_string(10 + c.diamonds));
    EXPECT_EQ(store().GetCoins(), 40) << "nothing is saved while the attempt runs";
    EXPECT_EQ(store().GetDiamonds(), 10);
  }

  freshAttempt();
  build();
  // 75 picked up and 75 added make 150, which passes 100 without a hundredth pickup, so the
  // diamond count has to stay at 0.
  collectCoins(75);
  coins->AddCoinsCollectedInGame(75);  // the end panel's doubling
  coins->UpdateCoinsText();
  EXPECT_EQ(coins->GetCoinsCollectedInGame(), 150);
  EXPECT_EQ(coinLabel->text, "150");
  EXPECT_EQ(diamonds->GetDiamondsCollectedInGame(), 0) << "the 100th coin came from the doubling";
  EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(Counters, ACoinRuleBelowOneIsAContentErrorAndNoCoinWinsADiamond) {
  // Neither number can serve as a distance between rewards. The 250 coins must still be counted
  // and shown, and they would win two diamonds if the code fell back to a rule of 100, so the 0
  // below rules that out as well.
  for (const int rule : {0, -5}) {
    SCOPED_TRACE(rule);
    freshAttempt();
    build(rule);
    collectCoins(250);
    EXPECT_EQ(coins->GetCoinsCollectedInGame(), 250);
    EXPECT_EQ(coinLabel->text, "250");
    EXPECT_EQ(diamonds->GetDiamondsCollectedInGame(), 0);
    EXPECT_EQ(Log::errorCount(), 1) << "said once, not once a coin";
    EXPECT_NE(Log::lastProblem().find("howManyCoinsNeedToBeCollectedForDiamondReward"), std::string::npos);
  }
}

TEST_F(Counters, TheAttemptsCoinsAndDiamondsAreSavedOnce) {
  // Uneven starting balances make each sum easy to tell apart. The 100 coins also win one diamond,
  // so the save should give 7 + 100 = 107 coins, 300 + 100 = 400 in the running total and 4 + 1 =
  // 5 diamonds.
  store().SetCoins(7);
  store().SetCoinsTotal(300);
  store().SetDiamonds(4);
  build();
  collectCoins(100);
  // After a respawn paid with diamonds, the HUD follows the saved balance plus the attempt's.
  store().SetDiamonds(2);
  FlowSeams::UpdateDiamondsAtStart();
  // 2 saved and 1 won in this attempt. The saved balance is put back to 4 afterwards, so that the
  // save further down starts from a known number.
  EXPECT_EQ(diamonds->GetDiamonds(), 3);
  EXPECT_EQ(diamondLabel->text, "3");
  store().SetDiamonds(4);
  FlowSeams::UpdateDiamondsAtStart();
  // The lose panel reaches them through the flow's seams, the level end directly.
  EXPECT_EQ(FlowSeams::CoinsCollectedInGame(), 100);
  FlowSeams::SaveCollectedCoins();
  FlowSeams::SaveCollectedDiamonds();
  EXPECT_EQ(store().GetCoins(), 107);
  EXPECT_EQ(store().GetCoinsTotal(), 400);
  EXPECT_EQ(store().GetDiamonds(), 5);

  // The end and the lose flow can both reach the saves in one attempt: the second adds nothing.
  const int warnings = Log::warningCount();
  // Called on the managers this time, after the seams did the first save, so the guard has to lie
  // in the managers and hold for both routes. Each refused call logs one warning, which makes the
  // two expected below.
  coins->SaveCollectedCoins();
  diamonds->SaveCollectedDiamonds();
  EXPECT_EQ(store().GetCoins(), 107);
  EXPECT_EQ(store().GetCoinsTotal(), 400);
  EXPECT_EQ(store().GetDiamonds(), 5);
  EXPECT_EQ(Log::warningCount(), warnings + 2);

  // The doubling still saves its own coins, to both balances.
  coins->AddAndSaveCoins(100);
  // Unlike the attempt's save, these calls aren't blocked by the earlier one: 107 + 100 = 207
  // coins, 400 + 100 = 500 in total and 5 + 3 = 8 diamonds.
  diamonds->AddAndSaveDiamonds(3);
  EXPECT_EQ(store().GetCoins(), 207);
  EXPECT_EQ(store().GetCoinsTotal(), 500);
  EXPECT_EQ(store().GetDiamonds(), 8);

  // Once saved, the balance holds the attempt's diamonds and coins: a refresh (the lose panel's header, a
  // purchase there) shows the balance, not the attempt's twice.
  store().SetDiamonds(2);
  FlowSeams::UpdateDiamondsAtStart();
  // Before the save the same refresh gave 2 + 1 = 3. The attempt's diamond now counts as part of
  // the balance, so 2 stays 2.
  EXPECT_EQ(diamonds->GetDiamonds(), 2);
  EXPECT_EQ(diamondLabel->text, "2");
  FlowSeams::UpdateCoinsAtStart();
  EXPECT_EQ(coins->GetCoins(), 207);
  EXPECT_EQ(coinLabel->text, "207");

  // Switched off, the counters leave the seams.
  coins->setEnabled(false);
  diamonds->setEnabled(false);
  // These are the hooks behind the calls used above. A disabled manager has to empty its own, or
  // the flow would still call into it.
  EXPECT_FALSE(FlowSeams::saveCollectedCoins || FlowSeams::coinsCollectedInGame || FlowSeams::updateCoinsAtStart);
  EXPECT_FALSE(FlowSeams::saveCollectedDiamonds || FlowSeams::updateDiamondsAtStart);
}

// Each case runs from the flags already saved, through the pickups, to the flags after
// SaveStars(). The diamond belongs to the attempt that completes the set: {0, 2} plus star 1 earns
// it, while replaying a level with all three saved earns nothing.
TEST_F(Counters, SavingStars) {
  struct Case {
    const char* name;
    std::vector<int> savedBefore;
    std::vector<int> picked;
    std::vector<int> savedAfter;  // the level's flags 0, 1, 2
    int diamonds;
    bool firstTimeAll;
  };
  const Case cases[] = {
      {"fresh", {}, {2}, {0, 0, 1}, 0, false},
      {"a repeated star saves once", {}, {1, 1}, {0, 1, 0}, 0, false},
      {"all three in one attempt", {}, {0, 2, 1}, {1, 1, 1}, 1, true},
      {"only stars saved before", {0, 1, 2}, {0, 1, 2}, {1, 1, 1}, 0, false},
      {"only some saved before, nothing new", {0, 2}, {2}, {1, 0, 1}, 0, false},
      {"the third missing star", {0, 2}, {1}, {1, 1, 1}, 1, true},
      {"no pickup", {0, 1}, {}, {1, 1, 0}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshAttempt();
    build();
    // Written after build(), so the star manager can't rely on flags it read when it became
    // active.
    for (int id : c.savedBefore) store().SetPlayerStar(0, 1, id, 1);
    for (int id : c.picked) collectStar(id);
    // Counts pickups and not different stars: picking star 1 twice gives 2 here, though just one
    // flag is saved.
    EXPECT_EQ(stars->GetAmountOfCollectedStarsInGame(), static_cast<int>(c.picked.size()));
    stars->SaveStars();
    for (int id = 0; id < 3; ++id) EXPECT_EQ(store().HasPlayerStar(0, 1, id), c.savedAfter[id]) << "star " << id;
    int saved = 0;
    for (int flag : c.savedAfter) saved += flag;
    // The overall amount has to match the flags. A star that was saved before or picked twice must
    // not raise it again.
    EXPECT_EQ(store().GetLevelStarsAmountCollectedOverall(), saved);
    EXPECT_EQ(diamonds->GetDiamondsCollectedInGame(), c.diamonds);
    EXPECT_EQ(stars->IsFirstTimeAllStarsCollected(), c.firstTimeAll);
    EXPECT_EQ(store().GetDiamonds(), 10) << "the star-set diamond is saved with the attempt's diamonds";
    stars->SaveStars();  // the set's diamond is given once
    EXPECT_EQ(diamonds->GetDiamondsCollectedInGame(), c.diamonds);
  }
}

// The star number is also the index of its slot, so star 1 lights the middle one. The effects
// setting governs the burst alone; the slot, the sound and the recorded number are the same with
// it off.
TEST_F(Counters, AStarPickupCountsLightsItsSlotSoundsAndBurstsWithEffectsOn) {
  for (const int effects : {1, 0}) {
    SCOPED_TRACE(effects);
    freshAttempt();
    store().SetShowEffectsValue(effects);
    build();
    collectStar(1);
    EXPECT_FALSE(slots[0]->activeSelf());
    EXPECT_TRUE(slots[1]->activeSelf());
    EXPECT_FALSE(slots[2]->activeSelf());
    EXPECT_EQ(playing(starSound), 1);
    EXPECT_EQ(world->find("StarBurst") != nullptr, effects == 1);
    EXPECT_EQ(stars->listOfStarIds, std::vector<int32_t>{1});
  }
}

TEST_F(Counters, AStarNumberOutsideTheLevelsThreeIsRefused) {
  struct Case {
    int id;
    int slots;
  };
  // Star 12 of level 1 would write "level_stars_collected0112", level 11's star 2.
  for (const Case c : {Case{3, 3}, Case{-1, 3}, Case{12, 3}, Case{2, 2}}) {
    // Star 2 is a valid number in itself, but the last case has two slots, so the limit also
    // depends on how many slots are wired.
    SCOPED_TRACE(testing::Message() << "star " << c.id << " over " << c.slots << " slots");
    freshAttempt();
    build(100, c.slots);
    collectStar(c.id);
    EXPECT_EQ(Log::errorCount(), 1);
    EXPECT_EQ(stars->GetAmountOfCollectedStarsInGame(), 0);
    EXPECT_TRUE(stars->listOfStarIds.empty());
    EXPECT_EQ(playing(starSound), 0);
    for (GameObject* s : slots) EXPECT_FALSE(s->activeSelf());
    stars->SaveStars();
    EXPECT_EQ(store().GetLevelStarsAmountCollectedOverall(), 0);
    // Level 1 with star 12 and level 11 with star 2 both end in the digits 0112. This flag would
    // be set if the number reached the store unchecked.
    EXPECT_EQ(store().HasPlayerStar(0, 11, 2), 0);
    // Index 2 is the Stars line; the order of the lines is pinned in the next test.
    EXPECT_EQ(score->Lines()[2].value, 0) << "a refused pickup scores nothing";
  }
}

// The expected lines follow from 50 points a coin, 500 a kill, 1000 a star, 80 an item, 50 a block
// and 10 for each unit of time left. 120 coins give 6000, 87 on the clock gives 870, and the six
// lines add up to 11440.
TEST_F(Counters, TheScoreWeighsTheAttemptAndIsSavedWhenThePanelOpens) {
  store().SetScoreTotal(500);
  build();
  collectCoins(120);
  // The kill counter listens to this static event, so raising it counts a kill without an enemy in
  // the scene.
  for (int i = 0; i < 2; ++i) AbstractEnemy::OnEnemyDeath.raise();
  for (int id : {0, 1, 1}) collectStar(id);  // every pickup scores, a repeated one too
  for (int i = 0; i < 4; ++i) score->IncrementItemCounter();
  for (int i = 0; i < 5; ++i) score->IncrementBoxBrokenCounter();
  clock->time = 87;
  const auto lines = score->Lines();
  const char* names[] = {"Coins", "Kills", "Stars", "Items", "Destroyed Blocks", "Time"};
  const int values[] = {6000, 1000, 3000, 320, 250, 870};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_STREQ(lines[i].name, names[i]);
    EXPECT_EQ(lines[i].value, values[i]) << names[i];
  }
  EXPECT_EQ(score->LevelScore(), 11440);

  Time::setTimeScale(0);  // the end panel froze the game
  score->DisplayScore();
  // 500 from before plus the 11440 of this attempt. It is checked before a frame runs, so a player
  // who leaves during the count-up loses nothing.
  EXPECT_EQ(store().GetScoreTotal(), 11940) << "saved at once, before the count-up";
  // Long enough for the sixth line, due at 5.25 s, and for the total to finish sliding after it.
  realSeconds(8);
  EXPECT_EQ(total->scoreText->text, "11,440");
  EXPECT_EQ(total->currentNumber, 11440.0f);
}

TEST_F(Counters, AnEmptyAttemptShowsSixLinesAndScoresOnlyTheTimeLeft) {
  build();
  clock->time = 42;
  Time::setTimeScale(0);
  score->DisplayScore();
  EXPECT_EQ(store().GetScoreTotal(), 420);
  std::vector<std::string> seen;
  // kTick makes 16 frames a second, so this is 8 s. A pop-up lives for many frames and is noted
  // only when its name is new, which leaves the names in order of appearance.
  for (int i = 0; i < 8 * 16; ++i) {
    world->frame(kTick);
    for (ScoreAmount* a : shownLines()) {
      bool known = false;
      for (const std::string& s : seen) known |= s == a->scoreAddText->text;
      if (!known) seen.push_back(a->scoreAddText->text);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Coins", "Kills", "Stars", "Items", "Destroyed Blocks", "Time"}));
  EXPECT_EQ(total->scoreText->text, "420");
}

TEST_F(Counters, TheCountUpRunsOnRealTimeLineByLineAndStopLeavesTheSavedTotalWhole) {
  build();
  collectCoins(3);
  AbstractEnemy::OnEnemyDeath.raise();
  collectStar(0);
  score->IncrementItemCounter();
  score->IncrementBoxBrokenCounter();
  clock->time = 10;
  Time::setTimeScale(0);
  // The time scale is 0, so game time stands still and only the unscaled clock can tell when a
  // line appears.
  const double opened = Time::unscaledTime();
  score->DisplayScore();
  ASSERT_EQ(store().GetScoreTotal(), 150 + 500 + 1000 + 80 + 50 + 100);

  struct Seen {
    std::string name;
    std::string value;  // the pop-up's number when it appeared
    double at;          // real seconds after the panel opened
  };
  std::vector<Seen> seen;  // each line's name is its own, so a name seen again is the same pop-up
  for (int i = 0; i < 8 * 16; ++i) {  // the last line at 5.25 s, gone 2.25 s later
    world->frame(kTick);
    for (ScoreAmount* a : shownLines()) {
      bool old = false;
      for (const Seen& k : seen) old |= k.name == a->scoreAddText->text;
      if (!old) seen.push_back({a->scoreAddText->text, a->scoreAddNumber->scoreText->text, Time::unscaledTime() - opened});
    }
  }
  const std::vector<std::pair<std::string, int>> want = {
      {"Coins", 150}, {"Kills", 500}, {"Stars", 1000}, {"Items", 80}, {"Destroyed Blocks", 50}, {"Time", 100}};
  ASSERT_EQ(seen.size(), want.size());
  int sum = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].first);
    EXPECT_EQ(seen[i].name, want[i].first);
    // Coins is due at 0.25 s and Time, the sixth, at 5.25 s. The scene is looked at once a frame,
    // so a line may be noticed up to one kTick off; the small extra absorbs rounding.
    EXPECT_NEAR(seen[i].at, 0.25 + static_cast<double>(i), kTick + 1e-6) << "0.25 s, then a line a second";
    sum += want[i].second;
  }
  EXPECT_EQ(sum, store().GetScoreTotal()) << "the lines add up to what was saved";
  EXPECT_EQ(playing(tick), 6) << "one tick a line";
  EXPECT_TRUE(shownLines().empty()) << "every pop-up fades and goes";
  EXPECT_EQ(total->scoreText->text, "1,880");

  // Stopped after two lines (the coins doubling): no more lines, the total where it is, the saved score whole.
  freshAttempt();
  store().SetScoreTotal(0);
  build();
  collectCoins(3);
  AbstractEnemy::OnEnemyDeath.raise();
  clock->time = 10;
  Time::setTimeScale(0);
  score->DisplayScore();
  const int saved = store().GetScoreTotal();
  // No star, item or block this time: 3 coins, 1 kill and 10 on the clock make 750.
  EXPECT_EQ(saved, 150 + 500 + 100);
  // Lines came at 0.25 s and 1.25 s, and the first still has time to live, so both are on screen
  // when the count-up is stopped.
  realSeconds(1.5);
  EXPECT_EQ(shownLines().size(), 2u);
  score->Stop();
  realSeconds(6);
  EXPECT_TRUE(shownLines().empty());
  // 150 for the coins and 500 for the kill. The 100 for the time never reaches the shown total,
  // though it is in the 750 already saved.
  EXPECT_EQ(total->scoreText->text, "650");
  EXPECT_EQ(store().GetScoreTotal(), saved);
}

TEST_F(Counters, TheHudPunchRunsOnGameTimeSoAFrozenPanelLeavesNothingEnlarged) {
  build();
  Transform& icon = coinIcon->transform();
  coins->CoinCollected();
  float peak = 1;
  for (int i = 0; i < 4; ++i) {  // 0.25 s of play: the grow and the wait
    world->frame(kTick);
    // The highest scale of the four frames is kept, because the exact frame of the peak isn't
    // known and the last one may already be past it.
    peak = std::max(peak, icon.localScale().x);
  }
  EXPECT_GT(peak, 1.9f) << "grown towards its end scale";
  // 17 frames are a little over one second, after which the icon has to be back at 1 within the
  // tolerance.
  for (int i = 0; i < 17; ++i) world->frame(kTick);  // the shrink
  EXPECT_NEAR(icon.localScale().x, 1, 1e-3);

  // The end panel's doubling shows its coins while the game is frozen: no punch starts to stay.
  Time::setTimeScale(0);
  coins->AddCoinsCollectedInGame(1);
  coins->UpdateCoinsText();
  // Three seconds of real time with no game time. A punch begun here could not run its course and
  // might leave the icon enlarged, so the scale must still be 1 while the label has moved on to 2.
  realSeconds(3);
  EXPECT_EQ(coinLabel->text, "2");
  EXPECT_NEAR(icon.localScale().x, 1, 1e-3);
}

TEST_F(Counters, CoinGravityPullsOnlyTheCoinsInTheCircle) {
  world->system<PhysicsSystem>();
  build();
  // Makes a trigger coin that falls under no force of its own, being kinematic, and returns the
  // probe that counts its pulls.
  auto coinAt = [&](Vec3 at) {
    GameObject* o = world->createObject("Coin");
    o->AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    o->AddComponent<CircleCollider2D>()->isTrigger = true;
    o->transform().setPosition(at);
    return o->AddComponent<CoinProbe>();
  };
  CoinProbe* nearCoin = coinAt({1, 0, 0});
  CoinProbe* farCoin = coinAt({6, 0, 0});
  GameObject* rock = world->createObject("Rock");  // a collider that is not a coin
  rock->AddComponent<BoxCollider2D>();
  world->frame(0.02f);
  // A circle of radius 3 around the origin: the coin at distance 1 is inside, the one at 6 well
  // outside. The rock has no receiver to pull and must simply be passed over.
  coins->ApplyGravityToCoins({0, 0}, 3);
  EXPECT_EQ(nearCoin->pulls, 1);
  EXPECT_EQ(farCoin->pulls, 0);
}

// Rounding comes before grouping, so 999.5 becomes 1,000 with its comma. 0.5 and -0.5 go to 1 and
// -1, where rounding halves to even would give 0.
TEST(SlidingNumberFormat, WholeNumbersWithCommasHalvesAwayFromZero) {
  struct Case {
    double value;
    const char* shown;
  };
  for (const Case c : {Case{0, "0"}, Case{0.5, "1"}, Case{999.5, "1,000"}, Case{12345, "12,345"},
                       Case{1234567, "1,234,567"}, Case{-0.5, "-1"}, Case{-1234, "-1,234"}, Case{999, "999"},
                       Case{100000, "100,000"}}) {
    EXPECT_EQ(FormatN0(c.value), c.shown) << c.value;
  }
}

// Fixture for a single sliding number on its own text. The number is added while the object is
// off, so its prefix is set before it first becomes active, and the placeholder text shows whether
// that activation writes anything.
class Sliding : public flowtest::FlowWorld {
 protected:
  SlidingNumber* number = nullptr;
  Text* shown = nullptr;
  void SetUp() override {
    FlowWorld::SetUp();
    GameObject* o = world->createObject("Total");
    o->AddComponent<Canvas>();
    o->AddComponent<RectTransform>();
    shown = o->AddComponent<Text>();
    shown->text = "placeholder";
    o->SetActive(false);
    number = o->AddComponent<SlidingNumber>();
    number->prefix = "+";
    o->SetActive(true);
    Time::setTimeScale(0);  // it glides on real time
  }
  // Frames of kTick until it rests; the real seconds it took.
  double glide(int limit = 200) {
    // The loop ends only when the number equals its target exactly, so a glide has to land on it
    // and not merely come near. The limit of 200 frames, 12.5 s, keeps a number that never rests
    // from hanging the test.
    int n = 0;
    while (number->currentNumber != number->desiredNumber && n < limit) {
      world->frame(kTick);
      ++n;
    }
    return n * kTick;
  }
};

TEST_F(Sliding, AGlideLastsOneOverAnimationTimeWhateverItsLength) {
  // The first text is a plain 0 without the prefix; the prefix is expected after the glides below.
  EXPECT_EQ(shown->text, "0") << "shown when it first becomes active";
  struct Case {
    float rate;
    float from, to;
    double seconds;  // 1 / rate, rounded up to whole frames
  };
  for (const Case c : {Case{1.5f, 0, 10, 0.6875}, Case{1.5f, 0, 1e6f, 0.6875}, Case{1.5f, 500, 20, 0.6875},
                       Case{4, 0, 10, 0.25}, Case{4, 0, 1e6f, 0.25}}) {
    // At rate 1.5 a glide needs 0.667 s. Ten frames are 0.625 s, so it takes eleven, 0.6875 s. At
    // rate 4 it is exactly four frames, 0.25 s. Going from 0 to 10 takes as long as going to a
    // million, and downwards as long as upwards.
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " at " << c.rate);
    number->animationTime = c.rate;
    number->Init(c.from);
    number->SetNumber(c.to);
    EXPECT_DOUBLE_EQ(glide(), c.seconds);
    EXPECT_EQ(number->currentNumber, c.to);
    EXPECT_EQ(shown->text, "+" + FormatN0(c.to));
  }
}

TEST_F(Sliding, AdditionsDuringAGlideAddUp) {
  number->Init(0);
  number->AddToNumber(100);
  for (int i = 0; i < 5; ++i) world->frame(kTick);
  EXPECT_GT(number->currentNumber, 0);
  EXPECT_LT(number->currentNumber, 100);
  // Added to the target and not to the number on show, so the new target is 200 even though the
  // first glide is only part of the way.
  number->AddToNumber(100);
  EXPECT_EQ(number->desiredNumber, 200);
  EXPECT_LE(glide(), 0.6875);
  EXPECT_EQ(shown->text, "+200");
  number->SetNumber(0);  // and down again, floored at the target
  glide();
  EXPECT_EQ(number->currentNumber, 0);
  EXPECT_EQ(shown->text, "+0");
}

// The level frame as the first level has it: the HUD's counters, empty star slots, the hidden end panel wired to
// the score.
class CountersInTheLevel : public flowtest::FlowWorld {
 protected:
  void SetUp() override {
    FlowWorld::SetUp();
    ASSERT_TRUE(installContent(*world));
    // Saved before the level loads, because the HUD takes its first coin text from the balance.
    PlayerPrefsHandler::Instance().SetCoins(1234);
    const int index = world->buildIndexOf("Level_1_1");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(world->loadSceneNow(index));
    frames(1);
  }
};

TEST_F(CountersInTheLevel, TheHudShowsTheSavedBalancesAndEmptyStarSlotsAndTheEndPanelIsWired) {
  CoinsManager* coins = world->findObjectOfType<CoinsManager>();
  DiamondsManager* diamonds = world->findObjectOfType<DiamondsManager>();
  StarManager* stars = world->findObjectOfType<StarManager>();
  ScoreManager* score = world->findObjectOfType<ScoreManager>();
  ASSERT_TRUE(coins && diamonds && stars && score);
  ASSERT_TRUE(coins->currentCoinsLabel && diamonds->currentDiamondsLabel);
  // The HUD writes plain digits, while the end panel's total groups them with commas, as in 3,050
  // below.
  EXPECT_EQ(coins->currentCoinsLabel->text, "1234");
  EXPECT_EQ(diamonds->currentDiamondsLabel->text, "10");
  EXPECT_TRUE(coins->coinAudioClip);
  EXPECT_EQ(coins->diamondsManager.get(), diamonds);
  EXPECT_EQ(stars->diamondsManager.get(), diamonds);
  ASSERT_EQ(stars->starsInUI.size(), 3u);
  for (const Ref<GameObject>& slot : stars->starsInUI) {
    ASSERT_TRUE(slot);
    EXPECT_FALSE(slot->activeSelf());
    // The star itself is off but its parent is on, so the player sees an empty place and not a
    // gap.
    EXPECT_TRUE(slot->transform().parent()->gameObject().activeInHierarchy()) << "the empty slot shows";
  }
  EXPECT_TRUE(stars->collectedSound && stars->collectedEffectPrefab.valid() && stars->levelInformation);
  EXPECT_TRUE(score->enemyKillManager && score->coinsManager && score->starManager && score->timeManager);
  EXPECT_TRUE(score->scoreLoopSound && score->scoreAmountPrefab.valid());
  ASSERT_TRUE(score->score && score->parent);
  EXPECT_FALSE(score->parent->activeInHierarchy()) << "the end panel starts hidden";

  // What the level end will do: open the panel, then count up.
  GameObject* panel = &score->parent->transform().parent()->parent()->gameObject();
  // The panel is reached by climbing two levels from the pop-ups' parent, so the name guards
  // against a changed hierarchy.
  ASSERT_EQ(panel->name(), "EndPanel");
  panel->SetActive(true);
  coins->CoinCollected();
  Time::setTimeScale(0);
  score->DisplayScore();
  for (int i = 0; i < 30; ++i) frames(1);  // half a second
  std::vector<ScoreAmount*> lines = world->findObjectsOfType<ScoreAmount>();
  // After half a second only the line due at 0.25 s has come; the next is a second later.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->scoreAddText->text, "Coins");
  EXPECT_EQ(&lines[0]->transform().parent()->gameObject(), score->parent.get());
  frames(6 * 60);
  // One coin gives 50. The other 3,000 comes from the time line, 300 left at 10 points each, since
  // nothing else was scored.
  EXPECT_EQ(score->score->scoreText->text, "3,050");
  EXPECT_EQ(Log::errorCount(), 0);
}

}  // namespace
}  // namespace leap


