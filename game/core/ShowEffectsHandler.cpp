/*
 * Activates the listed objects once, at Start, if the stored effects value is exactly 1; nothing
 * here deactivates them, and empty references are skipped.
 */
#include "game/core/ShowEffectsHandler.hpp"

#include "engine/core/GameObject.hpp"
#include "game/core/PlayerPrefsHandler.hpp"

namespace leap {

void ShowEffectsHandler::Start() {
  if (PlayerPrefsHandler::Instance().GetShowEffectsValue() != 1) return;
  for (const Ref<GameObject>& e : effects)
    if (GameObject* o = e.get()) o->SetActive(true);
}

LEAP_REGISTER(ShowEffectsHandler) { r.field("effects", &ShowEffectsHandler::effects); }

}  // namespace leap
