#pragma once
// A trigger over a stretch of ground (sand, mud, a frosted bridge) that, while the hero is inside, registers its
// own run-speed, wall-slide, dust and footstep modifiers with the hero's controller and dust handler, and may make
// the ground icy. Each modifier is kept under an id of its own, so the ground takes back exactly what it added.
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

class CharacterController2D;
class Collider2D;
class PlayerDustHandler;

class SpecialGround : public Component {
  LEAP_COMPONENT(SpecialGround)
 public:
  // The id of no modifier.
  static const std::string kEmptyGuid;

  float multiplier = 0.3f;
  bool icy = false;
  float icySlideValue = 2;
  float wallSlideMultiplier = 1;
  Prefab dustCloudObject;        // none: the dust stays as it is
  AudioClipRef footStepAudioClip;  // none: the footsteps stay as they are
  std::string speedGuid = kEmptyGuid;
  std::string wallSlideGuid = kEmptyGuid;
  std::string dustGuid = kEmptyGuid;
  std::string soundGuid = kEmptyGuid;

  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

  // Either side may be missing (a hero collider without a controller or dust handler): its part is skipped.
  void AddModifiers(CharacterController2D* controller, PlayerDustHandler* dust);
  void RemoveModifiers(CharacterController2D* controller, PlayerDustHandler* dust);
  void AddSpeedModifier(CharacterController2D& controller);
  void AddWallSlideSpeedModifier(CharacterController2D& controller);
  void AddDustModifier(PlayerDustHandler& dust);
  void AddSoundModifier(CharacterController2D& controller);
  void RemoveSpeedModifier(CharacterController2D& controller);
  void RemoveWallSlideModifier(CharacterController2D& controller);
  void RemoveDustModifier(PlayerDustHandler& dust);
  void RemoveSoundModifier(CharacterController2D& controller);
};

}  // namespace leap
