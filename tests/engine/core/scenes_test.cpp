/*
 * Loads scenes into a World through a fake file loader and checks what is destroyed, what is kept
 * and in which order things wake. setUpScenes gives the world a build list and buildScene, which
 * turns each path into a small tree of dormant objects; the world wakes them once the loader has
 * succeeded. Recorder components write their callbacks to the shared journal, which takeJournal
 * empties as it reads. The Keeper tests share one static reference that outlives each World, so
 * they reset it before they use it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "tests/engine/core/Recorder.hpp"

namespace leap {
namespace {
using test::Lines;
using test::Recorder;
using test::takeJournal;

// A stand-in for a long-lived service placed in a scene.
struct SceneService : Component {
  LEAP_COMPONENT(SceneService)
  bool awoken = false;
  void Awake() override { awoken = true; }
};

// Looks for the service in its wake-up, as a service's Instance does.
struct ServiceSeeker : Component {
  LEAP_COMPONENT(ServiceSeeker)
  SceneService* found = nullptr;
  bool foundAwake = false;
  void Awake() override {
    found = FindObjectOfType<SceneService>();
    // Tells a service that was merely found from one whose own wake-up had already run.
    foundAwake = found && found->awoken;
  }
};

// The shape of the game's long-lived services: one remembered instance, found or made on demand, kept across
// loads; later duplicates remove their own object.
struct Keeper : Component {
  LEAP_COMPONENT(Keeper)
  static Ref<Keeper>& remembered() {
    static Ref<Keeper> instance;
    return instance;
  }
  static Keeper* Instance() {
    // The search can find a Keeper that has not woken yet. It is then remembered here, before its
    // own Awake runs.
    if (!remembered()) remembered() = FindObjectOfType<Keeper>();
    // AddComponent runs Awake and OnEnable before it returns, so the new Keeper has already
    // remembered and kept itself by the time of this assignment.
    if (!remembered()) remembered() = World::current().createObject("Keeper")->AddComponent<Keeper>();
    return remembered().get();
  }
  // Read in Awake, so it has to be set while the object is still dormant, as buildScene does.
  bool keep = true;
  bool initialized = false;
  int inits = 0;
  void Awake() override {
    // There are three outcomes. With nothing remembered, this one registers and may keep itself;
    // with another one remembered, it removes its object; if it is itself remembered already,
    // through Instance, it does nothing and so is not kept across loads.
    if (!remembered()) {
      remembered() = this;
      // Keeping a child would detach it from its parent, so the root is passed to keep the whole
      // tree together.
      if (keep) DontDestroyOnLoad(transform().root().gameObject());
    } else if (remembered().get() != this) {
      // The destruction is not immediate: OnEnable still runs on the duplicate, and the object
      // goes in a later frame. Its parents are left in place.
      Destroy(&gameObject());
    }
  }
  void OnEnable() override {
    // Counts initialisations, not enables, so it stays at 1 when the component is switched off and
    // on.
    if (!initialized) ++inits;
    initialized = true;
  }
};

struct KeeperReader : Component {
  LEAP_COMPONENT(KeeperReader)
  Keeper* seen = nullptr;
  void Awake() override { seen = Keeper::Instance(); }
};

// Leaves debris behind when it goes, as a breaking crate does.
struct Crumbler : Component {
  LEAP_COMPONENT(Crumbler)
  void OnDestroy() override { World::current().createObject("Debris"); }
};

// Builds scenes the way the scene file loader does: a dormant tree per root, then true.
bool buildScene(World& w, Scene& scene, const std::string& path) {
  if (path == "broken.json") {
    // Creates an object before failing, so that a test can check that the world clears away a
    // partly built scene.
    w.createDormant("HalfBuilt", &scene)->AddComponent<Recorder>("HalfBuilt");
    logError("broken.json: unexpected end of file");
    return false;
  }
  if (path == "throws.json") throw std::runtime_error("bad file");
  if (path == "services.json") {
    // The seeker's root comes first so that it wakes before the service it looks for.
    w.createDormant("Seeker", &scene)->AddComponent<ServiceSeeker>();
    w.createDormant("Services", &scene)->AddComponent<SceneService>();
    return true;
  }
  if (path == "keeper.json" || path == "loose.json") {
    GameObject* root = w.createDormant("Services", &scene);
    GameObject* holder = w.createDormant("Holder", &scene);
    holder->transform().setParent(&root->transform(), false);
    // Both paths build the same tree, Services with Holder below it, and differ only in this flag.
    // It can still be set after AddComponent because a dormant object has not run Awake.
    holder->AddComponent<Keeper>()->keep = path == "keeper.json";
    return true;
  }
  if (path == "reader.json") {
    // The reader is created ahead of the Keeper so that its Awake calls Instance while the Keeper
    // is still asleep.
    w.createDormant("Reader", &scene)->AddComponent<KeeperReader>();
    w.createDormant("Services", &scene)->AddComponent<Keeper>();
    return true;
  }
  // "level.json" gives the label "level", so the objects are levelRoot and levelChild, while the
  // root's recorder writes as plain "level".
  const std::string label = path.substr(0, path.find('.'));
  GameObject* root = w.createDormant(label + "Root", &scene);
  root->AddComponent<Recorder>(label);
  GameObject* child = w.createDormant(label + "Child", &scene);
  child->transform().setParent(&root->transform(), false);
  child->AddComponent<Recorder>(label + "Child");
  return true;
}

// The tests load by position in this list, from Menu at 0 to Reader at 7, so new entries belong at
// the end.
void setUpScenes(World& w) {
  w.setBuildList({{"Menu", "menu.json"},
                  {"Level", "level.json"},
                  {"Broken", "broken.json"},
                  {"Throws", "throws.json"},
                  {"Services", "services.json"},
                  {"Keeper", "keeper.json"},
                  {"Loose", "loose.json"},
                  {"Reader", "reader.json"}});
  w.setSceneFileLoader(buildScene);
}

TEST(Scenes, CreateSceneMakesTheActiveScene) {
  World w;
  Scene& s = w.createScene("Sandbox");
  EXPECT_EQ(w.activeScene(), &s);
  EXPECT_EQ(s.name(), "Sandbox");
  EXPECT_TRUE(s.isLoaded());
  GameObject* a = w.createObject("A");
  w.createObject("B", &a->transform());
  EXPECT_EQ(a->scene(), &s);
  // B is in the scene too but has a parent, so it is not listed as a root.
  EXPECT_EQ(s.rootObjects(), std::vector<GameObject*>{a});
  EXPECT_NE(&w.keptScene(), &s);
}

TEST(Scenes, LoadReplacesTheSceneButKeepsKeptObjects) {
  World w;
  setUpScenes(w);
  takeJournal();
  GameObject* old = w.createObject("Old");
  old->AddComponent<Recorder>("Old");
  GameObject* music = w.createObject("Music", &old->transform());
  music->transform().setLocalPosition({2, 3, 0});
  old->transform().setLocalPosition({1, 0, 0});
  music->AddComponent<Recorder>("Music");
  w.dontDestroyOnLoad(*music);
  EXPECT_EQ(music->transform().parent(), nullptr);  // detached from its root
  // The parent stood at (1, 0, 0) and the child at (2, 3, 0) relative to it, so detaching must
  // leave the child at (3, 3, 0) in the world.
  EXPECT_EQ(music->transform().position(), (Vec3{3, 3, 0}));
  EXPECT_EQ(music->scene(), &w.keptScene());
  std::vector<std::string> loaded;
  w.sceneLoaded.subscribe([&](Scene& s) { loaded.push_back(s.name()); });
  // The old object is gone after the load and its raw pointer must not be used then; a Ref can
  // still be asked whether its target lives.
  Ref<GameObject> oldRef = old, musicRef = music;
  takeJournal();

  ASSERT_TRUE(w.loadSceneNow(1));
  // The old scene is torn down before the new one wakes, and the root gets both Awake and OnEnable
  // before its child gets either. Music has no line, since being kept neither disables nor wakes
  // it.
  EXPECT_EQ(takeJournal(), (Lines{"Old.OnDisable", "Old.OnDestroy", "level.Awake", "level.OnEnable",
                                  "levelChild.Awake", "levelChild.OnEnable"}));
  EXPECT_EQ(loaded, Lines{"Level"});
  EXPECT_FALSE(oldRef.alive());
  EXPECT_TRUE(musicRef.alive());
  EXPECT_EQ(w.activeScene()->name(), "Level");
  EXPECT_EQ(w.activeScene()->buildIndex(), 1);
  EXPECT_NE(GameObject::Find("levelChild"), nullptr);
  EXPECT_EQ(w.keptScene().rootObjects(), std::vector<GameObject*>{music});

  ASSERT_TRUE(w.loadSceneNow(0));
  EXPECT_TRUE(musicRef.alive());
  EXPECT_EQ(GameObject::Find("levelRoot"), nullptr);
  EXPECT_NE(GameObject::Find("menuRoot"), nullptr);
}

TEST(Scenes, ObjectsMadeWhileTheOldSceneUnloadsDoNotOutliveIt) {
  World w;
  setUpScenes(w);
  ASSERT_TRUE(w.loadSceneNow(0));
  w.createObject("Crate")->AddComponent<Crumbler>();
  ASSERT_TRUE(w.loadSceneNow(1));
  for (auto& o : w.objects()) {
    if (o->destroyed()) continue;
    SCOPED_TRACE(o->name());
    // Debris made during the unload may land in the new scene, but must not still point to the
    // scene that is going away.
    EXPECT_TRUE(o->scene() == w.activeScene() || o->scene() == &w.keptScene());
  }
  ASSERT_TRUE(w.loadSceneNow(0));
  // The crate is gone by now, so no new debris appears, and the second load must have removed any
  // from the first.
  for (auto& o : w.objects()) EXPECT_NE(o->name(), "Debris");
}

TEST(Scenes, AFailingLoadKeepsTheOldScene) {
  // Index 2 makes the loader return false and index 3 makes it throw.
  for (int index : {2, 3}) {
    SCOPED_TRACE(index);
    World w;
    setUpScenes(w);
    ASSERT_TRUE(w.loadSceneNow(0));
    Scene* before = w.activeScene();
    takeJournal();
    const int errors = Log::errorCount();
    EXPECT_FALSE(w.loadSceneNow(index));
    // At least one, because the loader may have logged its own error already. When it throws it
    // logs nothing, so that error must come from the world.
    EXPECT_GE(Log::errorCount(), errors + 1);
    EXPECT_EQ(takeJournal(), Lines{});  // nothing of the old scene stirs, nothing of the new wakes
    EXPECT_EQ(w.activeScene(), before);
    EXPECT_NE(GameObject::Find("menuRoot"), nullptr);
    for (auto& o : w.objects()) EXPECT_NE(o->name(), "HalfBuilt");
  }
}

TEST(Scenes, LoadSceneWaitsForTheEndOfTheFrame) {
  World w;
  setUpScenes(w);
  ASSERT_TRUE(w.loadSceneNow(0));
  int loads = 0;
  w.sceneLoaded.subscribe([&](Scene& s) { loads += s.name() == "Level"; });
  EXPECT_TRUE(w.loadScene("Level"));
  EXPECT_TRUE(w.loadPending());
  EXPECT_EQ(w.activeScene()->name(), "Menu");
  EXPECT_NE(GameObject::Find("menuRoot"), nullptr);
  w.frame(0.01f);
  EXPECT_FALSE(w.loadPending());
  EXPECT_EQ(w.activeScene()->name(), "Level");
  EXPECT_EQ(GameObject::Find("menuRoot"), nullptr);
  EXPECT_EQ(loads, 1);
}

TEST(Scenes, AsyncLoadReportsProgressAndWaitsForActivation) {
  World w;
  setUpScenes(w);
  ASSERT_TRUE(w.loadSceneNow(0));
  auto op = w.loadSceneAsync("Level");
  ASSERT_NE(op, nullptr);
  // Set before the first frame, so that the load cannot activate while its progress is being
  // checked.
  op->allowSceneActivation = false;
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  w.frame(0.01f);
  EXPECT_FLOAT_EQ(op->progress(), 0.5f);
  for (int i = 0; i < 5; ++i) w.frame(0.01f);
  // With activation held back, progress stops at 0.9 however many frames pass, and the old scene
  // stays active.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(w.activeScene()->name(), "Menu");
  op->allowSceneActivation = true;
  w.frame(0.01f);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(w.activeScene()->name(), "Level");

  // A failed load still counts as done, so a caller that waits for isDone must also look at
  // failed().
  auto bad = w.loadSceneAsync(2);
  w.frame(0.01f);
  w.frame(0.01f);
  EXPECT_TRUE(bad->isDone());
  EXPECT_TRUE(bad->failed());
  EXPECT_EQ(w.activeScene()->name(), "Level");
}

TEST(Scenes, UnknownScenesAreRefusedAndLogged) {
  World w;
  setUpScenes(w);
  const int errors = Log::errorCount();
  EXPECT_FALSE(w.loadScene("Nowhere"));
  EXPECT_FALSE(w.loadScene(9));
  EXPECT_FALSE(w.loadScene(-1));
  EXPECT_EQ(w.loadSceneAsync("Nowhere"), nullptr);
  EXPECT_EQ(w.loadSceneAsync(42), nullptr);
  EXPECT_FALSE(w.loadSceneNow(99));
  // Six refused calls, one error each: three from loadScene, two from loadSceneAsync and one from
  // loadSceneNow.
  EXPECT_EQ(Log::errorCount(), errors + 6);
  EXPECT_FALSE(w.loadPending());
  EXPECT_EQ(w.buildIndexOf("Level"), 1);
  // The -1 for an unknown name is also an index that loadScene refuses, as checked above.
  EXPECT_EQ(w.buildIndexOf("Nowhere"), -1);
}

TEST(Scenes, AWakeUpFindsAServiceOfALaterRootBeforeItsOwnWakeUp) {
  World w;
  setUpScenes(w);
  ASSERT_TRUE(w.loadSceneNow(4));
  auto* seeker = FindObjectOfType<ServiceSeeker>();
  auto* service = FindObjectOfType<SceneService>();
  ASSERT_NE(seeker, nullptr);
  ASSERT_NE(service, nullptr);
  // Objects of the whole scene can be found before any of them wakes, but a found one may not be
  // ready for use yet.
  EXPECT_EQ(seeker->found, service);
  EXPECT_FALSE(seeker->foundAwake);
  EXPECT_TRUE(service->awoken);
}

TEST(ServiceObjects, MadeOnDemandAndKept) {
  World w;
  setUpScenes(w);
  Keeper::remembered().reset();
  Keeper* k = Keeper::Instance();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->gameObject().name(), "Keeper");
  EXPECT_EQ(k->inits, 1);  // initialised before Instance returns
  EXPECT_EQ(k->gameObject().scene(), &w.keptScene());
  ASSERT_TRUE(w.loadSceneNow(0));
  EXPECT_EQ(Keeper::Instance(), k);
  k->setEnabled(false);
  k->setEnabled(true);
  EXPECT_EQ(k->inits, 1);
}

TEST(ServiceObjects, APlacedServiceKeepsItsRootAndLaterDuplicatesGo) {
  World w;
  setUpScenes(w);
  Keeper::remembered().reset();
  ASSERT_TRUE(w.loadSceneNow(5));
  Ref<Keeper> first = Keeper::remembered();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject().name(), "Holder");
  EXPECT_EQ(first->transform().root().gameObject().scene(), &w.keptScene());  // the whole root is kept

  ASSERT_TRUE(w.loadSceneNow(5));  // brings a duplicate
  auto all = FindObjectsOfType<Keeper>(true);
  // The search leaves out an object marked for destruction, although it is still in the world's
  // list, which is why the loop below looks there.
  EXPECT_EQ(all.size(), 1u);  // the duplicate is already on its way out
  Keeper* duplicate = nullptr;
  for (auto& o : w.objects())
    if (auto* k = o->GetComponent<Keeper>(); k && k != first.get()) duplicate = k;
  ASSERT_NE(duplicate, nullptr);
  EXPECT_EQ(duplicate->inits, 1);  // still enabled once, so it initialised
  Ref<Keeper> duplicateRef = duplicate;
  // Taken before the next frame, while the duplicate can still be reached to find its root.
  Ref<GameObject> duplicateRoot = &duplicate->transform().root().gameObject();
  w.frame(0.01f);
  EXPECT_FALSE(duplicateRef.alive());
  EXPECT_TRUE(duplicateRoot.alive());  // only its own object goes
  EXPECT_EQ(Keeper::Instance(), first.get());
}

TEST(ServiceObjects, AnUnkeptServiceGoesWithItsScene) {
  World w;
  setUpScenes(w);
  Keeper::remembered().reset();
  ASSERT_TRUE(w.loadSceneNow(6));
  Ref<Keeper> loose = Keeper::remembered();
  ASSERT_TRUE(loose);
  ASSERT_TRUE(w.loadSceneNow(0));
  EXPECT_FALSE(loose.alive());
  // The remembered Ref died with the scene and no other Keeper exists, so Instance makes a new
  // one.
  Keeper* fresh = Keeper::Instance();
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->inits, 1);
}

TEST(ServiceObjects, FoundBeforeItsWakeUpItIsRememberedButNotKept) {
  World w;
  setUpScenes(w);
  Keeper::remembered().reset();
  ASSERT_TRUE(w.loadSceneNow(7));
  auto* reader = FindObjectOfType<KeeperReader>();
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(reader->seen, nullptr);
  EXPECT_EQ(reader->seen->gameObject().name(), "Services");  // the placed one, not a made one
  EXPECT_EQ(Keeper::remembered().get(), reader->seen);
  // Instance had remembered the Keeper before it woke, so its Awake skipped the branch that keeps
  // the root, and the next load destroys it with its scene.
  EXPECT_EQ(reader->seen->gameObject().scene(), w.activeScene());
  Ref<Keeper> seen = reader->seen;
  ASSERT_TRUE(w.loadSceneNow(0));
  EXPECT_FALSE(seen.alive());
  Keeper::remembered().reset();
}

}  // namespace
}  // namespace leap
