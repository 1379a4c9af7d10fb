#pragma once
// The skeleton of a level attempt: the entry fee of one heart when the scene starts, the clock's task once the
// opening has gone, and the three ways out (restart, quit to the menu, next level).
#include <string>

#include "engine/core/World.hpp"

namespace leap {

class TimeManager;
class Player;
class LevelLoader;
class LevelInformation;
class HealthManager;
class LevelProgress;

class LevelManager : public Component {
  LEAP_COMPONENT(LevelManager)
 public:
  Ref<TimeManager> timeManager;  // the one on this object, taken when first enabled
  Ref<Player> player;            // none: the level's Player
  Ref<LevelLoader> levelLoader;  // none: the scene's loader
  Ref<LevelInformation> levelInformation;
  Ref<HealthManager> healthManager;
  Ref<LevelProgress> levelProgress;

  // The scene wakes up running (time scale 1); the hero waits for the opening instead of spawning at once.
  void Awake() override;
  // The scene is a level now: music, analytics level start, and one heart less.
  void Start() override;

  // Starts the clock's task (a tick a second of game time, restarted if it ran) and spawns the hero.
  void StartGame();
  // Stops the clock's task.
  void StopGameTask();
  // The task: wait a game second, tick the clock, forever.
  Routine GameTask();

  // The ways out. Each starts one load: while a load runs (a second tap) they do nothing at all.
  // Reloads this level.
  void RestartGame();
  // Goes to the menu (build index 0 while the menu scene does not exist).
  void QuitGame();
  // Goes to the next scene in the build list; after the last one to the level map (build index 0 while the
  // level map does not exist).
  void NextGame();

  // After a respawn the clock holds at least 60 s.
  void SetTimeToMin60AfterRespawn();

  // Where the ways out lead, given the build list (an index or a name).
  static int nextTarget(const World& w, int activeIndex);
  static int menuTarget(const World& w);

 private:
  // False (logged) when no load may start now: no loader, or one is running already.
  bool mayLeave() const;
  void sendLevelQuit();
  void finishLeaving();
};

}  // namespace leap
