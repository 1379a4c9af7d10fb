#pragma once
// The scene loader every scene carries once: cross-fades to the next scene while it loads in the background.
// Only one load runs at a time, and a scene missing from the build list is refused, so callers can tell
// whether a load started (and only then charge for it).
#include <memory>
#include <string>

#include "engine/core/World.hpp"
#include "engine/render/Animator.hpp"
#include "engine/ui/Widgets.hpp"

namespace leap {

class LevelLoader : public Component {
  LEAP_COMPONENT(LevelLoader)
 public:
  Ref<GameObject> crossfade;     // cross-fade overlay, driven by `transition`
  Ref<GameObject> loadingScreen; // progress screen of LoadLevel
  Ref<Slider> slider;
  Ref<Text> progressText;
  Ref<Animator> transition;      // trigger "Start" fades the overlay in
  float transitionTime = 1;      // real-time wait of the timed cross-fade variants
  Ref<GameObject> star;          // star-fade overlay, driven by `transition2`
  Ref<Animator> transition2;
  float transitionTime2 = 1;
  bool playStarOnStart = true;

  // The scene begins: overlays set up, animators on real time if the game is frozen.
  void Start() override;

  // Cross-fades to the scene (by name or build index) while it loads asynchronously; returns at once.
  // False (logged) when the scene is not in the build list or another load is still running.
  bool LoadLevelCrossFade(const std::string& name);
  bool LoadLevelCrossFade(int index);

  // Shows the loading screen and its progress while the scene loads. False as LoadLevelCrossFade.
  bool LoadLevel(const std::string& name);
  // The loading screen's routine: progress into the slider and "Loading... N%" until the load is done.
  Routine LoadAsynchronously(std::shared_ptr<AsyncOperation> operation);
  // Timed variants (start them as routines): fade, wait the transition time in real time, then switch.
  // The named cross-fade preloads during the wait and switches when it is over.
  Routine LoadLevelCrossFadeE(std::string name);
  Routine LoadLevelCrossFadeE(int index);
  Routine LoadLevelStarFadeE(std::string name);
  Routine LoadLevelStarFadeE(int index);

  // True while a load requested here or anywhere else in the world has not switched the scene yet.
  bool loadRunning() const;

 private:
  // The build index of a target; -1 (logged) when it is not in the build list.
  int resolve(const std::string& name) const;
  int resolve(int index) const;
  // Refuses (logged) while a load runs.
  bool mayStart(const std::string& target) const;
  bool crossFade(int index);
  void clockFor(Animator* a) const;

  std::shared_ptr<AsyncOperation> operation_;
  // Set while a timed variant waits for its switch; shared with the routine so it clears even if the
  // routine is dropped with its loader.
  std::shared_ptr<bool> waiting_ = std::make_shared<bool>(false);
};

// Fades a UI overlay with its Animator: in `clearState` the overlay goes from opaque to clear over the state,
// in `showState` from clear to opaque; in any other state it is clear. While it fades in to a load it blocks the pointer.
class ScreenFade : public Component {
  LEAP_COMPONENT(ScreenFade)
 public:
  Ref<Animator> animator;    // its own when empty
  Ref<CanvasGroup> group;    // its own when empty
  std::string clearState = "Clear";
  std::string showState = "Out";

  void Awake() override;
  // After the animators ran this frame.
  void LateUpdate() override;
  // The alpha the overlay has in the animator's current state.
  float targetAlpha() const;
};

}  // namespace leap
