#pragma once
// An enemy's running dust: from its first frame, while "show_effects" is 1, a puff under it every half second
// until it dies. Disabling the handler does not stop the puffs; only IsEnemyAlive false does.
#include "engine/content/SceneFile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

class EnemyDustHandler : public Component {
  LEAP_COMPONENT(EnemyDustHandler)
 public:
  bool IsEnemyAlive = true;
  Prefab dustCloud;                          // one puff
  float offsetForDustCloudInYDirection = 2;  // how far below the enemy's position a puff appears

  void Start() override;
  // How many puffs this handler made (tests, the run report).
  int spawned() const { return spawned_; }

 private:
  Routine SpawnDust();
  int spawned_ = 0;
};

}  // namespace leap
