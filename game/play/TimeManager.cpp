/*
 * Each UpdateTime call moves the clock one second and compares the result with two exact values,
 * 60 for the alarm and 0 for the loss. IncreaseTime and SetTimeTo60OrMore move the clock outside
 * these ticks. The alarm's state is shared: hurryUp switches it on and IncreaseTime switches it
 * off.
 */
#include "game/play/TimeManager.hpp"

#include <string>

#include "game/core/MusicManager.hpp"
#include "game/core/SoundManager.hpp"
#include "game/play/FlowSeams.hpp"

namespace leap {

void TimeManager::Start() { showTime(); }

void TimeManager::showTime() {
  if (Text* t = timeText.get()) t->text = std::to_string(time);
}

void TimeManager::UpdateTime() {
  ++ellapsedTime;
  --time;
  showTime();
  if (time == 60) hurryUp();
  // Exactly 0: the lose manager stops the task, so the clock never goes on below.
  if (time == 0) FlowSeams::GameLosed(false);
}

void TimeManager::hurryUp() {
  hurrying_ = true;
  ++alarms_;
  if (onlyFewTimeLeftSound) SoundManager::Instance().PlaySound(onlyFewTimeLeftSound, transform(), AudioChannel::Effect);
  MusicManager::Instance().SetSpeed(1.08f);
  if (SmoothUIScale* s = smoothUIScaleIcon.get()) s->SpeedUp();
  if (SmoothUIScale* s = smoothUIScaleText.get()) s->SpeedUp();
}

void TimeManager::IncreaseTime(int value) {
  time += value;
  // Still below 60 the alarm goes on: 20 + 30 gives 50 and stops here. 45 + 30 gives 75 and ends
  // it, and the later tick to 60 raises it again.
  if (time < 60) return;
  hurrying_ = false;
  MusicManager::Instance().SetSpeed(1);
  if (SmoothUIScale* s = smoothUIScaleIcon.get()) s->Reset();
  if (SmoothUIScale* s = smoothUIScaleText.get()) s->Reset();
}

void TimeManager::SetTimeTo60OrMore() {
  // A clock already at 60 or above keeps its extra seconds.
  if (time >= 60) return;
  time = 60;
  showTime();
}

LEAP_REGISTER(TimeManager) {
  r.field("time", &TimeManager::time);
  r.field("timeText", &TimeManager::timeText);
  r.field("timeIncreasedSound", &TimeManager::timeIncreasedSound);
  r.field("onlyFewTimeLeftSound", &TimeManager::onlyFewTimeLeftSound);
  r.field("smoothUIScaleIcon", &TimeManager::smoothUIScaleIcon);
  r.field("smoothUIScaleText", &TimeManager::smoothUIScaleText);
  r.field("ellapsedTime", &TimeManager::ellapsedTime);
  r.method("UpdateTime", &TimeManager::UpdateTime);
  r.method("IncreaseTime", &TimeManager::IncreaseTime);
  r.method("SetTimeTo60OrMore", &TimeManager::SetTimeTo60OrMore);
}

}  // namespace leap
