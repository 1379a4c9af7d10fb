#pragma once
// The hero's walking dust and footsteps while it runs on ground, and the dust of its air and wall jumps.
#include <string>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/play/SpeedModifier.hpp"

namespace leap {

class CharacterController2D;
class Rigidbody2D;

class PlayerDustHandler : public Component {
  LEAP_COMPONENT(PlayerDustHandler)
 public:
  Prefab dustCloud;
  float offsetForDustCloudInYDirection = 2;
  Ref<CharacterController2D> characterController2D;  // the controller of the same object when not set
  ModifierMap<PlayerDustModifier> dustModifiers;
  Prefab oldDustCloud;
  float spawnCloudTime = 0.25f;
  double nextSpawnCloudTime = 0;
  bool effectsOn = true;

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;

  // A copy of the current dust template below the hero, with the template's own turn.
  void SpawnDust();
  // Registers a dust override (special ground) and recomputes the current template.
  void AddDustModifier(PlayerDustModifier m);
  void RemoveDustModifier(const std::string& uuid);
  // The last registered override's template, else the base one.
  void UpdateDust();
  // How many dust clouds this handler made (tests, the run report).
  int spawned() const { return spawned_; }

 private:
  Rigidbody2D* rb2D = nullptr;
  bool firstEnableDone_ = false;
  int spawned_ = 0;
};

}  // namespace leap
