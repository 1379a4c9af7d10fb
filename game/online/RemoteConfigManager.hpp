#pragma once
// The remote configuration: fetched at every menu start (the menu's fetchRemoteConfiguration hook, set once for the
// run) from the local source. Every answer is logged with its origin; OnChanged is raised once per answer that came
// from the remote side.
#include <map>
#include <string>

#include "engine/services/LocalSources.hpp"
#include "engine/ui/UiEvent.hpp"

namespace leap {

class RemoteConfigManager {
 public:
  static RemoteConfigManager& Instance();

  UiEvent<> OnChanged;
  int fetches = 0;
  int changedRaised = 0;
  ConfigOrigin lastOrigin = ConfigOrigin::Default;
  std::map<std::string, std::string> values;

  // Sets the menu hook; later calls change nothing.
  void Subscribe();
  bool subscribed() const { return subscribed_; }
  void Fetch();
  void Receive(ConfigOrigin origin, std::map<std::string, std::string> v);
  std::string GetString(const std::string& key) const;
  // Forgets the run's state (tests play several runs in one process).
  void Reset();

 private:
  bool subscribed_ = false;
};

}  // namespace leap
