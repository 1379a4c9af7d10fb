// A death in the real first level: the level frame's lose manager knows the map's respawn points, its panels sit
// over the HUD, and the lose panel's restart leaves once or, without hearts, offers a heart for a video.
#include "engine/content/SceneFile.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/play/LoseManager.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

// Loads the real first level for every test and plays a death through it the way the game would: a
// report through PlaySeams::gameLosed, some waiting, then clicks on buttons found by their path
// under LevelFrame. SetUp leaves the scene one frame old, with its LoseManager in `lose` and the
// load counter at zero. toLosePanel carries a test on from there, past the opening and the respawn
// panel, to the lose panel. The tests then check what the panels, the saved hearts and diamonds
// and the scene loader did.
class LevelDeath : public flowtest::FlowWorld {
 public:
  LoseManager* lose = nullptr;
  int loads = 0;

  void SetUp() override {
    FlowWorld::SetUp();
    ASSERT_TRUE(installContent(*world));
    world->sceneLoaded.subscribe([this](Scene&) { ++loads; });
    const int index = world->buildIndexOf("Level_1_1");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(world->loadSceneNow(index));
    frames(1);
    // Loads up to here belong to the setup; the restart test counts from zero.
    loads = 0;
    lose = world->findObjectOfType<LoseManager>();
    ASSERT_NE(lose, nullptr);
  }
  // A missing frame or path gives null, and button() and text() pass that null on.
  GameObject* find(const std::string& path) const {
    GameObject* o = world->find("LevelFrame");
    Transform* t = o ? o->transform().find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
  Button* button(const std::string& path) const {
    GameObject* o = find(path);
    return o ? o->GetComponent<Button>() : nullptr;
  }
  Text* text(const std::string& path) const {
    GameObject* o = find(path);
    return o ? o->GetComponent<Text>() : nullptr;
  }
  // After the opening, a death, its respawn panel and giving up.
  void toLosePanel() {
    seconds(2.5);
    PlaySeams::gameLosed(false);
    // Longer than the respawn panel's delay: the panel is still hidden 0.65 s after a death and is
    // up by 0.75 s.
    seconds(0.8);
    ASSERT_EQ(lose->panelShown(), "respawn");
    button("Lose/RespawnPanel/WithVideo/GiveUpButton")->click();
    ASSERT_EQ(lose->panelShown(), "lose");
  }
};

TEST_F(LevelDeath, TheFrameWiresTheManagerToTheMapAndThePanels) {
  frames(1);
  ASSERT_EQ(lose->respawnPoints.size(), 2u);
  const float xs[] = {11.5f, 41.5f};  // just before the two gaps, in map order
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(lose->respawnPoints[i]);
    EXPECT_FLOAT_EQ(lose->respawnPoints[i]->transform().position().x, xs[i]);
    EXPECT_FLOAT_EQ(lose->respawnPoints[i]->transform().position().y, 4) << "on the ground surface";
  }
  EXPECT_EQ(lose->diamondCosts, (std::vector<int32_t>{10, 20, 30}));
  EXPECT_TRUE(lose->player && lose->startPoint && lose->levelManager && lose->healthManager && lose->levelProgress);
  EXPECT_TRUE(lose->showRespawnSound && lose->gameOverSound);
  ASSERT_TRUE(PlaySeams::gameLosed);

  // The panels' canvas is above the HUD's, so a panel takes the clicks that would reach the HUD.
  Canvas* hud = find("HUD")->GetComponent<Canvas>();
  Canvas* panels = find("Lose")->GetComponent<Canvas>();
  ASSERT_TRUE(hud && panels);
  EXPECT_GT(panels->sortingOrder, hud->sortingOrder);
  Image* cover = find("Lose/RespawnPanel")->GetComponent<Image>();
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->raycastTarget);

  seconds(2.5);
  // Reported as a kill zone death, so the respawn looks for a return place instead of leaving the
  // hero where it is.
  PlaySeams::gameLosed(true);
  seconds(0.8);
  EXPECT_EQ(text("Lose/RespawnPanel/WithVideo/DiamondsButton/Price")->text, "X10");
  EXPECT_EQ(text("Lose/RespawnPanel/ProgressText")->text.back(), '%');
  button("Lose/RespawnPanel/WithVideo/DiamondsButton")->click();
  EXPECT_EQ(lose->panelShown(), "none");
  // The price was 10 and nothing is left, so this check counts on a starting balance that the test
  // does not set itself.
  EXPECT_EQ(PlayerPrefsHandler::Instance().GetDiamonds(), 0);
  GameObject* hero = GameObject::FindWithTag("Player");
  ASSERT_NE(hero, nullptr);
  EXPECT_FLOAT_EQ(hero->transform().position().x, 3.5f) << "fell before any respawn point: the start marker";
}

TEST_F(LevelDeath, RestartLeavesOnceOrAsksForAHeart) {
  struct Case {
    const char* what;
    int hearts;
    bool reloads;
  };
  for (const Case& c : {Case{"hearts left: one reload", 2, true}, Case{"no hearts: the message", 0, false}}) {
    SCOPED_TRACE(c.what);
    // Each case needs a level of its own, so the one already set up is closed first; the
    // framework's own teardown then ends the last.
    TearDown();
    SetUp();
    toLosePanel();
    // Set after the lose panel is up, so whatever the opening did to the hearts no longer matters.
    PlayerPrefsHandler::Instance().SetHearts(c.hearts);
    Button* restart = button("Lose/LosePanel/RestartButton");
    restart->click();
    // The second click must not ask for a second load; without hearts it must leave the message
    // showing.
    restart->click();
    EXPECT_EQ(world->loadPending(), c.reloads);
    EXPECT_EQ(restart->interactable, !c.reloads);
    GameObject* notEnough = find("Lose/LosePanel/NotEnoughPanel");
    EXPECT_EQ(notEnough->activeSelf(), !c.reloads);
    if (!c.reloads) EXPECT_EQ(text("Lose/LosePanel/NotEnoughPanel/Message")->text, LoseManager::kNotEnoughHearts);
    // The click just requests the load. The limit of 40 frames keeps a load that does not finish
    // from hanging the test, and the two frames after it give a second load time to show.
    for (int i = 0; i < 40 && world->loadPending(); ++i) frames(1);
    frames(2);
    EXPECT_EQ(loads, c.reloads ? 1 : 0);
  }
}

TEST_F(LevelDeath, AVideoOnTheLosePanelGivesAHeart) {
  toLosePanel();
  PlayerPrefsHandler::Instance().SetHearts(0);
  button("Lose/LosePanel/RestartButton")->click();
  ASSERT_TRUE(find("Lose/LosePanel/NotEnoughPanel")->activeSelf());
  button("Lose/LosePanel/NotEnoughPanel/VideoButton")->click();
  // The scripted video gives its answer on the frame after the press.
  frames(1);
  EXPECT_EQ(PlayerPrefsHandler::Instance().GetHearts(), 1);
  EXPECT_EQ(text("Lose/LosePanel/HeartsNew")->text, "1");
  EXPECT_FALSE(find("Lose/LosePanel/NotEnoughPanel")->activeSelf());
  EXPECT_EQ(Analytics::count("ad_complete", LoseManager::kHeartPlace), 1);

  ads->available = false;
  // The video's heart is taken away again, since with one heart the restart would reload instead
  // of opening the message.
  PlayerPrefsHandler::Instance().SetHearts(0);
  button("Lose/LosePanel/RestartButton")->click();
  Button* video = button("Lose/LosePanel/NotEnoughPanel/VideoButton");
  video->click();
  EXPECT_FALSE(video->interactable) << "no video to show";
  EXPECT_EQ(PlayerPrefsHandler::Instance().GetHearts(), 0);
}

}  // namespace
}  // namespace leap
