#pragma once
// The single gateway to the player's saved data: a typed getter and setter per saved key (SavedKeys.hpp), a
// default written and saved at the first read of a missing key, every value read kept in memory, and every set
// written through and saved at once. A set returns whether it was saved; one that was not still reads back for the
// run, is saved with a later set that goes through, and tells the player once (SaveNotice).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/services/Preferences.hpp"
#include "game/core/SavedDate.hpp"
#include "game/core/SavedKeys.hpp"
#include "game/core/SingletonBehaviour.hpp"

namespace leap {

// One accessor pair per catalogue row, shaped by the row's kind.
#define LEAP_PREFS_ACCESSORS_Int(key, def, get, set) \
  int get() { return readInt(key, def); }            \
  bool set(int value) { return writeInt(key, value); }
#define LEAP_PREFS_ACCESSORS_IntFlag(key, def, get, set) LEAP_PREFS_ACCESSORS_Int(key, def, get, set)
#define LEAP_PREFS_ACCESSORS_Flag(key, def, get, set) \
  bool get() { return readInt(key, def) == 1; }       \
  bool set(bool value) { return writeInt(key, value ? 1 : 0); }
#define LEAP_PREFS_ACCESSORS_FlagInt(key, def, get, set) \
  bool get() { return readInt(key, def) == 1; }          \
  bool set(int value) { return writeInt(key, value); }
#define LEAP_PREFS_ACCESSORS_Float(key, def, get, set) \
  float get() { return readFloat(key, def); }          \
  bool set(float value) { return writeFloat(key, value); }
#define LEAP_PREFS_ACCESSORS_Text(key, def, get, set) \
  std::string get() { return readText(key, def); }    \
  bool set(const std::string& value) { return writeText(key, value); }
#define LEAP_PREFS_ACCESSORS_Slot(key, def, get, set) \
  std::string get() { return readText(key, def); }    \
  bool set(std::optional<std::string> item) { return writeSlot(key, item); }
#define LEAP_PREFS_ACCESSORS_Date(key, def, get, set) \
  SavedDate get() { return readDate(key, def); }      \
  bool set(SavedDate date) { return writeText(key, toText(date)); }
#define LEAP_PREFS_ACCESSORS_Long(key, def, get, set) \
  std::int64_t get() { return readLong(key, def); }   \
  bool set(std::int64_t value) { return writeLong(key, value); }
#define LEAP_PREFS_ACCESSORS_Language(key, def, get, set) \
  int get() { return readInt(key, defaultLanguage); }     \
  bool set(int value) { return writeInt(key, value); }
#define LEAP_PREFS_ACCESSORS(kind, key, def, get, set) LEAP_PREFS_ACCESSORS_##kind(key, def, get, set)

class PlayerPrefsHandler : public SingletonBehaviour<PlayerPrefsHandler> {
  LEAP_COMPONENT(PlayerPrefsHandler)

 public:
  // Key prefixes of the composite keys.
  static constexpr const char* levelStarsCollected = "level_stars_collected";
  static constexpr const char* levelCompleted = "level_completed";
  static constexpr const char* mission = "mission";
  static constexpr const char* readNews = "read_news";
  static constexpr const char* lootboxAmount = "lootbox_amount";
  // The language used before the store's first enable (English).
  static constexpr int defaultLanguageAtConstruction = 10;

  // Default of "locale": English until the first enable, then the device's language.
  int defaultLanguage = defaultLanguageAtConstruction;

  LEAP_SAVED_KEYS(LEAP_PREFS_ACCESSORS)

  // --- composite keys ---
  int HasPlayerStar(int world, int level, int star);
  // Keeps "level_stars_amount_collected_overall" in step when a star flips between 0 and 1.
  bool SetPlayerStar(int world, int level, int star, int value);
  int HasLevelCompleted(int world, int level);
  bool SetLevelCompleted(int world, int level, int value);
  bool HasClaimedMissionReward(const std::string& missionName, int index);
  // Marks the step claimed; there is no way back to unclaimed.
  bool SetMissionRewardClaimed(const std::string& missionName, int index);
  int HasReadNews(const std::string& newsId);
  bool SetReadNews(const std::string& newsId, int value);
  int GetLootboxAmount(int lootboxType);
  bool SetLootboxAmount(int lootboxType, int value);
  bool IncrementLootboxAmount(int lootboxType);

  static std::string PlayerStarKey(int world, int level, int star);
  static std::string LevelCompletedKey(int world, int level);
  static std::string MissionKey(const std::string& missionName, int index);
  static std::string ReadNewsKey(const std::string& newsId);
  static std::string LootboxAmountKey(int lootboxType);

  // --- small operations ---
  // Adds value to the coin balance.
  bool UpdateCoins(int value);
  int GetDefaultLanguage() const { return defaultLanguage; }

  // Builds the cloud record (CloudRecord.hpp: reading each field through its getter, so missing keys are saved
  // with their defaults) and hands it to the cloud database, which writes it for the player's signed-in account
  // and returns at once. Nothing is written, and nothing reported, without a signed-in primary account.
  void SaveToCloud();
  // How many times SaveToCloud ran on this instance.
  int cloudSaveRequests() const { return cloudSaveRequests_; }

  // --- the backend ---
  // The preferences the store reads and writes: the injected one, else one opened on Paths::dataDir() (opened
  // again when that folder changes). Main thread only.
  static Preferences& backend();
  // Makes the store use these preferences (tests); null goes back to the data folder's, closing the old one so the
  // next use opens the file afresh (a restart in tests).
  static void setBackend(std::shared_ptr<Preferences> prefs);
  // Every key the backend holds with its value: the run report's "saved" section.
  static json savedReport();
  // Whether progress is being kept: the run report's "saving" section (persistent, unsaved values, the notice).
  static json savingReport();

 protected:
  // Start-up: the language default follows the device, one more play start, and the cloud record when signed in.
  void OnInitialize() override;
  void OnDestroy() override;

 private:
  using CacheValue = std::variant<int, float, std::int64_t, std::string>;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  // The cached value of key, or nothing.
  const CacheValue* CheckChache(std::string_view key) const;
  // The backend's value of key read in the default's type, or the default written and saved; cached either way.
  const CacheValue& CheckPlayerPrefs(std::string_view key, CacheValue defaultValue);
  // Write-through: a cached key gets the new value (an uncached one stays uncached), the backend is written in the
  // value's type and saved. False when the backend could not save it.
  bool UpdateCacheAndPlayerPref(std::string_view key, CacheValue value);
  const CacheValue& lookup(std::string_view key, CacheValue defaultValue);

  int readInt(std::string_view key, int def);
  float readFloat(std::string_view key, float def);
  std::string readText(std::string_view key, std::string_view def);
  SavedDate readDate(std::string_view key, std::string_view def);
  std::int64_t readLong(std::string_view key, std::int64_t def);
  bool writeInt(std::string_view key, int value) { return UpdateCacheAndPlayerPref(key, value); }
  bool writeFloat(std::string_view key, float value) { return UpdateCacheAndPlayerPref(key, value); }
  bool writeText(std::string_view key, const std::string& value) { return UpdateCacheAndPlayerPref(key, value); }
  bool writeLong(std::string_view key, std::int64_t value) { return UpdateCacheAndPlayerPref(key, value); }
  bool writeSlot(std::string_view key, const std::optional<std::string>& item);

  std::unordered_map<std::string, CacheValue, KeyHash, std::equal_to<>> cache;
  int cloudSaveRequests_ = 0;
  std::uint64_t firstSignInWait_ = 0;
};

}  // namespace leap
