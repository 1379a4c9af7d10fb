/*
 * Owns scenes, game objects, components and coroutine routines, and moves them through one frame
 * at a time. World::frame is the driver: it advances the clocks, runs fixed steps and updates,
 * resumes routines whose wait is over, then carries out destruction and scene loads that callbacks
 * only requested. Death comes in two stages: life tokens are marked dead at once, while objects
 * are erased later by compact(), because callers up the stack may still hold pointers to them.
 * Callbacks can re-enter almost any method here, so state flags are set before calling out, lists
 * are copied or walked by index, and loops that callbacks could feed forever have a round limit.
 */
#include "engine/core/World.hpp"

#include <algorithm>

#include "engine/core/FrameProfile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/Services.hpp"

namespace leap {
namespace {
// Worlds nest: the constructor saves the earlier pointer in previous_ and the destructor puts it
// back, so worlds must be destroyed in reverse order of creation.
World* gCurrent = nullptr;
}

namespace routine_detail {
// Returned by reference so that World::resume can set the entry for the duration of a resume and
// then restore the one before it, which matters when a running routine starts another.
RoutineEntry*& current() {
  static thread_local RoutineEntry* entry = nullptr;
  return entry;
}
// Records on the current entry what the routine waits for; resumeRoutines later tests it. The leaf
// is the coroutine to continue, which can differ from the top one that owns the whole routine.
void suspendOn(std::coroutine_handle<> leaf, WaitKind kind, double seconds, std::function<bool()> condition) {
  RoutineEntry* e = current();
  if (!e) {
    logError("a routine waited outside the routine scheduler");
    return;
  }
  World& w = World::current();
  e->leaf = leaf;
  e->wait = kind;
  e->condition = std::move(condition);
  // Waits for a frame or a time need a later frame than this one, so a routine that waits during
  // Update is not picked up again by the same frame's pass.
  e->suspendedFrame = w.time().frameCount;
  e->suspendedStep = 0;
  // A deadline on the game clock: waiting 1.5 seconds at time 10 gives 11.5, and it stops coming
  // nearer while timeScale is 0. The real-time deadline below keeps approaching during such a
  // pause.
  if (kind == WaitKind::GameSeconds) e->until = w.time().time + seconds;
  if (kind == WaitKind::RealSeconds) e->until = w.time().realtimeSinceStartup + seconds;
}
}  // namespace routine_detail

// Rethrows the active exception to learn its type. Returning normally ends the coroutine, so the
// error does not escape from resume() into the frame.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    logError("routine failed: ", e.what());
  } catch (...) {
    logError("routine failed");
  }
}

// Dead objects can remain in the list until compact(), hence the destroyed() test. Objects that
// are still dormant are included.
std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  if (!world_) return out;
  for (auto& o : world_->objects())
    if (o->scene() == this && !o->destroyed() && !o->transform().parent()) out.push_back(o.get());
  return out;
}

// The kept scene is built by hand because createScene would make it the active one. It gets handle
// 1 and the untitled scene, which becomes active, gets handle 2.
World::World() : previous_(gCurrent) {
  gCurrent = this;
  auto kept = std::make_unique<Scene>();
  kept->world_ = this;
  kept->name_ = "DontDestroyOnLoad";
  kept->loaded_ = true;
  kept->handle_ = nextSceneHandle_++;
  kept_ = kept.get();
  scenes_.push_back(std::move(kept));
  createScene("Untitled");
}

World::~World() {
  // Quit: every live object gets its disable and destroy callbacks, then routines and objects are freed.
  std::vector<GameObject*> roots;
  // Roots are copied out first since destroy callbacks may create objects and so reallocate
  // objects_. Dormant trees are left out and are freed without callbacks.
  for (auto& o : objects_)
    if (o->live_ && !o->destroyed() && !o->transform().parent()) roots.push_back(o.get());
  for (GameObject* r : roots)
    if (!r->destroyed()) destroyImmediate(r);
  // Coroutine frames are destroyed while the objects still exist, because destructors of their
  // locals may refer to components.
  for (auto& e : routines_)
    if (e->top) e->top.destroy();
  routines_.clear();
  objects_.clear();
  GameObject::hierarchyChanged();  // a world made later at this address must not see cached look-ups of ours
  systems_.clear();
  gCurrent = previous_;
}

World& World::current() {
  if (!gCurrent) throw std::logic_error("no World exists");
  return *gCurrent;
}
bool World::hasCurrent() { return gCurrent != nullptr; }

// ---------------- scenes ----------------

void World::setBuildList(std::vector<SceneInfo> scenes) { buildList_ = std::move(scenes); }

// With duplicate names the first entry wins; -1 means not found.
int World::buildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool World::resolveScene(int index) const { return index >= 0 && index < static_cast<int>(buildList_.size()); }

bool World::loadScene(const std::string& name) {
  const int i = buildIndexOf(name);
  if (i < 0) {
    logError("no scene named '", name, "' in the build list");
    return false;
  }
  return loadScene(i);
}

// There is one pending slot, so a second request in the same frame replaces the first. The load
// itself happens in processSceneLoads, after all callbacks of the frame.
bool World::loadScene(int buildIndex) {
  if (!resolveScene(buildIndex)) {
    logError("no scene with build index ", buildIndex);
    return false;
  }
  pendingLoad_ = buildIndex;
  return true;
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(const std::string& name) {
  const int i = buildIndexOf(name);
  if (i < 0) {
    logError("no scene named '", name, "' in the build list");
    return nullptr;
  }
  return loadSceneAsync(i);
}

// Queues the load; the caller and the queue share the operation, so either may let go of it first.
// The queue is served from the front, one load at a time.
std::shared_ptr<AsyncOperation> World::loadSceneAsync(int buildIndex) {
  if (!resolveScene(buildIndex)) {
    logError("no scene with build index ", buildIndex);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  asyncLoads_.emplace_back(buildIndex, op);
  return op;
}

bool World::loadSceneNow(int buildIndex) {
  if (!resolveScene(buildIndex)) {
    logError("no scene with build index ", buildIndex);
    return false;
  }
  const bool ok = performLoad(buildIndex);
  compact();
  return ok;
}

// Leaves the other scenes loaded and only changes which one is active. The reference survives
// growth of scenes_ because the scene itself is on the heap.
Scene& World::createScene(const std::string& name) {
  auto s = std::make_unique<Scene>();
  s->world_ = this;
  s->name_ = name;
  s->loaded_ = true;
  s->handle_ = nextSceneHandle_++;
  active_ = s.get();
  scenes_.push_back(std::move(s));
  return *active_;
}

void World::unloadScene(Scene& s) {
  // Destroy callbacks may make new objects in this scene (debris, effects); they go with it too.
  for (int round = 0; round < 16; ++round) {
    // Gathered anew in each round, as the callbacks of the previous round may have added roots.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
      if (o->scene_ == &s && !o->destroyed() && !o->transform().parent()) roots.push_back(o.get());
    if (roots.empty()) break;
    for (GameObject* r : roots)
      if (!r->destroyed()) destroyImmediate(r);
  }
  // Whatever a runaway chain of callbacks still made is freed without callbacks: nothing may outlive its scene.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (o.scene_ == &s && !o.destroyed() && !o.transform().parent()) {
      logWarning("'", o.name(), "' was made while its scene unloaded; freed without callbacks");
      freeObject(o);
    }
  }
  // Only marks the scene; performLoad erases the record once the objects that point to it are
  // gone.
  s.loaded_ = false;
}

// Reads the new scene while the old ones are still loaded, so a failed load leaves them in place.
// During the read active_ is still the old scene, so the loader has to put its objects into the
// scene it is given.
bool World::performLoad(int buildIndex) {
  const SceneInfo& info = buildList_[static_cast<size_t>(buildIndex)];
  auto scene = std::make_unique<Scene>();
  scene->world_ = this;
  scene->name_ = info.name;
  scene->path_ = info.path;
  scene->buildIndex_ = buildIndex;
  scene->handle_ = nextSceneHandle_++;
  Scene* fresh = scene.get();
  scenes_.push_back(std::move(scene));
  bool ok = false;
  if (!sceneFileLoader_) {
    logError("no scene file loader is installed; cannot load '", info.name, "'");
  } else {
    try {
      ok = sceneFileLoader_(*this, *fresh, info.path);
    } catch (const std::exception& e) {
      logError("loading scene '", info.name, "' failed: ", e.what());
      ok = false;
    }
  }
  if (!ok) {
    // Objects built before the failure must be dropped before their Scene record is erased.
    // Discarding only marks them dead, so objects_ does not change during this loop.
    for (auto& o : objects_)
      if (o->scene_ == fresh && !o->live_ && !o->destroyed() && !o->transform().parent()) discardDormant(*o);
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == fresh; }),
                  scenes_.end());
    compact();
    return false;
  }
  // The old scenes go first, then the new one comes alive, as in a single-mode load.
  for (auto& s : scenes_)
    if (s.get() != fresh && s.get() != kept_ && s->loaded_) unloadScene(*s);
  // Frees the unloaded objects before the Scene records they point to through scene_ are erased
  // below.
  compact();
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                               [&](auto& s) { return s.get() != fresh && s.get() != kept_ && !s->loaded_; }),
                scenes_.end());
  fresh->loaded_ = true;
  active_ = fresh;
  std::vector<GameObject*> roots;
  // Must run before live_ is set below, since not being live is what singles out the trees the
  // loader has just built.
  for (auto& o : objects_)
    if (o->scene_ == fresh && !o->live_ && !o->transform().parent()) roots.push_back(o.get());
  // The whole scene is findable before the first wake-up runs: a wake-up may look for a service on a later root.
  for (auto& o : objects_)
    if (o->scene_ == fresh && !o->destroyed()) o->live_ = true;
  GameObject::hierarchyChanged();
  // An earlier wake-up may have destroyed or deactivated a later root, so both are tested again
  // for each.
  for (GameObject* r : roots)
    if (!r->destroyed() && r->activeInHierarchy()) activate(*r);
  // Listeners run after Awake and OnEnable of the new scene; the queued Start calls wait for the
  // next runPendingStarts().
  sceneLoaded.raise(*fresh);
  return true;
}

void World::processSceneLoads() {
  if (pendingLoad_ >= 0) {
    const int index = pendingLoad_;
    // Cleared before loading so that a wake-up in the new scene can request another load, which
    // then runs at the end of the next frame.
    pendingLoad_ = -1;
    performLoad(index);
  }
  if (!asyncLoads_.empty()) {
    // Copies the pair, so the operation stays alive after its queue entry is erased. Progress is
    // 0.5 at the first frame end and 0.9 at the second, where the load runs if activation is
    // allowed. If it is not, the entry stays at the front and holds back those behind it.
    auto [index, op] = asyncLoads_.front();
    ++op->frames_;
    op->progress_ = op->frames_ == 1 ? 0.5f : 0.9f;
    if (op->frames_ >= 2 && op->allowSceneActivation) {
      asyncLoads_.erase(asyncLoads_.begin());
      const bool ok = performLoad(index);
      op->failed_ = !ok;
      op->progress_ = 1.0f;
      // Set after a failed load too, so callers need failed() to tell the outcomes apart.
      op->done_ = true;
    }
  }
}

// ---------------- objects ----------------

GameObject* World::createObject(const std::string& name, Transform* parent) {
  auto o = std::make_unique<GameObject>(name);
  GameObject* raw = o.get();
  raw->id_ = nextObjectId_++;
  // A child joins its parent's scene, which need not be the active one.
  raw->scene_ = parent ? parent->gameObject().scene() : active_;
  objects_.push_back(std::move(o));
  if (parent) raw->transform().setParent(parent, false);
  raw->live_ = true;
  GameObject::hierarchyChanged();
  return raw;
}

// live_ stays false, so look-ups, updates and activation pass over the object until goLive() or
// performLoad() sets it.
GameObject* World::createDormant(const std::string& name, Scene* scene) {
  auto o = std::make_unique<GameObject>(name);
  GameObject* raw = o.get();
  raw->id_ = nextObjectId_++;
  raw->scene_ = scene ? scene : active_;
  objects_.push_back(std::move(o));
  return raw;
}

// Marks the whole tree live before the first Awake, so a wake-up can find any part of it. If the
// root is inactive, the callbacks wait until it is activated.
void World::goLive(GameObject& root) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->live_ = true;
    for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
  }
  GameObject::hierarchyChanged();
  if (root.activeInHierarchy()) activate(root);
}

void World::discardDormant(GameObject& root) {
  // Iterates over a copy because each call removes the child from this very list.
  for (Transform* c : std::vector<Transform*>(root.transform().children())) discardDormant(c->gameObject());
  unlinkAndMarkDead(root);
}

// Does not touch the object's own children; callers deal with those first, so that no live child
// is left under a dead parent.
void World::unlinkAndMarkDead(GameObject& o) {
  if (Transform* p = o.transform().parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &o.transform()), sib.end());
  }
  o.transform().parent_ = nullptr;
  o.token_->alive = false;
  GameObject::hierarchyChanged();
  for (auto& c : o.components_) c->token_->alive = false;
  needsCompact_ = true;
}

void World::destroy(GameObject* object, double delay) {
  if (!object || object->destroyed()) return;
  if (delay > 0) {
    // Due on the game clock: a delay of 3 at time 12 falls due at 15. The Ref lets flushDestroys
    // drop the entry if the object dies earlier by another route.
    delayedDestroys_.push_back({Ref<GameObject>(object), time_.time + delay});
    return;
  }
  // Typed look-ups skip the object from now on, but its updates go on until flushDestroys() runs.
  object->pendingDestroy_ = true;
  destroyRequested_ = true;
  GameObject::hierarchyChanged();
}

void World::destroy(Component* component) {
  if (!component || component->destroyed()) return;
  component->pendingDestroy_ = true;
  destroyRequested_ = true;
  GameObject::hierarchyChanged();
}

void World::destroyImmediate(GameObject* object) {
  if (!object || object->destroyed()) return;
  runDestroyCallbacks(*object);
  freeObject(*object);
}

// Works in two passes over the tree, so every OnDisable comes before the first OnDestroy. The
// second pass also reaches inactive descendants, which may have been awake earlier.
void World::runDestroyCallbacks(GameObject& o) {
  if (o.live_ && o.activeInHierarchy()) {
    // Disable callbacks as if deactivated, without changing the flags.
    std::vector<GameObject*> order{&o};
    // The list grows while it is walked, giving parents before children. Inactive branches are
    // skipped along with everything below them.
    for (size_t i = 0; i < order.size(); ++i)
      for (Transform* c : order[i]->transform().children())
        if (c->gameObject().activeSelf_) order.push_back(&c->gameObject());
    for (GameObject* g : order)
      for (size_t k = 0; k < g->components_.size(); ++k)
        if (g->components_[k]->enabledCalled_) disableComponent(*g->components_[k]);
  }
  std::vector<GameObject*> all{&o};
  for (size_t i = 0; i < all.size(); ++i)
    for (Transform* c : all[i]->transform().children()) all.push_back(&c->gameObject());
  for (GameObject* g : all) {
    stopRoutinesOfObject(*g);
    for (size_t k = 0; k < g->components_.size(); ++k) {
      Component& c = *g->components_[k];
      if (c.awoken_ && !c.destroyed()) {
        // Cleared first so that OnDestroy runs once even if the callback destroys the object
        // again. A component that never woke gets no OnDestroy.
        c.awoken_ = false;
        guard(c, "OnDestroy", [&] { c.OnDestroy(); });
      }
    }
  }
}

void World::freeObject(GameObject& o) {
  for (Transform* c : std::vector<Transform*>(o.transform().children())) freeObject(c->gameObject());
  // Systems are told while the object is still linked to its parent and its token is alive; the
  // children are already gone by then.
  for (auto& s : systems_) s->objectDestroyed(o);
  unlinkAndMarkDead(o);
  o.live_ = false;
  GameObject::hierarchyChanged();
}

void World::flushDestroys() {
  // Delays that have run out become ordinary requests here, so they are carried out in this same
  // flush.
  for (auto& d : delayedDestroys_)
    if (d.object && d.due <= time_.time) destroy(d.object.get());
  delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                        [&](const DelayedDestroy& d) { return !d.object || d.due <= time_.time; }),
                         delayedDestroys_.end());
  // Destroy callbacks may request more destruction, which sets the flag again and starts another
  // round. After 16 rounds the rest stays flagged for the next flush.
  for (int round = 0; destroyRequested_ && round < 16; ++round) {
    destroyRequested_ = false;
    std::vector<GameObject*> doomed;
    std::vector<Component*> doomedComponents;
    for (auto& o : objects_) {
      if (o->destroyed()) continue;
      if (o->pendingDestroy_) doomed.push_back(o.get());
      for (auto& c : o->components_)
        if (c->pendingDestroy_ && !c->destroyed()) doomedComponents.push_back(c.get());
    }
    for (Component* c : doomedComponents) {
      if (c->destroyed()) continue;
      GameObject& owner = *c->object_;
      if (owner.pendingDestroy_) continue;  // goes with its object
      if (c->enabledCalled_) disableComponent(*c);
      stopAllRoutines(*c);
      cancelInvoke(*c, "");
      if (c->awoken_) guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
      // Routine and delayed-call entries share this token, so they can see the death without
      // touching the component, which is freed a few lines below rather than at compact().
      c->token_->alive = false;
      auto& list = owner.components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
      owner.componentsChanged();
      GameObject::hierarchyChanged();
    }
    for (GameObject* o : doomed) {
      if (o->destroyed()) continue;
      // A child whose ancestor also goes is handled with the ancestor.
      bool ancestorDoomed = false;
      // If A and its grandchild C are both requested, only A is handled here and C goes with A's
      // tree, which keeps the callbacks in one pass.
      for (Transform* p = o->transform().parent(); p; p = p->parent())
        if (p->gameObject().pendingDestroy_) ancestorDoomed = true;
      if (ancestorDoomed) continue;
      destroyImmediate(o);
    }
  }
}

// Does nothing while a frame or a routine is running, since code up the stack may hold pointers or
// indices into these lists. The flag stays set, so the work is done at a later call.
void World::compact() {
  if (!needsCompact_ || resumeDepth_ > 0) return;
  needsCompact_ = false;
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed(); }),
                 objects_.end());
  GameObject::hierarchyChanged();
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& e) { return e->stopped; }),
                  routines_.end());
  invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                    [](const Invocation& i) { return i.cancelled || !i.ownerToken->alive; }),
                     invocations_.end());
  pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), [](auto& r) { return !r; }),
                       pendingStarts_.end());
}

void World::setSceneOfTree(GameObject& o, Scene* s) {
  o.scene_ = s;
  for (Transform* c : o.transform().children()) setSceneOfTree(c->gameObject(), s);
}

void World::dontDestroyOnLoad(GameObject& object) {
  // Unloading works from roots, so an object left under a parent would be destroyed with the
  // parent's scene.
  if (object.transform().parent()) object.transform().setParent(nullptr, true);
  setSceneOfTree(object, kept_);
}

// An object that becomes a root keeps the scene it was in.
void World::reparented(GameObject& o) {
  if (Transform* p = o.transform().parent()) setSceneOfTree(o, p->gameObject().scene_);
}

// Scans in creation order, so the oldest active match wins when names repeat.
GameObject* World::find(const std::string& name) const {
  for (auto& o : objects_)
    if (o->live_ && !o->destroyed() && o->name_ == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* World::findWithTag(const std::string& tag) const {
  for (auto& o : objects_)
    if (o->live_ && !o->destroyed() && o->tag_ == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->live_ && !o->destroyed() && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

// ---------------- lifecycle ----------------

void World::reportCallbackError(Component& c, const char* what, const char* message) {
  logError(c.typeName(), ".", what, " on '", c.object_ ? c.object_->name() : std::string("?"), "' failed: ", message);
}

// The flag is set before the call and stays set if Awake throws, so Awake is not repeated and
// enabling goes ahead.
void World::wake(Component& c) {
  c.awoken_ = true;
  guard(c, "Awake", [&] { c.Awake(); });
}

void World::enableComponent(Component& c) {
  c.enabledCalled_ = true;
  guard(c, "OnEnable", [&] { c.OnEnable(); });
  // A component switched off and on before its Start is queued twice; the started_ test in
  // runPendingStarts makes the second entry harmless.
  if (!c.started_) pendingStarts_.emplace_back(&c);
}

void World::disableComponent(Component& c) {
  c.enabledCalled_ = false;
  guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::activate(GameObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.pendingDestroy_ || c.destroyed()) continue;
    // Tested for each component because an earlier callback may have deactivated or destroyed the
    // object; the children are then skipped as well.
    if (!o.activeInHierarchy() || o.destroyed()) return;
    if (!c.awoken_) wake(c);
    if (c.enabled_ && !c.enabledCalled_ && o.activeInHierarchy()) enableComponent(c);
  }
  for (Transform* child : std::vector<Transform*>(o.transform().children())) {
    GameObject& g = child->gameObject();
    if (g.live_ && g.activeSelf_ && o.activeInHierarchy()) activate(g);
  }
}

void World::deactivate(GameObject& o) {
  // Routines and delayed calls are ended, not paused: activating the object again does not bring
  // them back.
  stopRoutinesOfObject(o);
  for (size_t i = 0; i < o.components_.size(); ++i)
    if (o.components_[i]->enabledCalled_) disableComponent(*o.components_[i]);
  for (Transform* child : std::vector<Transform*>(o.transform().children())) {
    GameObject& g = child->gameObject();
    if (g.activeSelf_) deactivate(g);
  }
}

// On an inactive object nothing happens yet; activate() does the waking later. The state is tested
// again after Awake, which may have disabled or destroyed things.
void World::componentAdded(Component& c) {
  if (!c.object_->activeInHierarchy()) return;
  wake(c);
  if (c.enabled_ && !c.destroyed() && c.object_->activeInHierarchy()) enableComponent(c);
}

void World::componentEnabledChanged(Component& c, bool enabled) {
  if (!c.object_->activeInHierarchy() || !c.awoken_) return;
  if (enabled && !c.enabledCalled_) enableComponent(c);
  if (!enabled && c.enabledCalled_) disableComponent(c);
}

// Compares the effective state, so switching an object under an inactive parent causes no
// callbacks.
void World::objectActiveChanged(GameObject& o, bool wasActive) {
  const bool now = o.activeInHierarchy();
  if (now == wasActive) return;
  if (now) activate(o);
  else deactivate(o);
}

void World::runPendingStarts() {
  for (int round = 0; !pendingStarts_.empty() && round < 8; ++round) {
    std::vector<Ref<Component>> batch;
    // Taking the list away lets Start callbacks queue further components, which run in the next
    // round. What is left after 8 rounds waits for the next call.
    batch.swap(pendingStarts_);
    for (auto& r : batch) {
      Component* c = r.get();
      // A component that is disabled now loses its place here, but enabling it queues it again.
      if (!c || c->started_ || !c->enabledCalled_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      guard(*c, "Start", [&] { c->Start(); });
    }
  }
}

void World::forEachLiveComponent(void (Component::*fn)()) {
  // Objects created during the pass are not visited until the next one. Indexing is needed because
  // their creation can reallocate objects_.
  const size_t n = objects_.size();
  for (size_t i = 0; i < n && i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (!o->live_ || o->destroyed() || !o->activeInHierarchy()) continue;
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      // A component enabled during this pass has not had Start yet, so it is skipped until
      // runPendingStarts() has run.
      if (!c->enabledCalled_ || !c->started_ || c->destroyed()) continue;
      try {
        (c->*fn)();
      } catch (const std::exception& e) {
        reportCallbackError(*c, "update", e.what());
      }
      if (!o->activeInHierarchy()) break;
    }
  }
}

void World::sendApplicationPause(bool paused) {
  const size_t n = objects_.size();
  for (size_t i = 0; i < n && i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (!o->live_ || o->destroyed() || !o->activeInHierarchy()) continue;
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      // Unlike the update passes, this also reaches components whose Start has not run.
      if (c->enabledCalled_) guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
  }
}

// ---------------- the frame ----------------

void World::frame(float realDt) {
  const auto frameStart = FrameProfile::Clock::now();
  double physicsMs = 0, renderMs = 0;
  TimeState& t = time_;
  if (realDt < 0) realDt = 0;
  t.unscaledDeltaTime = realDt;
  t.unscaledTime += realDt;
  t.realtimeSinceStartup += realDt;
  ++t.frameCount;
  // A long frame is cut for the game clock only: 0.5 real seconds at scale 1 advance it by a third
  // of a second, while the real-time clocks above take the full 0.5.
  const float gameDt = std::min(realDt, t.maximumDeltaTime) * t.timeScale;

  MainThread::drain();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->input();

  t.time += gameDt;
  // Holds back compact() until the frame's passes are finished.
  ++resumeDepth_;
  // With time at 0.05 and a step of 0.02, steps run up to 0.02 and 0.04, and the remaining 0.01
  // carries over to the next frame. The small tolerance keeps rounding from delaying a step that
  // is just due.
  while (t.timeScale > 0 && t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9) {
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    runPendingStarts();
    forEachLiveComponent(&Component::FixedUpdate);
    const auto stepStart = FrameProfile::Clock::now();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(t.fixedDeltaTime);
    physicsMs += FrameProfile::msSince(stepStart);
    ++stepCount_;
    resumeRoutines(WaitKind::PhysicsStep);
    t.inFixedStep = false;
  }
  // The fixed steps overwrote this value; Update and what follows need the frame's own delta.
  t.deltaTime = gameDt;

  runPendingStarts();
  forEachLiveComponent(&Component::Update);
  resumeRoutines(WaitKind::NextFrame);
  fireInvokes();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->animate(gameDt, realDt);
  forEachLiveComponent(&Component::LateUpdate);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->lateUpdate();
  // Runs before drawing, so objects destroyed this frame are not rendered.
  flushDestroys();
  const auto renderStart = FrameProfile::Clock::now();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();
  renderMs = FrameProfile::msSince(renderStart);
  resumeRoutines(WaitKind::EndOfFrame);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endOfFrame();
  --resumeDepth_;
  // Catches requests made while drawing or by end-of-frame routines. The depth is back to its
  // earlier value, so scene loading and compact() below can free memory.
  flushDestroys();
  processSceneLoads();
  compact();
  // Drawing is split by the render system itself; the rest of the frame is logic.
  FrameProfile& profile = FrameProfile::global();
  profile.add(FramePhase::Physics, physicsMs);
  // Logic is what remains: a 16 ms frame with 3 ms of physics and 5 ms of rendering counts 8 ms.
  profile.add(FramePhase::Logic, FrameProfile::msSince(frameStart) - physicsMs - renderMs);
}

// ---------------- routines ----------------

uint64_t World::startRoutine(Component& owner, const std::string& name, Routine routine) {
  if (!routine.valid()) return 0;
  if (owner.destroyed() || !owner.object_ || !owner.object_->activeInHierarchy()) {
    logWarning("routine '", name, "' not started: '", owner.object_ ? owner.object_->name() : std::string("?"),
               "' is inactive");
    return 0;
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = nextRoutineId_++;
  e->name = name;
  e->owner = &owner;
  e->ownerToken = owner.lifeToken();
  // The entry takes over the coroutine frame, which resume() or stopRoutine() later destroys. The
  // routine then runs at once up to its first wait, and 0 is returned if it has already finished;
  // real ids start at 1.
  e->top = routine.release();
  e->leaf = e->top;
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  ++resumeDepth_;
  resume(*raw);
  --resumeDepth_;
  // No compaction here: it frees destroyed objects, and a routine may be started from a callback (a destroy
  // callback at the end of the frame) whose callers up the stack still hold them. The frame end compacts.
  return raw->stopped ? 0 : raw->id;
}

void World::resume(RoutineEntry& e) {
  RoutineEntry*& cur = routine_detail::current();
  RoutineEntry* previous = cur;
  cur = &e;
  e.running = true;
  e.leaf.resume();
  e.running = false;
  cur = previous;
  // A routine stopped from within its own code was only flagged, since a running coroutine must
  // not be destroyed. It has suspended by now, so its frame can go.
  if (e.top.done() || e.stopped) {
    if (e.top) e.top.destroy();
    e.top = {};
    e.stopped = true;
    needsCompact_ = true;
  }
}

void World::resumeRoutines(WaitKind phase) {
  ++resumeDepth_;
  // Routines started during the pass are left out; they already ran to their first wait when
  // started. Indices stay valid because compact() is held back.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->stopped || e->running) continue;
    if (!e->ownerToken->alive) {
      stopRoutine(e->id);
      continue;
    }
    bool ready = false;
    switch (e->wait) {
      case WaitKind::PhysicsStep: ready = phase == WaitKind::PhysicsStep && e->suspendedStep == 0; break;
      // Has no frame test, so a wait begun in Update ends in the same frame.
      case WaitKind::EndOfFrame: ready = phase == WaitKind::EndOfFrame; break;
      case WaitKind::NextFrame:
        ready = phase == WaitKind::NextFrame && e->suspendedFrame < time_.frameCount;
        break;
      case WaitKind::GameSeconds:
        // The time test is made once per frame, so the routine resumes in the first later frame
        // that reaches the deadline, not exactly at it.
        ready = phase == WaitKind::NextFrame && e->suspendedFrame < time_.frameCount && time_.time >= e->until - 1e-9;
        break;
      case WaitKind::RealSeconds:
        ready = phase == WaitKind::NextFrame && e->suspendedFrame < time_.frameCount &&
                time_.realtimeSinceStartup >= e->until - 1e-9;
        break;
      case WaitKind::Until:
        if (phase == WaitKind::NextFrame && e->suspendedFrame < time_.frameCount) {
          try {
            ready = !e->condition || e->condition();
          } catch (const std::exception& ex) {
            logError("routine condition failed: ", ex.what());
            // A condition that throws counts as met, so the routine goes on instead of failing
            // again in every frame.
            ready = true;
          }
        }
        break;
    }
    if (ready) resume(*e);
  }
  --resumeDepth_;
}

void World::stopRoutine(uint64_t id) {
  for (auto& e : routines_) {
    if (e->id != id || e->stopped) continue;
    e->stopped = true;
    needsCompact_ = true;
    if (!e->running && e->top) {
      auto h = e->top;
      // Cleared before destroying, because destructors of the coroutine's locals may call back
      // into the world.
      e->top = {};
      h.destroy();
    }
  }
}

void World::stopRoutines(Component& owner, const std::string& name) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->owner == &owner && e->name == name && !e->stopped) stopRoutine(e->id);
  }
}

void World::stopAllRoutines(Component& owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->owner == &owner && !e->stopped) stopRoutine(e->id);
  }
}

void World::stopRoutinesOfObject(GameObject& o) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry* e = routines_[i].get();
    // The token is tested first because the owner pointer may refer to a freed component.
    if (!e->stopped && e->ownerToken->alive && &e->owner->gameObject() == &o) stopRoutine(e->id);
  }
  for (auto& inv : invocations_)
    if (!inv.cancelled && inv.ownerToken->alive && &inv.owner->gameObject() == &o) inv.cancelled = true;
}

bool World::isRunning(const Component& owner, const std::string& name) const {
  for (auto& e : routines_)
    if (e->owner == &owner && e->name == name && !e->stopped) return true;
  return false;
}

bool World::isRunning(uint64_t id) const {
  for (auto& e : routines_)
    if (e->id == id && !e->stopped) return true;
  return false;
}

// The method name is checked now, so a wrong one is logged at the call and not when it falls due.
// A negative delay counts as 0, and a rate of 0 means a single call.
void World::invoke(Component& owner, const std::string& method, double delay, double rate) {
  if (!Registry::get().findMethod(owner.typeName(), method)) {
    logError("Invoke: ", owner.typeName(), " has no method '", method, "'");
    return;
  }
  invocations_.push_back({&owner, owner.lifeToken(), method, time_.time + std::max(0.0, delay), rate});
}

// An empty name matches every method of the owner. Entries are only marked, as fireInvokes may be
// walking the list.
void World::cancelInvoke(Component& owner, const std::string& method) {
  for (auto& inv : invocations_)
    if (inv.owner == &owner && (method.empty() || inv.method == method)) inv.cancelled = true;
  needsCompact_ = true;
}

bool World::isInvoking(const Component& owner, const std::string& method) const {
  for (auto& inv : invocations_)
    if (!inv.cancelled && inv.ownerToken->alive && inv.owner == &owner && (method.empty() || inv.method == method))
      return true;
  return false;
}

void World::fireInvokes() {
  const size_t n = invocations_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invocations_[i].cancelled || !invocations_[i].ownerToken->alive) continue;
    if (invocations_[i].due > time_.time + 1e-9) continue;
    Component* owner = invocations_[i].owner;
    // Copied because the call may add invocations and reallocate the list.
    const std::string method = invocations_[i].method;
    // Steps from the old due time, not from now, so the rhythm does not drift. Due at 2.0 with
    // rate 0.5 and fired at 2.7, it becomes 2.5 and fires again next frame, catching up one call
    // per frame.
    if (invocations_[i].rate > 0) invocations_[i].due += invocations_[i].rate;
    else invocations_[i].cancelled = true;
    needsCompact_ = true;
    if (owner->object_->activeInHierarchy()) Registry::get().call(*owner, method);
  }
}

}  // namespace leap
