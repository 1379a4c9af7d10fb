// The timed power-ups (countdowns on the game clock, each effect on and off, the magnet's pull, the super touch),
// their pickups, and the item bar (chosen slots, readiness, spending, the running power-ups' radial countdowns).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.hpp"
#include "engine/core/Services.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/services/Preferences.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/hazards/TrapHead.hpp"
#include "game/meta/UpgradeLevels.hpp"
#include "game/play/ActivatedItemsDisplayManager.hpp"
#include "game/play/Boxes.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/LevelInformation.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/Pickups.hpp"
#include "game/play/PowerUps.hpp"
#include "game/play/TimeManager.hpp"
#include "tests/TestFolders.hpp"
#include "tests/game/hazards/EnemyTestSupport.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

// Runs the five timed power-ups, their pickups and the item bar on the enemy tests' level.
// buildPowerUps() adds the handlers to the manager object, the triggers to the hero and eight
// buttons to the bar, then runs one frame. Each handler keeps its remaining seconds in `duration`,
// switches its effect and tells the bar; kinds() wraps the five so that one table can test them
// all. Stocks and slots must be saved before the level is built, because the bar reads them as it
// starts. The last two tests use the shipped level, one through the real program and one in this
// process.
class PowerUps : public enemytest::EnemyLevel {
 protected:
  ItemShieldHandler* shield = nullptr;
  ItemSpeedHandler* speed = nullptr;
  ItemSuperHandler* super = nullptr;
  ItemFeatherHandler* feather = nullptr;
  ItemGrabberMagnet* magnet = nullptr;
  ActivatedItemsDisplayManager* bar = nullptr;
  GameObject* bubble = nullptr;
  CircleCollider2D* superCircle = nullptr;
  CircleCollider2D* magnetCircle = nullptr;
  // A clip with a name of its own, so sounding() can tell the bar's activation sound from the
  // handlers' sounds.
  AudioClipRef fanfare = soundtest::clip("fanfare", 0.1);

  void SetUp() override {
    EnemyLevel::SetUp();
    // Fresh identifiers for the speed modifiers (the sound services' scripted chance repeats one value).
    Random::setSource([n = uint32_t(1)]() mutable { return n++ * 2654435761u; });
  }

  PlayerPrefsHandler& store() { return PlayerPrefsHandler::Instance(); }
  // A new world for a case that must not share the last one's state.
  void fresh() {
    // Tests that loop over cases call this for each one, as countdowns, targets and modifiers live
    // in the world's objects. Pointers from the last build are no longer valid after it.
    freshWorld();
    ASSERT_TRUE(installContent(*world));
    world->system<PhysicsSystem>();
  }
  // Sounds of this clip playing anywhere.
  int sounding(const std::string& clip) const {
    // Matches by the clip's name and leaves out objects waiting to be destroyed, so a sound object
    // on its way out does not count.
    int n = 0;
    for (const auto& o : world->objects())
      if (auto* a = o->GetComponent<AudioSource>(); a && a->clip && a->clip->name() == clip && !o->pendingDestroy()) ++n;
    return n;
  }

  struct Button {
    GameObject* icon;
    GameObject* badge;
    Text* count;
    // Null for a button without a countdown.
    Image* fill;
  };
  Button button(const std::string& name, bool timed) {
    GameObject* icon = world->createObject(name + "Button");
    icon->AddComponent<Image>();
    Image* fill = nullptr;
    // Timed items get a filled picture as a child of the icon, on which the bar draws the time
    // left.
    if (timed) {
      GameObject* picture = world->createObject("Picture", &icon->transform());
      fill = picture->AddComponent<Image>();
      fill->type = Image::Type::Filled;
    }
    GameObject* badge = world->createObject("Badge", &icon->transform());
    // The count hangs under the badge, so hiding the badge hides the number with it.
    Text* count = world->createObject("Count", &badge->transform())->AddComponent<Text>();
    // Buttons start hidden; the bar has to show those that were chosen.
    icon->SetActive(false);
    return {icon, badge, count, fill};
  }

  // The hero's level with the five handlers on the manager object, the hero's bubble and two circle triggers, and
  // the item bar with its eight buttons; first frames done.
  void buildPowerUps(float heroGravity = 3) {
    buildEnemyLevel();
    GameObject& hero = player->gameObject();
    // Set before the handlers wake. Tests of the magnet pass 0, so the hero hovers and the pull
    // has a fixed goal.
    hero.GetComponent<Rigidbody2D>()->gravityScale = heroGravity;
    hero.AddComponent<CharacterController2D>();
    // No handler is given a reference to the bubble here, so the shared name is what connects the
    // two.
    bubble = world->createObject(PowerUpParts::kShieldBubble, &hero.transform());
    bubble->SetActive(false);
    GameObject* sc = world->createObject("SuperCircle", &hero.transform());
    sc->setLayer(Layers::index("PowerUp"));
    superCircle = sc->AddComponent<CircleCollider2D>();
    superCircle->isTrigger = true;
    superCircle->radius = 1;
    // Both circles start switched off. Their handlers enable them for the time of the power-up,
    // and the tests read this as a sign that the effect is on.
    superCircle->setEnabled(false);
    sc->AddComponent<ItemSuperTrigger>();
    GameObject* mc = world->createObject("MagnetCircle", &hero.transform());
    mc->setLayer(Layers::index("PowerUp"));
    magnetCircle = mc->AddComponent<CircleCollider2D>();
    magnetCircle->isTrigger = true;
    // Four units, so pickups placed 3 units from the hero are within the magnet's reach.
    magnetCircle->radius = 4;
    magnetCircle->setEnabled(false);
    mc->AddComponent<ItemGrabberMagnetTrigger>();

    GameObject* barObject = world->createObject("ItemBar");
    // Held inactive until all eight buttons are wired, as the bar sets them up when it starts.
    barObject->SetActive(false);
    bar = barObject->AddComponent<ActivatedItemsDisplayManager>();
    // Pointers to members let one loop fill the bar's 24 references. More time and gravity have no
    // countdown and so get no filled picture.
    const struct {
      const char* name;
      Ref<GameObject> ActivatedItemsDisplayManager::*icon;
      Ref<GameObject> ActivatedItemsDisplayManager::*badge;
      Ref<Text> ActivatedItemsDisplayManager::*count;
      bool timed;
    } kinds[] = {
        {"Shield", &ActivatedItemsDisplayManager::shieldIcon, &ActivatedItemsDisplayManager::shieldNumberBadge,
         &ActivatedItemsDisplayManager::shieldCountText, true},
        {"Super", &ActivatedItemsDisplayManager::superIcon, &ActivatedItemsDisplayManager::superNumberBadge,
         &ActivatedItemsDisplayManager::superCountText, true},
        {"Feather", &ActivatedItemsDisplayManager::featherIcon, &ActivatedItemsDisplayManager::featherNumberBadge,
         &ActivatedItemsDisplayManager::featherCountText, true},
        {"Speed", &ActivatedItemsDisplayManager::speedIcon, &ActivatedItemsDisplayManager::speedNumberBadge,
         &ActivatedItemsDisplayManager::speedCountText, true},
        {"Ice", &ActivatedItemsDisplayManager::iceIcon, &ActivatedItemsDisplayManager::iceNumberBadge,
         &ActivatedItemsDisplayManager::iceCountText, true},
        {"Magnet", &ActivatedItemsDisplayManager::magnetIcon, &ActivatedItemsDisplayManager::magnetNumberBadge,
         &ActivatedItemsDisplayManager::magnetCountText, true},
        {"MoreTime", &ActivatedItemsDisplayManager::moreTimeIcon, &ActivatedItemsDisplayManager::moreTimeNumberBadge,
         &ActivatedItemsDisplayManager::moreTimeCountText, false},
        {"Gravity", &ActivatedItemsDisplayManager::gravityIcon, &ActivatedItemsDisplayManager::gravityNumberBadge,
         &ActivatedItemsDisplayManager::gravityCountText, false},
    };
    for (const auto& k : kinds) {
      Button b = button(k.name, k.timed);
      bar->*k.icon = Ref<GameObject>(b.icon);
      bar->*k.badge = Ref<GameObject>(b.badge);
      bar->*k.count = Ref<Text>(b.count);
    }
    bar->audioClipActivation = fanfare;
    // The link by which a freeze of the enemies reaches the bar and its ice button.
    registry->activatedItemsDisplayManager = Ref<Component>(bar);

    // The handlers are added while the object sleeps, so they wake together once the hero's parts
    // and the bar exist.
    managerObject->SetActive(false);
    shield = managerObject->AddComponent<ItemShieldHandler>();
    speed = managerObject->AddComponent<ItemSpeedHandler>();
    super = managerObject->AddComponent<ItemSuperHandler>();
    feather = managerObject->AddComponent<ItemFeatherHandler>();
    magnet = managerObject->AddComponent<ItemGrabberMagnet>();
    // A known start for the level clock; the plus time test adds its amounts to this 100.
    managerObject->AddComponent<TimeManager>()->time = 100;
    managerObject->AddComponent<CoinsManager>();
    managerObject->AddComponent<LevelInformation>();
    managerObject->SetActive(true);
    // Woken after the managers, so the handlers are there when the bar starts.
    barObject->SetActive(true);
    world->frame(0.02f);
  }

  // Frames of 1/60 s until the game clock reaches `t` (from the level's time origin `t0`).
  void until(double t0, double t) {
    while (world->time().time < t0 + t - 1e-6) world->frame(1.0f / 60);
  }
  bool superKilledSomething(MushroomEnemy* m) { return m && m->dead; }

  // One power-up kind driven through its handler: start, whether its effect is on, seconds left, what the bar was
  // last told.
  struct Kind {
    const char* name;
    std::function<void(float)> start;
    // Asks for the handler's flag and for the visible effect together, so a flag without its
    // effect counts as off.
    std::function<bool()> on;
    std::function<float()> left;
    std::function<float()> told;
  };
  // Call it after buildPowerUps() and before any speed-up starts: it holds pointers into the
  // current world and takes the number of modifiers at this moment as the hero's own.
  std::vector<Kind> kinds() {
    CharacterController2D* hero = player->gameObject().GetComponent<CharacterController2D>();
    const size_t own = hero->speedModifiers.size();
    // The feather's test for 1.5 expects a hero gravity of 3 divided by 2, so these kinds fit a
    // level built with the default gravity.
    return {
        {"shield", [this](float v) { shield->ActivateShield(v); },
         [this] {
           // The hook is part of the effect, as the rest of the game asks it whether the hero is
           // shielded.
           return shield->shieldActivated && bubble->activeSelf() && PlaySeams::shieldActive && PlaySeams::shieldActive();
         },
         [this] { return shield->duration; }, [this] { return bar->shieldTime; }},
        {"speed", [this](float v) { speed->ActivateSpeed(1.5f, v); },
         [this, hero, own] { return !speed->guid.empty() && hero->speedModifiers.size() == own + 1; },
         [this] { return speed->duration; }, [this] { return bar->speedTime; }},
        {"super", [this](float v) { super->ActivateSuper(v); },
         [this] { return super->superActivated && superCircle->enabled(); }, [this] { return super->duration; },
         [this] { return bar->superTime; }},
        {"feather", [this](float v) { feather->ActivateFeather(2, v); },
         [this] { return feather->featherActivated && player->GetComponent<Rigidbody2D>()->gravityScale == 1.5f; },
         [this] { return feather->duration; }, [this] { return bar->featherTime; }},
        {"magnet", [this](float v) { magnet->ActivateMagnet(v); },
         [this] { return magnet->magnetActivated && magnetCircle->enabled(); }, [this] { return magnet->duration; },
         [this] { return bar->magnetTime; }},
    };
  }
};

// Every handler counts down in whole seconds of game time from its last start, and durations add.
TEST_F(PowerUps, CountdownTableOnTheGameClock) {
  struct Start {
    double at;
    float value;
  };
  // A duration loses 1 for each whole second and ends at 0 or below. 5.5 goes through 0.5 at 5 s
  // to -0.5 at 6 s. Starting 5 more at 2.3 s finds two ticks gone: 3 + 5 = 8, and a new count of 8
  // s from there ends at 10.3 s.
  const struct Case {
    const char* what;
    std::vector<Start> starts;
    double offAt;          // game seconds after the first start
    float leftAfter;       // duration once it ended
    float lastTold;        // what the bar was told at the last start
  } cases[] = {
      {"5 s", {{0, 5}}, 5.0, 0, 5},
      {"5.5 s runs 6 s and carries -0.5", {{0, 5.5f}}, 6.0, -0.5f, 5.5f},
      {"3 s left and 5 more: 8, off 8 s later", {{0, 5}, {2, 5}}, 10.0, 0, 8},
      {"5 more at 2.3 s into 5", {{0, 5}, {2.3, 5}}, 10.3, 0, 8},
      {"nothing left: off at once", {{0, 0}}, 0.0, 0, 0},
      {"below nothing: off at once", {{0, -2}}, 0.0, -2, -2},
  };
  for (size_t k = 0; k < 5; ++k)
    for (const Case& c : cases) {
      // Every pair of kind and case gets its own world, and the kinds are made again because the
      // old ones point into the last world.
      fresh();
      buildPowerUps();
      Kind kind = kinds()[k];
      SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
      // Times in the table count from here, since the frames of the build have already moved the
      // game clock.
      const double t0 = world->time().time;
      for (const Start& s : c.starts) {
        until(t0, s.at);
        kind.start(s.value);
      }
      EXPECT_FLOAT_EQ(kind.told(), c.lastTold);
      // A start with nothing left has no moment at which the effect could be seen on.
      if (c.offAt > 0) {
        until(t0, c.offAt - 0.05);
        EXPECT_TRUE(kind.on()) << "still on just before " << c.offAt << " s";
      }
      until(t0, c.offAt + 0.1);  // a frame's lateness a second at most
      EXPECT_FALSE(kind.on()) << "off just after " << c.offAt << " s";
      EXPECT_FLOAT_EQ(kind.left(), c.leftAfter);
      // Catches a tick left running after the end, which would switch the effect again or change
      // what follows.
      until(t0, c.offAt + 3);
      EXPECT_FALSE(kind.on()) << "and stays off";
    }
}

TEST_F(PowerUps, SpeedKeepsOneModifierBesideTheHerosOwnAndDurationsAdd) {
  buildPowerUps();
  CharacterController2D* hero = player->GetComponent<CharacterController2D>();
  // A copy, so the later comparison does not follow changes to the hero's list.
  const std::vector<SpeedModifier> own = hero->speedModifiers.items();
  speed->ActivateSpeed(1.5f, 5);
  // One second uses up one tick: 5 - 1 leaves 4, and the second start adds 5 for the 9 checked
  // below.
  run(1);
  speed->ActivateSpeed(1.2f, 5);
  // The second start replaces the first one's modifier. Two at once would multiply to 1.8 instead
  // of 1.2.
  ASSERT_EQ(hero->speedModifiers.size(), own.size() + 1);
  for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(hero->speedModifiers.items()[i].GetGuid(), own[i].GetGuid());
  EXPECT_FLOAT_EQ(hero->speedModifiers.items().back().multiplier(), 1.2f);
  // The handler takes its modifier out by this identifier, so it has to match the entry now in the
  // list.
  EXPECT_EQ(hero->speedModifiers.items().back().GetGuid(), speed->guid);
  EXPECT_FLOAT_EQ(speed->duration, 9);
  run(9.1);
  EXPECT_EQ(hero->speedModifiers.size(), own.size());
  // An empty identifier marks the handler as having no modifier in the list.
  EXPECT_TRUE(speed->guid.empty());
}

TEST_F(PowerUps, FeatherDividesTheHerosOwnGravityAndGivesItBack) {
  buildPowerUps(3);
  Rigidbody2D* body = player->GetComponent<Rigidbody2D>();
  feather->ActivateFeather(2, 5);
  EXPECT_FLOAT_EQ(body->gravityScale, 1.5f);
  run(2);
  // The handler divides the gravity it remembered, 3, and not the current 1.5, which would give
  // 0.75 here.
  feather->ActivateFeather(2, 5);
  EXPECT_FLOAT_EQ(body->gravityScale, 1.5f) << "computed from the hero's own, never compounded";
  feather->ActivateFeather(4, 1);
  EXPECT_FLOAT_EQ(body->gravityScale, 0.75f) << "a later start replaces the divisor";
  // The three starts add up to 9 s from this point: 5 - 2 + 5 + 1. Ten seconds see the end.
  run(10);
  EXPECT_FALSE(feather->featherActivated);
  // The hero gets back exactly the gravity it had before the first start.
  EXPECT_FLOAT_EQ(body->gravityScale, 3);
}

TEST_F(PowerUps, MagnetPullsEachTaggedPickupOnceAndSkipsCollectedOnes) {
  buildPowerUps(0);
  // Two units a second, so half a second of pull moves a pickup by one unit.
  magnet->itemMoveSpeed = 2;
  const Vec3 heroAt = player->transform().position();
  // Pickups are plain triggers without a body; the magnet moves them by their transforms alone.
  auto thing = [&](const char* name, const char* tag, Vec3 offset) {
    GameObject* o = world->createObject(name);
    o->setTag(tag);
    o->transform().setPosition(heroAt + offset);
    auto* c = o->AddComponent<CircleCollider2D>();
    c->isTrigger = true;
    return o;
  };
  GameObject* left = thing("Left", "Item", {-3, 0, 0});
  GameObject* right = thing("Right", "Item", {3, 0, 0});
  GameObject* above = thing("Above", "Item", {0, 3, 0});
  GameObject* sign = thing("Sign", "Untagged", {0, -3, 0});
  // Handed to the magnet directly, so the test does not depend on when the physics reports a
  // contact.
  magnet->NewCoinInItemGrabberMagnetRadius(*left->GetComponent<Collider2D>());
  EXPECT_TRUE(magnet->targets.empty()) << "nothing is pulled while the magnet is off";
  magnet->ActivateMagnet(5);
  // Left and right come twice. A double entry would pull them at double speed, to -1 instead of -2
  // after half a second.
  for (GameObject* o : {left, right, above, sign, left, right})
    magnet->NewCoinInItemGrabberMagnetRadius(*o->GetComponent<Collider2D>());
  EXPECT_EQ(magnet->targets.size(), 3u) << "untagged ignored, each object once";
  run(0.5);
  EXPECT_NEAR(left->transform().position().x, heroAt.x - 2, 0.05f);
  EXPECT_NEAR(above->transform().position().y, heroAt.y + 2, 0.05f);
  EXPECT_NEAR(sign->transform().position().y, heroAt.y - 3, 1e-4f);
  // One target vanishes while it is being pulled; the magnet has to pass over it and keep moving
  // the others.
  Destroy(right);  // collected on the way
  run(0.5);
  EXPECT_NEAR(left->transform().position().x, heroAt.x - 1, 0.05f);
  // A second of frames at time scale 0: a pull that ignored the game clock would bring the left
  // pickup to the hero.
  world->time().timeScale = 0;
  for (int i = 0; i < 60; ++i) world->frame(1.0f / 60);
  EXPECT_NEAR(left->transform().position().x, heroAt.x - 1, 0.05f) << "no pull while the game stands still";
  world->time().timeScale = 1;
  // One unit is left and 2 would be covered, so this also shows that the pickup does not
  // overshoot.
  run(1);
  EXPECT_NEAR(left->transform().position().x, heroAt.x, 1e-3f) << "it stops at the hero";
  // With this the magnet has run for 6 s of its 5, so it is off and has let go of its targets.
  run(4);
  EXPECT_FALSE(magnet->magnetActivated);
  EXPECT_TRUE(magnet->targets.empty());
  EXPECT_FALSE(magnetCircle->enabled());
}

// What the magnet's circle meets is the tagged collider's object: the bundle's picture must travel with it.
TEST_F(PowerUps, TheMagnetPullsAnArrowBundleWithItsPicture) {
  buildPowerUps(0);
  const Vec3 heroAt = player->transform().position();
  GameObject* bundle = Instantiate("ArrowBundle", heroAt + Vec3{3, 0, 0});
  ASSERT_NE(bundle, nullptr);
  world->frame(0.02f);
  // The collider may sit on a child, and the magnet moves the object of the collider it was given.
  Collider2D* pickup = bundle->GetComponentInChildren<Collider2D>();
  ASSERT_NE(pickup, nullptr);
  magnet->itemMoveSpeed = 2;
  magnet->ActivateMagnet(5);
  magnet->NewCoinInItemGrabberMagnetRadius(*pickup);
  run(0.5);
  const SpriteRenderer* picture = bundle->GetComponentInChildren<SpriteRenderer>();
  ASSERT_NE(picture, nullptr);
  // The picture went from 3 to 2 units away, so what was pulled carries the sprite along.
  EXPECT_NEAR(picture->transform().position().x, heroAt.x + 2, 0.05f);
}

// The game's hero prefab in Box2D: its super circle kills a mushroom it overlaps, and leaves a trap head and a
// pickup alone; neither the circle nor the magnet's counts as the hero for a pickup or an enemy's sensors.
TEST_F(PowerUps, TheHerosSuperCircleKillsEnemiesAndSparesTrapsAndPickups) {
  buildEnemyLevel();
  // Removed at once, so there is a single hero when the prefab's takes its place.
  world->destroyImmediate(&player->gameObject());
  GameObject* hero = Instantiate("Hero", Vec3{0, 20, 0});
  ASSERT_NE(hero, nullptr);
  player = hero->GetComponent<Player>();
  // Leaves out the appearance at the start, so the hero stands ready where it was placed.
  player->spawnOnStart = false;
  player->maskDudeUpgradeData = playtest::heroTable();
  // The health manager still refers to the removed hero and needs the new one for any damage to
  // arrive.
  health->player = Ref<Player>(player);
  // Keeps the hero at height 20 and with it the distances to mushroom and coin.
  hero->GetComponent<Rigidbody2D>()->gravityScale = 0;
  // The two handlers wake after the prefab is in place, so they find its circles and not those of
  // a hero that is gone.
  managerObject->SetActive(false);
  super = managerObject->AddComponent<ItemSuperHandler>();
  magnet = managerObject->AddComponent<ItemGrabberMagnet>();
  managerObject->SetActive(true);
  world->frame(0.02f);
  // The mushroom's head and side sensor within the super circle, clear of the hero's body; the coin within both
  // circles, clear of the body too.
  MushroomEnemy* m = mushroom({1.5f, 20, 0});
  ASSERT_NE(m, nullptr);
  // A walking mushroom could leave the circle or touch the hero's body, and its death would prove
  // nothing.
  m->speed = 0;
  GameObject* trap = Instantiate("RockHead", Vec3{-4, 21, 0});
  GameObject* coin = Instantiate("Coin", Vec3{-0.9f, 21.3f, 0});
  ASSERT_TRUE(trap && coin);
  trap->GetComponent<TrapHead>()->setEnabled(false);  // held in place
  for (int i = 0; i < 5; ++i) world->frame(0.02f);
  // Frames without any power-up come first, so a death later on can be put down to the circle.
  ASSERT_FALSE(m->dead);
  const float hp = health->currentHealth;
  // The magnet is on but pulls at speed 0, so only its circle, not the hero's body, meets the
  // coin.
  magnet->itemMoveSpeed = 0;  // the coin stays where the hero's body does not reach it
  magnet->ActivateMagnet(5);  // its circle over the coin and the mushroom
  for (int i = 0; i < 5; ++i) world->frame(0.02f);
  EXPECT_FALSE(coin->GetComponent<CoinItem>()->collected) << "the magnet's circle is not the hero";
  super->ActivateSuper(5);
  for (int i = 0; i < 5; ++i) world->frame(0.02f);
  EXPECT_TRUE(m->dead) << "the mushroom touching the circle dies at once";
  EXPECT_EQ(kills->killsInGame, 1);
  EXPECT_FALSE(coin->GetComponent<CoinItem>()->collected) << "the super circle is not the hero";
  // Whatever reaches the handler that cannot be killed is left alone.
  super->HandleSuperContact(*trap->GetComponent<BoxCollider2D>());
  // Called by hand, so the check does not depend on whether the circle reaches these objects.
  super->HandleSuperContact(*coin->GetComponent<CircleCollider2D>());
  world->frame(0.02f);
  EXPECT_FALSE(trap->pendingDestroy());
  EXPECT_FALSE(coin->pendingDestroy());
  EXPECT_FALSE(coin->GetComponent<CoinItem>()->collected);
  EXPECT_FLOAT_EQ(health->currentHealth, hp) << "no sensor took the circles for the hero";
}

TEST_F(PowerUps, AtTimeScaleZeroEveryCountdownStandsStill) {
  buildPowerUps();
  // Taken before the starts, because the speed kind counts the hero's own modifiers at this point.
  std::vector<Kind> all = kinds();
  for (Kind& k : all) k.start(3);
  registry->FreezeAllEnemies(3);
  world->time().timeScale = 0;
  // Ten seconds of real frames, more than three times the durations.
  for (int i = 0; i < 600; ++i) world->frame(1.0f / 60);
  for (Kind& k : all) {
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(k.on());
    EXPECT_FLOAT_EQ(k.left(), 3);
  }
  EXPECT_FLOAT_EQ(registry->freezeDuration, 3);
  // The fill stays at the value drawn when the shield started.
  EXPECT_FLOAT_EQ(bar->shieldImage->fillAmount, 0.99f) << "nor does the bar's drawing";
  // With the clock running again the same 3 s must pass in full before the effects end.
  world->time().timeScale = 1;
  run(3.1);
  for (Kind& k : all) EXPECT_FALSE(k.on()) << k.name;
}

// Each pickup starts its power-up with the table's value at the owned level, plays the handler's sound and
// counts as a scored item.
TEST_F(PowerUps, PickupsStartTheirPowerUpsAtTheOwnedLevel) {
  buildPowerUps();
  // Different levels for duration and speed, so a pickup that read the wrong attribute or item
  // would show a different number.
  setSavedUpgradeLevel(store(), Item::Shield, ItemAttribute::Duration, 2);
  setSavedUpgradeLevel(store(), Item::Speed, ItemAttribute::Duration, 3);
  setSavedUpgradeLevel(store(), Item::Speed, ItemAttribute::Speed, 4);
  const UpgradeTables& t = *UpgradeTables::game();
  // Looks up the row for the saved level, which gives the expected value without writing the
  // table's numbers here.
  auto owned = [&](Item i, ItemAttribute a) { return ownedUpgradeRow(t, store(), i, a).ValueWhenThisUpgradeLevelReached; };
  // Every handler gets a clip named like its case below, so sounding() proves which handler
  // played.
  shield->activatedSound = soundtest::clip("shield", 0.1);
  speed->speedActivatedSound = soundtest::clip("speed", 0.1);
  super->activatedSound = soundtest::clip("super", 0.1);
  feather->activatedSound = soundtest::clip("feather", 0.1);
  magnet->magnetActivatedSound = soundtest::clip("magnet", 0.1);
  int scored = 0;
  // The event is static and outlives the test, and the callback refers to a local counter, so it
  // has to be unsubscribed at the end.
  const SubscriptionId sub = AbstractItem::OnCollectActionScore.subscribe([&] { ++scored; });
  GameObject* heroPart = world->createObject("HeroPart");
  // The pickups know the hero by this layer, so a bare box on it is enough to collect them.
  heroPart->setLayer(Layers::index("Player"));
  auto* touch = heroPart->AddComponent<BoxCollider2D>();
  touch->isTrigger = true;
  const struct {
    const char* sound;
    std::function<AbstractItem*(GameObject*)> make;
    std::function<float()> duration;
    Item item;
  } cases[] = {
      {"shield", [](GameObject* o) { return o->AddComponent<ShieldItem>(); }, [&] { return shield->duration; }, Item::Shield},
      {"speed", [](GameObject* o) { return o->AddComponent<SpeedItem>(); }, [&] { return speed->duration; }, Item::Speed},
      {"super", [](GameObject* o) { return o->AddComponent<SuperItem>(); }, [&] { return super->duration; }, Item::Super},
      {"feather", [](GameObject* o) { return o->AddComponent<FeatherItem>(); }, [&] { return feather->duration; }, Item::Feather},
      {"magnet", [](GameObject* o) { return o->AddComponent<MagnetItem>(); }, [&] { return magnet->duration; }, Item::Magnet},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sound);
    GameObject* o = world->createObject(std::string(c.sound) + "Pickup");
    AbstractItem* item = c.make(o);
    world->frame(0.02f);  // the pickup reads its values on its first frame
    // The touch is reported directly, with no need to move anything into place.
    item->OnTriggerEnter2D(*touch);
    EXPECT_FLOAT_EQ(c.duration(), owned(c.item, ItemAttribute::Duration));
    EXPECT_EQ(sounding(c.sound), 1);
    // A collected pickup goes away, so it cannot be taken twice.
    EXPECT_TRUE(o->pendingDestroy());
  }
  EXPECT_EQ(scored, 5);
  // The speed pickup reads two attributes: the duration checked in the loop and the multiplier
  // checked here.
  EXPECT_FLOAT_EQ(player->GetComponent<CharacterController2D>()->speedModifiers.items().back().multiplier(),
                  owned(Item::Speed, ItemAttribute::Speed));
  EXPECT_FLOAT_EQ(feather->multiplier, 2) << "the feather pickup's own setting";
  AbstractItem::OnCollectActionScore.unsubscribe(sub);
}

// A crate's power-up falls out when the crate breaks, onto a part of the hero below, and starts that power-up
// through the handler the crate wired it to.
TEST_F(PowerUps, ACratesPowerUpStartsWhenItFallsOntoTheHero) {
  buildPowerUps();
  managerObject->SetActive(false);
  LevelManager* level = managerObject->AddComponent<LevelManager>();
  level->setEnabled(false);  // only the object the crates wire their contents to
  managerObject->SetActive(true);
  // One set serves all five cases, as they share a world and each case looks at its own kind.
  const std::vector<Kind> running = kinds();
  const struct {
    const char* kind;
    const char* prefab;
  } cases[] = {{"shield", "BoxShield"}, {"speed", "BoxSpeed"}, {"super", "BoxSuper"}, {"feather", "BoxFeather"},
               {"magnet", "BoxMagnet"}};
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefab);
    // Compared as a string, since comparing the two character pointers would compare addresses.
    const Kind& k = *std::find_if(running.begin(), running.end(), [&](const Kind& r) { return r.name == std::string(c.kind); });
    // Twenty units between the cases keep a falling power-up away from the other cases' hero
    // parts.
    x += 20;
    GameObject* part = world->createObject("HeroPart");
    part->setLayer(Layers::index("Player"));
    part->transform().setPosition({x, 0, 0});
    // A kinematic body is not moved by gravity or by what falls on it, so the part waits at height
    // 0.
    part->AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    part->AddComponent<BoxCollider2D>()->size = {1, 1};
    // Leaves a gap of a unit or more above the part, which the power-up must fall through before
    // it starts.
    GameObject* crate = Instantiate("BoxTwo", Vec3{x, 2.5f, 0});
    ASSERT_NE(crate, nullptr);
    auto* box = crate->GetComponent<AbstractBoxItemSpawner>();
    // Replaces the crate's own content, so one kind of crate serves all five power-ups.
    box->gameObjectToSpawn = Prefab{Prefab::pathFor(c.prefab)};
    // The spawned pickup reaches its handler through this object.
    box->levelManager = Ref<LevelManager>(level);
    world->frame(0.02f);
    ASSERT_FALSE(k.on());
    box->BreakFromBottom();
    // Short enough that the pickup is still in the air; a power-up started by the breaking itself
    // would fail here.
    run(0.1);
    EXPECT_FALSE(k.on()) << "not before it reaches the hero";
    run(0.9);
    EXPECT_TRUE(k.on());
    EXPECT_GT(k.left(), 0);
  }
}

// ------------------------------------------------------------------------------------------------- item bar

class ItemBar : public PowerUps {
 protected:
  // The bar of a level started with these four slots saved.
  void open(const std::vector<std::string>& slots) {
    // The slots must be saved before the build, since the bar reads them when it starts. `slots`
    // needs four entries; an empty one leaves its slot free.
    store().SetSelectedLevelItems1(slots[0]);
    store().SetSelectedLevelItems2(slots[1]);
    store().SetSelectedLevelItems3(slots[2]);
    store().SetSelectedLevelItems4(slots[3]);
    buildPowerUps();
  }
  static bool shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
};

TEST_F(ItemBar, ShowsExactlyTheChosenItemsWithTheirStocks) {
  store().SetItemShieldAmount(2);
  store().SetItemSpeedAmount(7);
  // An empty slot and an unknown name show nothing and do not disturb the others. The speed item's
  // saved name has a capital S, unlike the shield's.
  open({"item_shield", "", "foo", "item_Speed"});
  EXPECT_TRUE(shown(bar->shieldIcon) && shown(bar->shieldNumberBadge));
  EXPECT_TRUE(shown(bar->speedIcon) && shown(bar->speedNumberBadge));
  EXPECT_EQ(bar->shieldCountText->text, "2");
  EXPECT_EQ(bar->speedCountText->text, "7");
  // A full picture means ready to use.
  EXPECT_FLOAT_EQ(bar->shieldImage->fillAmount, 1);
  for (const Ref<GameObject>* o : {&bar->superIcon, &bar->featherIcon, &bar->iceIcon, &bar->magnetIcon,
                                   &bar->moreTimeIcon, &bar->gravityIcon, &bar->superNumberBadge, &bar->iceNumberBadge})
    EXPECT_FALSE(shown(*o)) << (*o)->name();

  fresh();
  // The same two items with the letters in the wrong case; neither may be found.
  open({"item_speed", "ITEM_SHIELD", "", ""});
  EXPECT_FALSE(shown(bar->speedIcon)) << "names are exact and case-sensitive";
  EXPECT_FALSE(shown(bar->shieldIcon));
}

TEST_F(ItemBar, SpendsOnlyAReadyItemFromAStockAboveZero) {
  // Stock 0 and a damaged negative stock: the button shows the count and does nothing.
  for (int stock : {0, -2}) {
    SCOPED_TRACE(stock);
    // The stock is saved in the new world and before open(), so the button's count shows it from
    // the start.
    fresh();
    store().SetItemShieldAmount(stock);
    open({"item_shield", "", "", ""});
    EXPECT_EQ(bar->shieldCountText->text, std::to_string(stock));
    bar->OnShieldItemClick();
    EXPECT_FALSE(shield->shieldActivated);
    // A refused tap leaves even a negative stock as it is, neither lowered further nor corrected
    // to 0.
    EXPECT_EQ(store().GetItemShieldAmount(), stock);
    EXPECT_EQ(Analytics::count("item_spent"), 0);
  }

  // A chosen shield while a pickup's shield runs: nothing until it ends, then it is spent.
  fresh();
  store().SetItemShieldAmount(2);
  open({"item_shield", "", "", ""});
  // Started past the bar, as a pickup does, so no stock is spent; the button is busy all the same.
  shield->ActivateShield(3);
  bar->OnShieldItemClick();
  EXPECT_EQ(store().GetItemShieldAmount(), 2);
  // The refused tap did not lengthen the running shield either.
  EXPECT_FLOAT_EQ(shield->duration, 3);
  // Half of 3 s; the limits of 0.4 and 0.6 leave room for how the bar rounds and when it draws.
  run(1.5);
  EXPECT_LT(bar->shieldImage->fillAmount, 0.6f);
  EXPECT_GT(bar->shieldImage->fillAmount, 0.4f) << "halfway drawn";
  run(1.6);
  EXPECT_FALSE(shield->shieldActivated);
  EXPECT_FLOAT_EQ(bar->shieldImage->fillAmount, 1) << "a chosen item is ready again";
  EXPECT_TRUE(shown(bar->shieldIcon));
  bar->OnShieldItemClick();
  EXPECT_TRUE(shield->shieldActivated);
  EXPECT_EQ(store().GetItemShieldAmount(), 1);
  EXPECT_EQ(bar->shieldCountText->text, "1");
  EXPECT_EQ(sounding("fanfare"), 1);
  // Fetched after the tap from the same saved level, so the bar and a pickup are held to the same
  // duration.
  const float owned = ownedUpgradeRow(*UpgradeTables::game(), store(), Item::Shield, ItemAttribute::Duration)
                          .ValueWhenThisUpgradeLevelReached;
  EXPECT_FLOAT_EQ(shield->duration, owned);
  bar->OnShieldItemClick();
  EXPECT_EQ(store().GetItemShieldAmount(), 1) << "not again while it runs";

  // Plus time three times in quick succession with a stock of three: three amounts, stock 0, then nothing.
  fresh();
  store().SetItemPlusTimeAmount(3);
  open({"", "item_plus_time", "", ""});
  // The level clock counts in whole seconds, so the table's value is converted before it is
  // multiplied.
  const int amount = wholeSeconds(ownedUpgradeRow(*UpgradeTables::game(), store(), Item::PlusTime, ItemAttribute::Amount)
                                      .ValueWhenThisUpgradeLevelReached);
  TimeManager* clock = managerObject->GetComponent<TimeManager>();
  // Plus time has no running state that would block the next tap, so the stock alone sets the
  // limit: three taps work and the fourth does nothing.
  for (int i = 0; i < 4; ++i) bar->OnMoreTimeClick();
  EXPECT_EQ(clock->time, 100 + 3 * amount);
  EXPECT_EQ(store().GetItemPlusTimeAmount(), 0);
  EXPECT_EQ(bar->moreTimeCountText->text, "0");
}

TEST_F(ItemBar, AFreezeFromAPickupShowsTheUnchosenIceButtonUntilTheThaw) {
  // The magnet is chosen and the ice is not, so the ice button can appear only because of the
  // freeze.
  open({"item_magnet", "", "", ""});
  registry->FreezeAllEnemies(3);
  EXPECT_TRUE(shown(bar->iceIcon));
  EXPECT_FALSE(shown(bar->iceNumberBadge)) << "not a chosen item";
  run(1);
  // One of 3 s has passed, which leaves two thirds of the picture.
  const float fill = bar->iceImage->fillAmount;
  EXPECT_NEAR(fill, 2.0f / 3, 0.02f);
  // With the first second this makes 3.1 s, just past the thaw. An item that was not chosen
  // disappears then, while a chosen one would return to ready.
  run(2.1);
  EXPECT_FALSE(shown(bar->iceIcon)) << "hidden once the enemies thaw";
  EXPECT_TRUE(shown(bar->magnetIcon));
  EXPECT_FLOAT_EQ(bar->magnetImage->fillAmount, 1) << "the magnet is unaffected";
}

TEST_F(ItemBar, SpendingSendsTheItemSpentEventWithTheLevelIndex) {
  store().SetItemFeatherAmount(1);
  open({"item_feather", "", "", ""});
  // Set after the level is built, so the event must read the number at the moment of spending. It
  // is sent as the text "4".
  managerObject->GetComponent<LevelInformation>()->levelNr = 4;
  // Drops what the build recorded, so the event found at the end of the list is the one from this
  // tap.
  Analytics::clearRecorded();
  bar->OnFeatherItemClick();
  EXPECT_TRUE(feather->featherActivated);
  EXPECT_FLOAT_EQ(feather->multiplier, 2) << "the bar's divisor is 2";
  ASSERT_EQ(Analytics::count("item_spent"), 1);
  const AnalyticsEvent& e = Analytics::recorded().back();
  // Compares the whole set of parameters, so an extra, missing or differently typed field fails.
  EXPECT_EQ(e.params, nlohmann::json({{"currency_type", "soft"}, {"transaction_context", "level"}, {"amount", 1},
                                      {"item_id", "item_feather"}, {"item_type", "items"}, {"level", "4"}}));
}

// The real binary on the first level: a saved shield chosen for the level, tapped after the opening, spends one
// and runs; the report shows it running, and none once it ran out.
TEST(ItemBarRun, TheChosenShieldIsSpentFromTheBarInTheFirstLevel) {
  const auto dir = freshTempFolder("leapling_item_bar_");
  // Begins with an empty folder, so no saved data or report of an earlier run can be read by
  // mistake.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    std::ofstream script(dir / "input.txt");
    script << "# the shield's button, alone in the bar at the bottom middle, after the opening\n"
              "200 click 640 663\n";
  }
  // Each run has its own data folder and report, so the second run again starts with two shields
  // and not with what the first one left.
  auto run = [&](const std::string& name, int frames) {
    const auto data = dir / name;
    {
      // The preferences live only in this block, so they are saved and closed before the program
      // opens the same folder.
      auto prefs = Preferences::open(data.string());
      prefs->setInt("item_shield_amount", 2);
      prefs->setString("selected_level_items_1", "item_shield");
      prefs->save();
    }
    // The dummy drivers let the program run where there is no screen or sound device.
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LEAPLING_QUIET=1 '") +
                            LEAPLING_BINARY + "' --headless --scene Level_1_1 --frames " + std::to_string(frames) +
                            " --input '" + (dir / "input.txt").string() + "' --data-dir '" + data.string() +
                            "' --report '" + (dir / (name + ".json")).string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream report(dir / (name + ".json"));
    // Parsing without exceptions turns a missing or broken report into a value that is no object,
    // which the assertions after each run catch.
    return nlohmann::json::parse(report, nullptr, false);
  };
  // Ends 60 frames after the tap at frame 200, while the shield still runs.
  const nlohmann::json running = run("running", 260);
  ASSERT_TRUE(running.is_object());
  EXPECT_EQ(running["errors"], 0);
  EXPECT_EQ(running["saved"]["item_shield_amount"], 1);
  ASSERT_TRUE(running["level"]["powerups"].contains("shield")) << running["level"]["powerups"].dump();
  EXPECT_GT(running["level"]["powerups"]["shield"].get<double>(), 0);
  // The same script with 400 frames after the tap, enough for the shield to run out. The stock is
  // still 1, so its end spent nothing more.
  const nlohmann::json ended = run("ended", 600);
  ASSERT_TRUE(ended.is_object());
  EXPECT_EQ(ended["saved"]["item_shield_amount"], 1);
  EXPECT_EQ(ended["level"]["powerups"], nlohmann::json::object());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace leap

namespace leap {
namespace {

// The real first level with chosen plus time (spent at every tap that reaches it): the respawn, lose, end and pause
// panels cover the item bar and take the taps meant for it.
class ItemBarInLevel : public flowtest::FlowWorld {};

TEST_F(ItemBarInLevel, PanelsCoverTheBarAndCatchItsClicks) {
  ASSERT_TRUE(installContent(*world));
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  // Plus time can be spent again at once, so every tap that reaches the button lowers the stock by
  // one and can be seen.
  store.SetItemPlusTimeAmount(9);
  store.SetSelectedLevelItems1(std::string("item_plus_time"));
  ASSERT_TRUE(world->loadSceneNow(world->buildIndexOf("Level_1_1")));
  // The tap's position is given in pixels of this size, and the button has to lie under it.
  world->system<UiSystem>().setScreenSize(1280, 720);
  seconds(4);  // the opening is over, the hero is out
  auto tap = [this] {
    // A full tap as the input system sees it; the frame after it lets the interface deal with all
    // three events.
    for (auto type : {PointerEvent::Type::Down, PointerEvent::Type::Up, PointerEvent::Type::Click})
      Input::feedPointer({type, {640, 663}});  // the button, alone in the bar at the bottom middle
    frames(1);
  };
  const struct {
    const char* canvas;
    const char* panel;
  } panels[] = {{"Lose", "RespawnPanel"}, {"Lose", "LosePanel"}, {"Pause", "PausePanel"}, {"LevelEnd", "EndPanel"}};
  // Each panel up: the tap is its own; each panel gone again: the tap spends one.
  int stock = 9;
  for (const auto& [canvas, panel] : panels) {
    SCOPED_TRACE(panel);
    GameObject* c = world->find(canvas);
    ASSERT_NE(c, nullptr);
    Transform* t = c->transform().find(panel);
    ASSERT_NE(t, nullptr);
    // The panel is switched on directly, without a death or a pause, so only its cover over the
    // bar is tested.
    t->gameObject().SetActive(true);
    // One frame lets the interface take in the panel before the tap comes.
    frames(1);
    tap();
    EXPECT_EQ(store.GetItemPlusTimeAmount(), stock) << "the panel took the tap";
    if (std::string(panel) == "EndPanel") break;  // its own buttons lie under the tap: it left the level
    t->gameObject().SetActive(false);
    frames(1);
    tap();
    // The expected stock goes down with each spent tap: 8 after the respawn panel, 7 after the
    // lose panel and 6 after the pause panel. Without these taps a bar that ignored everything
    // would pass as covered.
    EXPECT_EQ(store.GetItemPlusTimeAmount(), --stock) << "without the panel the tap spends one";
  }
}

}  // namespace
}  // namespace leap
