#pragma once
// A brick block: the hero breaks it head first from below or by landing on it, through its two sensors. It holds
// nothing; the break bounces the hero, shakes the camera, counts as one destroyed box, and the block is passable
// 0.1 s later and gone 1 s after that.
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/Routine.hpp"
#include "game/play/Boxes.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class CharacterController2D;
class ParticleSystem;
class SpriteRenderer;

class Block : public AbstractBox {
  LEAP_COMPONENT(Block)
 public:
  Ref<ParticleSystem> topBoxDestroyedParticleSystem;
  Ref<ParticleSystem> bottomBoxDestroyedParticleSystem;
  AudioClipRef destroySound;
  Ref<BoxCollider2D> boxCollider2DTop, boxCollider2DLeft, boxCollider2DRight, boxCollider2DBottom;
  Ref<Animator> animator;              // taken from the block on its first frame
  Ref<SpriteRenderer> spriteRenderer;  // taken from the block on its first frame

  void Start() override;
  // The base's hit from below: a block breaks only through its sensors.
  void BreakFromBottom() override {}
  // Head first from below: the hero is pushed back down.
  void BreakFromBottom(CharacterController2D& characterController2D);
  // Landed on: the hero bounces up as off a stomped enemy.
  void BreakFromTop(CharacterController2D& characterController2D);
  void DoBreak();
  Routine BoxDestroyed();
  void DisableBoxColliders();
  Routine DestoryBox();
};

// The sensor under the block: the hero's head trigger breaks it from below.
class BlockBottom : public Component {
  LEAP_COMPONENT(BlockBottom)
 public:
  Ref<Block> block;  // unset: the block up the tree
  void Awake() override;
  void OnTriggerEnter2D(Collider2D& other) override;
};

// The sensor over the block: the hero's feet trigger breaks it from above.
class BlockTop : public Component {
  LEAP_COMPONENT(BlockTop)
 public:
  Ref<Block> block;  // unset: the block up the tree
  void Awake() override;
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace leap
