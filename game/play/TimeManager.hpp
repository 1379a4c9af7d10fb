#pragma once
// The level clock: seconds left, ticked down once per second of game time by the level manager's task, with the
// hurry-up alarm at 60 and a loss at 0.
#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/UiMotion.hpp"

namespace leap {

class TimeManager : public Component {
  LEAP_COMPONENT(TimeManager)
 public:
  int time = 300;                   // seconds left
  Ref<Text> timeText;               // the clock label
  AudioClipRef timeIncreasedSound;  // played by what adds time (pickups, the item bar)
  AudioClipRef onlyFewTimeLeftSound;
  Ref<SmoothUIScale> smoothUIScaleIcon;
  Ref<SmoothUIScale> smoothUIScaleText;
  int ellapsedTime = 0;             // seconds ticked in this scene, respawns included

  // The label shows the time.
  void Start() override;

  // One tick: a second less, the label, the alarm at exactly 60, the loss at exactly 0.
  void UpdateTime();
  // Adds seconds; at 60 or more the alarm stops. The label shows it from the next tick.
  void IncreaseTime(int value);
  // Raises the clock to 60 if it is below (after a respawn); the alarm stays as it is.
  void SetTimeTo60OrMore();
  int GetTime() const { return time; }
  const AudioClipRef& GetTimeIncreasedAudioClip() const { return timeIncreasedSound; }

  // True while the hurry-up alarm is on (from 60 until time is added back above it).
  bool hurrying() const { return hurrying_; }
  // How often the alarm has been raised in this scene.
  int alarms() const { return alarms_; }

 private:
  void showTime();
  void hurryUp();
  bool hurrying_ = false;
  int alarms_ = 0;
};

}  // namespace leap
