#pragma once
// Dresses the hero as the selected hero: that hero's animations and first idle frame.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Sprite.hpp"

namespace leap {

class HeroLook : public Component {
  LEAP_COMPONENT(HeroLook)
 public:
  // One per hero, in hero order (mask dude, ninja frog, pink man, virtual guy).
  std::vector<AnimatorControllerRef> controllers;
  std::vector<SpriteRef> idleSprites;

  void Awake() override;
  // The hero the saved "selected_hero" names; anything but 0..3 reads 0.
  static int selectedHero();
};

}  // namespace leap
