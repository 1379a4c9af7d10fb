/*
 * Drives a World frame by frame and checks when its coroutines and delayed calls run, stop and
 * end. A test starts one of the small routines below on a RoutineHost, steps the world with
 * frame(dt), then reads what the routine left behind: notes in the shared journal, counters
 * reached through pointers, or recorded frame numbers. Routines run up to their first wait inside
 * StartCoroutine, so a count is already 1 before the first frame. takeJournal empties the journal
 * as it returns it, so each call shows just the notes since the previous one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/Log.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"
#include "tests/engine/core/Recorder.hpp"

namespace leap {
namespace {
using test::Lines;
using test::note;
using test::takeJournal;

// A component that owns routines and takes delayed calls.
struct RoutineHost : Component {
  LEAP_COMPONENT(RoutineHost)
  int pings = 0;
  // Frame number of each ping, so that a test can check when the calls came and not just how many
  // there were.
  std::vector<uint64_t> pingFrames;
  void Ping() {
    ++pings;
    pingFrames.push_back(Time::frameCount());
  }
  Routine Blink();
};

Routine RoutineHost::Blink() {
  note("Blink.begin");
  co_await NextFrame();
  note("Blink.end");
}

// Invoke looks methods up by these strings, so a name left out here, such as "Jump" in a test
// below, is refused. Ping is called as a plain method, while Blink returns a Routine and is
// started as one.
LEAP_REGISTER(RoutineHost) {
  r.method("Ping", &RoutineHost::Ping);
  r.method("Blink", &RoutineHost::Blink);
}

// Counts one at the start and one more per frame, so after n frames the counter stands at n + 1.
// It never ends by itself. The counter is a local of the test, so no frame may run once that local
// is gone.
Routine countFrames(int* counter) {
  while (true) {
    ++*counter;
    co_await NextFrame();
  }
}

// Notes the frame in which the wait let go. The awaiter is taken by value so that it lives in the
// coroutine's own state for as long as the wait lasts.
Routine waitOnce(WaitAwaiter wait, uint64_t* endedAt) {
  co_await std::move(wait);
  *endedAt = Time::frameCount();
}

Routine inner() {
  note("inner.begin");
  co_await NextFrame();
  note("inner.end");
}

Routine outer() {
  note("outer.begin");
  // The inner routine begins within the same step as outer.begin, and when it ends the outer one
  // goes on in that frame without waiting for another.
  co_await inner();
  note("outer.end");
  co_await NextFrame();
  note("outer.done");
}

Routine stopsItself(Component* owner, int* reached, int* after) {
  co_await NextFrame();
  // The stop does not cut the running step short: the next line still runs, and the routine is
  // simply not resumed after its next wait. C++ allows a coroutine to be destroyed only while it
  // is suspended, so its state has to last until then.
  owner->StopCoroutine("Self");
  ++*reached;
  co_await NextFrame();
  ++*after;
}

// Waits once before throwing, so that the exception arises inside World::frame and not inside
// StartCoroutine.
Routine fails(int* before) {
  ++*before;
  co_await NextFrame();
  throw std::runtime_error("lost the target");
}

// The inner routine stops the outer one by name while it runs.
Routine stopsOuter(Component* owner) {
  co_await NextFrame();
  // The name belongs to the routine that awaits this one, so both are stopped while this one is
  // still executing.
  owner->StopCoroutine("Outer");
  co_await NextFrame();
  note("stopsOuter.after");
}
Routine outerOfStopper(Component* owner) {
  co_await stopsOuter(owner);
  note("outerOfStopper.after");
}

RoutineHost* makeHost(World& w, const char* name = "Host") { return w.createObject(name)->AddComponent<RoutineHost>(); }

TEST(Routines, RunAtOnceToTheirFirstWait) {
  World w;
  // Drops notes that earlier tests may have left, since the journal is shared between tests.
  takeJournal();
  RoutineHost* host = makeHost(w);
  const uint64_t id = host->StartCoroutine(host->Blink());
  EXPECT_EQ(takeJournal(), Lines{"Blink.begin"});
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(host->IsRunning(id));
  w.frame(0.01f);
  EXPECT_EQ(takeJournal(), Lines{"Blink.end"});
  EXPECT_FALSE(host->IsRunning(id));
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST(Routines, EachWaitResumesWhenItsConditionHolds) {
  struct Case {
    const char* name;
    std::function<WaitAwaiter()> wait;
    float timeScale;
    // An absolute frame number, so it relies on the frame count starting afresh with each World.
    uint64_t endsInFrame;  // of frames of 0.1 s; 0 = not within 10 frames
  };
  // With frames of 0.1 s, a wait of 0.25 s ends in frame 3, when 0.3 s have passed. At half speed
  // a frame adds 0.05 s of game time, so the same wait takes 5 frames. At scale 0 game seconds and
  // physics steps stand still, but real seconds, frame counts and conditions go on.
  const Case cases[] = {
      {"next frame", [] { return NextFrame(); }, 1, 1},
      {"game seconds", [] { return WaitForSeconds(0.25); }, 1, 3},
      {"game seconds at half speed", [] { return WaitForSeconds(0.25); }, 0.5f, 5},
      {"game seconds stop at scale 0", [] { return WaitForSeconds(0.25); }, 0, 0},
      {"real seconds at scale 0", [] { return WaitForSecondsRealtime(0.25); }, 0, 3},
      {"physics step", [] { return WaitForFixedUpdate(); }, 1, 1},
      {"no physics step at scale 0", [] { return WaitForFixedUpdate(); }, 0, 0},
      {"end of frame", [] { return WaitForEndOfFrame(); }, 1, 1},
      {"until", [] { return WaitUntil([] { return Time::frameCount() >= 4; }); }, 1, 4},
      {"while", [] { return WaitWhile([] { return Time::frameCount() < 6; }); }, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Time::setTimeScale(c.timeScale);
    RoutineHost* host = makeHost(w);
    // Stays 0 if the routine never gets past its wait, which is what a case with endsInFrame 0
    // expects.
    uint64_t endedAt = 0;
    host->StartCoroutine(waitOnce(c.wait(), &endedAt));
    for (int i = 0; i < 10; ++i) w.frame(0.1f);
    EXPECT_EQ(endedAt, c.endsInFrame);
  }
}

TEST(Routines, AnAwaitedRoutineRunsInsideTheOuterOne) {
  World w;
  takeJournal();
  RoutineHost* host = makeHost(w);
  host->StartCoroutine("Outer", outer());
  EXPECT_EQ(takeJournal(), (Lines{"outer.begin", "inner.begin"}));
  w.frame(0.01f);
  // One frame carries both routines forward: the inner one ends and the outer one runs on to its
  // own wait, which keeps it alive for one more frame.
  EXPECT_EQ(takeJournal(), (Lines{"inner.end", "outer.end"}));
  EXPECT_TRUE(host->IsRunning("Outer"));
  w.frame(0.01f);
  EXPECT_EQ(takeJournal(), Lines{"outer.done"});
  EXPECT_FALSE(host->IsRunning("Outer"));

  // Stopping the outer routine while the inner one waits stops both.
  host->StartCoroutine("Outer", outer());
  host->StopCoroutine("Outer");
  // Drops the two begin notes of the restart. Left alone, the pair would need the two frames below
  // to finish.
  takeJournal();
  w.frame(0.01f);
  w.frame(0.01f);
  EXPECT_EQ(takeJournal(), Lines{});
}

TEST(Routines, NamesAreScopedToTheirComponent) {
  World w;
  RoutineHost* a = makeHost(w, "A");
  RoutineHost* b = makeHost(w, "B");
  int countA = 0, countA2 = 0, countB = 0;
  a->StartCoroutine("Blink", countFrames(&countA));
  // A second start under the same name adds a routine and does not replace the first, so both
  // counters move.
  a->StartCoroutine("Blink", countFrames(&countA2));
  b->StartCoroutine("Blink", countFrames(&countB));
  w.frame(0.01f);
  a->StopCoroutine("Blink");  // both of A's, none of B's
  EXPECT_FALSE(a->IsRunning("Blink"));
  EXPECT_TRUE(b->IsRunning("Blink"));
  w.frame(0.01f);
  EXPECT_EQ(countA, 2);
  EXPECT_EQ(countA2, 2);
  EXPECT_EQ(countB, 3);

  int other = 0;
  b->StartCoroutine("Other", countFrames(&other));
  b->StopAllCoroutines();
  EXPECT_FALSE(b->IsRunning("Blink"));
  EXPECT_FALSE(b->IsRunning("Other"));
  w.frame(0.01f);
  EXPECT_EQ(countB, 3);
  // The 1 comes from the start itself; the routine was stopped before a frame could resume it.
  EXPECT_EQ(other, 1);
}

TEST(Routines, TwoComponentsOfOneObjectKeepTheirNamesApart) {
  World w;
  GameObject* o = w.createObject("Hero");
  auto* a = o->AddComponent<RoutineHost>();
  auto* b = o->AddComponent<RoutineHost>();
  int countA = 0, countB = 0;
  a->StartCoroutine("Run", countFrames(&countA));
  b->StartCoroutine("Run", countFrames(&countB));
  b->StopCoroutine("Run");
  EXPECT_TRUE(a->IsRunning("Run"));
  EXPECT_FALSE(b->IsRunning("Run"));
  a->InvokeRepeating("Ping", 0.1, 0.1);
  b->InvokeRepeating("Ping", 0.1, 0.1);
  a->CancelInvoke("Ping");
  EXPECT_FALSE(a->IsInvoking("Ping"));
  EXPECT_TRUE(b->IsInvoking("Ping"));
  // One frame of 0.1 s is enough for the first repeating call, so b pings once while a, cancelled
  // beforehand, stays at 0.
  w.frame(0.1f);
  EXPECT_EQ(countA, 2);
  EXPECT_EQ(countB, 1);
  EXPECT_EQ(a->pings, 0);
  EXPECT_EQ(b->pings, 1);
}

TEST(Routines, StopByIdStopsOnlyThatOne) {
  World w;
  RoutineHost* host = makeHost(w);
  int first = 0, second = 0;
  const uint64_t id = host->StartCoroutine(countFrames(&first));
  host->StartCoroutine(countFrames(&second));
  host->StopCoroutine(id);
  EXPECT_FALSE(host->IsRunning(id));
  w.frame(0.01f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST(Routines, SurviveDisableButEndWithTheObject) {
  struct Case {
    const char* name;
    std::function<void(World&, RoutineHost&)> act;
  };
  const Case cases[] = {
      {"deactivated", [](World&, RoutineHost& h) { h.gameObject().SetActive(false); }},
      {"parent deactivated", [](World&, RoutineHost& h) { h.transform().parent()->gameObject().SetActive(false); }},
      {"destroyed", [](World&, RoutineHost& h) { Destroy(&h.gameObject()); }},
      {"component destroyed", [](World&, RoutineHost& h) { Destroy(&h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* parent = w.createObject("Parent");
    // Placed under a parent so that one case can deactivate the host through its ancestor.
    RoutineHost* host = w.createObject("Host", &parent->transform())->AddComponent<RoutineHost>();
    int count = 0;
    host->StartCoroutine("Run", countFrames(&count));
    host->setEnabled(false);
    w.frame(0.01f);
    EXPECT_EQ(count, 2);  // a disabled component keeps its routines
    c.act(w, *host);
    w.frame(0.01f);
    w.frame(0.01f);
    // The count was 2 before the act. One more step is tolerated, because a destroyed object may
    // last until later in the frame; a count of 4 would mean that the routine lived on.
    EXPECT_LE(count, 3);
    EXPECT_EQ(w.routineCount(), 0u);
  }
}

TEST(Routines, ReactivationDoesNotRestartAndInactiveObjectsRefuse) {
  World w;
  RoutineHost* host = makeHost(w);
  int count = 0;
  host->StartCoroutine("Run", countFrames(&count));
  host->gameObject().SetActive(false);
  EXPECT_FALSE(host->IsRunning("Run"));
  EXPECT_EQ(count, 1);
  host->gameObject().SetActive(true);
  w.frame(0.01f);
  EXPECT_EQ(count, 1);

  host->gameObject().SetActive(false);
  const int warnings = Log::warningCount();
  // A refused start returns id 0 and does not run the body even to its first wait, so the count
  // stays at 1.
  EXPECT_EQ(host->StartCoroutine("Run", countFrames(&count)), 0u);
  EXPECT_EQ(Log::warningCount(), warnings + 1);
  EXPECT_EQ(count, 1);
}

// Starts its routine each time it is enabled, as blinking prompts do.
struct EnableStarter : Component {
  LEAP_COMPONENT(EnableStarter)
  int count = 0;
  void OnEnable() override { StartCoroutine("Blink", countFrames(&count)); }
};

TEST(Routines, ARoutineStartedInOnEnableRunsAgainAfterReactivation) {
  World w;
  auto* s = w.createObject("Prompt")->AddComponent<EnableStarter>();
  w.frame(0.01f);
  EXPECT_EQ(s->count, 2);
  s->gameObject().SetActive(false);
  w.frame(0.01f);
  EXPECT_EQ(s->count, 2);
  s->gameObject().SetActive(true);
  EXPECT_TRUE(s->IsRunning("Blink"));
  w.frame(0.01f);
  // The count is never reset: 1 on enabling, 2 after a frame, 3 when reactivation starts a new
  // routine, 4 after the last frame.
  EXPECT_EQ(s->count, 4);
}

TEST(Routines, ARoutineCanStopItself) {
  World w;
  RoutineHost* host = makeHost(w);
  int reached = 0, after = 0;
  host->StartCoroutine("Self", stopsItself(host, &reached, &after));
  w.frame(0.01f);
  EXPECT_EQ(reached, 1);
  EXPECT_FALSE(host->IsRunning("Self"));
  w.frame(0.01f);
  w.frame(0.01f);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST(Routines, AThrowingRoutineIsLoggedAndEnds) {
  World w;
  RoutineHost* host = makeHost(w);
  int before = 0, count = 0;
  host->StartCoroutine("Fails", fails(&before));
  host->StartCoroutine("Counts", countFrames(&count));
  // The log counters are not tied to a World, so tests compare differences instead of totals.
  const int errors = Log::errorCount();
  w.frame(0.01f);
  EXPECT_EQ(Log::errorCount(), errors + 1);
  EXPECT_FALSE(host->IsRunning("Fails"));
  w.frame(0.01f);
  EXPECT_EQ(before, 1);
  // Start plus two frames make 3: the exception neither leaves frame() nor costs the other routine
  // a step.
  EXPECT_EQ(count, 3);
}

TEST(Routines, AnInnerRoutineCanStopItsOuterOne) {
  World w;
  takeJournal();
  RoutineHost* host = makeHost(w);
  host->StartCoroutine("Outer", outerOfStopper(host));
  // More frames than the two waits need, so a surviving routine would have had time to leave its
  // note.
  for (int i = 0; i < 4; ++i) w.frame(0.01f);
  EXPECT_EQ(takeJournal(), Lines{});
  EXPECT_FALSE(host->IsRunning("Outer"));
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST(Invoke, CallsTheNamedMethodAfterTheDelay) {
  World w;
  RoutineHost* host = makeHost(w);
  host->Invoke("Ping", 0.25);
  EXPECT_TRUE(host->IsInvoking("Ping"));
  EXPECT_TRUE(host->IsInvoking());
  EXPECT_FALSE(host->IsInvoking("Blink"));
  for (int i = 0; i < 6; ++i) w.frame(0.1f);
  // The delay of 0.25 s has passed by frame 3, at 0.3 s. The three frames after it show that a
  // plain Invoke fires once.
  EXPECT_EQ(host->pingFrames, std::vector<uint64_t>{3});
  EXPECT_FALSE(host->IsInvoking("Ping"));
}

TEST(Invoke, RepeatsUntilCancelled) {
  World w;
  RoutineHost* host = makeHost(w);
  host->InvokeRepeating("Ping", 0.1, 0.2);
  for (int i = 0; i < 6; ++i) w.frame(0.1f);
  // The first call comes after 0.1 s and the next ones 0.2 s apart, so at 0.1, 0.3 and 0.5 s. The
  // next would fall in frame 7, after the cancel.
  EXPECT_EQ(host->pingFrames, (std::vector<uint64_t>{1, 3, 5}));
  EXPECT_TRUE(host->IsInvoking("Ping"));
  host->CancelInvoke("Ping");
  EXPECT_FALSE(host->IsInvoking("Ping"));
  for (int i = 0; i < 6; ++i) w.frame(0.1f);
  EXPECT_EQ(host->pings, 3);

  // Cancel with no name cancels every pending call.
  host->Invoke("Ping", 0.1);
  host->InvokeRepeating("Ping", 0.2, 1);
  host->CancelInvoke();
  EXPECT_FALSE(host->IsInvoking());
  for (int i = 0; i < 5; ++i) w.frame(0.1f);
  EXPECT_EQ(host->pings, 3);
}

TEST(Invoke, StopsAtScaleZeroAndRefusesUnknownNames) {
  World w;
  RoutineHost* host = makeHost(w);
  Time::setTimeScale(0);
  host->Invoke("Ping", 0.1);
  for (int i = 0; i < 5; ++i) w.frame(0.1f);
  EXPECT_EQ(host->pings, 0);
  const int errors = Log::errorCount();
  // The name is checked when Invoke is called, not when the delay is over, so the error is logged
  // at once and nothing is queued.
  host->Invoke("Jump", 0.1);
  EXPECT_EQ(Log::errorCount(), errors + 1);
  EXPECT_FALSE(host->IsInvoking("Jump"));
}

TEST(Invoke, ARoutineMethodStartsAsANamedRoutine) {
  World w;
  takeJournal();
  RoutineHost* host = makeHost(w);
  host->Invoke("Blink", 0);
  w.frame(0.01f);
  // The missing end note shows that even a delay of 0 waits for the frame. Had Invoke started
  // Blink at once, this frame would already have resumed and ended it.
  EXPECT_EQ(takeJournal(), Lines{"Blink.begin"});
  EXPECT_TRUE(host->IsRunning("Blink"));
  w.frame(0.01f);
  EXPECT_EQ(takeJournal(), Lines{"Blink.end"});
}

}  // namespace
}  // namespace leap
