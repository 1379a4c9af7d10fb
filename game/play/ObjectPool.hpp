#pragma once
// A pool of copies of one template, made inactive up front and lent out while inactive. Nothing in the levels
// asks it for objects yet; it is kept for effects that may come to need it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class ObjectPool : public Component {
  LEAP_COMPONENT(ObjectPool)
 public:
  Prefab objectTemplate;
  std::int32_t poolDepth = 0;
  bool canGrow = false;
  std::vector<Ref<GameObject>> pool;

  void Awake() override;
  // The first copy not active in the scene; when all are in use, a new copy if canGrow, else null.
  GameObject* GetAvailableObject();

 private:
  GameObject* makeCopy();
};

// A drifting cloud's settings: read by nothing in the game.
struct CloudMovement {
  Ref<GameObject> Cloud;
  float Speed = 0;
  float XEnd = 0;
  float XStart = 0;
};

}  // namespace leap
