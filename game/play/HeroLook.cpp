/*
 * Reads the saved hero number on Awake and gives that hero's controller and idle sprite to the
 * Animator and SpriteRenderer that GetComponentInChildren finds. An unusable number is logged and
 * becomes hero 0, so the index is never negative.
 */
#include "game/play/HeroLook.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/PlayerPrefsHandler.hpp"

namespace leap {

LEAP_REGISTER(HeroLook) {
  r.field("controllers", &HeroLook::controllers);
  r.field("idleSprites", &HeroLook::idleSprites);
}

int HeroLook::selectedHero() {
  const int saved = PlayerPrefsHandler::Instance().GetSelectedHero();
  if (saved >= 0 && saved <= 3) return saved;
  logWarning("selected_hero ", saved, " is no hero; showing hero 0");
  return 0;
}

void HeroLook::Awake() {
  const size_t hero = static_cast<size_t>(selectedHero());
  // Controller and sprite are checked separately; a short list or an empty slot leaves that
  // component as the scene set it.
  if (hero < controllers.size() && controllers[hero])
    if (Animator* a = GetComponentInChildren<Animator>(true)) a->setController(controllers[hero]);
  if (hero < idleSprites.size() && idleSprites[hero])
    if (SpriteRenderer* s = GetComponentInChildren<SpriteRenderer>(true)) s->sprite = idleSprites[hero];
}

}  // namespace leap
