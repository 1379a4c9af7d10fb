#include "game/online/LeaderboardHandler.hpp"

#include "engine/core/Registry.hpp"

namespace leap {

LEAP_REGISTER(LeaderboardHandler) {
  r.field("leaderboardName", &LeaderboardHandler::leaderboardName);
  r.field("highestPosition", &LeaderboardHandler::highestPosition);
  r.field("highestPositionFriend", &LeaderboardHandler::highestPositionFriend);
  r.field("loading", &LeaderboardHandler::loading);
}

}  // namespace leap
