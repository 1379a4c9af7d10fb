/*
 * Checks the preferences store on real files: values of three types sealed in a SQLite database,
 * with the key in a file beside it. Many tests take the same path: set values, close the store,
 * damage or edit its files directly, open it again, then look at what still reads, what was logged
 * and which files were renamed with ".broken-". The store has to be closed before its files are
 * edited. Log counters, the umask, environment variables and SQLite's default file system belong
 * to the whole process, so tests reset or restore the ones they change.
 */
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/services/Preferences.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;
using Value = Preferences::Value;

// A file that cannot be opened reads as an empty string, the same as an empty file. Some tests
// lean on this, for example when the key file has just been removed.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The old content is dropped first, so writing fewer bytes leaves a shorter file. That is how the
// truncated cases are made.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Files in dir whose name starts with prefix.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // rfind with position 0 can match only at the start, so this is a starts-with test that does
    // not search the rest of the name.
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

// Gives each test an empty folder of its own. In a line such as open()->setInt(...) the store is a
// temporary that closes at the end of the statement, so the next open() has to read from disk.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the string must be writable, and
    // afterwards it holds the path of the new folder.
    std::string pattern = (fs::temp_directory_path() / "leapling-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::unique_ptr<Preferences> open() { return Preferences::open(dir_.string()); }
  fs::path db() const { return dir_ / "prefs.db"; }
  fs::path key() const { return dir_ / "prefs.key"; }

  fs::path dir_;
};

// Values chosen for their edges: both ends of the int range, a float below the smallest normal one
// (1.0e-38), a fraction that binary cannot hold exactly, text beyond ASCII, text with a zero byte
// inside, which needs its length given, and a key that would break SQL put together from strings.
const std::vector<std::pair<std::string, Value>>& sampleValues() {
  static const std::vector<std::pair<std::string, Value>> values = {
      {"coins", 120},
      {"int_min", INT32_MIN},
      {"int_max", INT32_MAX},
      {"music_volume", -7.0f},
      {"tiny", 1.0e-38f},
      {"third", 1.0f / 3.0f},
      {"auth_type_play_fab", std::string("Anonymous")},
      {"empty", std::string()},
      {"utf8", std::string("Grüße, 日本語")},
      {"nul_inside", std::string("a\0b", 3)},
      {"long", std::string(20000, 'x')},
      {"'; DROP TABLE prefs; --", 7},
      {"", std::string("empty key")},
  };
  return values;
}

// Reads a value back as the type it was saved with. The fallbacks -99 and "?" are not among the
// sample values, so a read that quietly failed cannot pass for a match.
void expectHolds(const Preferences& prefs, const std::string& key, const Value& value) {
  ASSERT_TRUE(prefs.hasKey(key)) << key;
  if (const int* i = std::get_if<int>(&value)) {
    EXPECT_EQ(prefs.getInt(key, -99), *i) << key;
  } else if (const float* f = std::get_if<float>(&value)) {
    EXPECT_EQ(prefs.getFloat(key, -99.0f), *f) << key;
  } else {
    EXPECT_EQ(prefs.getString(key, "?"), std::get<std::string>(value)) << key;
  }
}

TEST_F(PreferencesTest, EveryTypeRoundTripsAndSurvivesReopening) {
  {
    auto prefs = open();
    EXPECT_TRUE(prefs->persistent());
    for (const auto& [k, v] : sampleValues()) {
      // Calls the setter for exactly the type held, so no value is converted on its way in. The
      // key is captured by a named reference because C++17 does not let a lambda capture a
      // structured binding directly.
      std::visit([&, &k = k](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, int>) prefs->setInt(k, x);
        if constexpr (std::is_same_v<T, float>) prefs->setFloat(k, x);
        if constexpr (std::is_same_v<T, std::string>) prefs->setString(k, x);
      }, v);
    }
    prefs->save();
    for (const auto& [k, v] : sampleValues()) expectHolds(*prefs, k, v);
  }
  auto prefs = open();
  for (const auto& [k, v] : sampleValues()) expectHolds(*prefs, k, v);
  auto expected = sampleValues();
  // The store lists its values in byte order of their keys, whatever order they were set in, so
  // the expected list is sorted the same way.
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  EXPECT_EQ(prefs->all(), expected);

  EXPECT_FALSE(prefs->hasKey("never_set"));
  EXPECT_EQ(prefs->getInt("never_set", 5), 5);
  EXPECT_EQ(prefs->getFloat("never_set", 0.5f), 0.5f);
  EXPECT_EQ(prefs->getString("never_set", "dflt"), "dflt");
}

TEST_F(PreferencesTest, SetReplacesDeleteRemovesAndNanIsKept) {
  auto prefs = open();
  prefs->setInt("hearts", 5);
  prefs->setInt("hearts", 4);
  prefs->setString("slot", "item_magnet");
  prefs->setFloat("slot", 2.5f);  // a set of another type replaces the value and its type
  prefs->setFloat("nan", std::nanf(""));
  EXPECT_EQ(prefs->getInt("hearts"), 4);
  EXPECT_EQ(prefs->getFloat("slot"), 2.5f);
  // NaN is not equal to itself, so it cannot be compared like the other values.
  EXPECT_TRUE(std::isnan(prefs->getFloat("nan")));

  prefs->deleteKey("hearts");
  prefs->deleteKey("not_there");
  EXPECT_FALSE(prefs->hasKey("hearts"));
  EXPECT_TRUE(prefs->hasKey("slot"));
  prefs->deleteAll();
  EXPECT_TRUE(prefs->all().empty());
  prefs.reset();
  // Opened afresh to show that the deletion reached the disk and not just the values in memory.
  EXPECT_TRUE(open()->all().empty());
}

// The warning is given once for each key and not for each read or type: music_volume is read
// wrongly three times, twice as an int and once as a string, and auth once, which makes two
// warnings.
TEST_F(PreferencesTest, WrongTypeReadGivesFallbackAndWarnsOnce) {
  auto prefs = open();
  prefs->setFloat("music_volume", -7.0f);
  prefs->setString("auth", "Email");
  Log::resetCounts();
  EXPECT_EQ(prefs->getInt("music_volume", 3), 3);
  EXPECT_EQ(prefs->getInt("music_volume", 3), 3);
  EXPECT_EQ(Log::warningCount(), 1);
  EXPECT_EQ(prefs->getFloat("auth", 1.5f), 1.5f);
  EXPECT_EQ(prefs->getString("music_volume", "dflt"), "dflt");
  EXPECT_EQ(prefs->getFloat("music_volume", 0.0f), -7.0f);  // the right type still reads
  EXPECT_EQ(Log::warningCount(), 2);
  EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(PreferencesTest, ValuesAreObscuredAtRestButKeysStayReadable) {
  auto prefs = open();
  prefs->setString("selected_level_items_1", "ZebraMarmaladeSecret42");
  // The byte 0x5A is the letter Z, so this number would show up as ZZZZ in the file in either byte
  // order if it were stored plainly.
  prefs->setInt("coins_distinctive_key", 0x5A5A5A5A);
  // The store is still open, so fresh rows may be only in the write-ahead log; both files have to
  // be searched.
  const std::string bytes = readFile(db()) + readFile(dir_ / "prefs.db-wal");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find("ZebraMarmaladeSecret42"), std::string::npos);
  EXPECT_EQ(bytes.find("ZZZZ"), std::string::npos);
  EXPECT_NE(bytes.find("selected_level_items_1"), std::string::npos);
}

TEST_F(PreferencesTest, KeyFileIsOwnerOnlyWhateverTheUmask) {
  // With a umask of 0 nothing is taken off the mode the store asks for, so the file is owner-only
  // just if the store itself says so. The old umask is put back before any check can leave the
  // test.
  const mode_t before = umask(0);
  auto prefs = open();
  umask(before);
  struct stat st{};
  ASSERT_EQ(stat(key().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// For each kind of damage the broken file must survive byte for byte under another name, its key
// must go aside with it, and the new store must work. What is copied across may be less than was
// saved, but nothing in it may be altered or made up.
TEST_F(PreferencesTest, DamagedDatabaseIsMovedAsideWithItsBytesAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    std::optional<bool> someKept;  // whether rows still read from what is left; nothing when that depends on layout
  };
  const Case cases[] = {
      {"garbage", [](const fs::path& p) { writeFile(p, std::string(8192, '\x5c') + "not a database"); }, false},
      {"foreign schema",
       [](const fs::path& p) {
         sqlite3* other = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &other), SQLITE_OK);
         sqlite3_exec(other, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)",
                      nullptr, nullptr, nullptr);
         sqlite3_close(other);
       },
       true},  // the values beside the foreign table still read
      {"truncated",
       [](const fs::path& p) {
         const std::string bytes = readFile(p);
         writeFile(p, bytes.substr(0, bytes.size() / 2 + 100));
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      auto prefs = open();
      // 200 rows of 100 bytes spread over many pages, so cutting the file in half goes through the
      // saved values and not just through unused space.
      for (int i = 0; i < 200; ++i) prefs->setString("filler" + std::to_string(i), std::string(100, 'f'));
    }
    c.damage(db());
    // Read after the damage, as the file set aside has to match what the store found there and not
    // what was first saved.
    const std::string original = readFile(db());

    Log::resetCounts();
    auto prefs = open();
    EXPECT_GE(Log::errorCount(), 1);
    EXPECT_TRUE(prefs->persistent());
    const auto copied = prefs->all();
    if (c.someKept) {
      EXPECT_EQ(copied.empty(), !*c.someKept);
    }
    for (const auto& [k, v] : copied) {
      EXPECT_EQ(k.rfind("filler", 0), 0u) << k;
      EXPECT_EQ(v, Value(std::string(100, 'f'))) << k;
    }
    const auto aside = filesStartingWith(dir_, "prefs.db.broken-");
    ASSERT_FALSE(aside.empty());
    bool kept = false;
    // More than one file may have been set aside, so it is enough that one of them holds the
    // damaged database.
    for (const auto& p : aside) kept = kept || readFile(p) == original;
    EXPECT_TRUE(kept);
    EXPECT_EQ(filesStartingWith(dir_, "prefs.key.broken-").size(), 1u);

    prefs->setInt("hearts", 5);  // the fresh store works and persists
    prefs.reset();
    EXPECT_EQ(open()->getInt("hearts"), 5);
  }
}

// The saved values are sealed with a key that is no longer there, so they cannot be read. The
// database still has to be set aside and not overwritten, and a key file that exists but does not
// fit has to be kept too, with its bytes unchanged.
TEST_F(PreferencesTest, LostOrWrongKeyWithSavedValuesMovesTheDatabaseAside) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& keyFile)> damage;
    bool oldKeyKept;
  };
  const Case cases[] = {
      {"missing", [](const fs::path& k) { fs::remove(k); }, false},
      {"truncated", [](const fs::path& k) { writeFile(k, readFile(k).substr(0, 20)); }, true},
      {"one bit flipped",
       [](const fs::path& k) {
         std::string bytes = readFile(k);
         // Byte 10 lies within the key itself, which the sealing helpers further down read from
         // byte 4 on. The file keeps its length, so a check on size would not notice.
         bytes[10] ^= 1;
         writeFile(k, bytes);
       },
       true},
      {"another install's key",
       [](const fs::path& k) {
         const fs::path other = k.parent_path() / "other";
         // Opening a store in a folder makes its key file, and this temporary closes at once. The
         // key is well formed but belongs to other data, so only trying it against this database
         // can tell.
         Preferences::open(other.string());
         fs::copy_file(other / "prefs.key", k, fs::copy_options::overwrite_existing);
         fs::remove_all(other);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    open()->setInt("coins", 777);
    c.damage(key());
    const std::string oldKey = readFile(key());

    Log::resetCounts();
    auto prefs = open();
    EXPECT_GE(Log::errorCount(), 1);
    EXPECT_FALSE(prefs->hasKey("coins"));
    const auto aside = filesStartingWith(dir_, "prefs.db.broken-");
    ASSERT_FALSE(aside.empty());
    std::string kept;
    for (const auto& p : aside) kept += readFile(p);
    // Key names are stored in plain text, so finding "coins" shows that the old rows are still in
    // the files set aside, though their values cannot be opened.
    EXPECT_NE(kept.find("coins"), std::string::npos);
    const auto keyAside = filesStartingWith(dir_, "prefs.key.broken-");
    ASSERT_EQ(keyAside.size(), c.oldKeyKept ? 1u : 0u);
    if (c.oldKeyKept) {
      EXPECT_EQ(readFile(keyAside[0]), oldKey);
    }
    EXPECT_TRUE(fs::exists(key()));
    prefs->setInt("coins", 1);
    prefs.reset();
    EXPECT_EQ(open()->getInt("coins"), 1);
  }
}

// Every row was deleted before the key went, so no value is lost with it. A new key is made
// without an error, and the database stays where it is.
TEST_F(PreferencesTest, LostKeyWithNoSavedValuesJustMakesANewOne) {
  open()->setInt("coins", 3);
  open()->deleteAll();
  fs::remove(key());
  Log::resetCounts();
  auto prefs = open();
  EXPECT_EQ(Log::errorCount(), 0);
  EXPECT_TRUE(filesStartingWith(dir_, "prefs.db.broken-").empty());
  prefs->setInt("coins", 4);
  prefs.reset();
  EXPECT_EQ(open()->getInt("coins"), 4);
}

TEST_F(PreferencesTest, OneDamagedRowReadsAsMissingAndTheRestStay) {
  {
    auto prefs = open();
    prefs->setInt("hearts", 5);
    prefs->setInt("coins", 9);
    prefs->setString("auth", "Email");
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
  // The first row gets random bytes of the same length, so only opening the seal can show the
  // damage. The second keeps its sealed bytes but changes its type from int to string, which the
  // seal must also cover.
  ASSERT_EQ(sqlite3_exec(raw, "UPDATE prefs SET value = randomblob(length(value)) WHERE key = 'coins';"
                              "UPDATE prefs SET type = 3 WHERE key = 'hearts'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  Log::resetCounts();
  auto prefs = open();
  EXPECT_TRUE(filesStartingWith(dir_, "prefs.db.broken-").empty());
  EXPECT_FALSE(prefs->hasKey("coins"));
  EXPECT_EQ(prefs->getInt("coins", -1), -1);
  EXPECT_EQ(prefs->getString("hearts", "none"), "none");  // a retyped row does not pass as a string
  EXPECT_EQ(prefs->getString("auth"), "Email");
  EXPECT_EQ(prefs->all(), (std::vector<std::pair<std::string, Value>>{{"auth", std::string("Email")}}));
  // coins was asked for three times, by hasKey, getInt and all(), and still counts as one error;
  // hearts is the other.
  EXPECT_EQ(Log::errorCount(), 2);  // one line per damaged key, however often it is read
  prefs->setInt("coins", 10);
  // A new set replaces the damaged row, so the key works again without a reset of the store.
  EXPECT_EQ(prefs->getInt("coins"), 10);
}

TEST_F(PreferencesTest, UnusableDirectoryFallsBackToMemory) {
  // A folder cannot be created below a regular file, whoever runs the test, so this fails for root
  // as well.
  writeFile(dir_ / "a_file", "x");
  Log::resetCounts();
  auto prefs = Preferences::open((dir_ / "a_file" / "data").string());
  EXPECT_GE(Log::errorCount(), 1);
  EXPECT_FALSE(prefs->persistent());
  prefs->setInt("hearts", 3);
  EXPECT_EQ(prefs->getInt("hearts"), 3);
}

// Every value whose set had returned must be there after the process is killed, at any point.
TEST_F(PreferencesTest, KilledProcessKeepsEveryAcknowledgedSet) {
  // Grows across the rounds, so each reopening also checks the values of the earlier rounds and
  // not just those written before the latest kill.
  std::vector<std::pair<std::string, int>> acknowledged;
  for (int round = 0; round < 3; ++round) {
    const std::size_t killAfter = std::size_t{40} << (3 * round);  // 40, 320, 2560 acknowledgements
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit on every path it ends by itself. Returning from here would run the
    // rest of the test program in the child, including the teardown that deletes the folder the
    // parent is checking.
    if (child == 0) {
      close(fds[0]);
      auto prefs = Preferences::open(dir_.string());
      for (int i = 0; i < 1'000'000; ++i) {
        prefs->setInt("r" + std::to_string(round) + "k" + std::to_string(i), i);
        // The number goes into the pipe only after setInt has returned, so each number the parent
        // reads stands for a finished set.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
      _exit(0);
    }
    // The parent has to give up its own writing end. Otherwise the pipe would still have a writer
    // after the child's death, and the reading loop after the kill would never see its end.
    close(fds[1]);
    int i = 0;
    std::size_t count = 0;
    auto record = [&] { acknowledged.emplace_back("r" + std::to_string(round) + "k" + std::to_string(i), i); };
    while (count < killAfter && read(fds[0], &i, sizeof i) == sizeof i) {
      record();
      ++count;
    }
    kill(child, SIGKILL);
    while (read(fds[0], &i, sizeof i) == sizeof i) record();  // sent before the kill landed
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that got through all its sets, or failed to write, would have ended by itself, and
    // the round would then say nothing about being killed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished before it was killed";
    ASSERT_GE(acknowledged.size(), killAfter);

    auto prefs = open();
    // A kill in the middle of a write is an ordinary event: the database has to recover in place
    // and not be taken for a damaged one.
    EXPECT_TRUE(filesStartingWith(dir_, "prefs.db.broken-").empty());
    for (const auto& [k, v] : acknowledged) ASSERT_EQ(prefs->getInt(k, -1), v) << k;
  }
}

// What the log wrote while it lived.
class LogCapture {
 public:
  // The process id in the name keeps test runs side by side out of each other's file, and an old
  // file is removed so that text() holds only new lines.
  LogCapture() : path_(fs::temp_directory_path() / ("leapling-prefs-log-" + std::to_string(getpid()) + ".txt")) {
    fs::remove(path_);
    Log::setFile(path_.string());
  }
  ~LogCapture() {
    // The log lets go of the file before it is deleted, so later lines are not written to it.
    Log::setFile("");
    fs::remove(path_);
  }
  std::string text() const { return readFile(path_); }

 private:
  fs::path path_;
};

// File modes as an ordinary player meets them, even when the tests run as root: while it lives, the capabilities
// that override them are out of this thread's effective set.
class FileModesApply {
 public:
  // Leaves ok() false if the capabilities cannot be read or lowered. The caller has to check it,
  // as root would otherwise pass straight through the file modes under test.
  FileModesApply() {
    if (geteuid() != 0) {
      ok_ = true;
      return;
    }
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    // Version 3 of the interface passes the sets as two 32-bit halves, so both are copied. Only
    // the effective bits are cleared; the permitted ones stay, which is what allows the destructor
    // to raise them again.
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ok_ = dropped_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~FileModesApply() {
    if (dropped_) syscall(SYS_capset, &header_, saved_);
  }
  bool ok() const { return ok_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool ok_ = false;
  // Kept apart from ok_, because for an ordinary user the modes already apply and there is nothing
  // to put back.
  bool dropped_ = false;
};

// A disk that fills up on demand: the default file system of SQLite, except that while `full` is set every write
// fails as it does on a full disk. Installed as the default while it lives.
class FullDisk {
 public:
  FullDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    // SQLite takes plain function pointers, and lambdas used as such cannot capture, so they find
    // the object through this static. Only one FullDisk may therefore exist at a time.
    instance_ = this;
    // Starting from a copy keeps the real functions for whatever is not replaced below, such as
    // time and randomness.
    vfs_ = *real_;
    vfs_.zName = "leapling-full-disk";
    // SQLite allocates this many bytes for each open file: the File header here, with the real
    // file system's own record straight after it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
      auto* f = reinterpret_cast<File*>(file);
      f->real = reinterpret_cast<sqlite3_file*>(f + 1);
      const int rc = instance_->real_->xOpen(instance_->real_, name, f->real, flags, outFlags);
      // SQLite calls xClose after a failed open if the method table is set, so it has to be null
      // when the real open did not succeed.
      f->base.pMethods = rc == SQLITE_OK ? &methods() : nullptr;
      return rc;
    };
    vfs_.xDelete = [](sqlite3_vfs*, const char* name, int sync) { return instance_->real_->xDelete(instance_->real_, name, sync); };
    vfs_.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
      return instance_->real_->xAccess(instance_->real_, name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
      return instance_->real_->xFullPathname(instance_->real_, name, size, out);
    };
    // The 1 makes this the default, so stores opened from now on use it without being told. The
    // destructor gives that place back to the real one, so any store opened in between has to be
    // closed first.
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
    instance_ = nullptr;
  }
  bool full = false;

 private:
  // base has to be the first member, because SQLite hands back a sqlite3_file pointer that is cast
  // to File.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* r(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static const sqlite3_io_methods& methods() {
    // Each entry passes the call on with the real file in place of the wrapper; only writing looks
    // at the switch. Version 3 includes the shared-memory calls, which write-ahead logging uses,
    // and the memory-mapping ones. The order is fixed by SQLite's struct.
    static const sqlite3_io_methods m = {
        3,
        [](sqlite3_file* f) { return r(f)->pMethods->xClose(r(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return r(f)->pMethods->xRead(r(f), b, n, at); },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
          // The failing write leaves the file untouched, while reads go on working, so the values
          // already on disk can still be read.
          return instance_->full ? SQLITE_FULL : r(f)->pMethods->xWrite(r(f), b, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) { return r(f)->pMethods->xTruncate(r(f), size); },
        [](sqlite3_file* f, int flags) { return r(f)->pMethods->xSync(r(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return r(f)->pMethods->xFileSize(r(f), size); },
        [](sqlite3_file* f, int lock) { return r(f)->pMethods->xLock(r(f), lock); },
        [](sqlite3_file* f, int lock) { return r(f)->pMethods->xUnlock(r(f), lock); },
        [](sqlite3_file* f, int* out) { return r(f)->pMethods->xCheckReservedLock(r(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return r(f)->pMethods->xFileControl(r(f), op, arg); },
        [](sqlite3_file* f) { return r(f)->pMethods->xSectorSize(r(f)); },
        [](sqlite3_file* f) { return r(f)->pMethods->xDeviceCharacteristics(r(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
          return r(f)->pMethods->xShmMap(r(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) { return r(f)->pMethods->xShmLock(r(f), offset, n, flags); },
        [](sqlite3_file* f) { r(f)->pMethods->xShmBarrier(r(f)); },
        [](sqlite3_file* f, int remove) { return r(f)->pMethods->xShmUnmap(r(f), remove); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return r(f)->pMethods->xFetch(r(f), at, n, out); },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) { return r(f)->pMethods->xUnfetch(r(f), at, p); },
    };
    return m;
  }
  static inline FullDisk* instance_ = nullptr;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
};

// Runs statements on the database while no store has it open.
void editDatabase(const fs::path& db, const std::string& sql) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(raw);
}

// The sealed bytes of one row as they are on disk.
std::string rowBlob(const fs::path& db, const std::string& key) {
  sqlite3* raw = nullptr;
  sqlite3_stmt* stmt = nullptr;
  std::string blob;
  if (sqlite3_open(db.c_str(), &raw) == SQLITE_OK &&
      sqlite3_prepare_v2(raw, "SELECT value FROM prefs WHERE key = ?", -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW)
      blob.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
  return blob;
}

// A row sealed as saves were before values were bound to their key: the type byte and payload in a secret box.
std::string sealedTheOlderWay(const fs::path& keyFile, char type, const std::string& payload) {
  const std::string key = readFile(keyFile).substr(4, crypto_secretbox_KEYBYTES);
  const std::string plain = std::string(1, type) + payload;
  std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, reinterpret_cast<const unsigned char*>(key.data()));
  return out;
}

bool opensTheOlderWay(const fs::path& keyFile, const std::string& blob) {
  const std::string key = readFile(keyFile).substr(4, crypto_secretbox_KEYBYTES);
  // Checked first because the sizes are unsigned: taking the nonce and tag off a shorter blob
  // would wrap round to a huge length.
  if (blob.size() <= crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return false;
  std::string plain(blob.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  const auto* nonce = reinterpret_cast<const unsigned char*>(blob.data());
  return crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                    blob.size() - crypto_secretbox_NONCEBYTES, nonce,
                                    reinterpret_cast<const unsigned char*>(key.data())) == 0;
}

// Writes a row behind the store's back, replacing one with the same key. The blob is bound with
// its length, as sealed bytes may include zeros. Type 1 stands for an int and 3 for a string.
void insertRow(const fs::path& db, const std::string& key, int type, const std::string& blob) {
  sqlite3* raw = nullptr;
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)", -1, &stmt, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(stmt, 2, type);
  sqlite3_bind_blob(stmt, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
}

TEST_F(PreferencesTest, ASetThatCannotBeSavedSaysSoKeepsItsValueAndIsSavedByTheNextSetThatGoesThrough) {
  // Declared before the store so that it is destroyed after it, since the store's files go through
  // it until they are closed.
  FullDisk disk;
  auto prefs = open();
  ASSERT_TRUE(prefs->setInt("hearts", 5));
  Log::resetCounts();
  disk.full = true;
  EXPECT_FALSE(prefs->setInt("hearts", 4));
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(prefs->setInt("coins", i));
  EXPECT_FALSE(prefs->setString("auth", "Email"));
  EXPECT_EQ(Log::errorCount(), 1);  // one line for the whole run of failures, not one a set
  EXPECT_NE(Log::lastProblem().find("kept in memory"), std::string::npos) << Log::lastProblem();
  // Counts keys and not failed sets: of the 52 failures 50 were for coins, which leaves hearts,
  // coins and auth.
  EXPECT_EQ(prefs->unsavedCount(), 3u);
  EXPECT_EQ(prefs->getInt("hearts"), 4);
  EXPECT_EQ(prefs->getInt("coins"), 49);
  EXPECT_EQ(prefs->getString("auth"), "Email");
  const std::vector<std::pair<std::string, Value>> expected = {
      {"auth", std::string("Email")}, {"coins", 49}, {"hearts", 4}};
  EXPECT_EQ(prefs->all(), expected);

  disk.full = false;
  // One set that goes through takes the three waiting values with it, so they are on disk without
  // being set again. The reopened store below proves it.
  EXPECT_TRUE(prefs->setInt("ammo", 20));
  EXPECT_EQ(prefs->unsavedCount(), 0u);
  EXPECT_EQ(Log::errorCount(), 1);
  prefs.reset();
  auto again = open();
  EXPECT_EQ(again->all(), (std::vector<std::pair<std::string, Value>>{
                              {"ammo", 20}, {"auth", std::string("Email")}, {"coins", 49}, {"hearts", 4}}));
}

TEST_F(PreferencesTest, AKeyFileThatIsADirectoryIsMovedAsideAndTheStoreStillOpens) {
  for (const bool withValues : {false, true}) {
    SCOPED_TRACE(withValues ? "with saved values" : "nothing saved yet");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (withValues) open()->setInt("coins", 777);
    fs::remove(key());
    fs::create_directory(key());
    // A file inside shows that the folder was renamed whole. It also means that a simple removal
    // would fail, as only an empty folder can be removed that way.
    writeFile(key() / "inside", "x");

    Log::resetCounts();
    std::unique_ptr<Preferences> prefs;
    ASSERT_NO_THROW(prefs = open());
    EXPECT_TRUE(prefs->persistent());
    EXPECT_GE(Log::errorCount(), 1);
    EXPECT_TRUE(fs::is_regular_file(key()));
    const auto keyAside = filesStartingWith(dir_, "prefs.key.broken-");
    ASSERT_EQ(keyAside.size(), 1u);
    EXPECT_EQ(readFile(keyAside[0] / "inside"), "x");
    // The database goes aside only when it holds values that the lost key had sealed. With none
    // saved it stays in use under the new key.
    EXPECT_EQ(filesStartingWith(dir_, "prefs.db.broken-").empty(), !withValues);
    EXPECT_FALSE(prefs->hasKey("coins"));
    EXPECT_TRUE(prefs->setInt("coins", 5));
    prefs.reset();
    EXPECT_EQ(open()->getInt("coins"), 5);
  }
}

TEST_F(PreferencesTest, BeforeADamagedDatabaseGoesAsideEveryValueThatStillReadsIsCopiedIntoTheNewOne) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& db)> damage;
    bool allStillRead;
  };
  const Case cases[] = {
      {"one bit of the header's file mark",
       [](const fs::path& p) {
         std::string bytes = readFile(p);
         bytes[71] ^= 1;  // the low byte of the application id
         writeFile(p, bytes);
       },
       true},
      {"the key check row", [](const fs::path& p) { editDatabase(p, "UPDATE meta SET value = randomblob(length(value))"); },
       true},
      {"one leaf page of the values",
       [](const fs::path& p) {
         sqlite3* raw = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &raw), SQLITE_OK);
         std::vector<int> leaves;
         sqlite3_stmt* stmt = nullptr;
         ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT pageno FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf' "
                                           "ORDER BY pageno", -1, &stmt, nullptr), SQLITE_OK);
         while (sqlite3_step(stmt) == SQLITE_ROW) leaves.push_back(sqlite3_column_int(stmt, 0));
         sqlite3_finalize(stmt);
         int pageSize = 0;
         ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA page_size", -1, &stmt, nullptr), SQLITE_OK);
         if (sqlite3_step(stmt) == SQLITE_ROW) pageSize = sqlite3_column_int(stmt, 0);
         sqlite3_finalize(stmt);
         sqlite3_close(raw);
         // With at least four leaf pages, spoiling one in the middle still leaves intact pages on
         // both sides for the store to copy from.
         ASSERT_GE(leaves.size(), 4u);
         ASSERT_GT(pageSize, 0);
         std::string bytes = readFile(p);
         // Pages are numbered from 1, so page p starts at (p - 1) * pageSize; with pages of 4096
         // bytes page 5 starts at 16384. The first byte of such a page tells its kind.
         bytes[static_cast<std::size_t>(leaves[leaves.size() / 2] - 1) * static_cast<std::size_t>(pageSize)] =
             0x07;  // no such page kind
         writeFile(p, bytes);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::map<std::string, Value> saved;
    {
      auto prefs = open();
      for (int i = 0; i < 200; ++i) {
        const std::string k = "level_stars_collected" + std::to_string(1000 + i);
        // Each value starts with its own number, so a value copied to the wrong key would be
        // noticed.
        const std::string v = std::to_string(i) + std::string(100, 's');
        prefs->setString(k, v);
        saved[k] = v;
      }
      prefs->setInt("coins", 777);
      saved["coins"] = 777;
      prefs->setFloat("music_volume", -7.0f);
      saved["music_volume"] = -7.0f;
    }
    c.damage(db());

    LogCapture log;
    auto prefs = open();
    EXPECT_TRUE(prefs->persistent());
    EXPECT_EQ(filesStartingWith(dir_, "prefs.db.broken-").size(), 1u);  // still moved aside, as it is damaged
    const auto kept = prefs->all();
    for (const auto& [k, v] : kept) {
      ASSERT_TRUE(saved.count(k)) << k;
      EXPECT_EQ(v, saved[k]) << k;
    }
    if (c.allStillRead) {
      EXPECT_EQ(kept.size(), saved.size());
    } else {
      // 202 values were saved. One spoiled leaf must cost some of them, but the rows on the other
      // pages have to come through, so the result lies from 150 to 201.
      EXPECT_GE(kept.size(), 150u);
      EXPECT_LT(kept.size(), saved.size());
    }
    // The number in the log has to be the number of values really copied, whatever the damage
    // left.
    EXPECT_NE(log.text().find(str("kept ", kept.size(), " saved values")), std::string::npos) << log.text();
    prefs.reset();
    EXPECT_EQ(open()->all(), kept);  // in the new database, under the new key
  }
}

TEST_F(PreferencesTest, FilesThisProcessMayNotUseAreReportedAndLeftExactlyAsTheyAre) {
  // Has to live through the whole test, since each case depends on the modes being enforced each
  // time the store is opened.
  FileModesApply modes;
  if (!modes.ok()) GTEST_SKIP() << "cannot give up the capabilities that override file modes";
  struct Case {
    const char* name;
    const char* file;  // in the data folder; "." is the folder itself
    mode_t mode;
    mode_t restore;
  };
  const Case cases[] = {
      {"database unreadable", "prefs.db", 0000, 0644},
      {"database read-only", "prefs.db", 0444, 0644},
      {"key file unreadable", "prefs.key", 0000, 0600},
      {"data folder read-only", ".", 0500, 0700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    open()->setInt("coins", 777);
    std::map<std::string, std::string> before;
    // The names and bytes of all files are noted before the modes change, so the comparison at the
    // end also notices an added, renamed or removed file.
    for (const auto& entry : fs::directory_iterator(dir_)) before[entry.path().filename()] = readFile(entry.path());
    const fs::path target = dir_ / c.file;
    ASSERT_EQ(chmod(target.c_str(), c.mode), 0);

    std::string logged;
    {
      LogCapture log;
      auto prefs = open();
      EXPECT_FALSE(prefs->persistent());
      EXPECT_FALSE(prefs->hasKey("coins"));  // defaults, as nothing could be read
      EXPECT_FALSE(prefs->setInt("coins", 1));  // and the set says it was not saved
      EXPECT_EQ(prefs->getInt("coins"), 1);
      logged = log.text();
    }
    // Put back before the files are read again, because readFile would give an empty string for a
    // file it may not open, and the comparison would fail for the wrong reason.
    ASSERT_EQ(chmod(target.c_str(), c.restore), 0);
    EXPECT_NE(logged.find("may not be"), std::string::npos) << logged;
    // Without its first letter the word is found whether or not it is capitalised.
    EXPECT_EQ(logged.find("oved"), std::string::npos) << logged;  // nothing claims to have been moved
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(dir_)) after[entry.path().filename()] = readFile(entry.path());
    EXPECT_EQ(after, before);
    // With the mode restored the old value reads again, so the set to 1 that was held in memory
    // never reached the file.
    EXPECT_EQ(open()->getInt("coins"), 777);
  }
}

TEST_F(PreferencesTest, AnEmptiedDatabaseIsReportedAsAnEmptySave) {
  Log::resetCounts();
  open()->setInt("coins", 777);
  EXPECT_EQ(Log::errorCount(), 0);  // a first start is not an empty save
  // SQLite takes a file of 0 bytes for a new, empty database and opens it without complaint, so
  // the loss would pass unseen if the store did not report it.
  writeFile(db(), "");

  LogCapture log;
  auto prefs = open();
  EXPECT_TRUE(prefs->persistent());
  EXPECT_FALSE(prefs->hasKey("coins"));
  EXPECT_EQ(Log::errorCount(), 1);
  EXPECT_NE(log.text().find("was empty (0 bytes)"), std::string::npos) << log.text();
  EXPECT_TRUE(filesStartingWith(dir_, "prefs.db.broken-").empty());
  prefs->setInt("coins", 3);
  prefs.reset();
  EXPECT_EQ(open()->getInt("coins"), 3);
  // Still one: once the store has values again, later openings have nothing to report.
  EXPECT_EQ(Log::errorCount(), 1);
}

TEST_F(PreferencesTest, ASealedValueOpensOnlyUnderItsOwnKey) {
  {
    auto prefs = open();
    prefs->setInt("coins", 900);
    prefs->setInt("diamonds", 3);
    prefs->setString("selected_level_items_1", "item_magnet");
    prefs->setString("selected_level_items_2", "item_shield");
  }
  // Both copies keep the type the target row already had, int for int and string for string, so
  // the type cannot give them away. Were the bytes accepted, diamonds would read 900 instead of 3.
  editDatabase(db(), "UPDATE prefs SET value = (SELECT value FROM prefs WHERE key = 'coins') WHERE key = 'diamonds';"
                     "UPDATE prefs SET value = (SELECT value FROM prefs WHERE key = 'selected_level_items_1') "
                     "WHERE key = 'selected_level_items_2'");
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("coins"), 900);
  EXPECT_EQ(prefs->getString("selected_level_items_1"), "item_magnet");
  EXPECT_FALSE(prefs->hasKey("diamonds"));
  EXPECT_EQ(prefs->getInt("diamonds", -1), -1);
  EXPECT_EQ(prefs->getString("selected_level_items_2", "none"), "none");
  EXPECT_TRUE(filesStartingWith(dir_, "prefs.db.broken-").empty());
}

TEST_F(PreferencesTest, ValuesSealedTheOlderWayStillReadAndAreSealedAnewAtTheirNextSet) {
  open()->setInt("hearts", 5);
  // The payload is the int in four bytes with the lowest first: 0x4D is 77. The length is given
  // because the other three are zeros, at which a plain C string would end.
  insertRow(db(), "coins", 1, sealedTheOlderWay(key(), 1, std::string("\x4d\x00\x00\x00", 4)));
  insertRow(db(), "auth_type_play_fab", 3, sealedTheOlderWay(key(), 3, "Email"));
  {
    auto prefs = open();
    EXPECT_EQ(prefs->getInt("coins"), 77);
    EXPECT_EQ(prefs->getString("auth_type_play_fab"), "Email");
    EXPECT_EQ(prefs->all(), (std::vector<std::pair<std::string, Value>>{
                                {"auth_type_play_fab", std::string("Email")}, {"coins", 77}, {"hearts", 5}}));
    // Only this key is set, so it alone should change its form; auth_type_play_fab is merely read
    // and has to stay as it was.
    EXPECT_TRUE(prefs->setInt("coins", 78));
  }
  EXPECT_TRUE(opensTheOlderWay(key(), rowBlob(db(), "auth_type_play_fab")));  // untouched until its own set
  const std::string resealed = rowBlob(db(), "coins");
  EXPECT_FALSE(opensTheOlderWay(key(), resealed));
  EXPECT_FALSE(opensTheOlderWay(key(), rowBlob(db(), "hearts")));
  insertRow(db(), "diamonds", 1, resealed);  // a value in the new form moved to another key
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("coins"), 78);
  // The old form did not tie a value to its key. A moved value in the new form must therefore not
  // be let in by the path that still reads old ones.
  EXPECT_FALSE(prefs->hasKey("diamonds"));
}

// The first variable that is set and not empty decides, in the order LC_ALL, LC_MESSAGES, LANG.
// Only the language part before "_", "." or "@" counts, in either case, and a language without a
// number of its own gives English, 10.
TEST(PreferencesLanguage, ReadsTheDeviceLanguageFromTheEnvironment) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", 15},
      {nullptr, nullptr, "fr_FR", 14},
      {nullptr, nullptr, "ja_JP.UTF-8", 22},
      {nullptr, nullptr, "ko_KR.eucKR", 23},
      {nullptr, nullptr, "pt_BR.UTF-8", 28},
      {nullptr, nullptr, "ru_RU.UTF-8", 30},
      {nullptr, nullptr, "es_ES@euro", 34},
      {nullptr, nullptr, "tr_TR.UTF-8", 37},
      {nullptr, nullptr, "en_GB.UTF-8", 10},
      {nullptr, nullptr, "nl_NL.UTF-8", 10},
      {nullptr, nullptr, "C", 10},
      {nullptr, nullptr, "POSIX", 10},
      {nullptr, nullptr, "C.UTF-8", 10},
      {nullptr, nullptr, nullptr, 10},
      {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", 30},  // LC_ALL wins
      {"", "de_DE.UTF-8", "fr_FR.UTF-8", 15},             // an empty variable is skipped
      {nullptr, nullptr, "DE_de", 15},
  };
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // Copied into strings, because the pointer from getenv may no longer be valid once the variable
  // is changed.
  std::optional<std::string> saved[3];
  for (int n = 0; n < 3; ++n) {
    if (const char* v = std::getenv(names[n])) saved[n] = v;
  }
  for (const Case& c : cases) {
    const char* values[] = {c.lcAll, c.lcMessages, c.lang};
    for (int n = 0; n < 3; ++n) {
      // A null unsets the variable, while an empty string sets it to nothing. The two are
      // different cases for the reader, so they are kept apart here.
      if (values[n]) setenv(names[n], values[n], 1);
      else unsetenv(names[n]);
    }
    EXPECT_EQ(Preferences::systemLanguage(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
  for (int n = 0; n < 3; ++n) {
    // A variable that was not set before is removed again and not left empty, so later tests see
    // the environment as it was.
    if (saved[n]) setenv(names[n], saved[n]->c_str(), 1);
    else unsetenv(names[n]);
  }
}

}  // namespace
}  // namespace leap
