#pragma once
// What a trap does to the hero whose collider touched it. Each call is skipped when the collider's object lacks
// the part it needs, so a collider tagged "Player" without a Player is only pushed, one without a controller only
// hurt.
namespace leap {

class CharacterController2D;
class Collider2D;

void pushHero(Collider2D& hero, void (CharacterController2D::*push)());
void damageHero(Collider2D& hero, float damage);
// The controller of the collider's object, or null.
CharacterController2D* heroController(Collider2D& hero);

}  // namespace leap
