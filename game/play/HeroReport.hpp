#pragma once
// The run report's view of the hero: how high it has been this attempt and its health now.
#include <nlohmann/json.hpp>

#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"

namespace leap {

class Player;

// Keeps, every physics step, the highest the level's hero has stood (its position's y) since it came into play;
// a new hero (a restarted level) starts over.
class HeroHeightProbe : public System {
 public:
  void physicsStep(float dt) override;
  // Null before any hero was seen.
  const float* maxY() const { return seen_ ? &maxY_ : nullptr; }

 private:
  Ref<Player> hero_;
  float maxY_ = 0;
  bool seen_ = false;
};

// {"max_y" (null before a hero was seen), "health" (null without a health manager)}.
nlohmann::json heroReport(World& world);

}  // namespace leap
