#pragma once
// The kill counter of a level attempt: every enemy death while it is enabled counts once here and once in the
// saved lifetime total "enemies".
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

class EnemyKillManager : public Component {
  LEAP_COMPONENT(EnemyKillManager)
 public:
  int32_t killsInGame = 0;  // kills in this attempt; the level end and the score read it

  void OnEnable() override;
  void OnDisable() override;

  // One kill: killsInGame + 1 and the saved "enemies" + 1 (saved at once).
  void IncrementAndSaveKilledEnemies();
  int32_t GetAmountOfEnemiesKilledInGame() const { return killsInGame; }

 private:
  SubscriptionId subscription_ = 0;
};

}  // namespace leap
