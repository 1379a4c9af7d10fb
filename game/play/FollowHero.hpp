#pragma once
// Points the virtual camera on its object at the hero once the level has placed it (the frame is built before
// the level's objects, so the camera cannot name the hero in content), and keeps the camera's bounds to the
// level's map.
#include <string>

#include "engine/core/Component.hpp"

namespace leap {

class FollowHero : public Component {
  LEAP_COMPONENT(FollowHero)
 public:
  std::string targetName = "Hero";
  std::string targetTag = "Player";  // tried when no object has the name

  // The bounds' far corner becomes the map's size (when the camera uses bounds and the level has a map).
  void Start() override;
  void LateUpdate() override;

 private:
  bool found_ = false;
  void look();
};

}  // namespace leap
