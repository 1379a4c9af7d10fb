/*
 * Keeps the latest configuration values as a map of strings for the whole process. A startup hook
 * adds the report section and connects Fetch to the menu; each fetch hands its answer to Receive,
 * which stores it and tells the listeners if it is remote.
 */
#include "game/online/RemoteConfigManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/content/Paths.hpp"
#include "engine/core/Log.hpp"
#include "game/core/MenuManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"

namespace leap {

namespace {
const char* originName(ConfigOrigin o) {
  switch (o) {
    case ConfigOrigin::Remote: return "remote";
    case ConfigOrigin::Cached: return "cached";
    default: return "default";
  }
}

nlohmann::json remoteConfigSection() {
  const RemoteConfigManager& m = RemoteConfigManager::Instance();
  return {{"fetches", m.fetches},
          {"origin", static_cast<int>(m.lastOrigin)},
          {"on_changed", m.changedRaised},
          {"settings_version", m.GetString("settings_version")}};
}

// Runs during static initialisation and only adds the hook; the instance is subscribed when the
// hook is called.
[[maybe_unused]] const bool kRemoteConfigHooks = (App::addStartupHook([](World&, const AppOptions&) {
                                                    Report::addSection("remote_config", remoteConfigSection);
                                                    RemoteConfigManager::Instance().Subscribe();
                                                  }),
                                                  true);
}  // namespace

RemoteConfigManager& RemoteConfigManager::Instance() {
  static RemoteConfigManager m;
  return m;
}

void RemoteConfigManager::Subscribe() {
  if (subscribed_) return;
  subscribed_ = true;
  MenuManager::fetchRemoteConfiguration = [] { RemoteConfigManager::Instance().Fetch(); };
}

void RemoteConfigManager::Fetch() {
  // Counts requests, whether or not an answer follows.
  ++fetches;
  LocalSources::FetchRemoteConfig(Paths::dataDir(), PlayerPrefsHandler::backend(),
                                  [](ConfigOrigin o, std::map<std::string, std::string> v) {
                                    RemoteConfigManager::Instance().Receive(o, std::move(v));
                                  });
}

// The new map replaces the old one whole, so a key missing from this answer is gone. Values are
// stored before OnChanged is raised, so listeners already read the new ones.
void RemoteConfigManager::Receive(ConfigOrigin origin, std::map<std::string, std::string> v) {
  lastOrigin = origin;
  values = std::move(v);
  logInfo("remote configuration: ", originName(origin), " values, settings_version \"", GetString("settings_version"),
          "\"");
  if (origin == ConfigOrigin::Remote) {
    ++changedRaised;
    OnChanged.Invoke();
  }
}

// A missing key and a key with an empty value give the same result.
std::string RemoteConfigManager::GetString(const std::string& key) const {
  auto it = values.find(key);
  return it == values.end() ? std::string() : it->second;
}

// subscribed_ is kept, since the menu hook stays in place and Subscribe need not set it again.
void RemoteConfigManager::Reset() {
  fetches = 0;
  changedRaised = 0;
  lastOrigin = ConfigOrigin::Default;
  values.clear();
  OnChanged.RemoveAllListeners();
}

}  // namespace leap
