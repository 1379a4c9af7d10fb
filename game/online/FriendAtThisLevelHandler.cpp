#include "game/online/FriendAtThisLevelHandler.hpp"

#include "engine/core/Registry.hpp"
#include "game/meta/LevelSelectionManager.hpp"

namespace leap {

LEAP_REGISTER(FriendAtThisLevelHandler) {
  r.field("levelNr", &FriendAtThisLevelHandler::levelNr);
  r.field("levelSelectionManager", &FriendAtThisLevelHandler::levelSelectionManager);
}

}  // namespace leap
