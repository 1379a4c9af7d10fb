// The hero's one door for damage, its hit points, flashing, healing and the kill zone.
#include <limits>

#include "game/core/PlayerPrefsHandler.hpp"
#include "game/meta/UpgradeLevels.hpp"
#include "game/play/SpawnEffects.hpp"
#include "tests/game/play/PlayTestSupport.hpp"

namespace leap {
namespace {

// Each test builds a small level, hurts or heals the hero and reads the outcome from hit points,
// bar, label, sprite, sounds and the loss counter. The level, the hero and the counters come from
// the shared fixture, and tests that read losses call listenForDeaths before buildLevel. Damage
// enters through DamagePlayer, ForceKillPlayer or a real kill zone, while the PlaySeams hooks
// decide whether a shield or beginner mode softens it. Time passes only as frames are stepped, so
// flashing, contacts and the delayed restart are checked by counting frames.
class Health : public playtest::Level {};

// Every road into the hero's hit points, by who hits, under which rules.
TEST_F(Health, DamageTable) {
  enum class Hit { Enemy, EnemyAskingForRespawnPoint, KillZone };
  // Here is a loss reported with the kill zone flag clear, AtRespawnPoint one with it set. The
  // second argument of DamagePlayer can set that flag too, not just a kill zone.
  enum Lose { None, Here, AtRespawnPoint };
  struct Row {
    const char* what;
    bool shield, beginner, invulnerable;
    Hit hit;
    // The amount plays no part in kill zone rows, because ForceKillPlayer takes none; they carry
    // 0.
    float amount, before, after;
    Lose lose;
    // A killing hit starts no invulnerability, so those rows end as they began: false after a
    // deadly hit, but true for the kill zone that strikes an invulnerable hero.
    bool shakes, sounds, invulnerableAfter;
  };
  const Row rows[] = {
      {"plain hit", false, false, false, Hit::Enemy, 20, 100, 80, None, true, true, true},
      {"exactly the hit points left kills", false, false, false, Hit::Enemy, 30, 30, 0, Here, true, true, false},
      {"overkill stops at 0", false, false, false, Hit::Enemy, 150, 40, 0, Here, true, true, false},
      {"killer asks for a respawn point", false, false, false, Hit::EnemyAskingForRespawnPoint, 50, 50, 0,
       AtRespawnPoint, true, true, false},
      {"invulnerable: nothing", false, false, true, Hit::Enemy, 20, 80, 80, None, false, false, true},
      {"shield: nothing", true, false, false, Hit::Enemy, 50, 100, 100, None, false, false, false},
      {"beginner mode takes 5", false, true, false, Hit::Enemy, 50, 100, 95, None, true, true, true},
      {"beginner mode under the shield takes none", true, true, false, Hit::Enemy, 50, 100, 100, None, false, false,
       false},
      {"beginner mode cannot save the last 5", false, true, false, Hit::Enemy, 50, 5, 0, Here, true, true, false},
      {"kill zone", false, false, false, Hit::KillZone, 0, 100, 0, AtRespawnPoint, true, true, false},
      {"kill zone while invulnerable", false, false, true, Hit::KillZone, 0, 100, 0, AtRespawnPoint, true, true, true},
      {"kill zone through shield and beginner mode", true, true, false, Hit::KillZone, 0, 100, 0, AtRespawnPoint, true,
       true, false},
  };
  listenForDeaths();
  buildLevel();
  // The hooks capture these two by reference, so they are installed once and each row only flips
  // the flags.
  bool shieldOn = false, beginnerOn = false;
  PlaySeams::shieldActive = [&] { return shieldOn; };
  // A value replaces the amount of the hit, and nullopt leaves it alone. With 5 set, a hit of 50
  // takes 100 to 95, and the same hit on the last 5 hit points still kills.
  PlaySeams::beginnerModeDamage = [&]() -> std::optional<float> {
    if (beginnerOn) return 5.0f;
    return std::nullopt;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    freshLevelState(r.before, r.invulnerable);
    shieldOn = r.shield;
    beginnerOn = r.beginner;
    // All rows share one level and its counters keep running, so a row is judged by the difference
    // from here on.
    const int lossesBefore = losses;
    const int soundsBefore = playing("hurt");
    switch (r.hit) {
      case Hit::Enemy: player->DamagePlayer(r.amount, false); break;
      case Hit::EnemyAskingForRespawnPoint: player->DamagePlayer(r.amount, true); break;
      case Hit::KillZone: player->ForceKillPlayer(); break;
    }
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), r.after);
    // The bar and label follow on every hit, counted or not.
    EXPECT_FLOAT_EQ(health->healthBar->value(), r.after);
    EXPECT_EQ(health->currentHealthText->text, HealthManager::formatHealth(r.after));
    EXPECT_EQ(losses - lossesBefore, r.lose == None ? 0 : 1);
    // Without a loss the flag says nothing about this row, so it is read only after one.
    if (r.lose != None) {
      EXPECT_EQ(lastKilledThroughKillZone, r.lose == AtRespawnPoint);
    }
    // A refused hit needs a gain of exactly 0, so the shake left by the row before must be gone by
    // then.
    EXPECT_EQ(vcam->noiseStage().amplitudeGain, r.shakes ? 5.0f : 0.0f);
    EXPECT_EQ(playing("hurt") - soundsBefore, r.sounds ? 1 : 0);
    EXPECT_EQ(health->invulnerable(), r.invulnerableAfter);
    // Only a hit that itself began the invulnerability must hide the sprite; a row that started
    // invulnerable has no new flashing to check.
    if (r.lose == None && r.invulnerableAfter && !r.invulnerable) {
      EXPECT_FALSE(heroSprite->enabled()) << "hidden at the start of the flashing";
    }
  }
}

TEST_F(Health, MaximumFromTheSelectedHerosHealthUpgradeAndBadSavesReadSafely) {
  struct Row {
    int hero;
    int level;  // of that hero's health
    float max;
  };
  // The valid rows fit 100 hit points plus 10 a level: level 3 gives 130 and level 10 gives 200.
  // Level 99 is held at 200 and level -4 at 100.
  const Row rows[] = {
      {2, 3, 130},
      {0, 10, 200},
      {3, 99, 200},  // a level past the table reads its last row
      {1, -4, 100},  // below it, the first
      {7, 0, 100},   // no such hero: the first hero, not 0 hit points
      {-1, 5, 100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "hero " << r.hero << " level " << r.level);
    auto& store = PlayerPrefsHandler::Instance();
    store.SetSelectedHero(r.hero);
    // Every hero goes back to level 0 first, so an upgrade saved by an earlier row cannot raise
    // this row's maximum.
    for (Hero h : kAllHeroes) setSavedUpgradeLevel(store, h, HeroAttribute::Health, 0);
    // For 7 and -1 no hero comes back, so the row's level is saved nowhere and the first hero
    // stays at level 0. That is why the row with -1 and level 5 still expects 100.
    if (auto h = heroFromSaved(r.hero)) setSavedUpgradeLevel(store, *h, HeroAttribute::Health, r.level);
    else setSavedUpgradeLevel(store, Hero::MaskDude, HeroAttribute::Health, 0);
    // The save has to be written before this, because the maximum is checked on a level built from
    // it.
    freshWorld();
    buildLevel();
    EXPECT_FLOAT_EQ(health->maxHealth, r.max);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), r.max);
    EXPECT_EQ(health->maxHealthText->text, HealthManager::formatHealth(r.max));
    EXPECT_EQ(health->healthBar->maxValue, r.max);
    player->DamagePlayer(20, false);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), r.max - 20) << "the first hit must not kill";
  }
  EXPECT_EQ(HealthManager::formatHealth(100), "100");
  EXPECT_EQ(HealthManager::formatHealth(62.5f), "62.5");
}

TEST_F(Health, FlashesEveryHalfPeriodForTheWholeInvulnerabilityAndEndsVisible) {
  // Steps and lengths that floats hold exactly, so the cadence is exact: 4 steps a toggle, 160 steps in all.
  buildLevel();
  world->time().fixedDeltaTime = 1.0f / 32;
  health->flashLength = 0.125f;
  health->invulnerableAfterDamageLength = 5;
  // Shown beforehand, so that the hidden sprite after the hit can only come from the hit.
  heroSprite->setEnabled(true);
  player->DamagePlayer(10, false);
  ASSERT_FALSE(heroSprite->enabled());
  for (int step = 1; step <= 170; ++step) {
    // If this hit restarted the 5 seconds, the hero would still be invulnerable when the loop ends
    // at step 170, and if it counted, 80 hit points would be left instead of 90.
    if (step == 80) player->DamagePlayer(10, false);  // a hit halfway through neither counts nor extends it
    world->frame(1.0f / 32);
    // Steps 1 to 3 are hidden, 4 to 7 visible, 8 to 11 hidden again. At step 160 the pattern alone
    // would give 40 % 2 = 0, hidden, so the end of the invulnerability has to show the sprite
    // itself.
    const bool expected = step >= 160 ? true : (step / 4) % 2 == 1;
    ASSERT_EQ(heroSprite->enabled(), expected) << "after step " << step;
    ASSERT_EQ(health->invulnerable(), step < 160) << "after step " << step;
  }
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 90);
}

TEST_F(Health, HealingStopsAtTheMaximumAndRespawnRestoresItWithInvulnerability) {
  buildLevel();
  player->DamagePlayer(70, false);
  health->Heal(25);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 55);
  health->Heal(1000);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 100);
  EXPECT_EQ(health->currentHealthText->text, "100");

  // Sets the state of a dead hero directly. The counter is cleared because the hit above left it
  // running, and the invulnerability seen below must come from Respawn.
  health->currentHealth = 0;
  health->invulnerableCounter = 0;
  health->Respawn();
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 100);
  EXPECT_TRUE(health->invulnerable());
  EXPECT_FALSE(heroSprite->enabled());
  EXPECT_EQ(playing("respawn"), 1);
}

TEST_F(Health, NoHurtSoundsPlaysNothingAndTheHitStillCounts) {
  buildLevel();
  health->hurtAudioClips.clear();
  player->DamagePlayer(20, false);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 80);
  // With no clip to choose from, not even an empty child may be left under the sounds object.
  EXPECT_EQ(sounds->transform().childCount(), 0);
}

TEST_F(Health, HealthItemsHealOnContactAndGoAway) {
  buildLevel(true);
  player->DamagePlayer(60, false);
  GameObject* item = healthItem({0.5f, 0, 0}, 25);
  // The item is destroyed during the frames below, so its raw pointer must not be used afterwards;
  // the Ref can still be asked whether it is alive.
  const Ref<GameObject> handle(item);
  // Three frames leave room for the contact and the removal, and also show that the item heals
  // once: 100 - 60 + 25 = 65.
  for (int i = 0; i < 3; ++i) world->frame(0.02f);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 65);
  EXPECT_FALSE(handle.alive());
}

// A trigger under a pit, sized as the level loader sizes it.
GameObject* makeKillZone(World& w, Vec2 at, Vec2 size) {
  GameObject* zone = w.createObject("KillZone");
  zone->transform().setPosition({at.x, at.y, 0});
  auto* box = zone->AddComponent<BoxCollider2D>();
  // As a trigger it lets bodies fall in instead of carrying them like a floor.
  box->isTrigger = true;
  box->size = size;
  zone->AddComponent<KillZone>();
  return zone;
}

TEST_F(Health, KillZoneKillsThroughInvulnerabilityAndTheHeroPlaysOnAfterARespawn) {
  listenForDeaths();
  buildLevel(true);
  GameObject* hero = &player->gameObject();
  auto* body = hero->GetComponent<Rigidbody2D>();
  body->setGravityScale(1);
  // A tagged collider without a Player falls through first: it is ignored.
  GameObject* stranger = world->createObject("Stranger");
  stranger->setTag("Player");
  stranger->AddComponent<Rigidbody2D>();
  stranger->AddComponent<BoxCollider2D>();
  stranger->transform().setPosition({5, 0, 0});
  // Covers x from -6 to 6 and y from -7 to -5, so the stranger at x = 5 drops into it as well as
  // the hero.
  makeKillZone(*world, {0, -6}, {12, 2});

  player->DamagePlayer(10, false);  // invulnerable from here on
  ASSERT_TRUE(health->invulnerable());
  // Stops at the first loss, so the count is exactly 1 below; 120 frames are a limit of 2.4
  // seconds.
  for (int i = 0; i < 120 && losses == 0; ++i) world->frame(0.02f);
  ASSERT_EQ(losses, 1);
  EXPECT_TRUE(lastKilledThroughKillZone);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 0);

  // The lose manager plays on: full health and a fresh invulnerability, back above the pit.
  health->Respawn();
  hero->transform().setPosition({0, 0, 0});
  // Without this the hero would keep the speed of the first fall after being moved back up.
  body->setVelocity({0, 0});
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 100);
  EXPECT_TRUE(health->invulnerable());
  for (int i = 0; i < 120 && losses == 1; ++i) world->frame(0.02f);
  EXPECT_EQ(losses, 2) << "a kill zone kills during the invulnerability after a respawn";
}

TEST_F(Health, WithoutALoseManagerADeathShowsTheDisappearEffectAndRestartsTheLevel) {
  std::vector<std::string> loads;
  world->setBuildList({{"Level", "scenes/Level.json"}});
  // Records the path and reports success, so the restart can be seen without a real scene file.
  world->setSceneFileLoader([&](World&, Scene&, const std::string& path) {
    loads.push_back(path);
    return true;
  });
  world->createScene("Level");
  buildLevel();
  GameObject* poof = world->createObject("Disappear");
  poof->SetActive(false);
  health->desappearEffect = Ref<GameObject>(poof);
  // Away from the origin, so the effect can match this position only by being moved to the hero.
  player->transform().setPosition({4, 2, 0});

  player->DamagePlayer(500, false);
  EXPECT_FALSE(player->gameObject().activeSelf());
  EXPECT_TRUE(poof->activeSelf());
  EXPECT_EQ(poof->transform().position(), (Vec3{4, 2, 0}));
  player->ForceKillPlayer();  // a second report while the first is handled changes nothing
  // 30 frames are 0.6 seconds and the 10 after them bring it to 0.8, so the load has to come
  // between the two. The exact list then also proves that the second report caused no second load.
  for (int i = 0; i < 30; ++i) world->frame(0.02f);
  EXPECT_TRUE(loads.empty()) << "the level waits for the disappear animation";
  for (int i = 0; i < 10; ++i) world->frame(0.02f);
  EXPECT_EQ(loads, std::vector<std::string>{"scenes/Level.json"});

  // No hearts left for another go: back to the first scene, never below zero hearts.
  loads.clear();
  world->setBuildList({{"Start", "scenes/Start.json"}, {"Level", "scenes/Level.json"}});
  PlayerPrefsHandler::Instance().SetHearts(0);
  // Called directly, since the hero is already gone; with 0 hearts it must pick the first entry of
  // the build list instead of the running level.
  PlaySeams::restartLevel();
  for (int i = 0; i < 2; ++i) world->frame(0.02f);
  EXPECT_EQ(loads, std::vector<std::string>{"scenes/Start.json"});
  EXPECT_EQ(PlayerPrefsHandler::Instance().GetHearts(), 0);
}

}  // namespace
}  // namespace leap
