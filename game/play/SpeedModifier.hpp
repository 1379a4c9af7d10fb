#pragma once
// A share of the hero's speed (upgrade, power-up, ground), registered under its own id so its owner can take it
// back out; and the dust-cloud override special ground uses the same way.
#include <string>
#include <utility>

#include "engine/content/SceneFile.hpp"

namespace leap {

class SpeedModifier {
 public:
  // `uuid` is the key it is registered and removed under (makeUuid() for a fresh one).
  SpeedModifier(std::string uuid, float multiplier) : multiplier_(multiplier), uuid_(std::move(uuid)) {}
  // The speed with this share applied.
  float apply(float speed) const { return multiplier_ * speed; }
  // The modifier's key.
  const std::string& GetGuid() const { return uuid_; }
  float multiplier() const { return multiplier_; }

 private:
  float multiplier_;
  std::string uuid_;
};

class PlayerDustModifier {
 public:
  // `uuid` is the key it is registered and removed under.
  PlayerDustModifier(std::string uuid, Prefab particle) : particle_(std::move(particle)), uuid_(std::move(uuid)) {}
  // The dust template to spawn instead.
  const Prefab& apply() const { return particle_; }
  // The modifier's key.
  const std::string& GetGuid() const { return uuid_; }

 private:
  Prefab particle_;
  std::string uuid_;
};

// Modifiers by key, enumerated in the order they were added.
template <typename M>
class ModifierMap {
 public:
  // Adds (or replaces in place) the modifier under its key.
  void add(M m) {
    for (auto& e : items_)
      if (e.GetGuid() == m.GetGuid()) {
        e = std::move(m);
        return;
      }
    items_.push_back(std::move(m));
  }
  // Removes the modifier with this key; an unknown key changes nothing.
  void remove(const std::string& key) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->GetGuid() == key) {
        items_.erase(it);
        return;
      }
  }
  const std::vector<M>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }

 private:
  std::vector<M> items_;
};

}  // namespace leap
