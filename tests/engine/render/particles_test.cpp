#include <gtest/gtest.h>

#include <memory>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace leap {
namespace {

constexpr float kStep = 0.1f;

class ParticlesTest : public ::testing::Test {
 protected:
  World w;
  // A burst of 10 at the start and 20 a second after it, each living 0.45 s, for one second.
  ParticleSystem* emitter(bool looping) {
    GameObject* o = w.createObject("Fx");
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    p->looping = looping;
    p->duration = 1;
    p->bursts = {{0, 10}};
    p->rateOverTime = 20;
    p->startLifetime = 0.45f;
    p->seed = 11;
    o->SetActive(true);  // plays on becoming active
    return p;
  }
};

TEST_F(ParticlesTest, CountOverTime) {
  ParticleSystem* p = emitter(false);
  EXPECT_TRUE(p->isEmitting());
  // Step k holds what steps k-4..k made: the burst (step 1) plus 2 a step.
  const int expected[] = {12, 14, 16, 18, 20, 10, 10, 10, 10, 10};
  for (int k = 0; k < 10; ++k) {
    w.frame(kStep);
    EXPECT_EQ(p->particleCount(), expected[k]) << "step " << k + 1;
  }
  for (int k = 0; k < 2; ++k) w.frame(kStep);
  EXPECT_FALSE(p->isEmitting()) << "a one-shot stops after its duration";
  for (int k = 0; k < 5; ++k) w.frame(kStep);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isAlive());
}

TEST_F(ParticlesTest, LoopingRepeatsItsBurstsAndStopEnds) {
  ParticleSystem* p = emitter(true);
  p->rateOverTime = 0;
  int highest = 0;
  for (int k = 0; k < 10; ++k) w.frame(kStep);
  w.frame(kStep);  // the second cycle's burst
  highest = p->particleCount();
  EXPECT_EQ(highest, 10);
  EXPECT_TRUE(p->isEmitting());
  p->Stop();
  for (int k = 0; k < 5; ++k) w.frame(kStep);
  EXPECT_EQ(p->particleCount(), 0);
  p->Play();
  p->Emit(3);
  EXPECT_EQ(p->particleCount(), 3);
  p->Stop(true);
  EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticlesTest, MotionGravityAndDirectionFollowTheObject) {
  GameObject* o = w.createObject("Fx");
  o->transform().setPosition({1, 2, 0});
  o->transform().setEulerAngles({0, 180, 0});  // mirrored: "right" points left
  auto* p = o->AddComponent<ParticleSystem>();
  p->Stop();  // it started on being added; these checks emit by hand
  p->direction = 0;
  p->directionSpread = 0;
  p->startSpeed = 2;
  p->gravity = 10;
  p->startLifetime = 5;
  p->Emit(1);
  ASSERT_EQ(p->particleCount(), 1);
  p->simulate(0.5f);
  const Particle& q = p->particles()[0];
  EXPECT_NEAR(q.position.x, 0.0f, 1e-4f);
  EXPECT_NEAR(q.velocity.y, -5.0f, 1e-4f);
  EXPECT_NEAR(q.position.y, 2.0f - 2.5f, 1e-4f);
  p->maxParticles = 2;
  p->Emit(5);
  EXPECT_EQ(p->particleCount(), 2);
}

TEST_F(ParticlesTest, TemplateRemovesItselfWhenDone) {
  test::ContentDirScope content(test::renderFixtures());
  GameObject* puff = Instantiate("Puff", {3, 0, 0});
  ASSERT_TRUE(puff);
  Ref<GameObject> handle(puff);
  auto* p = puff->GetComponent<ParticleSystem>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->stopAction, ParticleStopAction::Destroy);
  w.frame(kStep);
  EXPECT_EQ(p->particleCount(), 6);
  for (int k = 0; k < 5 && handle; ++k) w.frame(kStep);
  EXPECT_FALSE(handle) << "gone once the emitter stopped and its last particle died";
}

TEST_F(ParticlesTest, DrawsSquaresInView) {
  std::unique_ptr<Graphics> g(Graphics::createOffscreen(320, 180));
  ASSERT_TRUE(g);
  Graphics::setCurrent(g.get());
  w.system<RenderSystem>();
  w.createObject("Camera")->AddComponent<Camera>()->backgroundColor = Color::black();
  GameObject* o = w.createObject("Fx");
  auto* p = o->AddComponent<ParticleSystem>();
  p->Stop();  // it started on being added; these checks emit by hand
  p->startSpeed = 0;
  p->startSize = 0.5f;  // 8 px
  p->endSize = 0.5f;
  p->startColor = {1, 0, 0, 1};
  p->endColor = {1, 0, 0, 1};
  p->Emit(1);
  w.frame(kStep);
  const Color c = g->readPixel(160, 90);
  EXPECT_EQ(c.r8(), 255);
  EXPECT_EQ(c.g8(), 0);
  EXPECT_EQ(g->readPixel(150, 90).r8(), 0);
  o->transform().setPosition({100, 0, 0});
  p->Clear();
  p->Emit(1);
  w.frame(kStep);
  EXPECT_EQ(g->drawCount(), 0u) << "out of view";
  Graphics::setCurrent(nullptr);
}

// Colour, alpha and size run from their start values to their end values over each particle's own life.
TEST_F(ParticlesTest, ColourAlphaAndSizeBlendOverALife) {
  std::unique_ptr<Graphics> g(Graphics::createOffscreen(320, 180));
  ASSERT_TRUE(g);
  Graphics::setCurrent(g.get());
  w.system<RenderSystem>();
  w.createObject("Camera")->AddComponent<Camera>()->backgroundColor = Color::black();
  struct Case {
    const char* when;
    float lifetime, age;
    int r, b;  // 8-bit, over the black background (so scaled by the particle's alpha)
    int px;    // square side in screen pixels (16 a world unit)
  };
  // Red, opaque and a unit wide at birth; blue, half transparent and a quarter wide at death.
  const Case cases[] = {
      {"start", 1, 0, 255, 0, 16},
      {"middle", 1, 0.5f, 96, 96, 10},  // (0.5, 0, 0.5) at alpha 0.75
      {"middle of a longer life", 2, 1, 96, 96, 10},
      {"end", 1, 0.999f, 0, 128, 4},
  };
  for (const Case& k : cases) {
    GameObject* o = w.createObject("Fx");
    auto* p = o->AddComponent<ParticleSystem>();
    p->Stop();  // it started on being added; one particle is emitted by hand
    p->startSpeed = 0;
    p->startLifetime = k.lifetime;
    p->startColor = {1, 0, 0, 1};
    p->endColor = {0, 0, 1, 0.5f};
    p->startSize = 1;
    p->endSize = 0.25f;
    p->Emit(1);
    p->simulate(k.age);
    ASSERT_EQ(p->particleCount(), 1) << k.when;
    w.frame(0);  // draws without ageing it further
    const Color c = g->readPixel(160, 90);
    EXPECT_NEAR(c.r8(), k.r, 2) << k.when;
    EXPECT_EQ(c.g8(), 0) << k.when;
    EXPECT_NEAR(c.b8(), k.b, 2) << k.when;
    auto lit = [&](int x, int y) {
      const Color px = g->readPixel(x, y);
      return px.r8() > 0 || px.b8() > 0 ? 1 : 0;
    };
    int across = 0, down = 0;
    for (int x = 0; x < 320; ++x) across += lit(x, 90);
    for (int y = 0; y < 180; ++y) down += lit(160, y);
    EXPECT_EQ(across, k.px) << k.when;
    EXPECT_EQ(down, k.px) << k.when;
    Destroy(o);
    w.frame(0);
  }
  Graphics::setCurrent(nullptr);
}

TEST_F(ParticlesTest, SceneFieldsAndBadValues) {
  Scene& s = w.createScene("T");
  ContentError err;
  json doc = json::parse(R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem",
      "bursts": [{"time": 0.5, "count": 4}], "stopAction": "Disable", "endColor": "#ff000000"}]}]})");
  ASSERT_TRUE(buildSceneJson(w, s, doc, "t.json", &err)) << err.message();
  const LogLevel before = Log::level();
  Log::setLevel(LogLevel::Off);
  json bad = json::parse(R"({"objects": [{"name": "Bad", "components": [{"type": "ParticleSystem",
      "bursts": [{"time": 0, "count": -1}]}]}]})");
  EXPECT_FALSE(buildSceneJson(w, s, bad, "bad.json", &err));
  EXPECT_NE(err.message().find("count"), std::string::npos) << err.message();
  json badAction = json::parse(R"({"objects": [{"name": "Bad", "components": [{"type": "ParticleSystem",
      "stopAction": "Explode"}]}]})");
  EXPECT_FALSE(buildSceneJson(w, s, badAction, "bad.json", &err));
  Log::setLevel(before);
  EXPECT_NE(err.message().find("Explode"), std::string::npos) << err.message();
}

}  // namespace
}  // namespace leap
