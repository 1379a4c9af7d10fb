/*
 * Checks the sprite state machine from its JSON description to the sprite on show: which
 * transition is taken and when, how clip time becomes a frame, and which components hear an event.
 * The first group of tests calls update on the animator by hand, so a number of updates maps
 * straight to a clip time. The second group mostly steps whole World frames, which brings in the
 * time scale, and attaches components that count events. The expected numbers rest on the fixture
 * sheet: at 10 fps the 4 frames of "run" last 0.4 s and the 2 frames of "once" last 0.2 s.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace leap {

// Counts the animation events it receives.
class RenderEventProbe : public Component {
  LEAP_COMPONENT(RenderEventProbe)
 public:
  // Both methods add to this, so a test can count events whichever method its controller names.
  int steps = 0;
  int lastArg = 0;
  void Step() { ++steps; }
  void StepBy(int n) { lastArg = n; ++steps; }
};
// A second component with the same method: both must hear the event.
class RenderEventEcho : public Component {
  LEAP_COMPONENT(RenderEventEcho)
 public:
  int steps = 0;
  void Step() { ++steps; }
};
// The text names given here are what an event's "method" refers to, so they must agree with what
// eventful() writes into its JSON.
LEAP_REGISTER(RenderEventProbe) {
  r.method("Step", &RenderEventProbe::Step);
  r.method("StepBy", &RenderEventProbe::StepBy);
}
LEAP_REGISTER(RenderEventEcho) { r.method("Step", &RenderEventEcho::Step); }

namespace {

constexpr float kFrame = 1.0f / 60;

// The order inside this document matters. A comes first and no defaultState is given, so animators
// start in A. A lists Go before Speed, which the "first listed wins" case relies on. E leaves by
// exit time alone, and F is reached only through anyState and has no way out, so a test that
// enters F stays there.
const char* kMachine = R"({
  "parameters": {"Go": "bool", "Speed": "float", "Hits": {"type": "int", "default": 0},
                 "Jump": "trigger", "Hurt": "trigger"},
  "states": [
    {"name": "A", "clip": "sprites/sheet.json#run", "transitions": [
      {"to": "B", "conditions": [{"param": "Go", "mode": "if"}]},
      {"to": "C", "conditions": [{"param": "Speed", "mode": "greater", "value": 0.5}]},
      {"to": "D", "conditions": [{"param": "Hits", "mode": "equals", "value": 2}]},
      {"to": "E", "conditions": [{"param": "Jump", "mode": "if"}]}]},
    {"name": "B", "clip": "sprites/sheet.json#run", "transitions": [
      {"to": "A", "conditions": [{"param": "Go", "mode": "ifnot"}]}]},
    {"name": "C", "clip": "sprites/sheet.json#still", "transitions": [
      {"to": "A", "conditions": [{"param": "Speed", "mode": "less", "value": 0.1}]}]},
    {"name": "D", "clip": "sprites/sheet.json#still", "transitions": [
      {"to": "A", "conditions": [{"param": "Hits", "mode": "notequal", "value": 2}]}]},
    {"name": "E", "clip": "sprites/sheet.json#once", "transitions": [
      {"to": "A", "hasExitTime": true, "exitTime": 1}]},
    {"name": "F", "clip": "sprites/sheet.json#run"}
  ],
  "anyState": [{"to": "F", "conditions": [{"param": "Hurt", "mode": "if"}]}]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  // Declared before the World so that it is destroyed after it: the objects and their sprites are
  // gone before the caches are cleared and the old content folder is put back.
  test::ContentDirScope content{test::renderFixtures()};
  World w;
  // Parses the document afresh on each call. The check does not stop the test, so after a failure
  // the empty reference still goes back to the caller.
  AnimatorControllerRef machine() {
    auto c = AnimatorController::fromJson(json::parse(kMachine), "machine.controller.json");
    EXPECT_TRUE(c);
    return c;
  }
  // The renderer is in place before the controller is set, because setting the controller already
  // shows the default state's first sprite; DrivesTheSpriteAndLoops checks that before any update.
  Animator* make(AnimatorControllerRef c) {
    GameObject* o = w.createObject("Animated");
    o->AddComponent<SpriteRenderer>();
    Animator* a = o->AddComponent<Animator>();
    a->setController(std::move(c));
    return a;
  }
  // Calls update directly instead of going through World::frame, so the time scale plays no part.
  // As one update takes at most one transition, the count also limits how many states can be
  // crossed.
  static void run(Animator* a, int updates) {
    for (int i = 0; i < updates; ++i) a->update(kFrame);
  }
};

TEST_F(AnimatorTest, TransitionsByConditionTable) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> set;
    const char* expect;
  };
  const Case cases[] = {
      {"nothing set stays", [](Animator&) {}, "A"},
      {"bool if", [](Animator& a) { a.SetBool("Go", true); }, "B"},
      {"float greater", [](Animator& a) { a.SetFloat("Speed", 0.6f); }, "C"},
      {"float greater is strict", [](Animator& a) { a.SetFloat("Speed", 0.5f); }, "A"},
      {"int equals", [](Animator& a) { a.SetInteger("Hits", 2); }, "D"},
      {"int equals misses", [](Animator& a) { a.SetInteger("Hits", 3); }, "A"},
      {"trigger", [](Animator& a) { a.SetTrigger("Jump"); }, "E"},
      {"reset trigger cancels", [](Animator& a) { a.SetTrigger("Jump"); a.ResetTrigger("Jump"); }, "A"},
      {"first listed wins", [](Animator& a) { a.SetFloat("Speed", 0.6f); a.SetBool("Go", true); }, "B"},
      {"any state first", [](Animator& a) { a.SetBool("Go", true); a.SetTrigger("Hurt"); }, "F"},
      {"wrong type is ignored", [](Animator& a) { a.SetFloat("Go", 1); a.SetBool("Speed", true); }, "A"},
  };
  // Each row gets its own animator, so parameters set by one row cannot leak into the next, though
  // all of them live in the same World.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Animator* a = make(machine());
    c.set(*a);
    run(a, 1);
    EXPECT_EQ(a->currentStateName(), c.expect);
    EXPECT_TRUE(a->IsName(c.expect));
    // GetBool reads triggers too. Only the "trigger" row still has Jump set when the update runs;
    // in the others it was never set or was reset, so false holds there as well.
    EXPECT_FALSE(a->GetBool("Jump")) << "a used trigger is consumed";
  }
}

TEST_F(AnimatorTest, OneTransitionPerUpdateAndBack) {
  Animator* a = make(machine());
  a->SetBool("Go", true);
  run(a, 1);
  EXPECT_EQ(a->currentStateName(), "B");
  a->SetBool("Go", false);
  run(a, 1);
  EXPECT_EQ(a->currentStateName(), "A");
  a->SetInteger("Hits", 2);
  run(a, 1);
  EXPECT_EQ(a->currentStateName(), "D");
  // The value 1 satisfies D's "notequal 2" and fails A's "equals 2", so the machine comes to rest
  // in A. With 2 left in place A would send it to D again.
  a->SetInteger("Hits", 1);
  run(a, 1);
  EXPECT_EQ(a->currentStateName(), "A");
}

TEST_F(AnimatorTest, UnusedTriggerWaitsUntilAStateUsesIt) {
  Animator* a = make(machine());
  a->SetBool("Go", true);
  run(a, 1);
  ASSERT_EQ(a->currentStateName(), "B");
  a->SetTrigger("Jump");  // B has no use for it
  run(a, 5);
  EXPECT_EQ(a->currentStateName(), "B");
  EXPECT_TRUE(a->GetBool("Jump"));
  a->SetBool("Go", false);
  // This update is spent on B to A. Jump is still set, but the transition to E has to wait for the
  // next update, which also consumes it.
  run(a, 1);
  EXPECT_EQ(a->currentStateName(), "A");
  run(a, 1);
  EXPECT_EQ(a->currentStateName(), "E");
  EXPECT_FALSE(a->GetBool("Jump"));
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheClipToEnd) {
  Animator* a = make(machine());
  a->SetTrigger("Jump");
  run(a, 1);
  ASSERT_EQ(a->currentStateName(), "E");  // "once": two frames at 10 fps, 0.2 s
  // The update that entered E added no time to it, so six more give 0.1 s, half of the 0.2 s clip.
  // One frame too many would read 0.58 and fail the check below.
  run(a, 6);                              // 0.1 s
  EXPECT_EQ(a->currentStateName(), "E");
  EXPECT_NEAR(a->normalizedTime(), 0.5f, 0.01f);
  EXPECT_EQ(a->currentFrame(), 1);
  run(a, 7);  // past 0.2 s
  EXPECT_EQ(a->currentStateName(), "A");
}

TEST_F(AnimatorTest, AnyStateDoesNotRestartItsOwnTarget) {
  Animator* a = make(machine());
  a->SetTrigger("Hurt");
  run(a, 1);
  ASSERT_EQ(a->currentStateName(), "F");
  run(a, 10);
  // About 0.42 after 10 updates of the 0.4 s clip. A restart would drop it to zero, while carrying
  // on gives about 0.46 after the next update.
  const float t = a->normalizedTime();
  a->SetTrigger("Hurt");
  run(a, 1);
  EXPECT_EQ(a->currentStateName(), "F");
  EXPECT_GT(a->normalizedTime(), t);
  EXPECT_TRUE(a->GetBool("Hurt")) << "not taken, so not consumed";
}

TEST_F(AnimatorTest, DrivesTheSpriteAndLoops) {
  Animator* a = make(machine());
  auto* sr = a->GetComponent<SpriteRenderer>();
  auto atlas = SpriteAtlas::load("sprites/sheet.json");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(sr->sprite, atlas->frame("f0")) << "the default state shows at once";
  run(a, 13);  // 0.2167 s at 10 fps: frame 2
  EXPECT_EQ(sr->sprite, atlas->frame("f2"));
  run(a, 15);  // 0.4667 s: frame 4 → loops to 0
  EXPECT_EQ(sr->sprite, atlas->frame("f0"));
  // The normalized time counts passes and does not wrap with the frame: 0.4667 s over 0.4 s is
  // about 1.17.
  EXPECT_GT(a->normalizedTime(), 1.0f);
  // Play changes the sprite within the call; no update runs before the check.
  a->Play("C");
  EXPECT_EQ(sr->sprite, atlas->frame("f3"));
  EXPECT_TRUE(a->currentState().IsName("C"));
}

TEST_F(AnimatorTest, PlayKeepsAPlayingStateUnlessGivenATime) {
  Animator* a = make(machine());
  run(a, 6);
  a->Play("A");
  // Six updates are 0.1 s of a 0.4 s clip, hence 0.25: naming the state already playing left its
  // clock alone.
  EXPECT_NEAR(a->normalizedTime(), 0.25f, 0.01f);
  a->Play("A", 0);
  EXPECT_EQ(a->normalizedTime(), 0);
  // The second argument is a share of the clip, not seconds.
  a->Play("B", 0.5f);
  EXPECT_EQ(a->currentStateName(), "B");
  EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, MissingStateOrParameterIsLoggedOnce) {
  Animator* a = make(machine());
  Log::resetCounts();
  const LogLevel before = Log::level();
  // Warnings are counted even with output off. Only EXPECT checks may stand before the level is
  // restored: a failing ASSERT would return early and leave logging off for later tests in the
  // process.
  Log::setLevel(LogLevel::Off);
  for (int i = 0; i < 3; ++i) {
    a->SetBool("Nope", true);
    a->SetTrigger("Nope");
    a->Play("Nowhere");
    run(a, 1);
  }
  Log::setLevel(before);
  // Nine bad calls give two warnings: SetBool and SetTrigger share the one for the parameter
  // "Nope", and Play accounts for the one for "Nowhere".
  EXPECT_EQ(Log::warningCount(), 2);
  EXPECT_EQ(a->currentStateName(), "A");
}

TEST_F(AnimatorTest, ControllerSwapStartsTheNewDefault) {
  Animator* a = make(machine());
  a->SetBool("Go", true);
  run(a, 1);
  // Z is listed second, so starting there shows that defaultState beats list order. Go exists in
  // both controllers, so reading it as false shows that values are not carried over by name.
  auto other = AnimatorController::fromJson(
      json::parse(R"({"parameters": {"Go": "bool"}, "defaultState": "Z",
                      "states": [{"name": "Y"}, {"name": "Z", "clip": "sprites/sheet.json#still"}]})"),
      "other.controller.json");
  ASSERT_TRUE(other);
  a->setController(other);
  EXPECT_EQ(a->currentStateName(), "Z");
  EXPECT_FALSE(a->GetBool("Go"));
  a->setController(nullptr);
  EXPECT_EQ(a->currentStateName(), "");
  run(a, 1);  // no controller: nothing happens
}

TEST_F(AnimatorTest, ControllersLoadByNameWithClearErrors) {
  auto ok = AnimatorController::load("Probe");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->path(), "animations/Probe.controller.json");
  EXPECT_EQ(AnimatorController::load("animations/Probe.controller.json"), ok) << "cached";

  const LogLevel before = Log::level();
  Log::setLevel(LogLevel::Off);
  struct Bad {
    const char* doc;
    const char* where;
  };
  // Each row breaks one rule and gives the place the message must point to. For example, "once"
  // has frames 0 and 1, so an event on frame 2 is out of range, and "greater" does not apply to a
  // bool.
  const Bad bad[] = {
      {R"({"states": []})", "at /states"},
      {R"({"states": [{"name": "A", "clip": "sprites/sheet.json#nope"}]})", "at /states/0/clip"},
      {R"({"states": [{"name": "A", "clip": "sprites/missing.json#run"}]})", "at /states/0/clip"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "B"}]}]})", "at /states/0/transitions/0/to"},
      {R"({"parameters": {"X": "bool"}, "states": [{"name": "A", "transitions": [{"to": "A",
          "conditions": [{"param": "X", "mode": "greater", "value": 1}]}]}]})",
       "at /states/0/transitions/0/conditions/0/mode"},
      {R"({"parameters": {"X": "colour"}, "states": [{"name": "A"}]})", "at /parameters/X/type"},
      {R"({"states": [{"name": "A", "clip": "sprites/sheet.json#once", "events": [{"frame": 2, "method": "M"}]}]})",
       "at /states/0/events/0/frame"},
      {R"({"states": [{"name": "A"}], "anyState": [{"to": "A", "conditions": [{"param": "Q", "mode": "if"}]}]})",
       "at /anyState/0/conditions/0/param"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.doc);
    std::string error;
    EXPECT_FALSE(AnimatorController::fromJson(json::parse(b.doc), "x.controller.json", &error));
    EXPECT_NE(error.find("x.controller.json " + std::string(b.where)), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(AnimatorController::load("Missing", &error));
  EXPECT_NE(error.find("animations/Missing.controller.json"), std::string::npos) << error;
  Log::setLevel(before);
}

// ---- clocks and events through the world's frame ----

class AnimatorWorldTest : public AnimatorTest {
 protected:
  // Builds a one-state controller by splicing the arguments into JSON. The arg is 7 in every
  // document: StepBy receives it, while Step takes no argument and is called all the same.
  Animator* eventful(const char* method = "Step", const char* clip = "run", int frame = 2) {
    auto c = AnimatorController::fromJson(json::parse(str(R"({"states": [{"name": "Go", "clip": "sprites/sheet.json#)",
                                                          clip, R"(", "events": [{"frame": )", frame,
                                                          R"(, "method": ")", method, R"(", "arg": 7}]}]})")),
                                          "events.controller.json");
    EXPECT_TRUE(c);
    GameObject* o = w.createObject("Eventful");
    o->AddComponent<SpriteRenderer>();
    o->AddComponent<RenderEventProbe>();
    Animator* a = o->AddComponent<Animator>();
    a->setController(c);
    return a;
  }
};

TEST_F(AnimatorWorldTest, UnscaledAnimatorRunsAtTimeScaleZero) {
  Animator* scaled = make(machine());
  Animator* unscaled = make(machine());
  unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
  Time::setTimeScale(0);
  // Twelve frames are 0.2 s of real time, half of the "run" clip, and no time at all for the
  // scaled animator.
  for (int i = 0; i < 12; ++i) w.frame(kFrame);
  EXPECT_EQ(scaled->normalizedTime(), 0);
  EXPECT_NEAR(unscaled->normalizedTime(), 0.5f, 0.01f);
  EXPECT_EQ(unscaled->currentFrame(), 2);
  // A trigger set while frozen is still taken by the real-time machine.
  unscaled->SetTrigger("Jump");
  scaled->SetTrigger("Jump");
  w.frame(kFrame);
  EXPECT_EQ(unscaled->currentStateName(), "E");
  EXPECT_EQ(scaled->currentStateName(), "A") << "a frozen clock takes no transitions with no time passing";
}

TEST_F(AnimatorWorldTest, EventFiresOncePerPassOverItsFrame) {
  Animator* a = eventful();
  auto* probe = a->GetComponent<RenderEventProbe>();
  // Added after the controller was set, and still expected to hear both events, so the receivers
  // cannot be settled when the controller is assigned.
  auto* echo = a->gameObject().AddComponent<RenderEventEcho>();
  // run: 4 frames at 10 fps; frame 2 is reached at 0.2 s and 0.6 s in the first 0.95 s.
  for (int i = 0; i < 57; ++i) w.frame(kFrame);
  EXPECT_EQ(probe->steps, 2);
  EXPECT_EQ(echo->steps, 2) << "every component with the method hears it";
  // A long frame that jumps over the event's frame still fires it, once.
  for (int i = 0; i < 3; ++i) a->update(0.3f);  // 0.95 → 1.85 s: passes 1.0 and 1.4 and 1.8
  // The steps end at 1.25, 1.55 and 1.85 s. The first two jump clean over frame 2, the third lands
  // inside it, and each adds one event to the earlier two.
  EXPECT_EQ(probe->steps, 5);
}

TEST_F(AnimatorWorldTest, EventOnTheLastFrameOfAOneShotFiresOnce) {
  Animator* a = eventful("StepBy", "once", 1);
  auto* probe = a->GetComponent<RenderEventProbe>();
  for (int i = 0; i < 120; ++i) w.frame(kFrame);  // the clip holds its last frame for two seconds
  EXPECT_EQ(probe->steps, 1);
  EXPECT_EQ(probe->lastArg, 7);
  // The explicit 0 asks for a restart, since Play without a time keeps a state that is already
  // playing. The 0.5 s that follows is ample, as frame 1 comes at 0.1 s.
  a->Play("Go", 0);
  for (int i = 0; i < 30; ++i) w.frame(kFrame);
  EXPECT_EQ(probe->steps, 2) << "a replay is a new pass";
}

TEST_F(AnimatorWorldTest, EventWithoutAReceiverIsLoggedOnce) {
  Animator* a = eventful("NoOneHasThis", "run", 0);
  Log::resetCounts();
  const LogLevel before = Log::level();
  Log::setLevel(LogLevel::Off);
  // One second of a 0.4 s clip brings frame 0 round again at 0.4 and 0.8 s, so the event comes up
  // repeatedly but is reported once, as a warning and not an error.
  for (int i = 0; i < 60; ++i) w.frame(kFrame);
  Log::setLevel(before);
  EXPECT_EQ(Log::errorCount(), 0);
  EXPECT_EQ(Log::warningCount(), 1);
  EXPECT_EQ(a->currentStateName(), "Go");
}

TEST_F(AnimatorWorldTest, SceneFileFieldsReachTheAnimator) {
  Scene& s = w.createScene("T");
  json doc = json::parse(R"({"objects": [{"name": "Hero", "components": [
      {"type": "SpriteRenderer"},
      {"type": "Animator", "controller": "Probe", "updateMode": "UnscaledTime", "applyRootMotion": true}]}]})");
  ContentError err;
  ASSERT_TRUE(buildSceneJson(w, s, doc, "t.json", &err)) << err.message();
  // Building the scene and going live are separate steps; the roots are made live here before the
  // checks read the animator's state and sprite.
  for (GameObject* root : s.rootObjects()) w.goLive(*root);
  auto* a = GameObject::Find("Hero")->GetComponent<Animator>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
  EXPECT_TRUE(a->applyRootMotion);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_TRUE(a->GetComponent<SpriteRenderer>()->sprite);

  // "Fast" is not an update mode, so the build must fail and its message must name the field.
  json bad = json::parse(R"({"objects": [{"name": "X", "components": [{"type": "Animator", "updateMode": "Fast"}]}]})");
  const LogLevel before = Log::level();
  Log::setLevel(LogLevel::Off);
  EXPECT_FALSE(buildSceneJson(w, s, bad, "bad.json", &err));
  Log::setLevel(before);
  EXPECT_NE(err.message().find("updateMode"), std::string::npos) << err.message();
}

}  // namespace
}  // namespace leap
