/*
 * Moves a real camera by way of virtual ones. Each late update, every brain picks the enabled
 * virtual camera with the highest priority, lets it work out its state and copies the result to
 * its own transform and Camera. The state is built in a fixed order: follow with dead zone and
 * damping, clamp to bounds, Body hooks, noise, Noise hooks. Shake goes into a separate correction,
 * so it never disturbs the followed position that the next update starts from.
 */
#include "engine/render/VirtualCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"

namespace leap {

void FieldCodec<NoiseSettings>::read(const json& j, NoiseSettings& v, FieldContext& c) {
  if (!j.is_object()) c.fail("expected {\"amplitudeGain\", \"frequencyGain\", \"amplitude\", \"frequency\"}");
  const std::string base = c.path;
  // Keys that are absent keep their current value, and an unknown key is an error. The path
  // follows the key so that messages point at the exact setting.
  for (auto& [key, value] : j.items()) {
    c.path = base + "/" + key;
    if (key == "amplitudeGain") FieldCodec<float>::read(value, v.amplitudeGain, c);
    else if (key == "frequencyGain") FieldCodec<float>::read(value, v.frequencyGain, c);
    else if (key == "amplitude") FieldCodec<Vec2>::read(value, v.amplitude, c);
    else if (key == "frequency") FieldCodec<float>::read(value, v.frequency, c);
    else c.fail("unknown noise setting '" + key + "'");
  }
  c.path = base;
}

LEAP_REGISTER(VirtualCamera) {
  r.field("priority", &VirtualCamera::priority);
  r.field("follow", &VirtualCamera::follow);
  r.field("followOffset", &VirtualCamera::followOffset);
  r.field("damping", &VirtualCamera::damping);
  r.field("deadZone", &VirtualCamera::deadZone);
  r.field("deadZoneCentre", &VirtualCamera::deadZoneCentre);
  r.field("recenterAfterRest", &VirtualCamera::recenterAfterRest);
  r.field("useBounds", &VirtualCamera::useBounds);
  r.field("boundsMin", &VirtualCamera::boundsMin);
  r.field("boundsMax", &VirtualCamera::boundsMax);
  r.field("orthographicSize", &VirtualCamera::orthographicSize);
  r.field("noise", &VirtualCamera::noise);
}

LEAP_REGISTER(VirtualCameraBrain) { r.field("ignoreTimeScale", &VirtualCameraBrain::ignoreTimeScale); }

namespace {
uint64_t gActivations = 0;

// Depends only on its inputs, so the same time and seed always give the same shake. Both halves of
// the 64-bit index are mixed in.
uint32_t hash(int64_t i, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u ^ seed * 0x85EBCA77u ^ static_cast<uint32_t>(i >> 32);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
}  // namespace

float smoothNoise(double t, uint32_t seed) {
  // Gradient noise: a random slope at every lattice point, blended with a quintic fade.
  const double cell = std::floor(t);
  const int64_t i = static_cast<int64_t>(cell);
  const float f = static_cast<float>(t - cell);
  // The low 16 bits map to a slope from -1 to 1: 0 gives -1 and 65535 gives 1.
  auto slope = [&](int64_t k) { return static_cast<float>(hash(k, seed) & 0xFFFF) / 32767.5f - 1.0f; };
  // Each slope is a line through zero at its own lattice point, so the noise is 0 at every whole
  // t. Midway between slopes 1 and -1 both lines give 0.5, and doubling that reaches the full 1.
  const float a = slope(i) * f, b = slope(i + 1) * (f - 1);
  const float fade = f * f * f * (f * (f * 6 - 15) + 10);
  return std::clamp(2.0f * (a + (b - a) * fade), -1.0f, 1.0f);
}

void VirtualCamera::OnEnable() {
  // The counter only grows, so among cameras of equal priority the one enabled last wins in
  // pickLive.
  activation_ = ++gActivations;
  World::current().system<CameraSystem>();
}

// The id stays valid when other hooks are removed, unlike a position in the list. The function is
// held by shared pointer so that a running hook survives its own removal.
int VirtualCamera::addExtension(CameraExtension hook) {
  hooks_.push_back({nextHook_, std::make_shared<const CameraExtension>(std::move(hook))});
  return nextHook_++;
}

void VirtualCamera::removeExtension(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }), hooks_.end());
}

VirtualCamera* VirtualCamera::find(const std::string& objectName) {
  GameObject* o = GameObject::Find(objectName);
  return o ? o->GetComponent<VirtualCamera>() : nullptr;
}

Vec2 VirtualCamera::target() const {
  if (GameObject* f = follow.get()) return f->transform().position().xy() + followOffset;
  return transform().position().xy();
}

void VirtualCamera::updateState(float dt, const Camera& camera, float aspect) {
  state_.orthographicSize = orthographicSize > 0 ? orthographicSize : camera.orthographicSize;
  const Vec2 want = target();
  // Body: the target may wander inside the dead zone; beyond it the view chases it with damping.
  if (!initialized_) {
    state_.rawPosition = want;
    initialized_ = true;
    restY_ = want.y;
    restTime_ = 0;
  } else {
    // The zone runs from centre - half to centre + half of the target's offset from the view.
    auto axis = [dt](float from, float to, float zone, float centre, float damp) {
      // With the view at 0, a target at 3 and a zone of 2 around centre 0, the excess is 3 - 1 =
      // 2. Undamped, the view moves to 2 and the target sits on the zone's edge.
      const float delta = to - from - centre, half = std::max(0.0f, zone) * 0.5f;
      if (std::fabs(delta) <= half) return from;
      const float move = delta - std::copysign(half, delta);
      // The exponential makes the result independent of the frame rate: for a still target, two
      // half steps cover the same share as one full step.
      const float k = damp <= 0 ? 1.0f : 1.0f - std::exp(-dt * 4.60517f / damp);  // 99% in `damp` seconds
      return from + move * k;
    };
    // A target that holds its height has landed: the view settles on it (zone closed, centred).
    constexpr float kRestSlack = 0.05f;  // world units of drift that still count as resting
    // Height is compared with where the rest began, not with the previous update, so a slow steady
    // drift still adds up and restarts the timer.
    if (std::fabs(want.y - restY_) > kRestSlack) {
      restY_ = want.y;
      restTime_ = 0;
    } else {
      restTime_ += std::max(0.0f, dt);
    }
    // A recenterAfterRest of 0 or less turns settling off.
    const bool settle = recenterAfterRest > 0 && restTime_ >= recenterAfterRest;
    state_.rawPosition = {axis(state_.rawPosition.x, want.x, deadZone.x, deadZoneCentre.x, damping.x),
                          settle ? axis(state_.rawPosition.y, want.y, 0, 0, damping.y)
                                 : axis(state_.rawPosition.y, want.y, deadZone.y, deadZoneCentre.y, damping.y)};
  }
  if (useBounds) {
    const float hh = state_.orthographicSize, hw = hh * aspect;
    auto clampAxis = [](float v, float lo, float hi, float half) {
      // With bounds 0 to 20 and a half view of 5, the centre stays within 5 to 15. Bounds 0 to 8
      // cannot hold that view, so it is centred at 4; std::clamp must not be given crossed limits.
      const float a = lo + half, b = hi - half;
      return a > b ? (lo + hi) * 0.5f : std::clamp(v, a, b);
    };
    state_.rawPosition.x = clampAxis(state_.rawPosition.x, boundsMin.x, boundsMax.x, hw);
    state_.rawPosition.y = clampAxis(state_.rawPosition.y, boundsMin.y, boundsMax.y, hh);
  }
  state_.correction = {};
  const auto token = lifeToken();
  // The list size is read again on each pass, so a hook added by another hook already runs in this
  // update.
  for (size_t i = 0; i < hooks_.size() && token->alive; ++i) {
    const auto fn = hooks_[i].fn;  // a hook may add or remove hooks
    (*fn)(*this, CameraStage::Body, state_, dt);
  }
  // Noise: a shake on top of the followed position, never fed back into the follow.
  noiseTime_ += static_cast<double>(std::max(0.0f, dt)) * noise.frequency * noise.frequencyGain;
  if (noise.amplitudeGain != 0) {
    // Separate seeds and a time shift keep the two axes from moving in step, which would shake
    // along a straight line.
    state_.correction = {noise.amplitude.x * noise.amplitudeGain * smoothNoise(noiseTime_, 1),
                         noise.amplitude.y * noise.amplitudeGain * smoothNoise(noiseTime_ + 17.31, 2)};
  }
  for (size_t i = 0; i < hooks_.size() && token->alive; ++i) {
    const auto fn = hooks_[i].fn;
    (*fn)(*this, CameraStage::Noise, state_, dt);
  }
  // A following camera carries its object along, as the view's stand-in in the scene.
  if (follow.get()) {
    const Vec3 p = transform().position();
    transform().setPosition({state_.rawPosition.x, state_.rawPosition.y, p.z});
  }
}

void VirtualCameraExtension::OnEnable() {
  auto* v = GetComponent<VirtualCamera>();
  if (!v) {
    logWarning(typeName(), " on '", gameObject().name(), "' has no virtual camera on its object");
    return;
  }
  vcam_ = Ref<VirtualCamera>(v);
  // The hook captures this, so the shared token lets it do nothing once the extension is no longer
  // alive.
  const auto token = lifeToken();
  hook_ = v->addExtension([this, token](VirtualCamera& cam, CameraStage stage, CameraState& s, float dt) {
    if (token->alive) PostPipelineStage(cam, stage, s, dt);
  });
}

void VirtualCameraExtension::OnDisable() {
  // The reference gives null when the virtual camera is already gone, and its hooks went with it.
  if (auto* v = vcam_.get()) v->removeExtension(hook_);
  vcam_.reset();
  hook_ = 0;
}

void VirtualCameraBrain::Awake() { World::current().system<CameraSystem>(); }

VirtualCamera* VirtualCameraBrain::pickLive() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : World::current().objectsOfType<VirtualCamera>())
    if (!best || v->priority > best->priority || (v->priority == best->priority && v->activation() > best->activation()))
      best = v;
  return best;
}

void VirtualCameraBrain::step(float dt) {
  VirtualCamera* live = pickLive();
  // Snapping happens only on a change of live camera; doing it on each step would defeat the
  // damping.
  if (live != live_.get()) {
    if (live) live->snap();  // no blends: a new live camera is a cut
    live_ = Ref<VirtualCamera>(live);
  }
  // With no virtual camera enabled, the real camera stays where it was.
  if (!live) return;
  auto* cam = GetComponent<Camera>();
  if (!cam) return;
  Graphics* g = Graphics::current();
  // Without graphics or with a zero height, 16:9 is assumed, so the bounds clamp still gets a
  // usable width.
  const float aspect = g && g->height() > 0 ? static_cast<float>(g->width()) / static_cast<float>(g->height()) : 16.0f / 9.0f;
  live->updateState(dt, *cam, aspect);
  const CameraState& s = live->state();
  const Vec2 p = s.finalPosition();
  transform().setPosition({p.x, p.y, transform().position().z});
  cam->orthographicSize = s.orthographicSize;
}

void CameraSystem::lateUpdate() {
  World& w = World::current();
  // Copied: camera hooks are game code.
  brains_.assign(w.objectsOfType<VirtualCameraBrain>().begin(), w.objectsOfType<VirtualCameraBrain>().end());
  for (VirtualCameraBrain* b : brains_)
    b->step(b->ignoreTimeScale ? w.time().unscaledDeltaTime : w.time().deltaTime);
}

}  // namespace leap
