// The pulse runs on real time (through a frozen game), the float on game time (standing still while frozen);
// the frame counter reads frames over the time they took.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/core/FPSDisplay.hpp"
#include "game/core/UiMotion.hpp"

namespace leap {
namespace {

constexpr float kDt = 0.01f;

class Motion : public ::testing::Test {
 protected:
  World w;
  double clock = 0;  // real seconds stepped
  // Steps real time up to `t` seconds since the start.
  void until(double t) {
    while (clock + kDt / 2 < t) {
      w.frame(kDt);
      clock += kDt;
    }
  }
  GameObject* uiElement() {
    GameObject* canvas = w.createObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* o = w.createObject("Element", &canvas->transform());
    o->AddComponent<RectTransform>();
    return o;
  }
};

// The pulse cycle, with the game frozen throughout: pause 2.5, grow 1, shrink 1, pause 2.5...
TEST_F(Motion, PulseRunsOnRealTimeWhileTheGameIsFrozen) {
  w.time().timeScale = 0;
  GameObject* o = uiElement();
  o->AddComponent<SmoothUIScale>();
  struct Row {
    double t;
    float scale;
  };
  const Row rows[] = {{1.0, 1.0f}, {2.45, 1.0f}, {3.5, 1.05f}, {4.5, 1.0f}, {6.9, 1.0f}, {8.0, 1.05f}, {9.0, 1.0f}};
  for (const Row& r : rows) {
    until(r.t);
    SCOPED_TRACE(testing::Message() << "at " << r.t << " s");
    EXPECT_NEAR(o->transform().localScale().x, r.scale, 0.003f);
  }
  EXPECT_EQ(w.time().time, 0.0);
}

// SpeedUp takes the legs after the running one to 0.75 s, the pause to 1.5 s and the peak to 1.15; Reset brings
// back the configured values from the leg after it.
TEST_F(Motion, SpeedUpHurriesTheNextPulseAndResetRestoresIt) {
  GameObject* o = uiElement();
  o->SetActive(false);  // configured before its first enable, as content does
  auto* s = o->AddComponent<SmoothUIScale>();
  s->scale = {1.1f, 1.1f, 0};
  s->time = 0.5f;
  s->waitTime = 1;
  o->SetActive(true);
  auto scaleAt = [&](double t) {
    until(t);
    return o->transform().localScale().x;
  };
  EXPECT_NEAR(scaleAt(1.25), 1.05f, 0.03f);  // mid-grow, as configured
  s->SpeedUp();
  EXPECT_NEAR(scaleAt(1.5), 1.1f, 0.003f);   // the running grow keeps its values
  EXPECT_NEAR(scaleAt(2.25), 1.0f, 0.003f);  // a 0.75 s shrink
  EXPECT_NEAR(scaleAt(3.7), 1.0f, 0.003f);   // a 1.5 s pause
  EXPECT_NEAR(scaleAt(4.5), 1.15f, 0.003f);
  EXPECT_NEAR(scaleAt(5.25), 1.0f, 0.003f);
  until(5.3);
  s->Reset();
  EXPECT_EQ(s->scale.x, 1.1f);
  EXPECT_EQ(s->time, 0.5f);
  EXPECT_EQ(s->waitTime, 1.0f);
  EXPECT_NEAR(scaleAt(6.7), 1.0f, 0.003f);   // the pause under way keeps its 1.5 s
  EXPECT_NEAR(scaleAt(7.25), 1.1f, 0.003f);  // then a configured 0.5 s grow
}

// Switched off mid-grow and on again: the grow finishes, then one cycle only, starting with a full pause.
TEST_F(Motion, PulseReEnabledMidTweenKeepsOneCycle) {
  GameObject* o = uiElement();
  auto* s = o->AddComponent<SmoothUIScale>();
  until(3.0);  // half-way up
  s->setEnabled(false);
  s->setEnabled(true);
  int most = 0;
  auto scaleAt = [&](double t) {
    while (clock + kDt / 2 < t) {
      until(clock + kDt);
      most = std::max(most, TweenSystem::get().activeCount());
    }
    return o->transform().localScale().x;
  };
  EXPECT_NEAR(scaleAt(3.5), 1.05f, 0.003f);   // the running grow finished...
  EXPECT_NEAR(scaleAt(5.45), 1.05f, 0.003f);  // ...and nothing took it down: the new cycle pauses from 3.0
  EXPECT_NEAR(scaleAt(6.5), 1.05f, 0.003f);
  EXPECT_NEAR(scaleAt(7.5), 1.0f, 0.003f);
  EXPECT_NEAR(scaleAt(9.95), 1.0f, 0.003f);
  EXPECT_NEAR(scaleAt(11.0), 1.05f, 0.003f);
  scaleAt(20);
  EXPECT_EQ(most, 1);
}

// The float: pause 0.3, rise maxY in 1 s, sink in 1 s on game time; frozen, it stands and then goes on.
TEST_F(Motion, FloatRunsOnGameTimeAndStandsStillWhileFrozen) {
  GameObject* ui = uiElement();
  ui->GetComponent<RectTransform>()->anchoredPosition = {40, 100};
  ui->AddComponent<SmoothUIUpAndDown>();
  GameObject* sign = w.createObject("Sign");
  sign->transform().setPosition({3, 2, 0});
  auto* bob = sign->AddComponent<SmoothUIUpAndDown>();
  bob->maxY = 1;
  auto uiY = [&] { return ui->GetComponent<RectTransform>()->anchoredPosition.y; };
  until(1.3);
  EXPECT_NEAR(uiY(), 105.5f, 0.01f);
  EXPECT_NEAR(sign->transform().position().y, 3.0f, 0.001f);
  EXPECT_EQ(ui->GetComponent<RectTransform>()->anchoredPosition.x, 40.0f);
  until(1.8);  // half-way down
  const float uiMid = uiY(), signMid = sign->transform().position().y;
  EXPECT_GT(uiMid, 100.0f);
  EXPECT_LT(uiMid, 105.5f);
  w.time().timeScale = 0;
  until(4.8);  // three real seconds frozen
  EXPECT_EQ(uiY(), uiMid);
  EXPECT_EQ(sign->transform().position().y, signMid);
  w.time().timeScale = 1;
  until(5.3);  // the sink's remaining half
  EXPECT_NEAR(uiY(), 100.0f, 0.01f);
  EXPECT_NEAR(sign->transform().position().y, 2.0f, 0.001f);
  until(6.6);  // pause 0.3, rise 1
  EXPECT_NEAR(uiY(), 105.5f, 0.01f);
}

// At a steady rate the readout is that rate, refreshed four times a second; the game's time scale does not
// matter, and the value rounds to one decimal with ties to even.
TEST(FrameCounter, ReadsTheSteadyRateFourTimesASecond) {
  struct Row {
    float frameTime;
    const char* text;
    int refreshesIn3s;
  };
  // At 30 a quarter second is 7.5 frames, so the readout waits for the eighth.
  for (const Row& r : {Row{1.0f / 60, "60.0 FPS", 12}, Row{1.0f / 30, "30.0 FPS", 11}}) {
    SCOPED_TRACE(r.text);
    World w;
    w.time().timeScale = 0;
    FPSDisplay* d = w.createObject("FPS")->AddComponent<FPSDisplay>();
    const int perSecond = int(std::lround(1 / r.frameTime));
    int refreshes = 0;
    for (int i = 0; i < 3 * perSecond; ++i) {
      w.frame(r.frameTime);
      if (d->frameCount == 0) ++refreshes;
      if (refreshes > 0) {
        EXPECT_EQ(d->txtFps, r.text) << "frame " << i;
      }
    }
    EXPECT_EQ(refreshes, r.refreshesIn3s);
  }
  World w;
  FPSDisplay* d = w.createObject("FPS")->AddComponent<FPSDisplay>();
  EXPECT_EQ(d->format(0.25f), "0.2 FPS");
  EXPECT_EQ(d->format(0.75f), "0.8 FPS");
  d->formatedString = "fps: {value}";
  EXPECT_EQ(d->format(59.96f), "fps: 60.0");
}

}  // namespace
}  // namespace leap
