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
    foundAwake = found && found->awoken;
  }
};

// Builds scenes the way the scene file loader does: a dormant tree per root, then true.
bool buildScene(World& w, Scene& scene, const std::string& path) {
  if (path == "broken.json") {
    w.createDormant("HalfBuilt", &scene)->AddComponent<Recorder>("HalfBuilt");
    logError("broken.json: unexpected end of file");
    return false;
  }
  if (path == "throws.json") throw std::runtime_error("bad file");
  if (path == "services.json") {
    w.createDormant("Seeker", &scene)->AddComponent<ServiceSeeker>();
    w.createDormant("Services", &scene)->AddComponent<SceneService>();
    return true;
  }
  const std::string label = path.substr(0, path.find('.'));
  GameObject* root = w.createDormant(label + "Root", &scene);
  root->AddComponent<Recorder>(label);
  GameObject* child = w.createDormant(label + "Child", &scene);
  child->transform().setParent(&root->transform(), false);
  child->AddComponent<Recorder>(label + "Child");
  return true;
}

void setUpScenes(World& w) {
  w.setBuildList({{"Menu", "menu.json"},
                  {"Level", "level.json"},
                  {"Broken", "broken.json"},
                  {"Throws", "throws.json"},
                  {"Services", "services.json"}});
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
  EXPECT_EQ(music->transform().position(), (Vec3{3, 3, 0}));
  EXPECT_EQ(music->scene(), &w.keptScene());
  std::vector<std::string> loaded;
  w.sceneLoaded.subscribe([&](Scene& s) { loaded.push_back(s.name()); });
  Ref<GameObject> oldRef = old, musicRef = music;
  takeJournal();

  ASSERT_TRUE(w.loadSceneNow(1));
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

TEST(Scenes, AFailingLoadKeepsTheOldScene) {
  for (int index : {2, 3}) {
    SCOPED_TRACE(index);
    World w;
    setUpScenes(w);
    ASSERT_TRUE(w.loadSceneNow(0));
    Scene* before = w.activeScene();
    takeJournal();
    const int errors = Log::errorCount();
    EXPECT_FALSE(w.loadSceneNow(index));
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
  EXPECT_TRUE(w.loadScene("Level"));
  EXPECT_TRUE(w.loadPending());
  EXPECT_EQ(w.activeScene()->name(), "Menu");
  EXPECT_NE(GameObject::Find("menuRoot"), nullptr);
  w.frame(0.01f);
  EXPECT_FALSE(w.loadPending());
  EXPECT_EQ(w.activeScene()->name(), "Level");
  EXPECT_EQ(GameObject::Find("menuRoot"), nullptr);
}

TEST(Scenes, AsyncLoadReportsProgressAndWaitsForActivation) {
  World w;
  setUpScenes(w);
  ASSERT_TRUE(w.loadSceneNow(0));
  auto op = w.loadSceneAsync("Level");
  ASSERT_NE(op, nullptr);
  op->allowSceneActivation = false;
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  w.frame(0.01f);
  EXPECT_FLOAT_EQ(op->progress(), 0.5f);
  for (int i = 0; i < 5; ++i) w.frame(0.01f);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(w.activeScene()->name(), "Menu");
  op->allowSceneActivation = true;
  w.frame(0.01f);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(w.activeScene()->name(), "Level");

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
  EXPECT_EQ(w.loadSceneAsync(5), nullptr);
  EXPECT_FALSE(w.loadSceneNow(5));
  EXPECT_EQ(Log::errorCount(), errors + 6);
  EXPECT_FALSE(w.loadPending());
  EXPECT_EQ(w.buildIndexOf("Level"), 1);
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
  EXPECT_EQ(seeker->found, service);
  EXPECT_FALSE(seeker->foundAwake);
  EXPECT_TRUE(service->awoken);
}

}  // namespace
}  // namespace leap
