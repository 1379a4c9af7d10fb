#pragma once
// The player's saved preferences: typed values under text keys in one SQLite file, obscured at rest under a
// per-install key kept beside it. Every set is its own committed transaction, so a crash keeps what was set; a set
// that cannot be saved (full disk, a file turned read-only) says so, and its value is kept in memory and saved with
// the next set that goes through. Main thread only: one instance per data directory, no locking of its own.
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace leap {

class Preferences {
 public:
  using Value = std::variant<int, float, std::string>;

  // Opens dataDir/prefs.db with its key file dataDir/prefs.key, creating the directory and both files when needed.
  // A database that is unreadable, corrupt or of another schema, or whose key is missing, unusable or wrong while
  // it holds values, is renamed aside (never deleted) after every value that still reads and unseals is copied into
  // the new one. Files this process may not read or write are left exactly as they are: the store then lives in
  // memory for this run (persistent() is false), as it does when the directory cannot be used at all. Never throws,
  // never returns null.
  static std::unique_ptr<Preferences> open(const std::string& dataDir);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // True when the key holds a readable value of any type.
  bool hasKey(const std::string& key) const;
  // The int under key; fallback when missing, unreadable or stored with another type.
  int getInt(const std::string& key, int fallback = 0) const;
  // The float under key; fallback when missing, unreadable or stored with another type.
  float getFloat(const std::string& key, float fallback = 0.0f) const;
  // The string under key; fallback when missing, unreadable or stored with another type.
  std::string getString(const std::string& key, std::string fallback = "") const;
  // Stores value under key (replacing any value of any type). True when it is durable; false when it could not be
  // saved (or the store is in memory): the value still reads back for this run and is saved with a later set.
  bool setInt(const std::string& key, int value);
  bool setFloat(const std::string& key, float value);
  bool setString(const std::string& key, const std::string& value);
  // Removes key; nothing happens when it is absent.
  void deleteKey(const std::string& key);
  // Runs body with every set and delete inside it committed together: all of them are on disk, or none is.
  // False when the commit failed (then none is, and the values stay for the run only).
  bool transaction(const std::function<void()>& body);
  // Removes every key; the key file and database stay.
  void deleteAll();
  // Commit point for callers that save after changes; every set is already durable, so this costs nothing.
  void save();
  // Every readable key with its typed value, sorted by key.
  std::vector<std::pair<std::string, Value>> all() const;

  // False when the store fell back to memory because its files could not be used.
  bool persistent() const { return persistent_; }
  // Values set but not yet saved, because saving failed; retried at every set.
  std::size_t unsavedCount() const { return pending_.size(); }
  // Path of the database file ("" when in memory).
  const std::string& databasePath() const { return dbPath_; }
  // Expires when the store closes: whoever keeps a store across runs (services, queued work) checks it first.
  std::weak_ptr<const void> lifeToken() const { return life_; }

  // The device's language from LC_ALL, LC_MESSAGES, then LANG, as a system-language number
  // (English 10, French 14, German 15, Japanese 22, Korean 23, Portuguese 28, Russian 30, Spanish 34,
  // Turkish 37); anything else or unset is English.
  static int systemLanguage();

 private:
  enum class Type : std::uint8_t { Int = 1, Float = 2, String = 3 };
  struct Stored {
    Type type;
    std::string payload;
  };

  Preferences() = default;
  bool openInDirectory(const std::string& dir);
  void openInMemory();
  bool prepareStatements();
  void closeDatabase();
  bool moveAside(const std::string& dir, const std::string& reason);
  std::map<std::string, Stored> salvage(std::size_t& rowsRead) const;
  bool put(const std::string& key, Type type, const std::string& payload);
  int writeRow(const std::string& key, Type type, const std::string& payload);
  void retryPending();
  void noteFailedSave(const std::string& key, int rc);
  std::optional<Stored> fetch(const std::string& key) const;
  std::optional<Stored> unseal(const std::string& key, int type, const void* blob, int size) const;
  std::optional<Stored> decrypt(const std::string& key, int type, const void* blob, int size) const;
  std::string sealKeyCheck() const;
  bool keyCheckMatches(const std::string& blob) const;
  void warnOnce(const std::string& key, const char* wanted, Type found) const;

  sqlite3* db_ = nullptr;
  bool inTransaction_ = false;
  sqlite3_stmt* getStmt_ = nullptr;
  sqlite3_stmt* putStmt_ = nullptr;
  sqlite3_stmt* deleteStmt_ = nullptr;
  sqlite3_stmt* deleteAllStmt_ = nullptr;
  sqlite3_stmt* allStmt_ = nullptr;
  std::array<unsigned char, 32> key_{};
  bool persistent_ = false;
  std::string dbPath_;
  // Keys already reported, so a game that reads a key every frame logs its problem once.
  mutable std::set<std::string> reported_;
  // Sets that failed to save, the newest value per key; they read back and are written again at the next set.
  std::map<std::string, Stored> pending_;
  // Failed saves are logged when they start and then at most once a minute, with how many failed in between.
  bool failing_ = false;
  std::size_t failuresSinceLog_ = 0;
  std::chrono::steady_clock::time_point lastFailureLog_{};
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace leap
