#include "engine/render/AnimationSystem.hpp"

#include <algorithm>

#include "engine/render/Animator.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace leap {

void AnimationSystem::animate(float dt, float unscaledDt) {
  // A stalled frame should not fast-forward a real-time animation by seconds.
  const float real = std::min(unscaledDt, 0.25f);
  World& w = World::current();
  // Copied: frame events and stop actions may make or destroy objects.
  animators_.assign(w.objectsOfType<Animator>().begin(), w.objectsOfType<Animator>().end());
  for (Animator* a : animators_)
    if (!a->destroyed()) a->update(a->updateMode == AnimatorUpdateMode::UnscaledTime ? real : dt);
  particles_.assign(w.objectsOfType<ParticleSystem>().begin(), w.objectsOfType<ParticleSystem>().end());
  for (ParticleSystem* p : particles_)
    if (!p->destroyed()) p->simulate(p->useUnscaledTime ? real : dt);
}

}  // namespace leap
