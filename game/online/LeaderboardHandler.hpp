#pragma once
// The leaderboard box of the level map's ready and lock panels. The map names the board of the chosen level and
// resets its paging; the rows come from the social side's data source, so for now the box stays empty.
#include <string>

#include "engine/core/Component.hpp"

namespace leap {

class LeaderboardHandler : public Component {
  LEAP_COMPONENT(LeaderboardHandler)
 public:
  std::string leaderboardName;  // "high_score_level_" + the map's level number
  int highestPosition = 0;
  int highestPositionFriend = 0;
  bool loading = false;
};

}  // namespace leap
