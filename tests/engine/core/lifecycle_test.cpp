/*
 * Checks in which order components get their lifecycle callbacks and when objects stop living, by
 * driving a World one frame at a time. Fixture components append a line per callback to one shared
 * journal; a test empties it with takeJournal() and compares the whole list, so an extra, missing
 * or misplaced callback fails. Where lifetime is the question, Ref handles taken before the
 * destroy are asked afterwards, since a raw pointer may no longer be used by then. The journal
 * outlives the worlds, so lines from setup or from an earlier test have to be drained before the
 * step under test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "tests/engine/core/Recorder.hpp"

namespace leap {
namespace {
using test::Lines;
using test::Recorder;
using test::takeJournal;

// A Recorder with `frames` set also journals FixedUpdate, so a frame long enough for a fixed step
// would add lines to the exact sequences compared below.
constexpr float kSmallFrame = 0.001f;  // no fixed step in the first frames

// Destroys its target in its first Update and notes, in LateUpdate, whether the target is still there.
struct Wrecker : Component {
  LEAP_COMPONENT(Wrecker)
  GameObject* target = nullptr;
  // Outlives the target, so LateUpdate can ask about it in later frames without following a
  // dangling pointer.
  Ref<GameObject> handle;
  void Update() override {
    if (!target) return;
    handle = target;
    // The handle is taken first, and `target` is cleared afterwards so that later frames make no
    // second request. The look-up comes after the request on purpose: it shows that a doomed
    // object can still be found during its last frame.
    Destroy(target);
    target = nullptr;
    test::note(str("Wrecker.Update findable=", GameObject::Find(handle->name()) != nullptr));
  }
  void LateUpdate() override {
    // Tells "never had a target" from "target gone": the raw pointer stays set after the object
    // dies, which is why the second frame of the destroy test still gets an alive=0 line.
    if (handle.rawUnchecked()) test::note(str("Wrecker.LateUpdate alive=", handle.alive()));
  }
};

// Throws from Awake and from Update and notes the callbacks in between, so a test can see that one
// failed callback does not take the others away from the component.
struct Faulty : Component {
  LEAP_COMPONENT(Faulty)
  void Awake() override { throw std::runtime_error("no sprite"); }
  void OnEnable() override { test::note("Faulty.OnEnable"); }
  void Update() override { throw std::runtime_error("bad frame"); }
  void LateUpdate() override { test::note("Faulty.LateUpdate"); }
};

TEST(Lifecycle, ActivationWakesThenEnablesEachComponentInOrder) {
  World w;
  // The journal is one static list for the whole process, and a World also writes to it while it
  // is torn down. Emptying it here keeps an earlier test's lines out of the first comparison.
  takeJournal();
  GameObject* o = w.createObject("Hero");
  // Has to come before AddComponent: on an active object the recorders would wake as they are
  // added, and there would be no activation left to observe.
  o->SetActive(false);
  o->AddComponent<Recorder>("A");
  o->AddComponent<Recorder>("B");
  GameObject* child = w.createObject("Child", &o->transform());
  child->AddComponent<Recorder>("C");
  EXPECT_EQ(takeJournal(), Lines{});  // nothing until activation
  o->SetActive(true);
  // Awake and OnEnable come in pairs per component, not all Awakes first, and the parent's
  // components go before the child's. Start is missing because it waits for the next frame.
  EXPECT_EQ(takeJournal(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable"}));
  w.frame(kSmallFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.Start", "B.Start", "C.Start"}));
}

TEST(Lifecycle, AddComponentOnAnActiveObjectWakesAndEnablesAtOnce) {
  World w;
  takeJournal();
  GameObject* o = w.createObject("Hero");
  o->AddComponent<Recorder>("A");
  EXPECT_EQ(takeJournal(), (Lines{"A.Awake", "A.OnEnable"}));
}

TEST(Lifecycle, StartRunsOnceBeforeTheFirstUpdate) {
  World w;
  takeJournal();
  w.createObject("Hero")->AddComponent<Recorder>("A", true);
  takeJournal();
  w.frame(kSmallFrame);
  w.frame(kSmallFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.Start", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"}));
  // The first fixed step of a component also comes after its Start.
  w.createObject("Late")->AddComponent<Recorder>("B", true);
  takeJournal();
  // A much longer frame than the two before, so that fixed steps may come in. How many do is not
  // checked, only that B.Start precedes everything else in the frame, A's lines included.
  w.frame(0.02f);
  const Lines got = takeJournal();
  // Stops the test before got[0] could read an empty list, and requires that something followed
  // the Start.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], "B.Start");
}

TEST(Lifecycle, ADisabledComponentStartsOnlyOnceEnabled) {
  World w;
  takeJournal();
  Recorder* a = w.createObject("Hero")->AddComponent<Recorder>("A", true);
  // AddComponent has already run Awake and OnEnable by now, but Start is still owed. It stays owed
  // through the two disabled frames and is paid in the first enabled one.
  a->setEnabled(false);
  EXPECT_EQ(takeJournal(), (Lines{"A.Awake", "A.OnEnable", "A.OnDisable"}));
  w.frame(kSmallFrame);
  w.frame(kSmallFrame);
  EXPECT_EQ(takeJournal(), Lines{});
  a->setEnabled(true);
  w.frame(kSmallFrame);
  // Turning the component off and on between frames repeats OnDisable and OnEnable, but not Start.
  a->setEnabled(false);
  a->setEnabled(true);
  w.frame(kSmallFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnEnable",
                                  "A.Update", "A.LateUpdate"}));
}

TEST(Lifecycle, DeactivatingAParentDisablesItsChildren) {
  World w;
  takeJournal();
  GameObject* parent = w.createObject("Parent");
  parent->AddComponent<Recorder>("P");
  GameObject* child = w.createObject("Child", &parent->transform());
  child->AddComponent<Recorder>("C");
  GameObject* off = w.createObject("Off", &parent->transform());
  // Switched off before its recorder is added, so X has not been woken when the parent is toggled.
  // Its first Awake comes only from the SetActive(true) at the end.
  off->SetActive(false);
  off->AddComponent<Recorder>("X");
  takeJournal();

  parent->SetActive(false);
  EXPECT_EQ(takeJournal(), (Lines{"P.OnDisable", "C.OnDisable"}));
  // The child's own flag is untouched by the parent's change; only the effective state, which
  // takes the ancestors into account, turns false.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->GetComponent<Recorder>()->isActiveAndEnabled());
  parent->SetActive(true);
  EXPECT_EQ(takeJournal(), (Lines{"P.OnEnable", "C.OnEnable"}));  // no second wake-up; "Off" stays asleep
  off->SetActive(true);
  EXPECT_EQ(takeJournal(), (Lines{"X.Awake", "X.OnEnable"}));
}

TEST(Lifecycle, ReparentingChangesWhetherAnObjectIsActive) {
  World w;
  takeJournal();
  GameObject* shelf = w.createObject("Shelf");
  shelf->SetActive(false);
  GameObject* box = w.createObject("Box", &shelf->transform());
  box->AddComponent<Recorder>("Box");
  GameObject* table = w.createObject("Table");
  EXPECT_EQ(takeJournal(), Lines{});
  // Leaving an inactive parent counts as an activation. The first one brings Awake and OnEnable;
  // after the return to the shelf, the move to the root brings OnEnable alone.
  box->transform().setParent(&table->transform());
  EXPECT_EQ(takeJournal(), (Lines{"Box.Awake", "Box.OnEnable"}));
  box->transform().setParent(&shelf->transform());
  EXPECT_EQ(takeJournal(), Lines{"Box.OnDisable"});
  box->transform().setParent(nullptr);
  EXPECT_EQ(takeJournal(), Lines{"Box.OnEnable"});
}

TEST(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
  World w;
  takeJournal();
  GameObject* crate = w.createObject("Crate");
  crate->AddComponent<Recorder>("Crate");
  GameObject* lid = w.createObject("Lid", &crate->transform());
  lid->AddComponent<Recorder>("Lid");
  Ref<GameObject> crateRef = crate;
  Ref<GameObject> lidRef = lid;
  Ref<Recorder> lidRecorder = lid->GetComponent<Recorder>();
  w.createObject("Wrecker")->AddComponent<Wrecker>()->target = crate;
  takeJournal();
  w.frame(kSmallFrame);
  // The request made in Update takes effect after LateUpdate. Both objects are disabled before
  // either is destroyed, the parent ahead of the child in each pass.
  EXPECT_EQ(takeJournal(), (Lines{"Crate.Start", "Lid.Start", "Wrecker.Update findable=1",
                                  "Wrecker.LateUpdate alive=1", "Crate.OnDisable", "Lid.OnDisable",
                                  "Crate.OnDestroy", "Lid.OnDestroy"}));
  EXPECT_FALSE(crateRef.alive());
  EXPECT_FALSE(lidRef.alive());
  EXPECT_FALSE(lidRecorder);
  EXPECT_EQ(GameObject::Find("Crate"), nullptr);
  EXPECT_EQ(GameObject::Find("Lid"), nullptr);
  // The Wrecker's target is null by now, so its Update returns early and only the handle check in
  // LateUpdate writes a line.
  w.frame(kSmallFrame);
  EXPECT_EQ(takeJournal(), Lines{"Wrecker.LateUpdate alive=0"});
}

// Takes another object with it when it goes.
struct Chain : Component {
  LEAP_COMPONENT(Chain)
  GameObject* next = nullptr;
  std::string label;
  void OnDestroy() override {
    test::note(label + ".OnDestroy");
    if (next) Destroy(next);
  }
};

// A's OnDestroy requests B and B's requests C, so the requests arrive while the queue is already
// being worked off. A single frame must still finish the chain.
TEST(Lifecycle, DestroyRequestsMadeWhileDestroyingFinishInTheSameFrame) {
  World w;
  takeJournal();
  GameObject* a = w.createObject("A");
  GameObject* b = w.createObject("B");
  GameObject* c = w.createObject("C");
  auto* ca = a->AddComponent<Chain>();
  ca->label = "A";
  ca->next = b;
  auto* cb = b->AddComponent<Chain>();
  cb->label = "B";
  cb->next = c;
  c->AddComponent<Chain>()->label = "C";
  Ref<GameObject> cRef = c;
  Destroy(a);
  w.frame(kSmallFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.OnDestroy", "B.OnDestroy", "C.OnDestroy"}));
  EXPECT_FALSE(cRef.alive());
}

TEST(Lifecycle, OverlappingDestroyRequestsCallBackOnce) {
  World w;
  takeJournal();
  GameObject* parent = w.createObject("Parent");
  parent->AddComponent<Recorder>("P");
  GameObject* child = w.createObject("Child", &parent->transform());
  Recorder* c = child->AddComponent<Recorder>("C");
  w.frame(kSmallFrame);
  takeJournal();
  // The child is covered three ways: directly, through its component and through its parent, which
  // is itself requested twice. Each callback still comes once, with the parent first although the
  // child was asked for first.
  Destroy(child);
  Destroy(c);
  Destroy(parent);
  Destroy(parent);
  w.frame(kSmallFrame);
  EXPECT_EQ(takeJournal(), (Lines{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
}

// Removes its own object in its wake-up, as a duplicate service does.
struct SelfRemover : Component {
  LEAP_COMPONENT(SelfRemover)
  void Awake() override {
    test::note("SelfRemover.Awake");
    // Only a request: the AddComponent call that runs this Awake still goes on to OnEnable, and
    // the object lives until the end of the next frame.
    Destroy(&gameObject());
  }
  void OnEnable() override { test::note("SelfRemover.OnEnable"); }
  void OnDestroy() override { test::note("SelfRemover.OnDestroy"); }
};

TEST(Lifecycle, AServiceDuplicateThatDestroysItselfInAwakeIsStillEnabledOnce) {
  World w;
  takeJournal();
  Ref<GameObject> o = w.createObject("Duplicate");
  o->AddComponent<SelfRemover>();
  EXPECT_TRUE(o.alive());
  w.frame(kSmallFrame);
  EXPECT_FALSE(o.alive());
  EXPECT_EQ(takeJournal(), (Lines{"SelfRemover.Awake", "SelfRemover.OnEnable", "SelfRemover.OnDestroy"}));
}

Routine lingerAFrame() { co_await NextFrame(); }

// Starts a last routine from its destroy callback.
struct Farewell : Component {
  LEAP_COMPONENT(Farewell)
  void OnDestroy() override { StartCoroutine(lingerAFrame()); }
};

// Takes the list by value because the body resumes after the caller's full expression has ended; a
// reference to the temporary passed in would dangle.
Routine destroyAtEndOfFrame(std::vector<GameObject*> doomed) {
  co_await WaitForEndOfFrame();
  for (GameObject* o : doomed) Destroy(o);
}

TEST(Lifecycle, DestroysRequestedAtTheEndOfTheFrameSurviveRoutinesStartedByDestroyCallbacks) {
  World w;
  GameObject* a = w.createObject("A");
  GameObject* b = w.createObject("B");
  b->AddComponent<Farewell>();
  GameObject* c = w.createObject("C", &a->transform());  // after B in creation order, goes with A
  Ref<GameObject> aRef = a, bRef = b, cRef = c;
  auto* host = w.createObject("Host")->AddComponent<Farewell>();
  // C is listed before its parent A, so it is doomed twice. Destroying B starts a new routine
  // while these requests are being handled, and none of them may get lost.
  host->StartCoroutine(destroyAtEndOfFrame({c, a, b}));
  w.frame(kSmallFrame);
  EXPECT_FALSE(aRef.alive());
  EXPECT_FALSE(bRef.alive());
  EXPECT_FALSE(cRef.alive());
  w.frame(kSmallFrame);
  EXPECT_NE(GameObject::Find("Host"), nullptr);
}

TEST(Lifecycle, DestroyingAComponentLeavesTheObject) {
  World w;
  takeJournal();
  GameObject* o = w.createObject("Hero");
  Recorder* a = o->AddComponent<Recorder>("A");
  Recorder* b = o->AddComponent<Recorder>("B");
  Ref<Recorder> aRef = a;
  w.frame(kSmallFrame);
  takeJournal();
  Destroy(a);
  EXPECT_EQ(o->GetComponent<Recorder>(), b);  // already out of look-ups
  EXPECT_TRUE(aRef.alive());                  // but alive until the end of the frame
  w.frame(kSmallFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.OnDisable", "A.OnDestroy"}));
  EXPECT_FALSE(aRef.alive());
  EXPECT_FALSE(o->destroyed());
  EXPECT_EQ(o->components().size(), 1u);
}

// At normal speed the age after 2 frames is 0.2 s, below 0.25, and the third makes it 0.3. At half
// speed a frame adds 0.05 s, so 4 frames give 0.2 and the fifth reaches 0.25.
TEST(Lifecycle, DelayedDestroyCountsGameTime) {
  struct Case {
    const char* name;
    float scale;
    int framesAlive;  // frames of 0.1 s after which the object still lives; it is gone one frame later
  };
  const Case cases[] = {{"normal speed", 1.0f, 2}, {"half speed", 0.5f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Time::setTimeScale(c.scale);
    Ref<GameObject> o = w.createObject("Spark");
    Destroy(o.get(), 0.25);
    for (int i = 0; i < c.framesAlive; ++i) w.frame(0.1f);
    EXPECT_TRUE(o.alive());
    w.frame(0.1f);
    EXPECT_FALSE(o.alive());
  }
  World w;
  Time::setTimeScale(0);
  Ref<GameObject> frozen = w.createObject("Frozen");
  Destroy(frozen.get(), 0.25);
  // Two seconds of real frames, but at scale 0 no game time passes and the delay never runs out.
  for (int i = 0; i < 20; ++i) w.frame(0.1f);
  EXPECT_TRUE(frozen.alive());
}

TEST(Lifecycle, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  World w;
  takeJournal();
  // Errors are counted from here, since earlier tests in the same process may have logged some.
  const int errors = Log::errorCount();
  GameObject* o = w.createObject("Broken");
  o->AddComponent<Faulty>();
  o->AddComponent<Recorder>("After", true);
  EXPECT_EQ(Log::errorCount(), errors + 1);  // Awake
  w.frame(kSmallFrame);
  EXPECT_EQ(Log::errorCount(), errors + 2);  // Update
  // Faulty is still enabled after its Awake threw, and still gets LateUpdate after its Update
  // threw. The component behind it misses nothing.
  EXPECT_EQ(takeJournal(), (Lines{"Faulty.OnEnable", "After.Awake", "After.OnEnable", "After.Start", "After.Update",
                                  "Faulty.LateUpdate", "After.LateUpdate"}));
}

TEST(Lifecycle, QuittingDisablesAndDestroysEverything) {
  takeJournal();
  {
    // Lives in an inner block so that its destructor, which is the quit being tested, has run
    // before the journal is read.
    World w;
    GameObject* o = w.createObject("Hero");
    o->AddComponent<Recorder>("A");
    GameObject* off = w.createObject("Off");
    off->AddComponent<Recorder>("B");
    // B was woken while active and is disabled here, so at quit only its OnDestroy is left.
    off->SetActive(false);
    takeJournal();
  }
  EXPECT_EQ(takeJournal(), (Lines{"A.OnDisable", "A.OnDestroy", "B.OnDestroy"}));
}

TEST(Refs, TellWhetherTheTargetLivesAndCast) {
  World w;
  GameObject* o = w.createObject("Hero");
  Recorder* r = o->AddComponent<Recorder>("A");
  Ref<Component> asComponent = r;
  Ref<Recorder> back = refCast<Recorder>(asComponent);
  EXPECT_EQ(back.get(), r);
  // A cast to a type the target does not have gives an empty handle, not an error.
  EXPECT_FALSE(refCast<Wrecker>(asComponent));
  Ref<Recorder> empty;
  EXPECT_FALSE(empty);
  EXPECT_FALSE(Ref<Recorder>(nullptr).alive());

  // Takes effect without a frame: the handles below answer "gone" at once.
  w.destroyImmediate(o);
  EXPECT_FALSE(asComponent);
  EXPECT_FALSE(back.alive());
  EXPECT_EQ(back.get(), nullptr);
  EXPECT_FALSE(refCast<Recorder>(asComponent));
  w.frame(kSmallFrame);  // freed; the handles still answer
  EXPECT_FALSE(back);
}

}  // namespace
}  // namespace leap
