// The hero's arrival and the start marker: the marker's answer to the first step, health bursts by the effects
// setting, the appear and disappear animations handing over, and short-lived effects removing themselves.
#include <fstream>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Layers.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/PlayerDustHandler.hpp"
#include "game/play/PlayerEvents.hpp"
#include "game/play/SpawnEffects.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"
#include "tests/game/play/PlayTestSupport.hpp"

namespace leap {
namespace {

class SpawnEffects : public playtest::Level {
 protected:
  void TearDown() override {
    Input::reset();
    Level::TearDown();
  }
  void frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) world->frame(dt);
  }
  // The objects of this name still in the level.
  std::vector<GameObject*> named(const std::string& name) {
    std::vector<GameObject*> found;
    for (auto& o : world->objects())
      if (o->name() == name && !o->destroyed() && !o->pendingDestroy()) found.push_back(o.get());
    return found;
  }
  // Sounds of this clip playing anywhere (a sound follows the object it was played at).
  int sounding(const std::string& clip) {
    int n = 0;
    for (auto& o : world->objects())
      if (auto* s = o->GetComponent<AudioSource>();
          s && s->clip && s->clip->name() == clip && !o->destroyed() && !o->pendingDestroy())
        ++n;
    return n;
  }
};

// The shipped marker and hero on a floor, the hero's controller on as after its appearing: holding a direction
// is its first step.
TEST_F(SpawnEffects, FirstStepWavesTheFlagAndShakesAlwaysConfettiOnlyWithEffectsOnAndOnlyOnce) {
  struct Row {
    int showEffects;
    bool confetti;
  };
  const Row rows[] = {{1, true}, {0, false}, {2, false}};  // a damaged setting counts as off
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "\"show_effects\" " << r.showEffects);
    freshWorld();
    Input::reset();
    PlayerPrefsHandler::Instance().SetShowEffectsValue(r.showEffects);
    ASSERT_TRUE(installContent(*world));
    world->system<PhysicsSystem>();
    world->system<InputSystem>();  // the fed keys become the frame's button states
    sounds = makeSound();
    vcam = world->createObject("CM vcam1")->AddComponent<VirtualCamera>();
    shake = world->createObject("LevelManager")->AddComponent<CameraShake>();
    GameObject* floor = world->createObject("Floor");
    floor->setLayer(Layers::index("Ground"));
    floor->transform().setPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider2D>()->setSize({40, 1});

    GameObject* marker = Instantiate("StartPoint", {0, 0, 0});
    ASSERT_NE(marker, nullptr);
    auto* start = marker->GetComponent<StartPoint>();
    start->confettiSound = soundtest::clip("confetti", 2);
    ASSERT_TRUE(start->confetti);
    ASSERT_TRUE(start->animator);
    GameObject* hero = Instantiate("Hero", {0, 0.05f, 0});
    ASSERT_NE(hero, nullptr);
    hero->GetComponent<Player>()->spawnOnStart = false;
    auto* controller = hero->GetComponent<CharacterController2D>();
    controller->setEnabled(true);
    frames(10);
    ASSERT_EQ(vcam->noiseStage().amplitudeGain, 0.0f);
    ASSERT_FALSE(start->confetti->activeSelf());

    Input::feed(Action::Right, true, InputDevice::Keyboard);
    frames(1);
    EXPECT_EQ(vcam->noiseStage().amplitudeGain, 5.0f) << "the camera shakes whatever the setting";
    EXPECT_EQ(start->confetti->activeSelf(), r.confetti);
    EXPECT_EQ(sounding("confetti"), r.confetti ? 1 : 0);
    frames(1);
    EXPECT_EQ(start->animator->currentStateName(), "Moving") << "the flag waves whatever the setting";

    // Walking on, stopping and turning round is no first step any more.
    start->confetti->SetActive(false);
    frames(20);
    ASSERT_EQ(vcam->noiseStage().amplitudeGain, 0.0f) << "the first shake is over";
    Input::feed(Action::Right, false, InputDevice::Keyboard);
    frames(5);
    Input::feed(Action::Left, true, InputDevice::Keyboard);
    frames(10);
    EXPECT_EQ(vcam->noiseStage().amplitudeGain, 0.0f);
    EXPECT_FALSE(start->confetti->activeSelf());
    EXPECT_EQ(sounding("confetti"), r.confetti ? 1 : 0) << "still the one sound of the first step";
    EXPECT_FALSE(start->animator->GetBool("Moving"));
    Input::feed(Action::Left, false, InputDevice::Keyboard);
  }
}

// A marker switched off and on again, or gone with its scene, answers no step twice and none after it is gone.
TEST_F(SpawnEffects, MarkerAnswersEachFirstStepOnceAndNotAfterItIsGone) {
  PlayerPrefsHandler::Instance().SetShowEffectsValue(1);
  buildLevel();
  GameObject* marker = world->createObject("Start");
  marker->SetActive(false);
  GameObject* confetti = world->createObject("Confetti", &marker->transform());
  confetti->SetActive(false);
  auto* start = marker->AddComponent<StartPoint>();
  start->confettiSound = soundtest::clip("confetti", 2);
  marker->SetActive(true);
  frames(1);
  ASSERT_EQ(start->confetti.get(), confetti) << "the child \"Confetti\" when none is set";
  marker->SetActive(false);
  marker->SetActive(true);
  frames(1);

  PlayerEvents::onFirstMovement().raise();
  EXPECT_TRUE(confetti->activeSelf());
  EXPECT_EQ(sounding("confetti"), 1);
  EXPECT_EQ(vcam->noiseStage().amplitudeGain, 5.0f) << "the level's camera shake, found without a reference";

  const Ref<StartPoint> handle(start);
  Destroy(marker);
  frames(1);
  ASSERT_FALSE(handle.alive());
  PlayerEvents::onFirstMovement().raise();  // the next scene's hero, before its own marker exists
  EXPECT_EQ(sounding("confetti"), 0) << "the old sound went with its marker, and no new one";
}

// A health item heals and sounds either way; its burst, at the hero and turned as its template, only with
// effects on.
TEST_F(SpawnEffects, HealthItemBurstOnlyWithEffectsOnAndTurnedAsItsTemplate) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "prefabs");
  std::ofstream(dir / "prefabs/Burst.json") << R"({"root": {"name": "Burst", "rotation": 30}})";
  test::ContentDirScope content(dir.str());
  struct Row {
    int showEffects;
    bool burst;
  };
  const Row rows[] = {{1, true}, {0, false}, {2, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "\"show_effects\" " << r.showEffects);
    freshWorld();
    PlayerPrefsHandler::Instance().SetShowEffectsValue(r.showEffects);
    buildLevel(true);
    player->collectedEffect = Prefab{Prefab::pathFor("Burst")};
    player->healItemActivatedSound = soundtest::clip("heal", 2);
    player->transform().setPosition({2, 1, 0});
    player->DamagePlayer(60, false);
    GameObject* item = healthItem({2.5f, 1, 0}, 25);
    const Ref<GameObject> handle(item);
    frames(3);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 65);
    EXPECT_FALSE(handle.alive());
    EXPECT_EQ(sounding("heal"), 1);
    const std::vector<GameObject*> bursts = named("Burst");
    ASSERT_EQ(bursts.size(), r.burst ? 1u : 0u);
    if (!r.burst) continue;
    GameObject* burst = bursts.front();
    const Vec3 at = burst->transform().position();
    EXPECT_NEAR(at.x, 2, 0.4f) << "at the hero (pushed back by the item), not at the item";
    EXPECT_NEAR(at.y, 1, 0.05f);
    EXPECT_NEAR(burst->transform().angle(), 30, 1e-3f);
  }
}

// A dust puff appears below the hero, turned as its template is.
TEST_F(SpawnEffects, DustPuffBelowTheHeroTurnedAsItsTemplate) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "prefabs");
  std::ofstream(dir / "prefabs/Puff.json") << R"({"root": {"name": "Puff", "rotation": 20}})";
  test::ContentDirScope content(dir.str());
  freshWorld();
  GameObject* hero = world->createObject("Hero");
  hero->SetActive(false);
  auto* dust = hero->AddComponent<PlayerDustHandler>();
  dust->dustCloud = Prefab{Prefab::pathFor("Puff")};
  dust->offsetForDustCloudInYDirection = 0.5f;
  hero->transform().setPosition({3, 2, 0});
  hero->SetActive(true);
  dust->SpawnDust();
  const std::vector<GameObject*> puffs = named("Puff");
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_EQ(puffs.front()->transform().position(), (Vec3{3, 1.5f, 0}));
  EXPECT_NEAR(puffs.front()->transform().angle(), 20, 1e-3f);
}

// The appear animation's end hands the hero over; the disappear animation's end only hides itself.
TEST_F(SpawnEffects, AppearAndDisappearEndsHandOverAndHide) {
  buildLevel();
  GameObject* appear = world->createObject("Appear", &player->transform());
  appear->SetActive(false);
  auto* appearing = appear->AddComponent<AppearEffect>();
  player->appearEffect = Ref<GameObject>(appear);
  heroSprite->setEnabled(false);

  player->SpawnPlayer();
  EXPECT_TRUE(appear->activeSelf());
  EXPECT_FALSE(heroSprite->enabled()) << "hidden until the animation ends";
  appearing->AppearingDone();
  EXPECT_FALSE(appear->activeSelf());
  EXPECT_TRUE(heroSprite->enabled());
  EXPECT_EQ(appearing->player.get(), player) << "the Player above it when none is set";

  // No appear animation: nothing to wait for.
  heroSprite->setEnabled(false);
  player->appearEffect = Ref<GameObject>();
  player->SpawnPlayer();
  EXPECT_TRUE(heroSprite->enabled());

  GameObject* poof = world->createObject("Disappear");
  auto* disappearing = poof->AddComponent<DesappearEffect>();
  disappearing->DesappearingDone();
  EXPECT_FALSE(poof->activeSelf());
  EXPECT_TRUE(poof->live());
}

// A short-lived effect goes destroyTime seconds of game time after it is first shown, whatever happens to it
// in between; one never shown stays.
TEST_F(SpawnEffects, ShortLivedEffectGoesOnGameTimeFromItsFirstShowing) {
  enum class Meanwhile { Nothing, HiddenAtOnce, HiddenAndShownAgainLater, FrozenTime };
  struct Row {
    const char* what;
    float destroyTime;
    bool startsHidden;
    Meanwhile meanwhile;
    int framesAlive;  // of 0.02 s from the first showing: alive after these, gone after one more
  };
  const Row rows[] = {
      {"default second", 1, false, Meanwhile::Nothing, 49},
      {"shorter", 0.3f, false, Meanwhile::Nothing, 14},
      {"shown later: counted from then", 0.5f, true, Meanwhile::Nothing, 24},
      {"hidden at once", 0.5f, false, Meanwhile::HiddenAtOnce, 24},
      {"shown again later: not counted anew", 0.5f, false, Meanwhile::HiddenAndShownAgainLater, 24},
  };
  buildLevel();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    GameObject* puff = world->createObject("Puff");
    puff->SetActive(false);
    puff->AddComponent<DestroyEffect>()->destroyTime = r.destroyTime;
    const Ref<GameObject> handle(puff);
    if (r.startsHidden) {
      frames(30);
      ASSERT_TRUE(handle.alive()) << "never shown, never counted";
    }
    puff->SetActive(true);
    if (r.meanwhile == Meanwhile::HiddenAtOnce || r.meanwhile == Meanwhile::HiddenAndShownAgainLater)
      puff->SetActive(false);
    for (int i = 0; i < r.framesAlive; ++i) {
      if (r.meanwhile == Meanwhile::HiddenAndShownAgainLater && i == r.framesAlive / 2) puff->SetActive(true);
      world->frame(0.02f);
      ASSERT_TRUE(handle.alive()) << "gone early, after frame " << i + 1;
    }
    frames(2);
    EXPECT_FALSE(handle.alive());
  }

  // Frozen time holds it; it goes once time runs again.
  GameObject* puff = world->createObject("Puff");
  puff->SetActive(false);
  puff->AddComponent<DestroyEffect>()->destroyTime = 0.2f;
  const Ref<GameObject> handle(puff);
  Time::setTimeScale(0);
  puff->SetActive(true);
  frames(50);
  EXPECT_TRUE(handle.alive());
  Time::setTimeScale(1);
  frames(11);
  EXPECT_FALSE(handle.alive());
}

// A copy of a live effect is an effect of its own: it goes destroyTime after it appears, not with the original.
TEST_F(SpawnEffects, CopyOfAShownEffectGoesOnItsOwnTime) {
  buildLevel();
  GameObject* puff = world->createObject("Puff");
  puff->SetActive(false);
  puff->AddComponent<DestroyEffect>()->destroyTime = 0.5f;
  puff->SetActive(true);
  const Ref<GameObject> original(puff);
  frames(10);
  GameObject* copy = Instantiate(*puff, {1, 0, 0});
  ASSERT_NE(copy, nullptr);
  const Ref<GameObject> handle(copy);
  frames(20);
  EXPECT_FALSE(original.alive());
  EXPECT_TRUE(handle.alive());
  frames(10);
  EXPECT_FALSE(handle.alive()) << "the copy was never scheduled";
}

// An effect whose scene goes first goes with it, and its pending removal touches nothing of the next scene.
TEST_F(SpawnEffects, EffectLeftInAnUnloadedSceneGoesWithItAndSparesTheNextScene) {
  std::vector<std::string> loads;
  world->setBuildList({{"A", "scenes/A.json"}, {"B", "scenes/B.json"}});
  world->setSceneFileLoader([&](World& w, Scene& scene, const std::string& path) {
    loads.push_back(path);
    GameObject* o = w.createDormant(path == "scenes/A.json" ? "Puff" : "Keeper", &scene);
    if (path == "scenes/A.json") o->AddComponent<DestroyEffect>()->destroyTime = 0.5f;
    return true;
  });
  ASSERT_TRUE(world->loadSceneNow(0));
  frames(1);
  GameObject* puff = world->find("Puff");
  ASSERT_NE(puff, nullptr);
  const Ref<GameObject> handle(puff);
  ASSERT_TRUE(world->loadSceneNow(1));
  frames(1);
  EXPECT_FALSE(handle.alive());
  GameObject* keeper = world->find("Keeper");
  ASSERT_NE(keeper, nullptr);
  const Ref<GameObject> next(keeper);
  frames(40);
  EXPECT_TRUE(next.alive());
}

}  // namespace
}  // namespace leap
