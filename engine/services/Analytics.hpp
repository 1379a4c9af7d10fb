#pragma once
// The analytics client: standard events (level, ads, items, first interaction) and custom named events. Every
// event goes to a JSON-lines file in the data folder and to an in-memory recorder that tests read.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace leap {

struct AnalyticsEvent {
  std::string name;        // "level_start", "ad_complete", or a custom name
  nlohmann::json params;   // an object
};

namespace Analytics {
// Sends an event. Parameters whose names speak of passwords, e-mail addresses or tokens are dropped (logged):
// analytics never carry them.
void send(const std::string& name, nlohmann::json params = nlohmann::json::object());

void levelStart(int level);
void levelComplete(int level, const nlohmann::json& data = nlohmann::json::object());
void levelFail(int level, const nlohmann::json& data = nlohmann::json::object());
void levelQuit(int level, const nlohmann::json& data = nlohmann::json::object());
// The advertising events: rewarded flag, advertiser network names, placement id (none in this game: ""), data.
void adOffer(bool rewarded, const std::string& network, const std::string& placementId, const nlohmann::json& data);
void adStart(bool rewarded, const std::string& network, const std::string& placementId, const nlohmann::json& data);
void adComplete(bool rewarded, const std::string& network, const std::string& placementId, const nlohmann::json& data);
void adSkip(bool rewarded, const std::string& network, const std::string& placementId, const nlohmann::json& data);
void itemSpent(const std::string& currencyType, const std::string& transactionContext, int amount,
               const std::string& itemId, const std::string& itemType, const std::string& level);
void firstInteraction(const std::string& actionId);
// An achievement the player unlocked (a mission's claim press), by its id.
void achievementUnlocked(const std::string& achievementId);
void customEvent(const std::string& name, const nlohmann::json& data = nlohmann::json::object());

// Where events are written (the data folder's analytics.jsonl unless set); empty: memory only.
void setFile(const std::string& path);
// Everything sent since start or the last clear.
const std::vector<AnalyticsEvent>& recorded();
void clearRecorded();
// How many recorded events have this name (and, when given, this "place" in their data).
int count(const std::string& name, const std::string& place = "");
}  // namespace Analytics

}  // namespace leap
