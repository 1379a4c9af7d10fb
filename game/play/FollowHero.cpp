#include "game/play/FollowHero.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Registry.hpp"
#include "engine/render/VirtualCamera.hpp"

namespace leap {

LEAP_REGISTER(FollowHero) {}

void FollowHero::Start() {
  auto* vcam = GetComponent<VirtualCamera>();
  if (!vcam || vcam->follow) return;
  if (GameObject* hero = GameObject::FindWithTag("Player")) {
    vcam->follow = Ref<GameObject>(hero);
    vcam->snap();  // the first view is already on the hero
  } else {
    logWarning("FollowHero: no object tagged Player to follow");
  }
}

}  // namespace leap
