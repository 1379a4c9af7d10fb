#pragma once
// A small level for the hero's tests: the sound service (so hurt sounds can be counted), a level camera named as
// the level's, a level manager with the hero's health and the camera shake, and the hero with its sprite.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/play/CameraShake.hpp"
#include "game/play/HealthManager.hpp"
#include "game/play/PlaySeams.hpp"
#include "game/play/SpawnEffects.hpp"
#include "game/play/Player.hpp"
#include "tests/game/core/SoundTestSupport.hpp"

namespace leap::playtest {

// 100 hit points at level 0, ten more per level.
inline HeroUpgradeData heroTable() {
  HeroUpgradeData d;
  for (int l = 0; l <= kMaxUpgradeLevel; ++l) {
    d.HealthValuesWhenSpecificUpgradeLevelReached.push_back({100, 100.0f + 10.0f * l, BuyableItemCurrency::Coins});
    d.SpeedValuesWhenSpecificUpgradeLevelReached.push_back({100, 1.0f, BuyableItemCurrency::Coins});
    d.JumpValuesWhenSpecificUpgradeLevelReached.push_back({100, 18.0f, BuyableItemCurrency::Coins});
  }
  return d;
}

class Level : public soundtest::SoundServices {
 protected:
  SoundManager* sounds = nullptr;
  VirtualCamera* vcam = nullptr;
  CameraShake* shake = nullptr;
  HealthManager* health = nullptr;
  Player* player = nullptr;
  SpriteRenderer* heroSprite = nullptr;
  AudioClipRef hurt = soundtest::clip("hurt", 0.2), respawn = soundtest::clip("respawn", 0.2);
  int losses = 0;
  bool lastKilledThroughKillZone = false;

  void SetUp() override {
    SoundServices::SetUp();
    PlaySeams::reset();
  }
  void TearDown() override {
    PlaySeams::reset();
    SoundServices::TearDown();
  }

  // Reports deaths to the test instead of restarting.
  void listenForDeaths() {
    PlaySeams::gameLosed = [this](bool k) {
      ++losses;
      lastKilledThroughKillZone = k;
    };
  }

  // A heart pick-up worth `amount` hit points, a static solid box of one unit at `at`.
  GameObject* healthItem(Vec3 at, float amount) {
    GameObject* item = world->createObject("Heart");
    item->setTag("HealthItem");
    item->AddComponent<HealthItem>()->healtAmount = amount;
    item->AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
    item->AddComponent<BoxCollider2D>()->size = {1, 1};
    item->transform().setPosition(at);
    return item;
  }

  // Builds the level; the hero gets `table` for every hero (empty: the game's tables).
  void buildLevel(bool withBody = false) {
    sounds = makeSound();
    GameObject* cam = world->createObject("CM vcam1");
    vcam = cam->AddComponent<VirtualCamera>();

    GameObject* hero = world->createObject("Hero");
    hero->SetActive(false);
    hero->setTag("Player");
    if (withBody) {
      auto* body = hero->AddComponent<Rigidbody2D>();
      body->gravityScale = 0;
      hero->AddComponent<BoxCollider2D>()->size = {1, 2};
    }
    GameObject* sprite = world->createObject("Sprite", &hero->transform());
    heroSprite = sprite->AddComponent<SpriteRenderer>();
    player = hero->AddComponent<Player>();
    player->spawnOnStart = false;
    player->maskDudeUpgradeData = player->ninjaFrogUpgradeData = player->pinkManUpgradeData =
        player->virtualGuyUpgradeData = heroTable();

    GameObject* manager = world->createObject("LevelManager");
    manager->SetActive(false);
    shake = manager->AddComponent<CameraShake>();
    health = manager->AddComponent<HealthManager>();
    health->hurtAudioClips = {hurt};
    health->respawnSound = respawn;
    health->player = Ref<Player>(player);
    GameObject* bar = world->createObject("HealthBar");
    health->healthBar = Ref<Slider>(bar->AddComponent<Slider>());
    health->currentHealthText = Ref<Text>(world->createObject("Current")->AddComponent<Text>());
    health->maxHealthText = Ref<Text>(world->createObject("Max")->AddComponent<Text>());
    health->heartsText = Ref<Text>(world->createObject("Hearts")->AddComponent<Text>());
    hero->SetActive(true);
    manager->SetActive(true);
    world->frame(0.02f);  // first-frame work: the maximum, the camera look-up
  }

  // Puts the hero back to `hp` hit points, vulnerable or not, with the camera still.
  void freshLevelState(float hp, bool invulnerable) {
    shake->StopAllCoroutines();
    vcam->noiseStage().amplitudeGain = 0;
    vcam->noiseStage().frequencyGain = 0;
    health->currentHealth = hp;
    health->invulnerableCounter = invulnerable ? 2.0f : 0.0f;
    health->healthBar->setValue(hp);
    health->currentHealthText->text = HealthManager::formatHealth(hp);
    heroSprite->setEnabled(true);
  }

  // Sounds of this name the sound service has playing now.
  int playing(const std::string& name) {
    int n = 0;
    for (Transform* c : sounds->transform().children())
      if (auto* s = c->gameObject().GetComponent<AudioSource>(); s && s->clip && s->clip->name() == name &&
                                                                !c->gameObject().pendingDestroy())
        ++n;
    return n;
  }
};

}  // namespace leap::playtest
