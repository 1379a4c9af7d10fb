/*
 * Starts scene loads and drives the overlays that cover them. A request resolves its target to a
 * build index, is refused while another load runs, and only then starts its overlay and asks World
 * for the scene. The plain calls return at once and tell whether a load began; the timed routines
 * fade, wait in real time and then let the switch happen. The waiting flag and the kept operation
 * are the state by which one request notices another. A second component turns its animator's
 * current state into the overlay's alpha and pointer blocking.
 */
#include "game/core/LevelLoader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "game/core/ScenesManager.hpp"

namespace leap {

namespace {
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}

// Clears the waiting mark when the timed routine ends or is dropped.
struct WaitMark {
  std::shared_ptr<bool> flag;
  // Copying is deleted below because a copy's destructor would clear the flag while the first mark
  // is still waiting.
  explicit WaitMark(std::shared_ptr<bool> f) : flag(std::move(f)) { *flag = true; }
  ~WaitMark() { *flag = false; }
  WaitMark(const WaitMark&) = delete;
  WaitMark& operator=(const WaitMark&) = delete;
};
}  // namespace

// Only a time scale of exactly 0 picks real time; at 0.5 the fade stays on game time. The choice
// is not kept up to date, so crossFade makes it again in case the game froze after Start.
void LevelLoader::clockFor(Animator* a) const {
  // A load from a frozen game (pause, end panel) must still animate.
  if (a) a->updateMode = Time::timeScale() == 0 ? AnimatorUpdateMode::UnscaledTime : AnimatorUpdateMode::Normal;
}

void LevelLoader::Start() {
  clockFor(transition.get());
  clockFor(transition2.get());
  show(star, playStarOnStart);
  show(loadingScreen, false);
  show(crossfade, true);
}

bool LevelLoader::loadRunning() const {
  // The flag covers a timed wait that has not asked World for a scene yet, the operation covers
  // this loader's own load, and loadPending covers loads requested elsewhere.
  return *waiting_ || (operation_ && !operation_->isDone()) || World::current().loadPending();
}

int LevelLoader::resolve(const std::string& name) const {
  const int index = World::current().buildIndexOf(name);
  if (index < 0) logError("scene load refused: no scene named '", name, "' in the build list");
  return index;
}

int LevelLoader::resolve(int index) const {
  const int count = static_cast<int>(World::current().buildList().size());
  // With 5 scenes in the list, 0 to 4 pass and 5 gives -1.
  if (index < 0 || index >= count) {
    logError("scene load refused: no scene with build index ", index, " (the build list has ", count, ")");
    return -1;
  }
  return index;
}

bool LevelLoader::mayStart(const std::string& target) const {
  if (!loadRunning()) return true;
  logWarning("scene load of '", target, "' ignored: another load is still running");
  return false;
}

bool LevelLoader::crossFade(int index) {
  // A refused target arrives as -1 and must stop here: cast to size_t it would index far past the
  // build list.
  if (index < 0) return false;
  World& w = World::current();
  // Asked before anything changes, so a refused request leaves the overlay and the scene state as
  // they were.
  if (!mayStart(w.buildList()[static_cast<size_t>(index)].name)) return false;
  clockFor(transition.get());
  show(crossfade, true);
  ScenesManager::Instance().SwitchScene(CurrentScene::Loading);
  if (Animator* a = transition.get()) a->SetTrigger("Start");
  // Nothing waits for the fade: the scene switches as soon as it has loaded.
  operation_ = w.loadSceneAsync(index);
  return operation_ != nullptr;
}

bool LevelLoader::LoadLevelCrossFade(const std::string& name) { return crossFade(resolve(name)); }
bool LevelLoader::LoadLevelCrossFade(int index) { return crossFade(resolve(index)); }

bool LevelLoader::LoadLevel(const std::string& name) {
  const int index = resolve(name);
  if (index < 0 || !mayStart(name)) return false;
  ScenesManager::Instance().SwitchScene(CurrentScene::Loading);
  show(loadingScreen, true);
  operation_ = World::current().loadSceneAsync(index);
  if (!operation_) return false;
  StartCoroutine("LoadAsynchronously", LoadAsynchronously(operation_));
  return true;
}

Routine LevelLoader::LoadAsynchronously(std::shared_ptr<AsyncOperation> operation) {
  while (operation && !operation->isDone()) {
    // Progress of 0.9 already counts as full: 0.45 gives 0.5 and "Loading... 50%", and the clamp
    // holds anything above 0.9 at 100%.
    const float value = std::clamp(operation->progress() / 0.9f, 0.0f, 1.0f);
    if (Slider* s = slider.get()) s->setValue(value);
    if (Text* t = progressText.get()) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(value) * 100.0);
      t->text = std::string("Loading... ") + digits + "%";
    }
    co_await NextFrame();
  }
}

Routine LevelLoader::LoadLevelCrossFadeE(std::string name) {
  const int index = resolve(name);
  if (index < 0 || !mayStart(name)) co_return;
  // Set only after mayStart, which reads this same flag and would otherwise refuse the routine's
  // own load.
  WaitMark mark(waiting_);
  if (Animator* a = transition.get()) a->SetTrigger("Start");
  // One load only: it preloads during the fade and is let through when the wait is over.
  std::shared_ptr<AsyncOperation> op = World::current().loadSceneAsync(index);
  if (!op) co_return;
  // Holds back a scene that is ready before transitionTime has passed, so that the fade is not cut
  // short.
  op->allowSceneActivation = false;
  operation_ = op;
  co_await WaitForSecondsRealtime(transitionTime);
  op->allowSceneActivation = true;
}

// Unlike the named variant, this requests nothing until the wait is over, so the loading time
// comes on top of transitionTime.
Routine LevelLoader::LoadLevelCrossFadeE(int index) {
  if (resolve(index) < 0 || !mayStart("#" + std::to_string(index))) co_return;
  WaitMark mark(waiting_);
  if (Animator* a = transition.get()) a->SetTrigger("Start");
  co_await WaitForSecondsRealtime(transitionTime);
  World::current().loadScene(index);
}

// Uses the second animator and its own wait, and like the indexed cross-fade requests the scene
// only after that wait.
Routine LevelLoader::LoadLevelStarFadeE(std::string name) {
  const int index = resolve(name);
  if (index < 0 || !mayStart(name)) co_return;
  WaitMark mark(waiting_);
  if (Animator* a = transition2.get()) a->SetTrigger("Start");
  co_await WaitForSecondsRealtime(transitionTime2);
  World::current().loadScene(index);
}

Routine LevelLoader::LoadLevelStarFadeE(int index) {
  if (resolve(index) < 0 || !mayStart("#" + std::to_string(index))) co_return;
  WaitMark mark(waiting_);
  if (Animator* a = transition2.get()) a->SetTrigger("Start");
  co_await WaitForSecondsRealtime(transitionTime2);
  World::current().loadScene(index);
}

LEAP_REGISTER(LevelLoader) {
  r.field("crossfade", &LevelLoader::crossfade);
  r.field("loadingScreen", &LevelLoader::loadingScreen);
  r.field("slider", &LevelLoader::slider);
  r.field("progressText", &LevelLoader::progressText);
  r.field("transition", &LevelLoader::transition);
  r.field("transitionTime", &LevelLoader::transitionTime);
  r.field("star", &LevelLoader::star);
  r.field("transition2", &LevelLoader::transition2);
  r.field("transitionTime2", &LevelLoader::transitionTime2);
  r.field("playStarOnStart", &LevelLoader::playStarOnStart);
}

// ---------------- the overlay fade ----------------

void ScreenFade::Awake() {
  // A reference set beforehand wins over the object's own component. The update that ends Awake
  // gives the overlay its alpha at once, without waiting for the first LateUpdate.
  if (!animator) animator = Ref<Animator>(GetComponent<Animator>());
  if (!group) group = Ref<CanvasGroup>(GetComponent<CanvasGroup>());
  LateUpdate();
}

float ScreenFade::targetAlpha() const {
  const Animator* a = animator.get();
  if (!a) return 0;
  const AnimatorStateInfo s = a->currentState();
  // The clamp keeps a state that has run past its end at its final alpha. At 0.25 the clear state
  // gives 0.75 and the show state 0.25.
  const float t = std::clamp(s.normalizedTime, 0.0f, 1.0f);
  if (s.IsName(clearState)) return 1 - t;
  if (s.IsName(showState)) return t;
  return 0;
}

void ScreenFade::LateUpdate() {
  CanvasGroup* g = group.get();
  if (!g) return;
  g->alpha = targetAlpha();
  // Fading out to a load keeps taps off the scene that is going; the opening fade lets the new scene's
  // buttons work at once.
  const Animator* a = animator.get();
  g->blocksRaycasts = g->alpha > 0.01f && a && a->IsName(showState);
}

LEAP_REGISTER(ScreenFade) {
  r.field("animator", &ScreenFade::animator);
  r.field("group", &ScreenFade::group);
  r.field("clearState", &ScreenFade::clearState);
  r.field("showState", &ScreenFade::showState);
}

}  // namespace leap
