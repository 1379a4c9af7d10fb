/*
 * Raises the camera's raw position to a lower limit on each locked axis once the body stage has
 * set it; larger values pass unchanged.
 */
#include "game/play/LockCamera.hpp"

#include <algorithm>

namespace leap {

LEAP_REGISTER(LockCamera) {
  r.field("lockCameraX", &LockCamera::lockCameraX);
  r.field("lockCameraY", &LockCamera::lockCameraY);
  r.field("m_XPosition", &LockCamera::m_XPosition);
  r.field("m_YPosition", &LockCamera::m_YPosition);
}

void LockCamera::PostPipelineStage(VirtualCamera&, CameraStage stage, CameraState& state, float) {
  if (stage != CameraStage::Body || !enabled()) return;
  // With a limit of 10, x = 7 becomes 10 and x = 12 stays.
  if (lockCameraX) state.rawPosition.x = std::max(state.rawPosition.x, m_XPosition);
  if (lockCameraY) state.rawPosition.y = std::max(state.rawPosition.y, m_YPosition);
}

}  // namespace leap
