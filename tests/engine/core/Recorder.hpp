#pragma once
// Test fixtures for the runtime: a shared journal and a component that writes each callback it gets into it.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.hpp"

namespace leap::test {

// Every fixture appends here; tests compare whole sequences.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}
// The journal so far, emptied.
inline std::vector<std::string> takeJournal() {
  std::vector<std::string> out;
  out.swap(journal());
  return out;
}
inline void note(const std::string& line) { journal().push_back(line); }

// Records "label.Callback" for its lifecycle callbacks; per-frame callbacks only when `frames` is set.
class Recorder : public Component {
  LEAP_COMPONENT(Recorder)
 public:
  explicit Recorder(std::string label, bool frames = false) : label_(std::move(label)), frames_(frames) {}
  void Awake() override { note(label_ + ".Awake"); }
  void OnEnable() override { note(label_ + ".OnEnable"); }
  void Start() override { note(label_ + ".Start"); }
  void FixedUpdate() override {
    if (frames_) note(label_ + ".FixedUpdate");
  }
  void Update() override {
    if (frames_) note(label_ + ".Update");
  }
  void LateUpdate() override {
    if (frames_) note(label_ + ".LateUpdate");
  }
  void OnDisable() override { note(label_ + ".OnDisable"); }
  void OnDestroy() override { note(label_ + ".OnDestroy"); }
  const std::string& label() const { return label_; }

 private:
  std::string label_;
  bool frames_;
};

using Lines = std::vector<std::string>;

}  // namespace leap::test
