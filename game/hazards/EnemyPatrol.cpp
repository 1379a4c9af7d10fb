/*
 * Moves a walker one step and tells the caller when to pause; the caller keeps the direction
 * between steps.
 */
#include "game/hazards/EnemyPatrol.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace leap {

bool PatrolStep(Transform& t, SpriteRenderer* sprite, float speed, float dt, bool& moveRight, PatrolRange range) {
  const float step = 2 * speed * dt * (moveRight ? 1.0f : -1.0f);
  const Vec2 axis = t.right();
  t.translate({axis.x * step, axis.y * step, 0});
  // Set before the bound test, so a walker that turns keeps facing the old way until its next
  // step.
  if (sprite && sprite->flipX != moveRight) sprite->flipX = moveRight;
  const float x = t.position().x;
  if (x > range.endPos) {
    if (!moveRight) return false;
    moveRight = false;
    return true;
  }
  if (x < range.startPos) {
    if (moveRight) return false;
    moveRight = true;
    return true;
  }
  return false;
}

}  // namespace leap
