// The first level as it ships: the hero appears at the start marker, the HUD shows its health and hearts, the
// camera holds the level's lower-left limit and the scenery sits behind it all.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

#include "engine/content/SceneFile.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/ui/Text.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/play/HealthManager.hpp"
#include "game/play/Player.hpp"
#include "game/play/PlaySeams.hpp"
#include "game/play/SpawnEffects.hpp"
#include "tests/game/core/SoundTestSupport.hpp"

namespace leap {
namespace {

class ShippedLevel : public soundtest::SoundServices {
 protected:
  std::unique_ptr<Graphics> g;
  void SetUp() override {
    SoundServices::SetUp();
    PlaySeams::reset();
    IMG_Init(IMG_INIT_PNG);
    g.reset(Graphics::createOffscreen(640, 360));
    ASSERT_TRUE(g);
    Graphics::setCurrent(g.get());
  }
  void TearDown() override {
    world.reset();
    Graphics::setCurrent(nullptr);
    g.reset();
    PlaySeams::reset();
    SoundServices::TearDown();
  }
  void open() {
    makeSound();  // the service the start scene would have left running
    ASSERT_TRUE(installContent(*world));
    const int index = world->buildIndexOf("Level_1_1");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(world->loadSceneNow(index));
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world->frame(1.0f / 60);
  }
  static bool near(Color c, int r, int gr, int b, int tolerance = 12) {
    return std::abs(c.r8() - r) <= tolerance && std::abs(c.g8() - gr) <= tolerance && std::abs(c.b8() - b) <= tolerance;
  }
};

TEST_F(ShippedLevel, HeroAppearsAtTheStartWithTheHudAndTheCameraInsideTheLevel) {
  open();
  GameObject* hero = GameObject::FindWithTag("Player");
  ASSERT_NE(hero, nullptr);
  Player* player = hero->GetComponent<Player>();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->spriteRenderer);
  EXPECT_FALSE(player->spriteRenderer->enabled()) << "hidden until the appear animation ends";
  run(120);  // the opening banner: the hero appears when it lifts
  EXPECT_FALSE(player->spriteRenderer->enabled());
  run(10);
  ASSERT_TRUE(player->appearEffect);
  EXPECT_TRUE(player->appearEffect->activeSelf());
  run(30);
  EXPECT_FALSE(player->appearEffect->activeSelf());
  EXPECT_TRUE(player->spriteRenderer->enabled());

  GameObject* start = GameObject::Find("Start");
  ASSERT_NE(start, nullptr);
  EXPECT_NEAR(hero->transform().position().x, start->transform().position().x, 0.5);

  auto* health = FindObjectOfType<HealthManager>();
  ASSERT_NE(health, nullptr);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 100);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_GE(cam->transform().position().x, 10 - 0.3f) << "the level's left edge stays on screen";

  run(150);  // the star transition and the banner's black bars have cleared the screen by now
  const std::string shot = (std::filesystem::path(::testing::TempDir()) / "level_1_1_hud.png").string();
  ASSERT_TRUE(g->screenshot(shot));
  // The bar is full: its fill colour from its left end to its right end (the HUD is drawn at a third of 1080p).
  EXPECT_TRUE(near(g->readPixel(40, 30), 0xe8, 0x4a, 0x5f)) << shot;
  EXPECT_TRUE(near(g->readPixel(180, 30), 0xe8, 0x4a, 0x5f)) << shot;

  // Half the hit points gone: the right half of the bar shows its dark back, the label the new value.
  player->DamagePlayer(50, false);
  run(2);
  EXPECT_EQ(health->currentHealthText->text, "50");
  EXPECT_TRUE(near(g->readPixel(40, 30), 0xe8, 0x4a, 0x5f));
  EXPECT_TRUE(near(g->readPixel(180, 30), 0x3a, 0x1f, 0x2b)) << "the bar shrank";
  ASSERT_TRUE(g->screenshot(shot));
}

TEST_F(ShippedLevel, KillZonesAreSizedFromTheMapAndKillTheHero) {
  open();
  std::vector<KillZone*> zones = FindObjectsOfType<KillZone>();
  ASSERT_EQ(zones.size(), 2u);
  for (KillZone* z : zones) {
    auto* box = z->GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_GE(box->size.x, 3.0f) << "as wide as its pit";
    EXPECT_FLOAT_EQ(box->size.y, 2.0f);
  }
  bool killZoneDeath = false;
  PlaySeams::gameLosed = [&](bool k) { killZoneDeath = k; };
  run(40);
  GameObject* hero = GameObject::FindWithTag("Player");
  ASSERT_NE(hero, nullptr);
  hero->GetComponent<Player>()->ForceKillPlayer();
  EXPECT_TRUE(killZoneDeath);
}

}  // namespace
}  // namespace leap
