#include "game/play/LevelInformation.hpp"

#include "engine/content/TileLayerData.hpp"

namespace leap {

void LevelInformation::Awake() {
  // The map info sits on the frame root; a level opened without its map keeps the fields.
  LevelMapInfo* info = transform().root().gameObject().GetComponent<LevelMapInfo>();
  if (!info) info = World::current().findObjectOfType<LevelMapInfo>(true);
  if (!info) return;
  levelNr = info->level;
  worldNr = info->world;
}

LEAP_REGISTER(LevelInformation) {
  r.field("levelNr", &LevelInformation::levelNr);
  r.field("worldNr", &LevelInformation::worldNr);
}

}  // namespace leap
