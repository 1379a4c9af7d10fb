/*
 * Builds animation state machines from JSON and plays them on objects. A controller is checked in
 * full when it is built, cached by path and shared, while each Animator keeps its own parameter
 * values, current state and clock. States and parameters are referred to by index, and values_
 * runs parallel to the controller's parameter list, with every type stored as a float. An update
 * advances the clock, fires the events of the frames passed, takes at most one transition and then
 * shows the frame. Event handlers may change the state, swap the controller or destroy the
 * animator, so the code that runs after them checks for this first.
 */
#include "engine/render/Animator.hpp"

#include <limits>
#include <mutex>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/AnimationSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Graphic.hpp"

namespace leap {

// ---------------- controllers ----------------

namespace {
// Guards controllerCache(), which does no locking itself. It is held for a lookup, a store or a
// clear, not while a file is read.
std::mutex gControllerMutex;
std::map<std::string, AnimatorControllerRef>& controllerCache() {
  static std::map<std::string, AnimatorControllerRef> c;
  return c;
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The size test must come first: with a shorter string the unsigned subtraction would wrap
  // round.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Thrown for a content mistake while a controller is being built and caught at the end of
// fromJson(). `where` is the path of the value inside the document.
struct Bad {
  std::string where, why;
};

// Integers are tested before numbers in general, since is_number() accepts both: 3 stays an int
// and 3.5 becomes a float. A bool is passed as 1 or 0, and null gives an empty argument.
MethodArg readArg(const json& a, const std::string& at) {
  if (a.is_null()) return {};
  if (a.is_number_integer()) return a.get<int>();
  if (a.is_number()) return a.get<float>();
  if (a.is_string()) return a.get<std::string>();
  if (a.is_boolean()) return a.get<bool>() ? 1 : 0;
  throw Bad{at, "an event argument must be a number or a string"};
}
}  // namespace

// The index is what transitions and Animator store, so it must stay valid for the controller's
// life. Gives -1 for an unknown name.
int AnimatorController::findState(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findParameter(const std::string& name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// "Hero" becomes "animations/Hero.controller.json", while anything that ends in ".json" is taken
// as a path unchanged. Both spellings of one controller therefore share a cache entry.
std::string AnimatorController::pathFor(const std::string& nameOrPath) {
  if (endsWith(nameOrPath, ".json")) return nameOrPath;
  return "animations/" + nameOrPath + ".controller.json";
}

// Animators that already hold a controller keep it, because the references are shared. Only later
// loads build a new one.
void AnimatorController::clearCache() {
  std::lock_guard lock(gControllerMutex);
  controllerCache().clear();
}

// The lock is released while the file is read and built, so two threads that miss together may
// both build the controller, and the later store stays in the cache. Failures are logged and
// return null but are not cached, so the next call tries again.
AnimatorControllerRef AnimatorController::load(const std::string& nameOrPath, std::string* error) {
  const std::string path = pathFor(nameOrPath);
  {
    std::lock_guard lock(gControllerMutex);
    if (auto it = controllerCache().find(path); it != controllerCache().end()) return it->second;
  }
  ContentError ce;
  auto doc = ContentCache::loadJson(path, &ce);
  if (!doc) {
    ce.file = path;
    logError("content error: ", ce.message());
    if (error) *error = ce.message();
    return nullptr;
  }
  auto c = fromJson(*doc, path, error);
  if (c) {
    std::lock_guard lock(gControllerMutex);
    controllerCache()[path] = c;
  }
  return c;
}

// Reads parameters first, then state names, then the states' contents, because transitions refer
// to both by index. The first mistake ends the build: it is logged, copied to `error` if given,
// and null is returned instead of a half-built controller.
AnimatorControllerRef AnimatorController::fromJson(const json& j, const std::string& file, std::string* error) {
  auto c = std::make_shared<AnimatorController>();
  c->path_ = file;
  try {
    if (!j.is_object()) throw Bad{"", "expected a controller object"};
    if (j.contains("parameters")) {
      const json& ps = j["parameters"];
      if (!ps.is_object()) throw Bad{"/parameters", "expected an object of name: type"};
      for (auto& [name, p] : ps.items()) {
        const std::string at = "/parameters/" + name;
        AnimatorParameter param;
        param.name = name;
        std::string type;
        // A parameter is either just its type name, such as "bool", or an object that can also
        // give a default.
        if (p.is_string()) type = p.get<std::string>();
        else if (p.is_object() && p.contains("type") && p["type"].is_string()) type = p["type"].get<std::string>();
        else throw Bad{at, "expected a type name or {\"type\": ..., \"default\": ...}"};
        type = lower(type);
        if (type == "bool") param.type = AnimatorParamType::Bool;
        else if (type == "int") param.type = AnimatorParamType::Int;
        else if (type == "float") param.type = AnimatorParamType::Float;
        else if (type == "trigger") param.type = AnimatorParamType::Trigger;
        else throw Bad{at + "/type", "unknown parameter type '" + type + "' (bool, int, float, trigger)"};
        // Defaults become floats like the live values: true is 1, and 2.6 for an int parameter is
        // rounded to 3. A trigger may have a default as well and then starts out set.
        if (p.is_object() && p.contains("default")) {
          const json& d = p["default"];
          if (d.is_boolean()) param.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
          else if (d.is_number()) param.defaultValue = d.get<float>();
          else throw Bad{at + "/default", "expected a number or a bool"};
          if (param.type == AnimatorParamType::Int) param.defaultValue = std::round(param.defaultValue);
        }
        c->parameters_.push_back(param);
      }
    }
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
      throw Bad{"/states", "expected a list of states"};
    const json& ss = j["states"];
    // Names first, so transitions may point forward.
    for (size_t i = 0; i < ss.size(); ++i) {
      const std::string at = "/states/" + std::to_string(i);
      if (!ss[i].is_object() || !ss[i].contains("name") || !ss[i]["name"].is_string())
        throw Bad{at + "/name", "expected the state's name"};
      AnimatorState s;
      s.name = ss[i]["name"].get<std::string>();
      if (c->findState(s.name) >= 0) throw Bad{at + "/name", "a second state named '" + s.name + "'"};
      // Added in file order, so states_[i] and ss[i] are the same state in the second pass below.
      c->states_.push_back(std::move(s));
    }
    // May run only once all parameters and state names are known, since it turns both into indices
    // and rejects unknown ones.
    auto readTransition = [&](const json& t, const std::string& at) {
      if (!t.is_object()) throw Bad{at, "expected a transition"};
      AnimatorTransition tr;
      if (!t.contains("to") || !t["to"].is_string()) throw Bad{at + "/to", "expected the target state's name"};
      tr.to = c->findState(t["to"].get<std::string>());
      if (tr.to < 0) throw Bad{at + "/to", "no state named '" + t["to"].get<std::string>() + "'"};
      if (t.contains("hasExitTime")) {
        if (!t["hasExitTime"].is_boolean()) throw Bad{at + "/hasExitTime", "expected a bool"};
        tr.hasExitTime = t["hasExitTime"].get<bool>();
      }
      if (t.contains("exitTime")) {
        if (!t["exitTime"].is_number() || t["exitTime"].get<float>() < 0)
          throw Bad{at + "/exitTime", "expected a normalized time of 0 or more"};
        tr.exitTime = t["exitTime"].get<float>();
        // Giving an exit time is enough to switch it on. An explicit "hasExitTime": false still
        // wins, so {"exitTime": 0.8, "hasExitTime": false} does not wait.
        if (!t.contains("hasExitTime")) tr.hasExitTime = true;
      }
      if (t.contains("canTransitionToSelf")) {
        if (!t["canTransitionToSelf"].is_boolean()) throw Bad{at + "/canTransitionToSelf", "expected a bool"};
        tr.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
      }
      // The conditions are optional. A transition with neither conditions nor an exit time is
      // ready on the first update that looks at it.
      if (t.contains("conditions")) {
        const json& cs = t["conditions"];
        if (!cs.is_array()) throw Bad{at + "/conditions", "expected a list of conditions"};
        for (size_t k = 0; k < cs.size(); ++k) {
          const std::string cat = at + "/conditions/" + std::to_string(k);
          const json& cj = cs[k];
          if (!cj.is_object() || !cj.contains("param") || !cj["param"].is_string())
            throw Bad{cat + "/param", "expected a parameter name"};
          AnimatorCondition cond;
          cond.param = c->findParameter(cj["param"].get<std::string>());
          if (cond.param < 0) throw Bad{cat + "/param", "no parameter named '" + cj["param"].get<std::string>() + "'"};
          // A missing mode, or one that is not a string, becomes "" and ends in the unknown mode
          // error below.
          const std::string mode = cj.contains("mode") && cj["mode"].is_string() ? lower(cj["mode"].get<std::string>()) : "";
          const AnimatorParamType type = c->parameters_[static_cast<size_t>(cond.param)].type;
          const bool flag = type == AnimatorParamType::Bool || type == AnimatorParamType::Trigger;
          if (mode == "if") cond.mode = ConditionMode::If;
          else if (mode == "ifnot") cond.mode = ConditionMode::IfNot;
          else if (mode == "greater") cond.mode = ConditionMode::Greater;
          else if (mode == "less") cond.mode = ConditionMode::Less;
          else if (mode == "equals") cond.mode = ConditionMode::Equals;
          else if (mode == "notequal") cond.mode = ConditionMode::NotEqual;
          else throw Bad{cat + "/mode", "unknown mode '" + mode + "' (if, ifnot, greater, less, equals, notequal)"};
          const bool flagMode = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
          // Bools and triggers take only if and ifnot, ints and floats only the comparisons.
          // "greater" on a bool is refused here, so holds() need not look at types.
          if (flag != flagMode)
            throw Bad{cat + "/mode", "mode '" + mode + "' does not fit the parameter's type"};
          if (!flagMode) {
            if (!cj.contains("value") || !cj["value"].is_number()) throw Bad{cat + "/value", "expected a number"};
            cond.value = cj["value"].get<float>();
          }
          tr.conditions.push_back(cond);
        }
      }
      return tr;
    };
    for (size_t i = 0; i < ss.size(); ++i) {
      const std::string at = "/states/" + std::to_string(i);
      const json& sj = ss[i];
      AnimatorState& s = c->states_[i];
      // A state may have no clip. It then shows no frame of its own, and its events can only sit
      // on frame 0.
      if (sj.contains("clip") && !sj["clip"].is_null()) {
        if (!sj["clip"].is_string()) throw Bad{at + "/clip", "expected \"atlas.json#clip\""};
        const std::string clip = sj["clip"].get<std::string>();
        // Split at the first '#': "hero.json#run" loads the atlas "hero.json" and looks up its
        // clip "run".
        const size_t hash = clip.find('#');
        if (hash == std::string::npos) throw Bad{at + "/clip", "expected \"atlas.json#clip\", got '" + clip + "'"};
        std::string why;
        s.atlas = SpriteAtlas::load(clip.substr(0, hash), &why);
        if (!s.atlas) throw Bad{at + "/clip", why};
        s.clip = s.atlas->clip(clip.substr(hash + 1));
        if (!s.clip) throw Bad{at + "/clip", "no clip '" + clip.substr(hash + 1) + "' in " + clip.substr(0, hash)};
      }
      // A speed of 0 is allowed and stops the state's clock, though transitions are still tested.
      if (sj.contains("speed")) {
        if (!sj["speed"].is_number() || sj["speed"].get<float>() < 0) throw Bad{at + "/speed", "expected a speed of 0 or more"};
        s.speed = sj["speed"].get<float>();
      }
      if (sj.contains("events")) {
        if (!sj["events"].is_array()) throw Bad{at + "/events", "expected a list of events"};
        for (size_t k = 0; k < sj["events"].size(); ++k) {
          const std::string eat = at + "/events/" + std::to_string(k);
          const json& ej = sj["events"][k];
          if (!ej.is_object() || !ej.contains("method") || !ej["method"].is_string())
            throw Bad{eat + "/method", "expected the method's name"};
          AnimationEvent e;
          e.method = ej["method"].get<std::string>();
          if (!ej.contains("frame") || !ej["frame"].is_number_integer()) throw Bad{eat + "/frame", "expected a frame number"};
          e.frame = ej["frame"].get<int>();
          // Needs the clip, which is why it is read before the events. With 4 frames the valid
          // numbers are 0 to 3.
          const int frames = s.clip ? static_cast<int>(s.clip->frames.size()) : 1;
          if (e.frame < 0 || e.frame >= frames)
            throw Bad{eat + "/frame", "frame " + std::to_string(e.frame) + " is outside the clip's " + std::to_string(frames) + " frames"};
          if (ej.contains("arg")) e.arg = readArg(ej["arg"], eat + "/arg");
          s.events.push_back(std::move(e));
        }
      }
      if (sj.contains("transitions")) {
        if (!sj["transitions"].is_array()) throw Bad{at + "/transitions", "expected a list of transitions"};
        for (size_t k = 0; k < sj["transitions"].size(); ++k)
          s.transitions.push_back(readTransition(sj["transitions"][k], at + "/transitions/" + std::to_string(k)));
      }
    }
    if (j.contains("anyState")) {
      if (!j["anyState"].is_array()) throw Bad{"/anyState", "expected a list of transitions"};
      for (size_t k = 0; k < j["anyState"].size(); ++k)
        c->anyState_.push_back(readTransition(j["anyState"][k], "/anyState/" + std::to_string(k)));
    }
    if (j.contains("defaultState")) {
      if (!j["defaultState"].is_string()) throw Bad{"/defaultState", "expected a state name"};
      c->defaultState_ = c->findState(j["defaultState"].get<std::string>());
      if (c->defaultState_ < 0) throw Bad{"/defaultState", "no state named '" + j["defaultState"].get<std::string>() + "'"};
    }
  } catch (const Bad& b) {
    const std::string msg = file + (b.where.empty() ? "" : " at " + b.where) + ": " + b.why;
    logError("content error: ", msg);
    if (error) *error = msg;
    return nullptr;
  }
  return c;
}

// Null means no controller and is not an error. A name that fails to load is, and the reason from
// load() is passed on.
void FieldCodec<AnimatorControllerRef>::read(const json& j, AnimatorControllerRef& v, FieldContext& c) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) c.fail("expected a controller name (\"Hero\" or \"animations/Hero.controller.json\")");
  std::string error;
  v = AnimatorController::load(j.get<std::string>(), &error);
  if (!v) c.fail("controller '" + j.get<std::string>() + "': " + error);
}

void FieldCodec<AnimatorUpdateMode>::read(const json& j, AnimatorUpdateMode& v, FieldContext& c) {
  if (j.is_number_integer()) {
    const int i = j.get<int>();
    // The range is checked before the cast, so v never holds a value outside the three modes.
    if (i < 0 || i > 2) c.fail("expected 0 (Normal), 1 (AnimatePhysics) or 2 (UnscaledTime)");
    v = static_cast<AnimatorUpdateMode>(i);
    return;
  }
  if (!j.is_string()) c.fail("expected \"Normal\", \"AnimatePhysics\" or \"UnscaledTime\"");
  const std::string s = j.get<std::string>();
  if (s == "Normal") v = AnimatorUpdateMode::Normal;
  else if (s == "AnimatePhysics") v = AnimatorUpdateMode::AnimatePhysics;
  else if (s == "UnscaledTime") v = AnimatorUpdateMode::UnscaledTime;
  else c.fail("unknown update mode '" + s + "' (Normal, AnimatePhysics, UnscaledTime)");
}

// ---------------- the animator ----------------

LEAP_REGISTER(Animator) {
  r.field("controller", &Animator::controller);
  r.field("updateMode", &Animator::updateMode);
  r.field("applyRootMotion", &Animator::applyRootMotion);
  r.field("speed", &Animator::speed);
  r.method("SetTrigger", &Animator::SetTrigger);
  r.method("ResetTrigger", &Animator::ResetTrigger);
  // Play is overloaded; the cast picks the form that takes only a name.
  r.method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
}

void Animator::Awake() {
  World::current().system<AnimationSystem>();
  setController(controller);
}

// Resets all playback state and refills values_ with one default per parameter, in the
// controller's order, so values set under the old controller are lost. Null is allowed and leaves
// the animator idle. The default state's first frame is shown at once, but its events wait for the
// next running update.
void Animator::setController(AnimatorControllerRef c) {
  controller = std::move(c);
  values_.clear();
  state_ = -1;
  time_ = 0;
  lastFrame_ = -1;
  if (!controller) return;
  for (auto& p : controller->parameters()) values_.push_back(p.defaultValue);
  enter(controller->defaultState(), 0);
  applySprite();
}

// Called from code that can run every frame, so each text is logged once per animator. The set is
// not cleared when the controller changes.
void Animator::warnOnce(const std::string& what) const {
  if (warned_.insert(what).second)
    logWarning("animator on '", gameObject().name(), "' (", controller ? controller->path() : std::string("no controller"),
               "): ", what);
}

// Finds a parameter's index in values_ and checks that it has the type the caller expects. Every
// failure, including having no controller, warns and gives -1, which the setters ignore and
// value() turns into 0.
int Animator::param(const std::string& name, AnimatorParamType type, const char* what) const {
  const int i = controller ? controller->findParameter(name) : -1;
  if (i < 0) {
    warnOnce("no parameter '" + name + "'");
    return -1;
  }
  if (controller->parameters()[static_cast<size_t>(i)].type != type) {
    warnOnce(std::string("parameter '") + name + "' is not a " + what);
    return -1;
  }
  return i;
}

float Animator::value(const std::string& name, AnimatorParamType type, const char* what) const {
  const int i = param(name, type, what);
  return i < 0 ? 0.0f : values_[static_cast<size_t>(i)];
}

void Animator::SetBool(const std::string& name, bool v) {
  if (int i = param(name, AnimatorParamType::Bool, "bool"); i >= 0) values_[static_cast<size_t>(i)] = v ? 1.0f : 0.0f;
}
void Animator::SetFloat(const std::string& name, float v) {
  if (int i = param(name, AnimatorParamType::Float, "float"); i >= 0) values_[static_cast<size_t>(i)] = v;
}
void Animator::SetInteger(const std::string& name, int v) {
  // Kept as a float, so whole numbers are exact only up to 16,777,216.
  if (int i = param(name, AnimatorParamType::Int, "int"); i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(v);
}
// Stays set until a transition that names it is taken or ResetTrigger() is called, however many
// updates that takes.
void Animator::SetTrigger(const std::string& name) {
  if (int i = param(name, AnimatorParamType::Trigger, "trigger"); i >= 0) values_[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (int i = param(name, AnimatorParamType::Trigger, "trigger"); i >= 0) values_[static_cast<size_t>(i)] = 0;
}
bool Animator::GetBool(const std::string& name) const {
  // A trigger reads as a bool too: whether it is still waiting to be used.
  const int i = controller ? controller->findParameter(name) : -1;
  // Handled before value(), which would warn that a trigger is not a bool.
  if (i >= 0 && controller->parameters()[static_cast<size_t>(i)].type == AnimatorParamType::Trigger)
    return values_[static_cast<size_t>(i)] != 0;
  return value(name, AnimatorParamType::Bool, "bool") != 0;
}
float Animator::GetFloat(const std::string& name) const { return value(name, AnimatorParamType::Float, "float"); }
int Animator::GetInteger(const std::string& name) const {
  return static_cast<int>(value(name, AnimatorParamType::Int, "int"));
}
bool Animator::HasParameter(const std::string& name) const { return controller && controller->findParameter(name) >= 0; }

// NaN stands for "no time given", which keeps an explicit 0 usable as a real start time.
void Animator::Play(const std::string& state) { Play(state, std::numeric_limits<float>::quiet_NaN()); }

// Without a time, playing the current state again does nothing, so it can be called every frame.
// With a time the state is entered again: Play("Run", 0) restarts a running "Run".
void Animator::Play(const std::string& state, float normalized) {
  const int i = controller ? controller->findState(state) : -1;
  if (i < 0) {
    warnOnce("no state '" + state + "'");
    return;
  }
  if (std::isnan(normalized)) {
    if (i == state_) return;
    normalized = 0;
  }
  enter(i, normalized);
  // Shows the new frame now rather than at the next update. Events are not fired here.
  applySprite();
}

void Animator::enter(int state, float normalized) {
  state_ = state;
  const AnimatorState& s = controller->states()[static_cast<size_t>(state)];
  time_ = std::max(0.0f, normalized) * s.length();
  lastFrame_ = -1;
}

AnimatorStateInfo Animator::currentState() const {
  AnimatorStateInfo info;
  if (!controller || state_ < 0) return info;
  const AnimatorState& s = controller->states()[static_cast<size_t>(state_)];
  info.name = s.name;
  info.length = s.length();
  info.loop = s.loop();
  // Not wrapped for loops: 2.5 means halfway through the third pass.
  info.normalizedTime = time_ / s.length();
  return info;
}

const std::string& Animator::currentStateName() const {
  // The name is returned by reference, so the empty one has to outlive the call.
  static const std::string none;
  if (!controller || state_ < 0) return none;
  return controller->states()[static_cast<size_t>(state_)].name;
}

float Animator::normalizedTime() const {
  if (!controller || state_ < 0) return 0;
  return time_ / controller->states()[static_cast<size_t>(state_)].length();
}

// Counts frames since the state began without wrapping, which lets fireEvents() see frames passed
// across a loop's end. At 10 fps with 4 frames, 0.65 seconds gives 6 for a loop, while a clip that
// plays once stops at 3. Needs a controller and a current state.
long Animator::absoluteFrame() const {
  const AnimatorState& s = controller->states()[static_cast<size_t>(state_)];
  if (!s.clip || s.clip->frames.empty()) return 0;
  const long n = static_cast<long>(s.clip->frames.size());
  // The small addition makes up for rounding, where a time that should land exactly on a frame
  // comes out just below it and would show the previous frame.
  const long f = static_cast<long>(std::floor(time_ * s.clip->fps + 1e-4f));
  return s.clip->loop ? f : std::min(f, n - 1);
}

int Animator::currentFrame() const {
  if (!controller || state_ < 0) return -1;
  const AnimatorState& s = controller->states()[static_cast<size_t>(state_)];
  if (!s.clip || s.clip->frames.empty()) return -1;
  // Wraps the running count into the clip: frame 6 of a 4-frame loop shows frame 2.
  return static_cast<int>(absoluteFrame() % static_cast<long>(s.clip->frames.size()));
}

// All conditions must hold, and an empty list does. Triggers are only read here; update() clears
// them once the transition is taken.
bool Animator::holds(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const float v = values_[static_cast<size_t>(c.param)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v != 0; break;
      case ConditionMode::IfNot: ok = v == 0; break;
      case ConditionMode::Greater: ok = v > c.value; break;
      case ConditionMode::Less: ok = v < c.value; break;
      // An exact comparison, which suits ints; a computed float may miss its target by a rounding
      // error.
      case ConditionMode::Equals: ok = v == c.value; break;
      case ConditionMode::NotEqual: ok = v != c.value; break;
    }
    if (!ok) return false;
  }
  return true;
}

// `before` and `now` are the normalized times on either side of this update. In a loop with exit
// time 0.8, going from 1.7 to 1.85 is ready, as floor(1.05) = 1 exceeds floor(0.9) = 0, but going
// on to 1.95 is not. In a state that plays once, or with an exit time of 1 or more, it stays ready
// after the time is reached, so a condition that turns true later still counts.
bool Animator::exitReady(const AnimatorTransition& t, float before, float now) const {
  if (!t.hasExitTime) return true;
  const AnimatorState& s = controller->states()[static_cast<size_t>(state_)];
  if (s.loop() && t.exitTime < 1) {
    // Comes round once a loop: the playhead passed exitTime + k in this update.
    return now >= t.exitTime && std::floor(now - t.exitTime) > std::floor(before - t.exitTime);
  }
  return now >= t.exitTime;
}

// Fires the events of every frame passed since the last call, in order, so a slow update does not
// skip any within the limit below. Handlers are looked up by method name on all components of the
// object.
void Animator::fireEvents() {
  const AnimatorState& s = controller->states()[static_cast<size_t>(state_)];
  const long now = absoluteFrame();
  if (s.events.empty()) {
    lastFrame_ = now;
    return;
  }
  // With 4 frames, going from count 2 to 5 visits 3, 4 and 5, which are clip frames 3, 0 and 1. A
  // jump from 0 to 100 starts at 100 - 16 + 1 = 85, so the last 16 frames, or four passes, are
  // fired.
  const long n = s.clip && !s.clip->frames.empty() ? static_cast<long>(s.clip->frames.size()) : 1;
  // A huge step fires at most a few passes rather than flooding.
  long from = std::max(lastFrame_ + 1, now - 4 * n + 1);
  // Stored before any handler runs. A handler that calls Play() sets lastFrame_ back to -1, and
  // writing it afterwards would undo that.
  lastFrame_ = now;
  const int state = state_;
  // Held locally so that it can still be asked after a handler has destroyed this animator; it is
  // tested before any member is read.
  const auto token = lifeToken();
  GameObject& owner = gameObject();
  for (long k = from; k <= now; ++k) {
    for (const AnimationEvent& e : s.events) {
      if (e.frame != k % n) continue;
      // Collected before the first call, because a handler may add or remove components while the
      // list is being walked. The references give null for a target that is gone by its turn.
      std::vector<Ref<Component>> targets;
      for (auto& comp : owner.components())
        if (Registry::get().findMethod(comp->typeName(), e.method)) targets.emplace_back(comp.get());
      if (targets.empty()) warnOnce("event '" + e.method + "': no component of the object has that method");
      for (auto& t : targets)
        if (Component* c = t.get()) Registry::get().call(*c, e.method, e.arg);
      // An event that swapped the state or removed the animator ends this pass.
      if (!token->alive || state_ != state || !controller) return;
    }
  }
}

// A state without frames leaves the last sprite showing. Only one target is written: the
// SpriteRenderer if the object has one, otherwise the Image.
void Animator::applySprite() {
  if (!controller || state_ < 0) return;
  const AnimatorState& s = controller->states()[static_cast<size_t>(state_)];
  if (!s.clip || s.clip->frames.empty()) return;
  const SpriteRef& frame = s.clip->frames[static_cast<size_t>(currentFrame())];
  if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = frame;
  else if (auto* i = GetComponent<Image>()) i->sprite = frame;  // a figure on a menu panel
}

void Animator::update(float dt) {
  if (!controller) return;
  if (state_ < 0) enter(controller->defaultState(), 0);
  // A stopped clock (a frozen game, speed 0) holds the machine still: no events, no transitions.
  if (!(dt > 0) || speed <= 0) return;
  const AnimatorState& s = controller->states()[static_cast<size_t>(state_)];
  // Taken before the clock moves, because exitReady() needs both ends of the step to tell whether
  // an exit time was crossed.
  const float before = normalizedTime();
  // The animator's and the state's speeds multiply: a dt of 0.1 at speeds 2 and 0.5 moves the
  // clock by 0.1 seconds.
  time_ += std::max(0.0f, dt) * speed * s.speed;
  const float now = normalizedTime();
  const int state = state_;
  // The extra reference also keeps `s` and the transition lists valid while handlers run.
  const auto keep = controller;  // an event may swap the controller
  fireEvents();
  // `before`, `now` and `s` belong to the old state, so no transition is tested after a handler
  // changed it. The new state gets its turn in the next update.
  if (controller != keep || state_ != state || !lifeToken()->alive) {
    applySprite();
    return;
  }
  const AnimatorTransition* taken = nullptr;
  // These come before the state's own transitions. Within a list the first one that is ready wins,
  // so the order in the file is the priority.
  for (const AnimatorTransition& t : controller->anyState()) {
    // Without this, a condition that stays true would restart its target state on every update.
    if (t.to == state_ && !t.canTransitionToSelf) continue;
    if (holds(t) && exitReady(t, before, now)) {
      taken = &t;
      break;
    }
  }
  if (!taken)
    for (const AnimatorTransition& t : s.transitions)
      if (holds(t) && exitReady(t, before, now)) {
        taken = &t;
        break;
      }
  if (taken) {
    // Only the triggers named by the taken transition are used up. Others stay set and can still
    // cause a later transition.
    for (const AnimatorCondition& c : taken->conditions)
      if (controller->parameters()[static_cast<size_t>(c.param)].type == AnimatorParamType::Trigger)
        values_[static_cast<size_t>(c.param)] = 0;
    // The new state starts at 0; time left over from the old one is not carried across.
    enter(taken->to, 0);
    // Fires the new state's frame 0 events in this same update rather than one frame late.
    fireEvents();
  }
  applySprite();
}

}  // namespace leap
