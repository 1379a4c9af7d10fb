#include "game/play/CameraShake.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace leap {

LEAP_REGISTER(CameraShake) {
  r.field("amplitudeGain", &CameraShake::amplitudeGain);
  r.field("frequencyGain", &CameraShake::frequencyGain);
  r.field("shakeLength", &CameraShake::shakeLength);
  r.field("virtualCameraName", &CameraShake::virtualCameraName);
  r.field("virtualCamera", &CameraShake::virtualCamera);
  r.method("ShakeCamera", &CameraShake::ShakeCamera);
}

void CameraShake::Start() {
  if (!virtualCamera) virtualCamera = Ref<VirtualCamera>(VirtualCamera::find(virtualCameraName));
  if (!virtualCamera) logWarning("CameraShake: no virtual camera named '", virtualCameraName, "'; shakes do nothing");
}

NoiseSettings* CameraShake::noiseStage() { return virtualCamera ? &virtualCamera->noiseStage() : nullptr; }

void CameraShake::ShakeCamera() {
  ++shakes_;
  // A shake before the first frame (a hit while the level builds) still finds the camera.
  if (!virtualCamera) virtualCamera = Ref<VirtualCamera>(VirtualCamera::find(virtualCameraName));
  StartCoroutine(shake());
}

Routine CameraShake::shake() {
  if (NoiseSettings* n = noiseStage()) {
    n->amplitudeGain = amplitudeGain;
    n->frequencyGain = frequencyGain;
  }
  co_await WaitForSeconds(shakeLength);
  // Overlapping shakes are not merged: the first to end stills the camera for all of them.
  if (NoiseSettings* n = noiseStage()) {
    n->amplitudeGain = 0;
    n->frequencyGain = 0;
  }
}

}  // namespace leap
