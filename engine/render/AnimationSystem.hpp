#pragma once
// Runs the animators and particle systems each frame, after Update and before LateUpdate.
#include <vector>

#include "engine/core/World.hpp"

namespace leap {

class AnimationSystem : public System {
 public:
  // Advances every live Animator (scaled or real time by its updateMode) and ParticleSystem.
  void animate(float dt, float unscaledDt) override;

 private:
  std::vector<class Animator*> animators_;
  std::vector<class ParticleSystem*> particles_;
};

}  // namespace leap
