#pragma once
// The virtual-camera layer: virtual cameras say where the view should be (follow with damping and a dead zone,
// bounds, noise for shakes, game hooks); the brain on the real Camera takes the live one's answer each frame.
//
// Pipeline of a virtual camera each frame: body (follow) → bounds clamp → extensions(Body) → noise →
// extensions(Noise). The brain runs in the systems' late hook, after every component's LateUpdate.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"

namespace leap {

class Camera;
class VirtualCamera;

// Smooth random shake: offsets of amplitude × amplitudeGain at frequency × frequencyGain.
struct NoiseSettings {
  float amplitudeGain = 0;       // 0: still
  float frequencyGain = 1;
  Vec2 amplitude{0.05f, 0.05f};  // world units at gain 1
  float frequency = 2;           // cycles per second at gain 1
};
template <> struct FieldCodec<NoiseSettings> {
  static void read(const json& j, NoiseSettings& v, FieldContext& c);
};

enum class CameraStage { Body = 0, Noise = 2 };

// A virtual camera's answer for this frame.
struct CameraState {
  Vec2 rawPosition;       // where the body stage (and bounds, and extensions) put the view centre
  Vec2 correction;        // noise on top of it
  float orthographicSize = 5.625f;
  Vec2 finalPosition() const { return rawPosition + correction; }
};

// Called after each stage with the stage and the state to adjust, and the frame's time step.
using CameraExtension = std::function<void(VirtualCamera&, CameraStage, CameraState&, float dt)>;

class VirtualCamera : public Component {
  LEAP_COMPONENT(VirtualCamera)
 public:
  int priority = 10;          // the highest live one wins; a tie goes to the most recently enabled
  Ref<GameObject> follow;     // none: the view stays at this object's position
  Vec2 followOffset;          // world units added to the target's position
  Vec2 damping{1, 1};         // seconds to cover 99% of the way on x and y; 0 snaps
  Vec2 deadZone;              // width and height (world units) round the view centre where the target moves freely
  Vec2 deadZoneCentre;        // where the zone's centre sits from the view centre (+y: it reaches higher above)
  // Seconds the target must hold its height before the view settles on it whatever the vertical zone allows
  // (a platformer's camera: it holds through a jump, then follows to the ledge the hero landed on); 0: never.
  float recenterAfterRest = 0;
  bool useBounds = false;
  Vec2 boundsMin, boundsMax;  // the rectangle the whole view stays inside
  float orthographicSize = 0;  // the lens; 0 keeps the camera's
  NoiseSettings noise;

  void OnEnable() override;

  // The noise stage, for shakes.
  NoiseSettings& noiseStage() { return noise; }
  // Adds a hook run after each stage; returns an id for removeExtension.
  int addExtension(CameraExtension hook);
  void removeExtension(int id);
  // The virtual camera on the active object with this name; null when none.
  static VirtualCamera* find(const std::string& objectName);

  // This frame's answer (valid once the brain has run it).
  const CameraState& state() const { return state_; }
  // The next update jumps straight to the target (a cut).
  void snap() { initialized_ = false; }
  // Rank of its last enabling; the brain breaks priority ties with it.
  uint64_t activation() const { return activation_; }

  // Runs the pipeline for dt seconds for a camera whose view is aspect (width / height) wide.
  void updateState(float dt, const Camera& camera, float aspect);

 private:
  struct Hook {
    int id;
    std::shared_ptr<const CameraExtension> fn;  // shared, so a call holds it without copying the function
  };
  // A copied camera starts without hooks: they belong to the original's extensions.
  struct Hooks : std::vector<Hook> {
    Hooks() = default;
    Hooks(const Hooks&) : std::vector<Hook>() {}
    Hooks& operator=(const Hooks&) { return *this; }
  };
  Vec2 target() const;
  Hooks hooks_;
  int nextHook_ = 1;
  CameraState state_;
  bool initialized_ = false;
  float restY_ = 0;       // the height the target rests at
  float restTime_ = 0;    // how long it has stayed near it
  double noiseTime_ = 0;
  uint64_t activation_ = 0;
};

// A component whose hook joins the virtual camera on its object while it is enabled (camera limits).
class VirtualCameraExtension : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  // Called after each stage of the virtual camera's pipeline.
  virtual void PostPipelineStage(VirtualCamera& vcam, CameraStage stage, CameraState& state, float dt) = 0;

 private:
  Ref<VirtualCamera> vcam_;
  int hook_ = 0;
};

// On the Camera's object: moves it to the live virtual camera's view each frame.
class VirtualCameraBrain : public Component {
  LEAP_COMPONENT(VirtualCameraBrain)
 public:
  bool ignoreTimeScale = false;  // follow in real time (menus over a frozen game)

  void Awake() override;
  // The highest-priority live virtual camera; null when none.
  static VirtualCamera* pickLive();
  VirtualCamera* liveCamera() const { return live_.get(); }
  // Runs the live camera for dt seconds and moves this object's Camera.
  void step(float dt);

 private:
  Ref<VirtualCamera> live_;
};

class CameraSystem : public System {
 public:
  // Steps every brain after the components' LateUpdate.
  void lateUpdate() override;

 private:
  std::vector<VirtualCameraBrain*> brains_;
};

// Smooth noise in [-1, 1] along t (whole numbers are lattice points); `seed` picks an independent curve.
float smoothNoise(double t, uint32_t seed);

}  // namespace leap
