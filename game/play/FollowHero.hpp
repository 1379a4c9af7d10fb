#pragma once
// Points the virtual camera on its object at the hero: the level frame and the hero come from different prefabs,
// so the frame cannot name the hero in its own file.
#include "engine/core/Component.hpp"

namespace leap {

class FollowHero : public Component {
  LEAP_COMPONENT(FollowHero)
 public:
  void Start() override;
};

}  // namespace leap
