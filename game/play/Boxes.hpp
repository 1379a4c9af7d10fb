#pragma once
// Crates the hero breaks with the head from below or, for two kinds, by landing on them: each hit squashes the
// crate and shakes the camera, the last one counts a destroyed box, announces it and lets its content drop out,
// wired to the level's managers. The hero's two breaker triggers (head and feet) do the hitting.
#include <cstdint>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/Routine.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class CameraShake;
class CharacterController2D;
class Collider2D;
class LevelManager;
class ParticleSystem;
class SpriteRenderer;

// What every crate and brick block shares: the class-wide destroyed event and the one moment it is sent.
class AbstractBox : public Component {
 public:
  using BoxDestroyedAction = Event<>::Handler;
  static Event<> OnBoxDestroyed;

  Ref<CameraShake> cameraShake;  // unset: the level's
  // Set when the destruction began: from then on hits and breaker contacts are ignored, so a box counts once.
  bool destructionBegan = false;

  void Awake() override;
  // The head trigger hit it from below.
  virtual void BreakFromBottom() = 0;
  // Saved "destroyed_boxes" + 1, then the class-wide event.
  void SendDestroyedEvent();

 protected:
  void shake();
};

// A crate with content: the star number its star gets and the level-manager object it wires the content to.
// The crate kinds share their fields here, under the names their prefabs and maps bind to.
class AbstractBoxItemSpawner : public AbstractBox {
 public:
  int32_t starId = 0;
  Ref<LevelManager> levelManager;  // unset: the level's
  int32_t breaksNeeded = 1;
  Ref<ParticleSystem> boxDestroyedParticleSystem;
  Prefab gameObjectToSpawn;
  AudioClipRef destroySound;
  int32_t breaksNeededLeft = 0;      // set from breaksNeeded on the first frame
  Ref<Animator> animator;            // taken from the crate on its first frame
  Ref<BoxCollider2D> bc2D;           // the solid box the hero hits, taken on the first frame
  Ref<SpriteRenderer> spriteRenderer;  // taken on the first frame, hidden at the destruction

  void Awake() override;
  void Start() override;
  // Makes a released content drop and hands it the one manager it needs. Content without a body or a box
  // collider is a content error, released without that step.
  void PrepareSpawnedContent(GameObject& content);

  // The destruction: event, splinters, sprite hidden; 0.1 s later the content and the collider off; the crate
  // goes 1 s after that.
  Routine BoxDestroyed();
  Routine DestoryBox();

 protected:
  void beginDestruction();
  void splinter();
  void playDestroySound();
  // BoxOne plays its breaking sound only when destroyed, the others at every hit.
  virtual bool soundsOnDestruction() const { return false; }
};

// Broken from below only; its intermediate hits are silent.
class BoxOne : public AbstractBoxItemSpawner {
  LEAP_COMPONENT(BoxOne)
 public:
  void BreakFromBottom() override;
  // Only bounces the hero; nothing calls it (a BoxOne is neither broken nor bounced from above).
  void BreakFromTop(CharacterController2D& controller);

 protected:
  bool soundsOnDestruction() const override { return true; }
};

// Broken from below or above, every hit sounds; a hit from above bounces the hero.
class TwoSidedBox : public AbstractBoxItemSpawner {
 public:
  void BreakFromBottom() override { DoBreak(); }
  void BreakFromTop(CharacterController2D& controller);
  void DoBreak();
};

class BoxTwo : public TwoSidedBox {
  LEAP_COMPONENT(BoxTwo)
};

class BoxThree : public TwoSidedBox {
  LEAP_COMPONENT(BoxThree)
};

// The hero's head trigger: a crate it enters is hit from below.
class BoxBreakerFromBottom : public Component {
  LEAP_COMPONENT(BoxBreakerFromBottom)
 public:
  Ref<CharacterController2D> characterController2D;  // found up the tree when not set
  void Awake() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  CharacterController2D* GetCharacterController2D() const { return characterController2D.get(); }
};

// The hero's feet trigger: a BoxTwo or BoxThree it enters is hit from above and bounces the hero.
class BoxBreakerFromTop : public Component {
  LEAP_COMPONENT(BoxBreakerFromTop)
 public:
  Ref<CharacterController2D> characterController2D;  // found up the tree when not set
  void Awake() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  CharacterController2D* GetCharacterController2D() const { return characterController2D.get(); }
};

}  // namespace leap
