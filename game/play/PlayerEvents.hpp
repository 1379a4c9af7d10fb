#pragma once
// What the hero's controller tells the rest of the level without knowing who listens: the start marker reacts to
// the first move of the scene.
#include "engine/core/Event.hpp"

namespace leap {

struct PlayerEvents {
  // The hero moved for the first time since the scene was loaded (the start marker's confetti and shake).
  static Event<>& onFirstMovement();
};

}  // namespace leap
