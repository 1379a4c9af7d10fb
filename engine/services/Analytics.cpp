/*
 * Records named events in memory and, when a file is open, appends each as one JSON line. The
 * typed helpers only build parameters; they all pass through send, which forces an object, removes
 * sensitive keys and then stores the result under a mutex. The recorder works without a file, so
 * counting does not depend on setFile.
 */
#include "engine/services/Analytics.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <mutex>

#include "engine/core/Log.hpp"

namespace leap::Analytics {
namespace {
struct State {
  std::mutex mutex;
  std::vector<AnalyticsEvent> events;
  std::string path;
  std::ofstream file;
};
State& st() {
  static State s;
  return s;
}

// Matches anywhere in the lowercased key, so "userEmail" is caught, and so is a harmless name such
// as "tokensSpent". Choose parameter names with that in mind.
bool sensitive(std::string key) {
  // The unsigned char parameter matters: passing a negative char to tolower is undefined.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* word : {"password", "passwd", "email", "e-mail", "mail", "token", "secret"})
    if (key.find(word) != std::string::npos) return true;
  return false;
}

// Nested objects are searched too: {"data": {"email": "x", "place": "shop"}} keeps data and place
// and loses only email.
void scrub(nlohmann::json& j, const std::string& event) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end();) {
    if (sensitive(it.key())) {
      logWarning("analytics event '", event, "': parameter '", it.key(), "' dropped (never sent)");
      // erase returns the following element, so advancing here as well would skip a key.
      it = j.erase(it);
    } else {
      scrub(it.value(), event);
      ++it;
    }
  }
}

nlohmann::json adParams(bool rewarded, const std::string& network, const std::string& placementId,
                        const nlohmann::json& data) {
  return {{"rewarded", rewarded}, {"network", network}, {"placement_id", placementId}, {"data", data}};
}
}  // namespace

void send(const std::string& name, nlohmann::json params) {
  // Anything but an object becomes an empty one, which keeps the params of each recorded event an
  // object.
  if (!params.is_object()) params = nlohmann::json::object();
  // Scrubbing comes before both the recorder and the file, so neither gets a dropped key. It works
  // on this call's own copy and needs no lock.
  scrub(params, name);
  State& s = st();
  std::lock_guard lock(s.mutex);
  s.events.push_back({name, params});
  if (s.file.is_open()) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The time is written to the file only; recorded events do not carry it.
    s.file << nlohmann::json{{"event", name}, {"params", params}, {"time_ms", now}}.dump() << '\n';
    // Flushing per event hands each line to the system at once, so a later crash does not lose it.
    s.file.flush();
  }
}

void levelStart(int level) { send("level_start", {{"level", level}}); }
void levelComplete(int level, const nlohmann::json& data) { send("level_complete", {{"level", level}, {"data", data}}); }
void levelFail(int level, const nlohmann::json& data) { send("level_fail", {{"level", level}, {"data", data}}); }
void levelQuit(int level, const nlohmann::json& data) { send("level_quit", {{"level", level}, {"data", data}}); }
void adOffer(bool r, const std::string& n, const std::string& p, const nlohmann::json& d) { send("ad_offer", adParams(r, n, p, d)); }
void adStart(bool r, const std::string& n, const std::string& p, const nlohmann::json& d) { send("ad_start", adParams(r, n, p, d)); }
void adComplete(bool r, const std::string& n, const std::string& p, const nlohmann::json& d) {
  send("ad_complete", adParams(r, n, p, d));
}
void adSkip(bool r, const std::string& n, const std::string& p, const nlohmann::json& d) { send("ad_skip", adParams(r, n, p, d)); }
void itemSpent(const std::string& currencyType, const std::string& transactionContext, int amount,
               const std::string& itemId, const std::string& itemType, const std::string& level) {
  send("item_spent", {{"currency_type", currencyType},
                      {"transaction_context", transactionContext},
                      {"amount", amount},
                      {"item_id", itemId},
                      {"item_type", itemType},
                      {"level", level}});
}
void firstInteraction(const std::string& actionId) { send("first_interaction", {{"action_id", actionId}}); }
void achievementUnlocked(const std::string& achievementId) {
  send("achievement_unlocked", {{"achievement_id", achievementId}});
}
void customEvent(const std::string& name, const nlohmann::json& data) { send(name, data); }

void setFile(const std::string& path) {
  State& s = st();
  std::lock_guard lock(s.mutex);
  // Closing with no file open sets the stream's fail bit, but a successful open clears it, so the
  // check below reflects the open alone.
  s.file.close();
  s.path = path;
  if (!path.empty()) {
    // Append mode keeps lines from earlier runs. If opening fails, is_open stays false and send
    // skips the file.
    s.file.open(path, std::ios::app);
    if (!s.file) logWarning("analytics: cannot write '", path, "'; events stay in memory");
  }
}

// This is the live list, not a copy. A later send can move its elements, so do not keep references
// into it across one.
const std::vector<AnalyticsEvent>& recorded() { return st().events; }
void clearRecorded() {
  std::lock_guard lock(st().mutex);
  st().events.clear();
}

// The place is looked up inside the "data" object, not at the top level: {"data": {"place":
// "shop"}} counts for "shop", while {"place": "shop"} does not. An empty place counts by name
// alone.
int count(const std::string& name, const std::string& place) {
  std::lock_guard lock(st().mutex);
  int n = 0;
  for (const AnalyticsEvent& e : st().events) {
    if (e.name != name) continue;
    if (!place.empty()) {
      const auto& p = e.params;
      const bool match = p.contains("data") && p["data"].is_object() && p["data"].value("place", "") == place;
      if (!match) continue;
    }
    ++n;
  }
  return n;
}

}  // namespace leap::Analytics
