/*
 * Exercises the one-instance rule of SingletonBehaviour by loading small in-memory scenes and
 * watching which service object survives. A test builds its own World, hands JSON scenes to
 * useScenes, loads them by index and compares what Instance returns before and after.
 * CountingService records start-ups per object and in total, which separates a reused instance
 * from a fresh one. EarlyServiceReader covers the case where the service is asked for before its
 * own wake-up, and BeginnerModeManager a service with its own keeping rule.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/content/SceneFile.hpp"
#include "engine/core/World.hpp"
#include "game/core/SingletonBehaviour.hpp"
#include "game/play/BeginnerModeManager.hpp"

namespace leap {

// A service that counts its start-ups.
class CountingService : public SingletonBehaviour<CountingService> {
  LEAP_COMPONENT(CountingService)
 public:
  int initializations = 0;
  // Counts start-ups over all instances, so a duplicate that started would still show here after
  // its object is gone. Being static, it outlives a World and has to be zeroed between tests.
  static inline int totalInitializations = 0;

 protected:
  void OnInitialize() override {
    ++initializations;
    ++totalInitializations;
  }
};
LEAP_REGISTER(CountingService) { CountingService::registerBaseFields(r); }

// Reads the service from its own wake-up, before objects listed after it have woken.
class EarlyServiceReader : public Component {
  LEAP_COMPONENT(EarlyServiceReader)
 public:
  // Holds a raw pointer into the world that was loading, so it is good only while that world and
  // the service's scene last.
  static inline CountingService* seen = nullptr;
  void Awake() override { seen = &CountingService::Instance(); }
};
LEAP_REGISTER(EarlyServiceReader) {}

namespace {

// A world whose build list is a set of in-memory scene documents.
class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CountingService::totalInitializations = 0;
    EarlyServiceReader::seen = nullptr;
  }
  // The map sorts by name, so build index 0 is "A" and index 1 is "B" in whatever order a test
  // lists them. The name doubles as the path, which is how the loader finds the document again.
  void useScenes(World& w, std::map<std::string, json> scenes) {
    // The documents move into the fixture because the loader runs later, on loadSceneNow, when the
    // parameter no longer exists. A test's World is local to its body and ends before the fixture,
    // so the captured this stays valid.
    scenes_ = std::move(scenes);
    std::vector<SceneInfo> list;
    for (auto& [name, doc] : scenes_) list.push_back({name, name});
    w.setBuildList(list);
    w.setSceneFileLoader([this](World& world, Scene& scene, const std::string& path) {
      return buildSceneJson(world, scene, scenes_.at(path), path);
    });
  }
  // Children nest through the same helper: object("Services", {}, {object("Counter", ...)}) gives
  // a root without components and the service one level below it.
  static json object(const std::string& name, json components, json children = json::array()) {
    return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
  }
  static json service(bool keep = true) { return {{"type", "CountingService"}, {"DoNotDestroyOnLoad", keep}}; }

  std::map<std::string, json> scenes_;
};

TEST_F(SingletonTest, FirstUseCreatesAnInitialisedServiceNamedAfterItsTypeThatSurvivesLoads) {
  World w;
  useScenes(w, {{"A", {{"objects", json::array()}}}, {"B", {{"objects", json::array()}}}});
  ASSERT_TRUE(w.loadSceneNow(0));
  CountingService& s = CountingService::Instance();
  EXPECT_EQ(s.gameObject().name(), "CountingService");
  EXPECT_EQ(s.initializations, 1);
  // Instance has already put the new object in the kept scene, before any load asks for it to
  // survive.
  EXPECT_EQ(s.gameObject().scene(), &w.keptScene());
  ASSERT_TRUE(w.loadSceneNow(1));
  w.frame(1.0f / 60);
  EXPECT_FALSE(s.destroyed());
  EXPECT_EQ(&CountingService::Instance(), &s);
  EXPECT_EQ(CountingService::totalInitializations, 1);
}

// The service sits below a root in both scenes, so the test can tell what happens to the object
// itself from what happens to the tree around it.
TEST_F(SingletonTest, PlacedServiceKeepsItsRootAndALaterDuplicateGoesWithoutStartingUp) {
  World w;
  useScenes(w, {{"A", {{"objects", {object("Services", json::array(), {object("Counter", {service()})})}}}},
                {"B", {{"objects", {object("LevelRoot", json::array(), {object("Copy", {service()})})}}}}});
  ASSERT_TRUE(w.loadSceneNow(0));
  CountingService& first = CountingService::Instance();
  EXPECT_EQ(first.gameObject().name(), "Counter");
  GameObject* services = w.find("Services");
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->scene(), &w.keptScene());  // the whole tree from the root is kept

  ASSERT_TRUE(w.loadSceneNow(1));
  // A frame passes before the checks, so a removal that is put off until the end of a frame is
  // covered too.
  w.frame(1.0f / 60);
  EXPECT_FALSE(first.destroyed());
  EXPECT_EQ(&CountingService::Instance(), &first);
  EXPECT_EQ(w.find("Copy"), nullptr);          // the duplicate's own object went
  EXPECT_NE(w.find("LevelRoot"), nullptr);     // its root stayed
  EXPECT_EQ(CountingService::totalInitializations, 1);  // only the registered instance started up
}

TEST_F(SingletonTest, ServiceNotKeptGoesWithItsSceneAndTheNextUseMakesAFreshOne) {
  World w;
  useScenes(w, {{"A", {{"objects", {object("Counter", {service(false)})}}}}, {"B", {{"objects", json::array()}}}});
  ASSERT_TRUE(w.loadSceneNow(0));
  // This pointer is not followed after the second load, because its object leaves with scene A.
  CountingService* placed = &CountingService::Instance();
  EXPECT_EQ(placed->gameObject().name(), "Counter");
  EXPECT_NE(placed->gameObject().scene(), &w.keptScene());
  ASSERT_TRUE(w.loadSceneNow(1));
  // HasInstance has to be asked before Instance, which would create a service and hide that none
  // was left.
  EXPECT_FALSE(CountingService::HasInstance());
  CountingService& fresh = CountingService::Instance();
  EXPECT_EQ(fresh.gameObject().name(), "CountingService");
  EXPECT_EQ(fresh.initializations, 1);
  // One start-up for the placed service and one for its replacement make two; the fresh object's
  // own count is still 1.
  EXPECT_EQ(CountingService::totalInitializations, 2);
}

TEST_F(SingletonTest, ServiceReadBeforeItsWakeUpIsRememberedButNotKept) {
  World w;
  // The order of the list matters: Reader wakes first, so its call to Instance happens while
  // Counter has not yet woken.
  useScenes(w, {{"A", {{"objects", {object("Reader", {{{"type", "EarlyServiceReader"}}}),
                                     object("Counter", {service(true)})}}}},
                {"B", {{"objects", json::array()}}}});
  ASSERT_TRUE(w.loadSceneNow(0));
  ASSERT_NE(EarlyServiceReader::seen, nullptr);
  CountingService* early = EarlyServiceReader::seen;
  EXPECT_EQ(early->gameObject().name(), "Counter");  // found in the scene, not created
  EXPECT_EQ(&CountingService::Instance(), early);
  // Counter asks to be kept, yet it stays in its level scene because the early read registered it
  // before its wake-up.
  EXPECT_NE(early->gameObject().scene(), &w.keptScene());
  EXPECT_EQ(early->initializations, 1);

  ASSERT_TRUE(w.loadSceneNow(1));
  EXPECT_FALSE(CountingService::HasInstance());
  EXPECT_NE(CountingService::Instance().gameObject().name(), "Counter");
}

// Beginner mode counts the deaths of an attempt across level reloads, so it keeps its own object (not its root)
// even when its setting says not to; the scene's tree around it still goes.
TEST_F(SingletonTest, BeginnerModeKeepsItsOwnObjectWhateverItsSetting) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "DoNotDestroyOnLoad true" : "DoNotDestroyOnLoad false");
    // A new World for each setting keeps the second pass from meeting the service and death count
    // of the first.
    World w;
    const json beginner = {{"type", "BeginnerModeManager"}, {"DoNotDestroyOnLoad", keep}};
    useScenes(w, {{"A", {{"objects", {object("LevelRoot", json::array(), {object("Beginner", {beginner})})}}}},
                  {"B", {{"objects", json::array()}}}});
    ASSERT_TRUE(w.loadSceneNow(0));
    BeginnerModeManager& mode = BeginnerModeManager::Instance();
    EXPECT_EQ(mode.gameObject().name(), "Beginner");
    mode.IncrementDiedCounter();
    ASSERT_TRUE(w.loadSceneNow(1));
    w.frame(1.0f / 60);
    ASSERT_TRUE(BeginnerModeManager::HasInstance());
    EXPECT_EQ(&BeginnerModeManager::Instance(), &mode);
    EXPECT_EQ(mode.diedCounter, 1);
    // With keep false, Beginner survives alone and LevelRoot is gone; with keep true, LevelRoot is
    // still found.
    EXPECT_EQ(w.find("LevelRoot") != nullptr, keep);  // only a kept service takes its root along
  }
}

TEST_F(SingletonTest, ReEnablingDoesNotStartUpAgain) {
  World w;
  CountingService& s = CountingService::Instance();
  // Both ways of switching off are tried, first the component and then its whole object. Neither
  // may run OnInitialize again, so the count stays at 1.
  s.setEnabled(false);
  s.setEnabled(true);
  s.gameObject().SetActive(false);
  s.gameObject().SetActive(true);
  EXPECT_EQ(s.initializations, 1);
}

TEST_F(SingletonTest, AServiceAddedNextToTheRegisteredOneIsRemovedAndNeverStartsUp) {
  World w;
  CountingService& s = CountingService::Instance();
  // A Ref can be asked whether its object still lives, while the raw copy pointer must not be read
  // once the frame has removed it.
  Ref<GameObject> other(w.createObject("Other"));
  auto* copy = other->AddComponent<CountingService>();
  EXPECT_EQ(copy->initializations, 0);
  EXPECT_FALSE(copy->initialized());
  w.frame(1.0f / 60);
  EXPECT_FALSE(other.alive());
  EXPECT_EQ(&CountingService::Instance(), &s);
}

TEST_F(SingletonTest, AServiceFromAnEndedWorldIsNotReturned) {
  CountingService* old = nullptr;
  {
    // The inner scope ends the first world before the second begins, so the registered instance
    // belongs to a world that no longer exists.
    World w;
    old = &CountingService::Instance();
  }
  World w;
  EXPECT_FALSE(CountingService::HasInstance());
  CountingService& fresh = CountingService::Instance();
  // The count belongs to the object, so 1 means a new start-up. Comparing addresses would prove
  // little, since a new object may reuse freed memory.
  EXPECT_EQ(fresh.initializations, 1);
  (void)old;
}

}  // namespace
}  // namespace leap
