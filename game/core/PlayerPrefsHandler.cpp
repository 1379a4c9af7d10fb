#include "game/core/PlayerPrefsHandler.hpp"

#include <charconv>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/content/Paths.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/Localization.hpp"
#include "game/core/AccountSeam.hpp"
#include "game/core/CloudRecord.hpp"
#include "game/core/SaveNotice.hpp"
#include "game/online/CloudDatabaseHandler.hpp"

namespace leap {

namespace {

struct BackendSlot {
  std::shared_ptr<Preferences> prefs;
  std::string dir;  // the data folder it was opened on; empty when injected
  bool injected = false;
};

BackendSlot& backendSlot() {
  static BackendSlot slot;
  return slot;
}

// A set the backend could not save puts the notice up (once a run) and is reported to the caller.
bool saved(bool ok) {
  if (!ok) SaveNotice::raise();
  return ok;
}

// Decimal text of a 64-bit value; nothing when the text is not exactly one number.
std::optional<std::int64_t> parseLong(const std::string& text) {
  std::int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
  return v;
}

#define LEAP_SAVED_KEY_ROW(kind, key, def, get, set) \
  SavedKeySpec{key, SavedKind::kind, def, #get, #set},
const SavedKeySpec kSavedKeys[] = {LEAP_SAVED_KEYS(LEAP_SAVED_KEY_ROW)};
#undef LEAP_SAVED_KEY_ROW

}  // namespace

std::span<const SavedKeySpec> savedKeys() { return kSavedKeys; }

LEAP_REGISTER(PlayerPrefsHandler) { PlayerPrefsHandler::registerBaseFields(r); }

// ---------------- backend ----------------

Preferences& PlayerPrefsHandler::backend() {
  BackendSlot& b = backendSlot();
  if (!b.injected && (!b.prefs || b.dir != Paths::dataDir())) {
    b.prefs.reset();  // close the old file before the new one opens
    b.prefs = Preferences::open(Paths::dataDir());
    b.dir = Paths::dataDir();
  }
  return *b.prefs;
}

void PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences> prefs) {
  BackendSlot& b = backendSlot();
  b.injected = prefs != nullptr;
  b.prefs = std::move(prefs);
  b.dir.clear();
}

// ---------------- core operations ----------------

const PlayerPrefsHandler::CacheValue* PlayerPrefsHandler::CheckChache(std::string_view key) const {
  auto it = cache.find(key);
  return it == cache.end() ? nullptr : &it->second;
}

const PlayerPrefsHandler::CacheValue& PlayerPrefsHandler::CheckPlayerPrefs(std::string_view keyView,
                                                                           CacheValue defaultValue) {
  const std::string key(keyView);
  Preferences& prefs = backend();
  CacheValue result = defaultValue;
  if (prefs.hasKey(key)) {
    // A value of another type than the key's (never written by the store) reads as the key's default and is left
    // alone on disk; so is a number saved as text that does not parse.
    if (auto* i = std::get_if<int>(&defaultValue)) {
      result = prefs.getInt(key, *i);
    } else if (auto* f = std::get_if<float>(&defaultValue)) {
      result = prefs.getFloat(key, *f);
    } else if (auto* s = std::get_if<std::string>(&defaultValue)) {
      result = prefs.getString(key, *s);
    } else {
      const std::string text = prefs.getString(key, "");
      if (auto v = parseLong(text)) result = *v;
      else logWarning("saved value of '", key, "' is not a whole number ('", text, "'); reading the default");
    }
  } else {
    bool ok;
    if (auto* i = std::get_if<int>(&defaultValue)) ok = prefs.setInt(key, *i);
    else if (auto* f = std::get_if<float>(&defaultValue)) ok = prefs.setFloat(key, *f);
    else if (auto* s = std::get_if<std::string>(&defaultValue)) ok = prefs.setString(key, *s);
    else ok = prefs.setString(key, std::to_string(std::get<std::int64_t>(defaultValue)));
    prefs.save();
    saved(ok);
  }
  return cache.insert_or_assign(key, std::move(result)).first->second;
}

bool PlayerPrefsHandler::UpdateCacheAndPlayerPref(std::string_view keyView, CacheValue value) {
  const std::string key(keyView);
  if (auto it = cache.find(key); it != cache.end()) it->second = value;
  Preferences& prefs = backend();
  bool ok;
  if (auto* i = std::get_if<int>(&value)) ok = prefs.setInt(key, *i);
  else if (auto* f = std::get_if<float>(&value)) ok = prefs.setFloat(key, *f);
  else if (auto* s = std::get_if<std::string>(&value)) ok = prefs.setString(key, *s);
  // The 64-bit value has no backend type of its own; its decimal text keeps it across runs.
  else ok = prefs.setString(key, std::to_string(std::get<std::int64_t>(value)));
  prefs.save();
  return saved(ok);
}

const PlayerPrefsHandler::CacheValue& PlayerPrefsHandler::lookup(std::string_view key, CacheValue defaultValue) {
  if (const CacheValue* cached = CheckChache(key)) return *cached;
  return CheckPlayerPrefs(key, std::move(defaultValue));
}

int PlayerPrefsHandler::readInt(std::string_view key, int def) {
  const CacheValue& v = lookup(key, def);
  const int* i = std::get_if<int>(&v);
  return i ? *i : def;
}

float PlayerPrefsHandler::readFloat(std::string_view key, float def) {
  const CacheValue& v = lookup(key, def);
  const float* f = std::get_if<float>(&v);
  return f ? *f : def;
}

std::string PlayerPrefsHandler::readText(std::string_view key, std::string_view def) {
  const CacheValue& v = lookup(key, std::string(def));
  const std::string* s = std::get_if<std::string>(&v);
  return s ? *s : std::string(def);
}

SavedDate PlayerPrefsHandler::readDate(std::string_view key, std::string_view def) {
  // fromText turns text that is not a packed date into the earliest date (logged), which is every date key's
  // default.
  return fromText(readText(key, def));
}

std::int64_t PlayerPrefsHandler::readLong(std::string_view key, std::int64_t def) {
  const CacheValue& v = lookup(key, def);
  const std::int64_t* l = std::get_if<std::int64_t>(&v);
  return l ? *l : def;
}

bool PlayerPrefsHandler::writeSlot(std::string_view key, const std::optional<std::string>& item) {
  if (item) return writeText(key, *item);
  // A free slot: empty text saved, and the cached item forgotten so no stale name is served.
  Preferences& prefs = backend();
  const bool ok = prefs.setString(std::string(key), "");
  prefs.save();
  if (auto it = cache.find(key); it != cache.end()) cache.erase(it);
  return saved(ok);
}

// ---------------- composite keys ----------------

std::string PlayerPrefsHandler::PlayerStarKey(int world, int level, int star) {
  return levelStarsCollected + std::to_string(world) + std::to_string(level) + std::to_string(star);
}
std::string PlayerPrefsHandler::LevelCompletedKey(int world, int level) {
  return levelCompleted + std::to_string(world) + std::to_string(level);
}
std::string PlayerPrefsHandler::MissionKey(const std::string& missionName, int index) {
  return mission + missionName + std::to_string(index);
}
std::string PlayerPrefsHandler::ReadNewsKey(const std::string& newsId) { return readNews + newsId; }
std::string PlayerPrefsHandler::LootboxAmountKey(int lootboxType) {
  return std::string(lootboxAmount) + "_" + std::to_string(lootboxType);
}

int PlayerPrefsHandler::HasPlayerStar(int world, int level, int star) {
  return readInt(PlayerStarKey(world, level, star), 0);
}

bool PlayerPrefsHandler::SetPlayerStar(int world, int level, int star, int value) {
  bool ok = true;
  if (value == 1 && HasPlayerStar(world, level, star) != 1)
    ok = SetLevelStarsAmountCollectedOverall(GetLevelStarsAmountCollectedOverall() + 1);
  if (value == 0 && HasPlayerStar(world, level, star) == 1)
    ok = SetLevelStarsAmountCollectedOverall(GetLevelStarsAmountCollectedOverall() - 1);
  return writeInt(PlayerStarKey(world, level, star), value) && ok;
}

int PlayerPrefsHandler::HasLevelCompleted(int world, int level) {
  return readInt(LevelCompletedKey(world, level), 0);
}
bool PlayerPrefsHandler::SetLevelCompleted(int world, int level, int value) {
  return writeInt(LevelCompletedKey(world, level), value);
}

bool PlayerPrefsHandler::HasClaimedMissionReward(const std::string& missionName, int index) {
  return readInt(MissionKey(missionName, index), 0) == 1;
}
bool PlayerPrefsHandler::SetMissionRewardClaimed(const std::string& missionName, int index) {
  return writeInt(MissionKey(missionName, index), 1);
}

int PlayerPrefsHandler::HasReadNews(const std::string& newsId) { return readInt(ReadNewsKey(newsId), 0); }
bool PlayerPrefsHandler::SetReadNews(const std::string& newsId, int value) {
  return writeInt(ReadNewsKey(newsId), value);
}

int PlayerPrefsHandler::GetLootboxAmount(int lootboxType) { return readInt(LootboxAmountKey(lootboxType), 0); }
bool PlayerPrefsHandler::SetLootboxAmount(int lootboxType, int value) {
  return writeInt(LootboxAmountKey(lootboxType), value);
}
bool PlayerPrefsHandler::IncrementLootboxAmount(int lootboxType) {
  return SetLootboxAmount(lootboxType, GetLootboxAmount(lootboxType) + 1);
}

bool PlayerPrefsHandler::UpdateCoins(int value) { return SetCoins(GetCoins() + value); }

// ---------------- start-up and the cloud ----------------

void PlayerPrefsHandler::OnInitialize() {
  defaultLanguage = Preferences::systemLanguage();
  // The interface's language follows "locale" from the start, so the settings' flag and check mark never name
  // a language other than the one in use (a takeover may have brought another "locale" with the record).
  Localization::attach([] { return &PlayerPrefsHandler::backend(); });
  Localization::setLanguage(GetLanguage());
  SetPlaystarts(GetPlayStarts() + 1);
  if (AccountSeam::hasSignedInUser()) {
    SaveToCloud();
    return;
  }
  // The account signs in after its own first frame, later than this: the start-up record is written once, when
  // the player's account first has a user, so a device taking the account over finds this run's data.
  firstSignInWait_ = AccountSeam::whenPrimaryFirstSignedIn([self = Ref<PlayerPrefsHandler>(this)] {
    if (self) self->SaveToCloud();
  });
}

void PlayerPrefsHandler::OnDestroy() {
  if (firstSignInWait_) AccountSeam::cancelFirstSignIn(firstSignInWait_);
}

void PlayerPrefsHandler::SaveToCloud() {
  ++cloudSaveRequests_;
  CloudDatabaseHandler::Instance().Save(buildCloudRecord(*this));
}

// ---------------- run start and report ----------------

json PlayerPrefsHandler::savedReport() {
  json out = json::object();
  for (const auto& [key, value] : backend().all()) std::visit([&out, &k = key](const auto& v) { out[k] = v; }, value);
  return out;
}

json PlayerPrefsHandler::savingReport() {
  const Preferences& prefs = backend();
  return {{"persistent", prefs.persistent()}, {"unsaved", prefs.unsavedCount()}, {"notice", SaveNotice::raised()}};
}

namespace {

// Every run opens the store before the first scene, so a play start is counted even when no scene uses it.
[[maybe_unused]] const bool kStartupInstalled = [] {
  App::addStartupHook([](World&, const AppOptions&) {
    Report::addSection("saved", &PlayerPrefsHandler::savedReport);
    Report::addSection("saving", &PlayerPrefsHandler::savingReport);
    PlayerPrefsHandler::Instance();
  });
  return true;
}();
}  // namespace

}  // namespace leap
