#pragma once
// A short shake of the level camera: hits on the hero, hurt enemies, broken boxes and the first step.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/render/VirtualCamera.hpp"

namespace leap {

class CameraShake : public Component {
  LEAP_COMPONENT(CameraShake)
 public:
  float amplitudeGain = 5;
  float frequencyGain = 5;
  float shakeLength = 0.2f;                   // seconds of game time
  std::string virtualCameraName = "CM vcam1";  // the level's virtual camera, found by its object's name
  Ref<VirtualCamera> virtualCamera;            // found when first enabled

  void Start() override;
  // One shake: the noise runs at the shake gains for shakeLength, then stops (for every shake still running).
  void ShakeCamera();
  // The noise stage of the level camera; null when the camera was not found.
  NoiseSettings* noiseStage();
  // How many shakes were asked for so far (tests, the run report).
  int shakes() const { return shakes_; }

 private:
  Routine shake();
  int shakes_ = 0;
};

}  // namespace leap
