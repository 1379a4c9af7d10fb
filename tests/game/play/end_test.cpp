// Winning the real first level: the trophy's bookkeeping and lootboxes, the hero vanishing and the end panel on the
// game clock, the coins-x2 video offer, and the level end and a death keeping out of each other's way.
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/online/AdManager.hpp"
#include "game/play/CoinsManager.hpp"
#include "game/play/EndManager.hpp"
#include "game/play/LevelInformation.hpp"
#include "game/play/LoseManager.hpp"
#include "game/play/StarManager.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

// Fixture that plays the real first level up to the point where the trophy can be touched. load()
// sets the three pointers and can be called again in a test for a new attempt on the same save.
class LevelEnd : public flowtest::FlowWorld {
 public:
  EndManager* end = nullptr;
  GameObject* hero = nullptr;
  Collider2D* heroCollider = nullptr;

  void SetUp() override {
    FlowWorld::SetUp();
    ads->advertisers = {"House"};
    // The count towards the next interstitial is static, so it is cleared before and after each
    // test. Otherwise the wins of one test could make an ad due in another.
    AdManager::ResetWinOrLoseCountForAds();
    ASSERT_TRUE(installContent(*world));
  }
  void TearDown() override {
    AdManager::ResetWinOrLoseCountForAds();
    FlowWorld::TearDown();
  }
  // The level loaded and played past its opening; `levelNr` replaces the map's level number.
  void load(int levelNr = -1) {
    const int index = world->buildIndexOf("Level_1_1");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(world->loadSceneNow(index));
    frames(1);
    end = world->findObjectOfType<EndManager>(true);
    ASSERT_NE(end, nullptr);
    // Level numbers count from 0 here, so load(4) plays as the fifth level. The change is made
    // before the touch, when the end reads the number to choose the chest and mark the completion.
    if (levelNr >= 0) end->levelInformation->levelNr = levelNr;
    seconds(2.5);
    hero = world->findWithTag("Player");
    ASSERT_NE(hero, nullptr);
    heroCollider = hero->GetComponent<Collider2D>();
    ASSERT_NE(heroCollider, nullptr);
  }
  // Looks the path up below the level frame and gives null when the frame or the path isn't there.
  // It also finds objects that are switched off, which the checks on hidden panels need.
  GameObject* find(const std::string& path) const {
    GameObject* o = world->find("LevelFrame");
    Transform* t = o ? o->transform().find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
  std::string text(const std::string& path) const { return find(path)->GetComponent<Text>()->text; }
  // Calls the trigger handler directly, so the hero needn't be walked to the trophy. load() must
  // have run first.
  void touch() { end->OnTriggerEnter2D(*heroCollider); }
  PlayerPrefsHandler& saved() { return PlayerPrefsHandler::Instance(); }
  // Sounds of this clip playing from the trophy.
  int playing(const AudioClipRef& clip) const {
    int n = 0;
    // Switched-off children are searched too. An unset clip counts as 0; without that check it
    // would match sources that have no clip either.
    for (AudioSource* s : end->gameObject().GetComponentsInChildren<AudioSource>(true))
      if (clip && s->clip == clip) ++n;
    return n;
  }
};

TEST_F(LevelEnd, FirstCompletionsGiveTheLevelNumbersTier) {
  const char* pictures[] = {"Bronze", "Silver", "Gold", "Platinum", "Diamond"};
  struct Case {
    int n, tier;
  };
  // The cases fit multiples of 3, 5, 8 and 10, with the highest tier winning: 15 gives 2 and not
  // 1, 24 gives 3, and 30 and 40 give 4. Other numbers get tier 0.
  for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{4, 0}, Case{5, 2}, Case{7, 0}, Case{8, 3},
                        Case{10, 4}, Case{15, 2}, Case{16, 3}, Case{24, 3}, Case{30, 4}, Case{40, 4}}) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(EndManager::lootboxTierFor(c.n), c.tier);
    load(c.n - 1);
    // The save lasts through all cases, so the chest amount is compared with what was there
    // before. Each case uses another level number, which makes each touch a first completion.
    const int before = saved().GetLootboxAmount(c.tier);
    touch();
    EXPECT_EQ(saved().GetLootboxAmount(c.tier), before + 1);
    EXPECT_EQ(end->lootboxGranted, c.tier);
    EXPECT_EQ(saved().HasLevelCompleted(0, c.n - 1), 1);
    for (int t = 0; t < 5; ++t)
      EXPECT_EQ(find(std::string("LevelEnd/EndPanel/LootboxPanel/") + pictures[t])->activeSelf(), t == c.tier)
          << pictures[t];
  }
}

TEST_F(LevelEnd, AFirstWinCompletingTheStarsThenAReplay) {
  // Two stars are already saved, so picking up star 2 in this attempt completes the set and brings
  // its own chest and diamond on top of the first completion's reward.
  saved().SetPlayerStar(0, 0, 0, 1);
  saved().SetPlayerStar(0, 0, 1, 1);
  load();
  // Read after loading, so that only the heart given for the win shows up in the difference.
  const int heartsInLevel = saved().GetHearts();
  const int diamonds = saved().GetDiamonds();
  end->starManager->StarCollected(2, hero->transform(), hero->transform());
  touch();
  EXPECT_TRUE(end->endReached);
  EXPECT_EQ(saved().GetLootboxAmount(2), 1) << "the star set's gold chest";
  EXPECT_EQ(saved().GetLootboxAmount(0), 1) << "and the first completion's bronze one";
  EXPECT_TRUE(find("LevelEnd/EndPanel/AllStarsNotice")->activeSelf());
  EXPECT_TRUE(find("LevelEnd/EndPanel/LootboxPanel")->activeSelf());
  EXPECT_EQ(saved().GetDiamonds(), diamonds + 1);
  EXPECT_EQ(saved().GetHearts(), heartsInLevel + 1);
  EXPECT_EQ(saved().HasLevelCompleted(0, 0), 1);
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(find("LevelEnd/EndPanel/Stars/Slot" + std::to_string(s) + "/Star")->activeSelf());
  EXPECT_EQ(Analytics::count("level_complete"), 1);

  // A second touch, and a touch by anything but the hero, change nothing.
  GameObject* other = world->createObject("Crate");
  Collider2D* crate = other->AddComponent<BoxCollider2D>();
  touch();
  // The end is already reached here, so this touch would be ignored in either case. The replay
  // below sends a crate first, while the end is still open, and so tests the check for the hero
  // itself.
  end->OnTriggerEnter2D(*crate);
  EXPECT_EQ(saved().GetHearts(), heartsInLevel + 1);
  EXPECT_EQ(saved().GetLootboxAmount(0), 1);
  EXPECT_EQ(Analytics::count("level_complete"), 1);

  // The replay: the same bookkeeping without a chest; the earlier stars show on the panel.
  load();
  ASSERT_FALSE(end->endReached);
  other = world->createObject("Crate");
  end->OnTriggerEnter2D(*other->AddComponent<BoxCollider2D>());
  EXPECT_FALSE(end->endReached) << "not the hero";
  const int hearts = saved().GetHearts();
  touch();
  EXPECT_EQ(saved().GetHearts(), hearts + 1);
  EXPECT_EQ(saved().GetLootboxAmount(0), 1);
  // The stars and the completion were saved by the first win, so neither chest is given again,
  // while the heart and the analytics event still come with each win.
  EXPECT_EQ(saved().GetLootboxAmount(2), 1);
  EXPECT_EQ(end->lootboxGranted, -1);
  EXPECT_FALSE(find("LevelEnd/EndPanel/LootboxPanel")->activeSelf());
  EXPECT_FALSE(find("LevelEnd/EndPanel/AllStarsNotice")->activeSelf());
  EXPECT_EQ(saved().HasLevelCompleted(0, 0), 1);
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(find("LevelEnd/EndPanel/Stars/Slot" + std::to_string(s) + "/Star")->activeSelf());
  EXPECT_EQ(Analytics::count("level_complete"), 2);
}

TEST_F(LevelEnd, ConfettiOnlyWithEffectsAndTheEndSoundAlways) {
  for (int effects : {1, 0}) {
    SCOPED_TRACE(effects);
    saved().SetShowEffectsValue(effects);
    load();
    touch();
    frames(1);
    EXPECT_EQ(world->find("Confetti(Clone)") != nullptr || world->find("Confetti") != nullptr, effects == 1);
    // The setting is 1 or 0 and so doubles as the expected number of confetti sounds.
    EXPECT_EQ(playing(end->confettiEffectSound), effects);
    EXPECT_EQ(playing(end->endSound), 1);
  }
}

TEST_F(LevelEnd, TheGameClockTimesTheEndAndEveryFifthEndShowsAnInterstitial) {
  load();
  // Four ends are already counted, so this touch is the fifth: it shows the ad and sets the count
  // back to 0. The second attempt goes from 2 to 3 and shows none.
  AdManager::winOrLoseCountForAds = 4;
  touch();
  EXPECT_EQ(saved().HasLevelCompleted(0, 0), 1) << "the bookkeeping at once";
  EXPECT_EQ(ads->interstitialsShown, 1);
  EXPECT_EQ(AdManager::winOrLoseCountForAds, 0);
  seconds(0.45);
  // The checks stand on either side of each step: the hero is there at 0.45 s and gone at 0.55 s,
  // and the panel is closed at 0.95 s and open at 1.05 s. The clock must run at full speed until
  // then, and opening the panel freezes it.
  EXPECT_TRUE(hero->activeSelf());
  seconds(0.1);
  EXPECT_FALSE(hero->activeSelf());
  EXPECT_TRUE(find("Disappear")->activeSelf());
  seconds(0.4);
  EXPECT_FALSE(find("LevelEnd/EndPanel")->activeSelf());
  EXPECT_EQ(world->time().timeScale, 1);
  seconds(0.1);
  EXPECT_TRUE(find("LevelEnd/EndPanel")->activeSelf());
  EXPECT_EQ(world->time().timeScale, 0);
  EXPECT_GT(saved().GetScoreTotal(), 0) << "the score saved as the panel opens";

  load();
  AdManager::winOrLoseCountForAds = 2;
  touch();
  EXPECT_EQ(ads->interstitialsShown, 1);
  EXPECT_EQ(AdManager::winOrLoseCountForAds, 3);
}

TEST_F(LevelEnd, CoinsX2ForAVideo) {
  struct Case {
    const char* name;
    int coins;
    bool available, completes;
    int savedCoins;         // after the press
    const char* label;
    bool buttonAfter;
  };
  for (const Case& c : {Case{"doubled", 75, true, true, 150, "150", false},
                        Case{"no coins", 0, true, true, 0, "0", false},
                        Case{"skipped", 75, true, false, 75, "75", true},
                        Case{"no video at the press", 75, false, true, 75, "75", false}}) {
    SCOPED_TRACE(c.name);
    // The cases share one save, so the balances go back to 0 to let the expected sums stand alone.
    saved().SetCoins(0);
    saved().SetCoinsTotal(0);
    // Whether the button shows is decided at the start of the level, so a video has to be
    // available for loading. The case's own value is set just before the press.
    ads->available = true;
    ads->completes = c.completes;
    load();
    Button* x2 = find("LevelEnd/EndPanel/CoinsX2Button")->GetComponent<Button>();
    ASSERT_TRUE(x2->gameObject().activeSelf()) << "a video was available at the start";
    // Set directly and not picked up. Doubling 75 gives 150, past the hundredth coin, yet the
    // diamonds must stay the same.
    end->coinsManager->coinsCollectedInGame = c.coins;
    const int diamonds = saved().GetDiamonds();
    touch();
    seconds(1.1);
    ASSERT_EQ(world->time().timeScale, 0);
    ads->available = c.available;
    const int offers = Analytics::count("ad_offer"), starts = Analytics::count("ad_start");
    x2->click();
    frames(2);
    EXPECT_EQ(saved().GetCoins(), c.savedCoins);
    EXPECT_EQ(saved().GetCoinsTotal(), c.savedCoins);
    EXPECT_EQ(text("LevelEnd/EndPanel/Counts/Coins/Number"), c.label);
    EXPECT_EQ(saved().GetDiamonds(), diamonds);
    EXPECT_EQ(x2->gameObject().activeSelf(), c.buttonAfter);
    // The counts were taken after the panel opened, so only the press is measured. A skipped video
    // still counts as started and brings a new offer; a missing one counts as neither.
    EXPECT_EQ(Analytics::count("ad_offer"), offers + (c.buttonAfter ? 1 : 0)) << "offered again after a skip";
    EXPECT_EQ(Analytics::count("ad_start"), starts + (c.available ? 1 : 0));
    // At most once: a second press after the grant adds nothing.
    x2->click();
    frames(2);
    // After a skip the button is still a valid offer, so the second press is judged only where the
    // button has gone.
    if (!c.buttonAfter) {
      EXPECT_EQ(saved().GetCoins(), c.savedCoins);
    }
  }
}

TEST_F(LevelEnd, ADeathAndTheEndKeepOutOfEachOthersWay) {
  // A lethal hit just after the end is no loss: no respawn panel, one coin save, no death counted.
  load();
  end->coinsManager->coinsCollectedInGame = 7;
  const int deaths = saved().GetDeathsTotal();
  touch();
  // Between the touch and the hero's vanishing at half a second, when a hazard can still hit him.
  seconds(0.2);
  PlaySeams::gameLosed(false);
  seconds(1.0);
  LoseManager* lose = world->findObjectOfType<LoseManager>(true);
  EXPECT_EQ(lose->panelShown(), "none");
  EXPECT_FALSE(lose->gameLosed);
  // The balance began at 0, so 14 would mean that the win and the loss had both saved the 7 coins.
  EXPECT_EQ(saved().GetCoins(), 7);
  EXPECT_EQ(saved().GetDeathsTotal(), deaths);
  EXPECT_TRUE(find("LevelEnd/EndPanel")->activeSelf());

  // Touching the trophy while a death is handled takes nothing.
  load();
  const int hearts = saved().GetHearts();
  // The same two events the other way round: the loss comes first, so the touch must give no
  // heart, no completion event and no end.
  PlaySeams::gameLosed(false);
  touch();
  EXPECT_FALSE(end->endReached);
  EXPECT_EQ(saved().GetHearts(), hearts);
  EXPECT_EQ(Analytics::count("level_complete"), 1) << "only the first attempt's";
}

TEST_F(LevelEnd, AMissingPanelSkipsOnlyItsOwnStep) {
  load();
  GameObject* box = find("LevelEnd/EndPanel/LootboxPanel");
  // The panel is taken out of the frame and destroyed, and then the references to it and the
  // bronze picture are cleared, so the end has nowhere to show the chest.
  box->transform().setParent(nullptr);
  Destroy(box);
  frames(1);
  end->lootboxPanel = {};
  end->bronzeLootbox = {};
  end->coinsManager->coinsCollectedInGame = 5;
  const int hearts = saved().GetHearts();
  touch();
  EXPECT_EQ(saved().GetHearts(), hearts + 1);
  EXPECT_EQ(saved().GetCoins(), 5);
  // The chest is saved even though its picture can't be shown, and the steps around it, from the
  // heart to the score as the panel opens, go on as usual.
  EXPECT_EQ(saved().GetLootboxAmount(0), 1);
  EXPECT_EQ(saved().HasLevelCompleted(0, 0), 1);
  EXPECT_EQ(Analytics::count("level_complete"), 1);
  seconds(1.1);
  EXPECT_TRUE(find("LevelEnd/EndPanel")->activeSelf());
  EXPECT_GT(saved().GetScoreTotal(), 0);
}

}  // namespace
}  // namespace leap
