#include "engine/render/AnimationSystem.hpp"

#include <algorithm>

#include "engine/render/Animator.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace leap {

void AnimationSystem::animate(float dt, float unscaledDt) {
  // A stalled frame should not fast-forward a real-time animation by seconds.
  const float real = std::min(unscaledDt, 0.25f);
  World& w = World::current();
  for (Animator* a : w.findObjectsOfType<Animator>())
    if (!a->destroyed()) a->update(a->updateMode == AnimatorUpdateMode::UnscaledTime ? real : dt);
  for (ParticleSystem* p : w.findObjectsOfType<ParticleSystem>())
    if (!p->destroyed()) p->simulate(p->useUnscaledTime ? real : dt);
}

}  // namespace leap
