#pragma once
// The runtime: loaded scenes and their objects, the lifecycle, time, routines, systems and the frame order.
//
// Frame order (the same in the window loop and the headless driver):
//  1. main-thread work is drained, input is polled (systems' input hook)
//  2. fixed steps: while the accumulated scaled time holds a step: FixedUpdate of every component, the systems'
//     physics step (which dispatches its queued contacts), then routines waiting for a physics step
//  3. Update of every component
//  4. routines resume; delayed calls fire
//  5. systems animate (animators, particles, tweens)
//  6. LateUpdate of every component, then the systems' late hook (cameras)
//  7. deferred destroys; the systems draw; routines waiting for the end of the frame; pending scene loads
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Routine.hpp"

namespace leap {

class World;

// An engine module that runs in the frame (physics, rendering, audio, tweens). Owned by the world.
class System {
 public:
  virtual ~System() = default;
  virtual void input() {}
  virtual void physicsStep(float /*dt*/) {}
  virtual void animate(float /*dt*/, float /*unscaledDt*/) {}
  virtual void lateUpdate() {}
  virtual void render() {}
  virtual void endOfFrame() {}
  // An object is about to be freed (after its OnDestroy callbacks).
  virtual void objectDestroyed(GameObject&) {}
};

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  // Root objects of this scene in scene order.
  std::vector<GameObject*> rootObjects() const;
  uint64_t handle() const { return handle_; }

 private:
  friend class World;
  World* world_ = nullptr;
  std::string name_;
  std::string path_;
  int buildIndex_ = -1;
  bool loaded_ = false;
  uint64_t handle_ = 0;
};

struct SceneInfo {
  std::string name;
  std::string path;  // scene file, relative to the content folder
};

// Progress of an asynchronous scene load.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // While false the load stops at 0.9 and the new scene is not shown.
  bool allowSceneActivation = true;
  bool failed() const { return failed_; }

 private:
  friend class World;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  int frames_ = 0;
};

// Fills a freshly created scene from its file; returns false (after logging) when the file cannot be used.
using SceneFileLoader = std::function<bool(World&, Scene&, const std::string& path)>;

struct TimeState {
  float timeScale = 1.0f;
  double time = 0;           // game time
  float deltaTime = 0;       // scaled; the fixed step inside FixedUpdate
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0;
  double unscaledTime = 0;
  float unscaledDeltaTime = 0;
  double realtimeSinceStartup = 0;
  uint64_t frameCount = 0;
  int targetFrameRate = -1;
  float maximumDeltaTime = 1.0f / 3.0f;
  bool inFixedStep = false;
  double accumulator = 0;
};

struct RoutineEntry {
  uint64_t id = 0;
  std::string name;
  Component* owner = nullptr;
  std::shared_ptr<LifeToken> ownerToken;
  Routine::Handle top;
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::NextFrame;
  double until = 0;
  std::function<bool()> condition;
  uint64_t suspendedFrame = 0;
  uint64_t suspendedStep = 0;
  bool stopped = false;
  bool running = false;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world game code talks to. The newest live World is current.
  static World& current();
  static bool hasCurrent();

  // --- scenes ---
  void setBuildList(std::vector<SceneInfo> scenes);
  const std::vector<SceneInfo>& buildList() const { return buildList_; }
  int buildIndexOf(const std::string& name) const;
  void setSceneFileLoader(SceneFileLoader loader) { sceneFileLoader_ = std::move(loader); }
  // The scene that new objects go to.
  Scene* activeScene() const { return active_; }
  // The scene of objects kept across loads.
  Scene& keptScene() { return *kept_; }
  // Requests a single-mode load (done at the end of this frame). False (logged) when the scene does not exist.
  bool loadScene(const std::string& name);
  bool loadScene(int buildIndex);
  // Starts an asynchronous load; null (logged) when the scene does not exist.
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
  // Loads at once, outside the frame (start-up and tests). False when it failed.
  bool loadSceneNow(int buildIndex);
  // Makes an empty active scene with this name (tests, tools).
  Scene& createScene(const std::string& name);
  bool loadPending() const { return pendingLoad_ >= 0 || !asyncLoads_.empty(); }
  // Asks the window loop (or the headless driver) to end the run after this frame.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  Event<Scene&> sceneLoaded;

  // --- objects ---
  // Creates an active object in the active scene (callbacks of later components run as they are added).
  GameObject* createObject(const std::string& name = "GameObject", Transform* parent = nullptr);
  // Creates an object whose callbacks wait until `goLive` (scene files build whole trees first).
  GameObject* createDormant(const std::string& name, Scene* scene);
  // Runs wake-up and enable for a dormant tree (the root and all its descendants).
  void goLive(GameObject& root);
  // Frees a dormant tree without any callback (a file that failed to load).
  void discardDormant(GameObject& root);
  // Requests destruction at the end of the frame (after `delay` seconds of game time when > 0).
  void destroy(GameObject* object, double delay = 0);
  void destroy(Component* component);
  // Destroys at once, with callbacks (scene unload, tests).
  void destroyImmediate(GameObject* object);
  // Moves the object (made a root if it is not one) into the kept scene.
  void dontDestroyOnLoad(GameObject& object);
  // Every object in every loaded scene, in creation order (including inactive ones).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  GameObject* find(const std::string& name) const;
  GameObject* findWithTag(const std::string& tag) const;
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  template <typename T> T* findObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (o->pendingDestroy_ || !o->live_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (auto& c : o->components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_ && (includeInactive || c->enabled()))
          return t;
    }
    return nullptr;
  }
  // What findObjectsOfType<T>() gives, kept from call to call while no object or component changed
  // (GameObject::hierarchyChanges): a steady frame finds without scanning or allocating. The list belongs to the
  // cache; copy it before calling out to code that may make, enable or destroy anything.
  template <typename T> const std::vector<T*>& objectsOfType() const {
    struct Cache {
      const World* world = nullptr;
      uint64_t stamp = 0;
      bool valid = false;
      std::vector<T*> items;
    };
    static Cache cache;  // one per type, for the world that asked last
    if (!cache.valid || cache.world != this || cache.stamp != GameObject::hierarchyChanges()) {
      cache.items.clear();
      for (auto& o : objects_) {
        if (o->pendingDestroy_ || !o->live_ || !o->activeInHierarchy()) continue;
        for (auto& c : o->components_)
          if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_ && c->enabled()) cache.items.push_back(t);
      }
      cache.world = this;
      cache.stamp = GameObject::hierarchyChanges();
      cache.valid = true;
    }
    return cache.items;
  }
  // Routines started so far (each one's frame is made when it starts).
  uint64_t routinesStarted() const { return nextRoutineId_ - 1; }
  template <typename T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->pendingDestroy_ || !o->live_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (auto& c : o->components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_ && (includeInactive || c->enabled()))
          out.push_back(t);
    }
    return out;
  }

  // --- systems ---
  // The system of this type, created on first use.
  template <typename T> T& system() {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    auto created = std::make_unique<T>();
    T& ref = *created;
    systems_.push_back(std::move(created));
    return ref;
  }
  template <typename T> T* findSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // --- time and the frame ---
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  // Runs one frame of `realDt` seconds (clamped for the game clock to maximumDeltaTime).
  void frame(float realDt);
  // Runs Start of every enabled component that has not started (before updates and contacts).
  void runPendingStarts();
  // Sends the application pause (true) or resume (false) notification to every active component.
  void sendApplicationPause(bool paused);

  // --- routines ---
  uint64_t startRoutine(Component& owner, const std::string& name, Routine routine);
  void stopRoutines(Component& owner, const std::string& name);
  void stopRoutine(uint64_t id);
  void stopAllRoutines(Component& owner);
  bool isRunning(const Component& owner, const std::string& name) const;
  bool isRunning(uint64_t id) const;
  size_t routineCount() const { return routines_.size(); }

  void invoke(Component& owner, const std::string& method, double delay, double rate);
  void cancelInvoke(Component& owner, const std::string& method);
  bool isInvoking(const Component& owner, const std::string& method) const;

  // Calls a callback of a component, logging (not propagating) what it throws.
  template <typename F> void guard(Component& c, const char* what, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      reportCallbackError(c, what, e.what());
    }
  }

  // Lifecycle hooks used by GameObject and Component.
  void componentAdded(Component& c);
  void componentEnabledChanged(Component& c, bool enabled);
  void objectActiveChanged(GameObject& o, bool wasActive);
  void reparented(GameObject& o);

 private:
  struct Invocation {
    Component* owner;
    std::shared_ptr<LifeToken> ownerToken;
    std::string method;
    double due;
    double rate;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };

  void activate(GameObject& o);
  void deactivate(GameObject& o);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void wake(Component& c);
  void freeObject(GameObject& o);
  // Takes the object out of its parent's children and marks it and its components dead (freed at the next compact).
  void unlinkAndMarkDead(GameObject& o);
  void runDestroyCallbacks(GameObject& o);
  void flushDestroys();
  void resumeRoutines(WaitKind kind);
  void resume(RoutineEntry& e);
  void fireInvokes();
  void processSceneLoads();
  bool performLoad(int buildIndex);
  void unloadScene(Scene& s);
  void stopRoutinesOfObject(GameObject& o);
  void compact();
  void setSceneOfTree(GameObject& o, Scene* s);
  void forEachLiveComponent(void (Component::*fn)());
  void reportCallbackError(Component& c, const char* what, const char* message);
  bool resolveScene(int index) const;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* kept_ = nullptr;
  std::vector<SceneInfo> buildList_;
  SceneFileLoader sceneFileLoader_;
  int pendingLoad_ = -1;
  bool quitRequested_ = false;
  std::vector<std::pair<int, std::shared_ptr<AsyncOperation>>> asyncLoads_;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<Invocation> invocations_;
  std::vector<DelayedDestroy> delayedDestroys_;
  bool destroyRequested_ = false;
  TimeState time_;
  uint64_t nextObjectId_ = 1;
  uint64_t nextRoutineId_ = 1;
  uint64_t nextSceneHandle_ = 1;
  uint64_t stepCount_ = 0;
  int resumeDepth_ = 0;
  bool needsCompact_ = false;
  World* previous_ = nullptr;
};

// Shorthands for game code.
namespace Time {
inline float timeScale() { return World::current().time().timeScale; }
inline void setTimeScale(float s) { World::current().time().timeScale = s < 0 ? 0 : s; }
inline float deltaTime() { return World::current().time().deltaTime; }
inline float fixedDeltaTime() { return World::current().time().fixedDeltaTime; }
// Game time; inside FixedUpdate the time of the step being run, as deltaTime is the step there.
inline double time() {
  const TimeState& t = World::current().time();
  return t.inFixedStep ? t.fixedTime : t.time;
}
inline float unscaledDeltaTime() { return World::current().time().unscaledDeltaTime; }
inline double unscaledTime() { return World::current().time().unscaledTime; }
inline double realtimeSinceStartup() { return World::current().time().realtimeSinceStartup; }
inline uint64_t frameCount() { return World::current().time().frameCount; }
inline int targetFrameRate() { return World::current().time().targetFrameRate; }
inline void setTargetFrameRate(int fps) { World::current().time().targetFrameRate = fps; }
}  // namespace Time

inline void Destroy(GameObject* o, double delay = 0) { World::current().destroy(o, delay); }
inline void Destroy(Component* c) { World::current().destroy(c); }
inline void DontDestroyOnLoad(GameObject& o) { World::current().dontDestroyOnLoad(o); }
template <typename T> T* FindObjectOfType(bool includeInactive = false) {
  return World::current().findObjectOfType<T>(includeInactive);
}
template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::current().findObjectsOfType<T>(includeInactive);
}

}  // namespace leap
