#pragma once
// A filled or outlined rectangle drawn in the world: a stand-in look for objects without a sprite.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace leap {

class DebugShape : public Component {
  LEAP_COMPONENT(DebugShape)
 public:
  Vec2 size{1, 1};  // world units, scaled by the transform
  Color color{1, 1, 1, 1};
  bool filled = true;
  int order = 0;  // higher draws later
};

}  // namespace leap
