#include "game/play/FollowHero.hpp"

#include "engine/content/TileLayerData.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/VirtualCamera.hpp"

namespace leap {

LEAP_REGISTER(FollowHero) {
  r.field("targetName", &FollowHero::targetName);
  r.field("targetTag", &FollowHero::targetTag);
}

void FollowHero::Start() {
  // The frame is shared by levels of every size: the view stays inside the map it is placed in.
  if (VirtualCamera* cam = GetComponent<VirtualCamera>(); cam && cam->useBounds)
    if (const LevelMapInfo* map = FindObjectOfType<LevelMapInfo>(true); map && map->width > 0 && map->height > 0)
      cam->boundsMax = {static_cast<float>(map->width), static_cast<float>(map->height)};
  look();
}

void FollowHero::LateUpdate() {
  // A hero created later (or replaced) is picked up on the next frame.
  VirtualCamera* cam = GetComponent<VirtualCamera>();
  if (!found_ || (cam && !cam->follow)) look();
}

void FollowHero::look() {
  VirtualCamera* cam = GetComponent<VirtualCamera>();
  if (!cam) return;
  World& w = World::current();
  GameObject* hero = w.find(targetName);
  if (!hero && !targetTag.empty()) hero = w.findWithTag(targetTag);
  if (!hero) return;
  cam->follow = Ref<GameObject>(hero);
  cam->snap();
  found_ = true;
}

}  // namespace leap
