#pragma once
// Solid ground for a level map's tile layer: the solid cells merged into few static boxes. Plain ground stays on
// the layer's own object (physics layer "Ground"); every other kind of ground (tile property "ground": one_way,
// ice, sand, mud, wall) gets a child object named "Ground <kind>" with a TileGround marker, so game code can tell
// what the hero stands on.
#include <string>

#include "engine/core/Component.hpp"

namespace leap {

class TileGround : public Component {
  LEAP_COMPONENT(TileGround)
 public:
  std::string kind = "plain";
};

class TileColliders : public Component {
  LEAP_COMPONENT(TileColliders)
 public:
  void Awake() override;
  // Boxes made for the layer (all kinds).
  int boxCount() const { return boxes_; }

 private:
  int boxes_ = 0;
};

}  // namespace leap
