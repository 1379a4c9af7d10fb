#pragma once
// The patrol step every walking or flying kind shares: walk, face the way it walks, turn at the range bounds.
namespace leap {

class SpriteRenderer;
class Transform;

// A patrol range fixed on the first frame: [x - minX, x + maxX].
struct PatrolRange {
  float startPos = 0;
  float endPos = 0;
  static PatrolRange around(float x, float minX, float maxX) { return {x - minX, x + maxX}; }
};

// Moves `t` along its own x axis by 2 × speed × dt (forward when moveRight, else back), sets the sprite's flip to
// moveRight (right-facing enemies are drawn flipped; a null sprite is skipped), then turns at a bound: past
// endPos it turns left, else past startPos right. Returns true only when the walker crossed a bound going
// outward, the moment to start its pause; a walker still outside on its way back (one long frame overshot)
// walks on without pausing again.
bool PatrolStep(Transform& t, SpriteRenderer* sprite, float speed, float dt, bool& moveRight, PatrolRange range);

}  // namespace leap
