// The bow (fire interval on the game clock, the saved stock, the hero that may shoot), the arrow's contacts and
// speed, and the pickups' touch rule and effects.
#include <string>
#include <vector>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Layers.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/meta/UpgradeLevels.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/Pickups.hpp"
#include "game/play/ScoreManager.hpp"
#include "game/play/TimeManager.hpp"
#include "game/play/WeaponController.hpp"
#include "tests/game/play/PlayTestSupport.hpp"

namespace leap {
namespace {

// An enemy that only counts the arrow hits it takes.
class HitProbe : public AbstractEnemy {
  LEAP_COMPONENT(HitProbe)
 public:
  std::vector<float> hits;
  void Kill() override {}
  void HitFromTop(CharacterController2D&) override {}
  void TakeDamage(float damage) override { hits.push_back(damage); }
};

class WeaponAndPickups : public playtest::Level {
 protected:
  WeaponController* weapon = nullptr;
  CharacterController2D* controller = nullptr;
  AudioClipRef bow = soundtest::clip("bow", 0.1), chime = soundtest::clip("chime", 0.1);

  void SetUp() override {
    Level::SetUp();
    ASSERT_TRUE(installContent(*world));  // layers, arrow and burst prefabs, the game's tables
    world->system<PhysicsSystem>();
    Input::reset();
  }
  void TearDown() override {
    Input::reset();
    Level::TearDown();
  }
  PlayerPrefsHandler& store() { return PlayerPrefsHandler::Instance(); }
  void rebuildWorld() {
    freshWorld();
    ASSERT_TRUE(installContent(*world));
    world->system<PhysicsSystem>();
  }

  // The hero's level with the bow on the manager object, enabled as the hero appears; `interval` between shots.
  void buildWeapon(int savedAmmo, float interval) {
    store().SetAmmo(savedAmmo);
    store().SetShootTotal(0);
    buildLevel(true);
    controller = player->gameObject().AddComponent<CharacterController2D>();
    GameObject& manager = shake->gameObject();
    manager.SetActive(false);  // the bow wakes with its settings, as a scene builds it
    weapon = manager.AddComponent<WeaponController>();
    weapon->setEnabled(false);
    weapon->playerBulletRight = Prefab{Prefab::pathFor("ArrowRight")};
    weapon->playerBulletLeft = Prefab{Prefab::pathFor("ArrowLeft")};
    weapon->shootSound = bow;
    weapon->ammoText = Ref<Text>(world->createObject("AmmoLabel")->AddComponent<Text>());
    WeaponUpgradeData& table = weapon->greenArrowUpgradeData;
    for (int l = 0; l <= kMaxUpgradeLevel; ++l) {
      table.AttackValuesWhenSpecificUpgradeLevelReached.push_back({1, 25, BuyableItemCurrency::Coins});
      table.SpeedValuesWhenSpecificUpgradeLevelReached.push_back({1, 12, BuyableItemCurrency::Coins});
      table.FireRateValuesWhenSpecificUpgradeLevelReached.push_back({1, interval, BuyableItemCurrency::Coins});
    }
    manager.SetActive(true);
    player->weaponController = Ref<Component>(weapon);
    player->EnablePlayersNecessaryComponents();
    world->frame(0.02f);
  }

  int arrows() const {
    int n = 0;
    for (const auto& o : world->objects())
      if (o->GetComponent<PlayerBullet>() && !o->pendingDestroy()) ++n;
    return n;
  }
  // Sounds of this clip playing anywhere (a pickup plays at the hero, the bow at its own object).
  int sounding(const std::string& clip) const {
    int n = 0;
    for (const auto& o : world->objects())
      if (auto* a = o->GetComponent<AudioSource>(); a && a->clip && a->clip->name() == clip && !o->pendingDestroy()) ++n;
    return n;
  }
  int bursts() const {
    int n = 0;
    for (const auto& o : world->objects())
      if (o->name() == "PickupBurst" && !o->pendingDestroy()) ++n;
    return n;
  }
  // One 1/60 s frame with the input of this frame, as the game's loop runs it.
  void tick() {
    Input::newFrame();
    world->frame(1.0f / 60);
  }
  // Holds fire for `seconds` of game time on 1/60 s frames; the shots fired.
  int holdFire(double seconds) {
    const int before = store().GetShootTotal();
    Input::feed(Action::Fire, true);
    const double end = world->time().time + seconds - 1e-6;
    while (world->time().time < end) tick();
    Input::feed(Action::Fire, false);
    tick();
    return store().GetShootTotal() - before;
  }

  GameObject* collider(const std::string& name, const std::string& layer, Transform* parent = nullptr) {
    GameObject* o = world->createObject(name, parent);
    o->setLayer(Layers::index(layer));
    auto* box = o->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    return o;
  }
};

TEST_F(WeaponAndPickups, FireRuleOnTheGameClockAndTheSavedStock) {
  // Held 2 s at 0.5 s: the first arrow at once, then one per interval.
  buildWeapon(20, 0.5f);
  Input::feed(Action::Fire, true);
  tick();
  EXPECT_EQ(arrows(), 1) << "the first arrow leaves at once";
  EXPECT_EQ(sounding("bow"), 1);
  Input::feed(Action::Fire, false);
  tick();
  const int shots = 1 + holdFire(2.0 - 2.0 / 60);
  EXPECT_GE(shots, 4);
  EXPECT_LE(shots, 5);
  EXPECT_EQ(store().GetAmmo(), 20 - shots);
  EXPECT_EQ(weapon->ammo, 20 - shots);
  EXPECT_EQ(weapon->ammoText->text, std::to_string(20 - shots));

  // The last arrow leaves 0 saved; an arrow bundle makes firing possible again.
  rebuildWorld();
  buildWeapon(1, 0.5f);
  EXPECT_EQ(holdFire(2), 1);
  EXPECT_EQ(store().GetAmmo(), 0);
  EXPECT_EQ(holdFire(1), 0) << "an empty stock shoots nothing";
  EXPECT_EQ(store().GetAmmo(), 0);
  weapon->AmmoCollected();
  EXPECT_EQ(store().GetAmmo(), 1);
  EXPECT_EQ(weapon->ammoText->text, "1");
  EXPECT_EQ(holdFire(1), 1);
  EXPECT_EQ(store().GetAmmo(), 0);
  EXPECT_EQ(store().GetShootTotal(), 2);

  // A hero that died (its object gone) or cannot move shoots nothing and spends nothing.
  rebuildWorld();
  buildWeapon(20, 0.5f);
  player->gameObject().SetActive(false);
  EXPECT_EQ(holdFire(2), 0);
  player->gameObject().SetActive(true);
  controller->setEnabled(false);
  EXPECT_EQ(holdFire(2), 0);
  EXPECT_EQ(store().GetAmmo(), 20);
  EXPECT_EQ(arrows(), 0);

  // A damaged, negative stock is empty and is not driven further down.
  rebuildWorld();
  buildWeapon(-3, 0.5f);
  EXPECT_EQ(holdFire(2), 0);
  EXPECT_EQ(store().GetAmmo(), -3);
  EXPECT_EQ(store().GetShootTotal(), 0);
  EXPECT_EQ(arrows(), 0);
}

TEST_F(WeaponAndPickups, AtTimeScaleZeroAtMostOneShotAndTheDeadlineMovesOnWhenEmpty) {
  buildWeapon(20, 0.5f);
  world->time().timeScale = 0;
  Input::feed(Action::Fire, true);
  for (int i = 0; i < 120; ++i) tick();
  Input::feed(Action::Fire, false);
  EXPECT_EQ(store().GetShootTotal(), 1);
  world->time().timeScale = 1;

  // With no arrows the deadline still moves on: an arrow bought mid-hold waits for the interval.
  rebuildWorld();
  buildWeapon(0, 0.5f);
  Input::feed(Action::Fire, true);
  tick();
  store().SetAmmo(3);
  weapon->OnAmmoBought();
  EXPECT_EQ(weapon->ammoText->text, "3");
  for (int i = 0; i < 20; ++i) tick();
  EXPECT_EQ(store().GetShootTotal(), 0) << "the empty press set the next shot half a second on";
  for (int i = 0; i < 15; ++i) tick();
  EXPECT_EQ(store().GetShootTotal(), 1);
  Input::feed(Action::Fire, false);
}

TEST_F(WeaponAndPickups, ArrowContacts) {
  buildLevel(true);
  struct Case {
    const char* what;
    const char* tag;
    const char* layer;
    bool enemyOnIt, enemyOnParent;
    int hurt;
    bool destroyed;
  } cases[] = {
      {"tagged head with an enemy", "FromTopHitableEnemy", "Enemy", true, false, 1, true},
      {"tagged without an enemy", "FromTopHitableEnemy", "Enemy", false, false, 0, true},
      {"enemy on the parent", "Untagged", "Enemy", false, true, 1, true},
      {"pass-through Player child", "Untagged", "Player", false, true, 1, false},
      {"pass-through Ignore child", "Untagged", "Ignore", false, true, 1, false},
      {"pass-through ForceGiver child", "Untagged", "ForceGiver", false, true, 1, false},
      {"pass-through Item child", "Untagged", "Item", false, true, 1, false},
      {"pass-through End child", "Untagged", "End", false, true, 1, false},
      {"ground", "Untagged", "Ground", false, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* arrow = Instantiate("ArrowRight", {0, 10, 0});
    ASSERT_NE(arrow, nullptr);
    world->frame(0.02f);
    GameObject* parent = world->createObject("EnemyRoot");
    HitProbe* parentEnemy = c.enemyOnParent ? parent->AddComponent<HitProbe>() : nullptr;
    GameObject* hit = collider("Hit", c.layer, &parent->transform());
    hit->setTag(c.tag);
    HitProbe* own = c.enemyOnIt ? hit->AddComponent<HitProbe>() : nullptr;
    arrow->GetComponent<PlayerBullet>()->OnTriggerEnter2D(*hit->GetComponent<BoxCollider2D>());
    const size_t hurt = (own ? own->hits.size() : 0) + (parentEnemy ? parentEnemy->hits.size() : 0);
    EXPECT_EQ(hurt, static_cast<size_t>(c.hurt));
    if (own && !own->hits.empty()) EXPECT_FLOAT_EQ(own->hits[0], 25.0f);  // the table's attack at level 0
    EXPECT_EQ(arrow->pendingDestroy(), c.destroyed);
    // Several pass-through children of one enemy: one hit each.
    if (!c.destroyed) {
      GameObject* second = collider("Hit2", c.layer, &parent->transform());
      arrow->GetComponent<PlayerBullet>()->OnTriggerEnter2D(*second->GetComponent<BoxCollider2D>());
      EXPECT_EQ(parentEnemy->hits.size(), 2u);
    }
    Destroy(arrow);
    Destroy(parent);
    world->frame(0.02f);
  }
}

// The level's trophy is a trigger the hero runs into; arrows shot at the end fly through it.
TEST_F(WeaponAndPickups, AnArrowFliesThroughTheLevelsTrophy) {
  buildLevel(true);
  GameObject* end = Instantiate("EndPoint", {5, 10, 0});
  ASSERT_NE(end, nullptr);
  GameObject* arrow = Instantiate("ArrowRight", {0, 10, 0});
  ASSERT_NE(arrow, nullptr);
  world->frame(0.02f);
  arrow->GetComponent<PlayerBullet>()->OnTriggerEnter2D(*end->GetComponent<BoxCollider2D>());
  EXPECT_FALSE(arrow->pendingDestroy());
}

TEST_F(WeaponAndPickups, AnArrowEnteringTwoEnemiesInOneStepHurtsBoth) {
  buildLevel(true);
  std::vector<HitProbe*> enemies;
  for (float x : {2.0f, 2.0f}) {  // side by side in depth: the same step enters both
    GameObject* e = collider("Enemy", "Enemy");
    e->setTag("FromTopHitableEnemy");
    e->transform().setPosition({x, 10, 0});
    e->GetComponent<BoxCollider2D>()->size = {0.5f, 1};
    enemies.push_back(e->AddComponent<HitProbe>());
  }
  world->frame(0.02f);
  GameObject* arrow = Instantiate("ArrowRight", {0, 10, 0});
  ASSERT_NE(arrow, nullptr);
  const Ref<GameObject> flying(arrow);  // gone once an enemy stops it
  for (int i = 0; i < 30 && flying; ++i) world->frame(0.02f);
  EXPECT_FALSE(flying) << "an enemy stops the arrow";
  EXPECT_EQ(enemies[0]->hits.size(), 1u);
  EXPECT_EQ(enemies[1]->hits.size(), 1u) << "both were entered in the same step";
}

TEST_F(WeaponAndPickups, ALeftArrowFliesLeftAtTheUpgradedSpeed) {
  buildLevel(true);
  setSavedUpgradeLevel(store(), Weapon::GreenArrow, WeaponAttribute::Speed, 3);
  const float speed = upgradeRow(UpgradeTables::game()->weapon(Weapon::GreenArrow).SpeedValuesWhenSpecificUpgradeLevelReached, 3)
                          .ValueWhenThisUpgradeLevelReached;
  GameObject* arrow = Instantiate("ArrowLeft", {0, 10, 0});
  ASSERT_NE(arrow, nullptr);
  for (int i = 0; i < 5; ++i) world->frame(0.02f);
  EXPECT_FLOAT_EQ(arrow->GetComponent<PlayerBullet>()->velocityX, -speed);
  EXPECT_FLOAT_EQ(arrow->GetComponent<Rigidbody2D>()->velocity().x, -speed);
  EXPECT_LT(arrow->transform().position().x, -speed * 0.05f) << "it moved left";
}

TEST_F(WeaponAndPickups, TouchRule) {
  buildLevel(true);
  int scored = 0;
  const SubscriptionId sub = AbstractItem::OnCollectActionScore.subscribe([&] { ++scored; });
  for (int effects : {1, 0}) {
    SCOPED_TRACE("show_effects " + std::to_string(effects));
    store().SetShowEffectsValue(effects);
    const int hearts = store().GetHearts();
    GameObject* o = world->createObject("Heart");
    auto* item = o->AddComponent<ExtraHealthItem>();
    item->activatedSound = chime;
    item->collectedEffect = Prefab{Prefab::pathFor("PickupBurst")};
    item->SetHealthManager(health);
    world->frame(0.02f);
    const int before = scored, burstsBefore = bursts(), soundsBefore = sounding("chime");
    // Another layer first: nothing, and the pickup still waits for the hero.
    item->OnTriggerEnter2D(*collider("EnemyPart", "Enemy")->GetComponent<BoxCollider2D>());
    EXPECT_FALSE(item->collected);
    EXPECT_EQ(store().GetHearts(), hearts);
    // Two of the hero's colliders in one step: one effect, one sound, one score event.
    GameObject* heroPart = collider("HeroPart", "Player");
    item->OnTriggerEnter2D(*heroPart->GetComponent<BoxCollider2D>());
    item->OnTriggerEnter2D(*heroPart->GetComponent<BoxCollider2D>());
    EXPECT_EQ(store().GetHearts(), hearts + 1) << "saved at once, no upper bound";
    EXPECT_EQ(health->heartsText->text, std::to_string(hearts + 1));
    EXPECT_EQ(scored - before, 1);
    EXPECT_EQ(sounding("chime") - soundsBefore, 1);
    EXPECT_EQ(bursts() - burstsBefore, effects == 1 ? 1 : 0);
    EXPECT_TRUE(o->pendingDestroy());
    world->frame(0.02f);
  }
  AbstractItem::OnCollectActionScore.unsubscribe(sub);
}

TEST_F(WeaponAndPickups, PlusTimeCutsToWholeSecondsAndTenScoredPickupsMakeTenItems) {
  buildLevel(true);
  GameObject* m = &shake->gameObject();
  auto* clock = m->AddComponent<TimeManager>();
  clock->time = 100;
  auto* score = m->AddComponent<ScoreManager>();
  GameObject* heroPart = collider("HeroPart", "Player");
  GameObject* o = world->createObject("Clock");
  auto* item = o->AddComponent<PlusTimeItem>();
  for (int l = 0; l <= kMaxUpgradeLevel; ++l)
    item->plusTimeUpgradeData.AmountValuesWhenSpecificUpgradeLevelReached.push_back({1, 29.9f, BuyableItemCurrency::Coins});
  item->SetTimeManager(clock);
  world->frame(0.02f);
  EXPECT_EQ(item->moreTimeAmount, 29);
  item->OnTriggerEnter2D(*heroPart->GetComponent<BoxCollider2D>());
  EXPECT_EQ(clock->time, 129);

  // Ten scored pickups of several kinds among coins and stars: ten items on the score.
  auto* coins = m->AddComponent<CoinsManager>();
  std::vector<AbstractItem*> items;
  for (int i = 0; i < 9; ++i) {
    GameObject* p = world->createObject("Pickup");
    if (i % 3 == 0) items.push_back(p->AddComponent<ExtraHealthItem>());
    else if (i % 3 == 1) items.push_back(p->AddComponent<PlayerBulletItem>());
    else items.push_back(p->AddComponent<CoinsGravityItem>());
    GameObject* c = world->createObject("Coin");
    c->AddComponent<CoinItem>()->SetCoinsManager(coins);
    items.push_back(c->GetComponent<CoinItem>());
  }
  world->frame(0.02f);
  for (AbstractItem* i : items) i->OnTriggerEnter2D(*heroPart->GetComponent<BoxCollider2D>());
  EXPECT_EQ(score->collectedItems, 10);  // nine here and the clock
  EXPECT_EQ(coins->GetCoinsCollectedInGame(), 9);
  EXPECT_EQ(score->Lines()[3].value, 10 * score->itemsCollectedScore);
}

}  // namespace
}  // namespace leap
