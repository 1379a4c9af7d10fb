#pragma once
// Keeps the level camera from showing what lies left of or below the level: a floor under its centre.
#include "engine/render/VirtualCamera.hpp"

namespace leap {

class LockCamera : public VirtualCameraExtension {
  LEAP_COMPONENT(LockCamera)
 public:
  bool lockCameraX = true;
  bool lockCameraY = true;
  float m_XPosition = 10;    // the smallest x of the camera's centre
  float m_YPosition = -0.8f;  // the smallest y

  // After the body (follow) stage only: raises the raw position to the limits.
  void PostPipelineStage(VirtualCamera& vcam, CameraStage stage, CameraState& state, float dt) override;
};

}  // namespace leap
