#include "game/play/LevelProgress.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace leap {

void LevelProgress::Start() {
  if (!Player)
    if (GameObject* hero = GameObject::FindWithTag("Player")) Player = Ref<GameObject>(hero);
  if (!EndLine)
    if (GameObject* end = GameObject::FindWithTag("EndLine")) EndLine = Ref<GameObject>(end);
  maxDistance = GetDistance();
}

void LevelProgress::Update() {
  GameObject* hero = Player.get();
  GameObject* end = EndLine.get();
  // Only the end-line test: the hero's x compared with the start distance would hold the bar still in levels
  // that do not begin at x = 0.
  if (hero && end && hero->transform().position().x <= end->transform().position().x) SetProgress(CalculateProgress());
}

float LevelProgress::GetDistance() const {
  GameObject* hero = Player.get();
  GameObject* end = EndLine.get();
  if (!hero || !end) return 0;
  return std::fabs(end->transform().position().x - hero->transform().position().x);
}

float LevelProgress::CalculateProgress() const {
  if (maxDistance <= 0) return 0;
  return 1 - GetDistance() / maxDistance;
}

void LevelProgress::SetProgress(float progress) {
  if (Slider* s = slider.get()) s->setValue(progress);
}

std::string LevelProgress::percentText(float progress) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  // Truncated: a level 99.9 % done is not shown as finished. The small nudge keeps 0.29 × 100 at 29.
  return std::to_string(static_cast<int>(std::floor(p * 100 + 1e-4f))) + "%";
}

void LevelProgress::UpdateRespawnSlider() {
  const float p = std::clamp(CalculateProgress(), 0.0f, 1.0f);
  if (Slider* s = respawnLevelProgressslider.get()) s->setValue(p);
  if (Text* t = respawnProgressText.get()) t->text = percentText(p);
}

LEAP_REGISTER(LevelProgress) {
  r.field("Player", &LevelProgress::Player);
  r.field("EndLine", &LevelProgress::EndLine);
  r.field("slider", &LevelProgress::slider);
  r.field("respawnLevelProgressslider", &LevelProgress::respawnLevelProgressslider);
  r.field("respawnProgressText", &LevelProgress::respawnProgressText);
  r.field("maxDistance", &LevelProgress::maxDistance);
  r.method("UpdateRespawnSlider", &LevelProgress::UpdateRespawnSlider);
}

}  // namespace leap
