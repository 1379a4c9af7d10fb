#pragma once
// Sprite animation state machines: controllers in JSON, and the Animator component that plays them.
//
// A controller is content/animations/<Name>.controller.json:
//   {"parameters": {"Speed": "float", "IsJumping": "bool", "Hits": {"type": "int", "default": 3}, "Hit": "trigger"},
//    "defaultState": "Idle",                      (optional; the first state otherwise)
//    "states": [
//      {"name": "Idle", "clip": "sprites/heroes/mask_dude.json#idle", "speed": 1,
//       "events": [{"frame": 3, "method": "Step", "arg": 1}],
//       "transitions": [{"to": "Run", "conditions": [{"param": "Speed", "mode": "greater", "value": 0.01}],
//                        "hasExitTime": false, "exitTime": 1}]}],
//    "anyState": [{"to": "Hit", "conditions": [{"param": "Hit", "mode": "if"}], "canTransitionToSelf": false}]}
// Condition modes: if, ifnot (bools and triggers), greater, less (numbers), equals, notequal (ints and floats).
// Transitions are cuts (sprites do not blend). Any-state transitions are tried first, then the current
// state's in file order; the first whose conditions hold (and whose exit time has come) is taken, at most one
// per update, and the triggers it tested are consumed. An exit time below 1 on a looping clip comes round on
// every loop; otherwise it holds from that normalized time on.
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Registry.hpp"
#include "engine/render/Sprite.hpp"

namespace leap {

enum class AnimatorParamType { Bool, Int, Float, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
// How an animator's clock runs: with the game's time scale, or in real time (menus while the game is frozen).
enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

struct AnimatorParameter {
  std::string name;
  AnimatorParamType type = AnimatorParamType::Bool;
  float defaultValue = 0;
};
struct AnimatorCondition {
  int param = 0;
  ConditionMode mode = ConditionMode::If;
  float value = 0;
};
struct AnimatorTransition {
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  bool canTransitionToSelf = false;  // any-state transitions only
};
// A named method called on the object's components when the playhead reaches a frame.
struct AnimationEvent {
  int frame = 0;
  std::string method;
  MethodArg arg;
};
struct AnimatorState {
  std::string name;
  std::shared_ptr<const SpriteAtlas> atlas;  // keeps the clip alive
  const SpriteClip* clip = nullptr;          // null: a state that shows no frames (a length of one second)
  float speed = 1;
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimationEvent> events;
  bool loop() const { return clip && clip->loop; }
  float length() const { return clip && clip->length() > 0 ? clip->length() : 1.0f; }
};

class AnimatorController {
 public:
  // The content path it was read from (or the name given to fromJson).
  const std::string& path() const { return path_; }
  // Parameters, states and any-state transitions in file order; indices are what conditions and Play use.
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& anyState() const { return anyState_; }
  // The state a fresh animator starts in.
  int defaultState() const { return defaultState_; }
  // Index of a state or parameter by name; -1 when none.
  int findState(const std::string& name) const;
  int findParameter(const std::string& name) const;

  // The controller by name ("Hero" → animations/Hero.controller.json) or content path, cached; null (logged
  // with file and JSON path, and put in `error`) when unusable.
  static std::shared_ptr<const AnimatorController> load(const std::string& nameOrPath, std::string* error = nullptr);
  // Builds a controller from a document; `file` names it in errors. Null (logged) when unusable.
  static std::shared_ptr<const AnimatorController> fromJson(const json& doc, const std::string& file,
                                                            std::string* error = nullptr);
  // The content path a controller name stands for.
  static std::string pathFor(const std::string& nameOrPath);
  // Drops every cached controller (after the content folder changes).
  static void clearCache();

 private:
  std::string path_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> anyState_;
  int defaultState_ = 0;
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

template <> struct FieldCodec<AnimatorControllerRef> {
  static void read(const json& j, AnimatorControllerRef& v, FieldContext& c);
};
template <> struct FieldCodec<AnimatorUpdateMode> {
  static void read(const json& j, AnimatorUpdateMode& v, FieldContext& c);
};

// The current state as a query sees it.
struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // whole loops plus the fraction of the current one
  float length = 0;          // seconds of one pass at speed 1
  bool loop = false;
  bool IsName(const std::string& n) const { return !name.empty() && name == n; }
};

// Plays a controller on its object and drives the object's SpriteRenderer (or, on a UI object, its Image).
class Animator : public Component {
  LEAP_COMPONENT(Animator)
 public:
  AnimatorControllerRef controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  bool applyRootMotion = false;  // kept for game code; sprite clips carry no motion
  float speed = 1;

  void Awake() override;

  // Swaps the controller at run time: parameters go to the new defaults and its default state starts.
  void setController(AnimatorControllerRef c);

  // Parameter access; a missing parameter (or one of another type) is logged once and ignored. GetBool of a
  // trigger tells whether it is still set.
  void SetBool(const std::string& name, bool value);
  void SetFloat(const std::string& name, float value);
  void SetInteger(const std::string& name, int value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetBool(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // Jumps to a state (a missing one is logged once). Without a time a state already playing keeps going;
  // with one it starts at that normalized time.
  void Play(const std::string& state);
  void Play(const std::string& state, float normalizedTime);

  // The state playing now: its name, normalized time (whole loops + fraction), length and looping.
  AnimatorStateInfo currentState() const;
  // Its name (empty without a controller).
  const std::string& currentStateName() const;
  // True when the state playing now has this name.
  bool IsName(const std::string& state) const { return currentState().IsName(state); }
  // Time in the state over the clip's length: 0.5 is halfway through the first pass, 2.25 a quarter into the third.
  float normalizedTime() const;
  // Frame of the current clip on show; -1 when no clip.
  int currentFrame() const;

  // Advances by dt seconds (the animation system passes scaled or real time by updateMode); no time, no change.
  void update(float dt);

 private:
  float value(const std::string& name, AnimatorParamType type, const char* what) const;
  int param(const std::string& name, AnimatorParamType type, const char* what) const;
  void enter(int state, float normalizedTime);
  bool holds(const AnimatorTransition& t) const;
  bool exitReady(const AnimatorTransition& t, float before, float now) const;
  void fireEvents();
  void applySprite();
  long absoluteFrame() const;
  void warnOnce(const std::string& what) const;

  std::vector<float> values_;
  int state_ = -1;
  float time_ = 0;  // seconds into the state at its speed
  long lastFrame_ = -1;
  mutable std::set<std::string> warned_;
};

}  // namespace leap
