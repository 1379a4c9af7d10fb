/*
 * Finds the controller or the Player on the object that owns the touching collider and forwards
 * the push or the damage to it.
 */
#include "game/hazards/HeroContact.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider2D.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/Player.hpp"

namespace leap {

CharacterController2D* heroController(Collider2D& hero) {
  return hero.gameObject().GetComponent<CharacterController2D>();
}

void pushHero(Collider2D& hero, void (CharacterController2D::*push)()) {
  // The caller names the push by member pointer, so this one null check covers whichever push it
  // picks.
  if (CharacterController2D* c = heroController(hero)) (c->*push)();
}

void damageHero(Collider2D& hero, float damage) {
  if (Player* p = hero.gameObject().GetComponent<Player>()) p->DamagePlayer(damage, false);
}

}  // namespace leap
