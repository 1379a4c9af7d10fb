/*
 * Drives worlds frame by frame with chosen delta times and checks how game time, fixed steps and
 * the phases of a frame fit together. StepCounter keeps what Time reports inside its callbacks,
 * for the tests that count. FrameProbe, ProbeSystem and the three routines write into one shared
 * journal instead, which takeJournal hands over and empties, so it has to be drained before the
 * frame whose order is compared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "tests/engine/core/Recorder.hpp"

namespace leap {
namespace {
using test::Lines;
using test::note;
using test::takeJournal;

// Counts fixed steps and notes the delta time each callback sees.
struct StepCounter : Component {
  LEAP_COMPONENT(StepCounter)
  int fixedSteps = 0;
  int updates = 0;
  // Starts at -1, so a callback that never ran cannot pass for one that saw a delta of 0.
  float fixedDelta = -1;
  float updateDelta = -1;
  bool inFixed = false;
  std::vector<double> fixedTimes;  // Time::time() seen by each step
  double updateTime = -1;
  void FixedUpdate() override {
    ++fixedSteps;
    fixedDelta = Time::deltaTime();
    inFixed = World::current().time().inFixedStep;
    fixedTimes.push_back(Time::time());
  }
  void Update() override {
    ++updates;
    updateDelta = Time::deltaTime();
    updateTime = Time::time();
  }
};

// Notes every phase of the frame it takes part in.
struct FrameProbe : Component {
  LEAP_COMPONENT(FrameProbe)
  GameObject* victim = nullptr;
  void FixedUpdate() override { note("FixedUpdate"); }
  // Both requests are made in Update but take effect later in the same frame: the invoke after the
  // per-frame routines, the destroy after the late updates.
  void Update() override {
    note("Update");
    if (victim) Destroy(victim);
    Invoke("Mark", 0);
  }
  void LateUpdate() override { note("LateUpdate"); }
  void Mark() { note("invoke"); }
};
// Ties the text that Update passes to Invoke to the member function.
LEAP_REGISTER(FrameProbe) { r.method("Mark", &FrameProbe::Mark); }

struct ProbeSystem : System {
  void input() override { note("system.input"); }
  void physicsStep(float dt) override { note(str("system.physics ", dt)); }
  void animate(float dt, float unscaled) override { note(str("system.animate ", dt, " ", unscaled)); }
  void lateUpdate() override { note("system.late"); }
  void render() override { note("system.render"); }
  void endOfFrame() override { note("system.endOfFrame"); }
  void objectDestroyed(GameObject& o) override { note("system.freed " + o.name()); }
};

// The wait comes before the note in all three routines, so starting one writes nothing and each
// wake-up writes one line.
Routine afterEachStep() {
  while (true) {
    co_await WaitForFixedUpdate();
    note("routine.physics");
  }
}
Routine everyFrame() {
  while (true) {
    co_await NextFrame();
    note("routine.frame");
  }
}
Routine atEndOfFrame() {
  while (true) {
    co_await WaitForEndOfFrame();
    note("routine.end");
  }
}

TEST(Time, FixedStepsFollowTheAccumulatedGameTime) {
  struct Case {
    const char* name;
    float dt;
    float scale;
    int frames;
    int steps;
  };
  // Steps are the whole multiples of 0.02 s in the scaled time: 12 frames of 1/60 at half speed
  // make 0.1 s, so 5 steps. The clamped frame has 0.333 / 0.02 = 16.7, so 16.
  const Case cases[] = {
      {"60 fps, one tenth of a second", 1.0f / 60, 1, 6, 5},
      {"60 fps, one second", 1.0f / 60, 1, 60, 50},
      {"one step a frame", 0.02f, 1, 10, 10},
      {"two and a half steps a frame", 0.05f, 1, 4, 10},
      {"half speed", 1.0f / 60, 0.5f, 12, 5},
      {"long frame clamped to a third of a second", 1.0f, 1, 1, 16},
      {"time stopped", 1.0f / 60, 0, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so that unspent time and the frame count start from zero.
    World w;
    Time::setTimeScale(c.scale);
    auto* counter = w.createObject("Counter")->AddComponent<StepCounter>();
    for (int i = 0; i < c.frames; ++i) w.frame(c.dt);
    EXPECT_EQ(counter->fixedSteps, c.steps);
    EXPECT_EQ(counter->updates, c.frames);
    EXPECT_EQ(Time::frameCount(), static_cast<uint64_t>(c.frames));
  }
}

TEST(Time, StepsPerFrameAtSixtyFramesASecond) {
  World w;
  auto* counter = w.createObject("Counter")->AddComponent<StepCounter>();
  std::vector<int> perFrame;
  for (int i = 0; i < 6; ++i) {
    const int before = counter->fixedSteps;
    w.frame(1.0f / 60);
    perFrame.push_back(counter->fixedSteps - before);
  }
  // The first frame's 0.0167 is short of a step. The second brings 0.0333, which pays for one and
  // leaves 0.0133; the rest then shrinks by 0.0033 a frame until the sixth lands right on 0.02 and
  // must still step.
  EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1}));
}

TEST(Time, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
  World w;
  Time::setTimeScale(0.5f);
  auto* counter = w.createObject("Counter")->AddComponent<StepCounter>();
  // At half speed each frame adds 0.025 of game time, 0.1 in all. The scale changes how often
  // steps come, not their length, so the fixed delta stays 0.02.
  for (int i = 0; i < 4; ++i) w.frame(0.05f);
  EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
  EXPECT_TRUE(counter->inFixed);
  EXPECT_FALSE(w.time().inFixedStep);
  EXPECT_FLOAT_EQ(counter->updateDelta, 0.025f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
  EXPECT_NEAR(Time::time(), 0.1, 1e-6);
}

// A step reads its own time, as it reads its own delta: a timer kept in FixedUpdate ticks once a step, not once
// a frame.
TEST(Time, TimeInsideFixedUpdateIsTheStepsTime) {
  World w;
  auto* counter = w.createObject("Counter")->AddComponent<StepCounter>();
  w.frame(0.05f);  // two steps: at 0.02 and 0.04
  w.frame(0.05f);  // three more: 0.06, 0.08, 0.10
  ASSERT_EQ(counter->fixedTimes.size(), 5u);
  // The first step reads 0.02, not 0: its time is the end of the stretch it covers.
  for (size_t i = 0; i < counter->fixedTimes.size(); ++i)
    EXPECT_NEAR(counter->fixedTimes[i], 0.02 * static_cast<double>(i + 1), 1e-6) << "step " << i;
  EXPECT_NEAR(counter->updateTime, 0.1, 1e-6);  // the frame's time outside
}

TEST(Time, AtScaleZeroGameTimeStopsButFramesGoOn) {
  World w;
  auto* counter = w.createObject("Counter")->AddComponent<StepCounter>();
  w.frame(0.1f);
  Time::setTimeScale(0);
  for (int i = 0; i < 5; ++i) w.frame(0.1f);
  EXPECT_NEAR(Time::time(), 0.1, 1e-6);
  EXPECT_NEAR(Time::unscaledTime(), 0.6, 1e-6);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.6, 1e-6);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(counter->fixedSteps, 5);  // all from the first frame
  EXPECT_EQ(counter->updates, 6);
  EXPECT_EQ(Time::frameCount(), 6u);
  // A negative scale is held at 0, so game time cannot run backwards.
  Time::setTimeScale(-2);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Time::setTimeScale(1);
  // One step's worth of time gives one step. Had the five stopped frames been saved up, their 0.5
  // s would add 25 more.
  w.frame(0.02f);
  EXPECT_EQ(counter->fixedSteps, 6);  // no burst of the stopped time
}

TEST(Frame, PhasesRunInTheirOrder) {
  World w;
  takeJournal();
  // Asking for a system adds it on first use; the next line shows that asking again gives the same
  // one.
  w.system<ProbeSystem>();
  EXPECT_EQ(&w.system<ProbeSystem>(), w.findSystem<ProbeSystem>());
  GameObject* victim = w.createObject("Victim");
  victim->AddComponent<test::Recorder>("Victim");
  auto* probe = w.createObject("Probe")->AddComponent<FrameProbe>();
  probe->StartCoroutine(afterEachStep());
  probe->StartCoroutine(everyFrame());
  probe->StartCoroutine(atEndOfFrame());
  w.frame(0.01f);  // Start runs; no fixed step yet
  // Drops the first frame's notes. Its 0.01 s stays unspent, so the next 0.01 completes a single
  // step.
  takeJournal();
  probe->victim = victim;
  MainThread::post([] { note("main thread"); });
  w.frame(0.01f);  // exactly one fixed step
  // The victim lives through the late updates and is gone before rendering, with OnDisable ahead
  // of OnDestroy and the systems told last. Physics gets the step's 0.02, animation the frame's
  // 0.01.
  EXPECT_EQ(takeJournal(), (Lines{"main thread", "system.input", "FixedUpdate", "system.physics 0.02",
                                  "routine.physics", "Update", "routine.frame", "invoke", "system.animate 0.01 0.01",
                                  "LateUpdate", "system.late", "Victim.OnDisable", "Victim.OnDestroy",
                                  "system.freed Victim", "system.render", "routine.end", "system.endOfFrame"}));
}

TEST(Frame, HeadlessFramesCountAndTimeAddsUp) {
  World w;
  for (int i = 0; i < 120; ++i) w.frame(1.0f / 60);
  EXPECT_EQ(Time::frameCount(), 120u);
  EXPECT_NEAR(Time::time(), 2.0, 1e-4);
  // Fixed time may trail game time by up to one step, hence the 0.02 in the tolerance.
  EXPECT_NEAR(w.time().fixedTime, 2.0, 0.02 + 1e-4);
}

}  // namespace
}  // namespace leap
