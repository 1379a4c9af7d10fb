#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Files in dir whose name starts with prefix.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  EXPECT_TRUE(std::isnan(prefs->getFloat("nan")));

  prefs->deleteKey("hearts");
  prefs->deleteKey("not_there");
  EXPECT_FALSE(prefs->hasKey("hearts"));
  EXPECT_TRUE(prefs->hasKey("slot"));
  prefs->deleteAll();
  EXPECT_TRUE(prefs->all().empty());
  prefs.reset();
  EXPECT_TRUE(open()->all().empty());
}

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
  prefs->setInt("coins_distinctive_key", 0x5A5A5A5A);
  const std::string bytes = readFile(db()) + readFile(dir_ / "prefs.db-wal");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find("ZebraMarmaladeSecret42"), std::string::npos);
  EXPECT_EQ(bytes.find("ZZZZ"), std::string::npos);
  EXPECT_NE(bytes.find("selected_level_items_1"), std::string::npos);
}

TEST_F(PreferencesTest, KeyFileIsOwnerOnlyWhateverTheUmask) {
  const mode_t before = umask(0);
  auto prefs = open();
  umask(before);
  struct stat st{};
  ASSERT_EQ(stat(key().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PreferencesTest, DamagedDatabaseIsMovedAsideWithItsBytesAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"garbage", [](const fs::path& p) { writeFile(p, std::string(8192, '\x5c') + "not a database"); }},
      {"foreign schema",
       [](const fs::path& p) {
         sqlite3* other = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &other), SQLITE_OK);
         sqlite3_exec(other, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)",
                      nullptr, nullptr, nullptr);
         sqlite3_close(other);
       }},
      {"truncated",
       [](const fs::path& p) {
         const std::string bytes = readFile(p);
         writeFile(p, bytes.substr(0, bytes.size() / 2 + 100));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      auto prefs = open();
      for (int i = 0; i < 200; ++i) prefs->setString("filler" + std::to_string(i), std::string(100, 'f'));
    }
    c.damage(db());
    const std::string original = readFile(db());

    Log::resetCounts();
    auto prefs = open();
    EXPECT_GE(Log::errorCount(), 1);
    EXPECT_TRUE(prefs->persistent());
    EXPECT_TRUE(prefs->all().empty());
    const auto aside = filesStartingWith(dir_, "prefs.db.broken-");
    ASSERT_FALSE(aside.empty());
    bool kept = false;
    for (const auto& p : aside) kept = kept || readFile(p) == original;
    EXPECT_TRUE(kept);
    EXPECT_EQ(filesStartingWith(dir_, "prefs.key.broken-").size(), 1u);

    prefs->setInt("hearts", 5);  // the fresh store works and persists
    prefs.reset();
    EXPECT_EQ(open()->getInt("hearts"), 5);
  }
}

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
         bytes[10] ^= 1;
         writeFile(k, bytes);
       },
       true},
      {"another install's key",
       [](const fs::path& k) {
         const fs::path other = k.parent_path() / "other";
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
  EXPECT_EQ(Log::errorCount(), 2);  // one line per damaged key, however often it is read
  prefs->setInt("coins", 10);
  EXPECT_EQ(prefs->getInt("coins"), 10);
}

TEST_F(PreferencesTest, UnusableDirectoryFallsBackToMemory) {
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
  std::vector<std::pair<std::string, int>> acknowledged;
  for (int round = 0; round < 3; ++round) {
    const std::size_t killAfter = std::size_t{40} << (3 * round);  // 40, 320, 2560 acknowledgements
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      auto prefs = Preferences::open(dir_.string());
      for (int i = 0; i < 1'000'000; ++i) {
        prefs->setInt("r" + std::to_string(round) + "k" + std::to_string(i), i);
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
      _exit(0);
    }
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
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished before it was killed";
    ASSERT_GE(acknowledged.size(), killAfter);

    auto prefs = open();
    EXPECT_TRUE(filesStartingWith(dir_, "prefs.db.broken-").empty());
    for (const auto& [k, v] : acknowledged) ASSERT_EQ(prefs->getInt(k, -1), v) << k;
  }
}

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
  std::optional<std::string> saved[3];
  for (int n = 0; n < 3; ++n) {
    if (const char* v = std::getenv(names[n])) saved[n] = v;
  }
  for (const Case& c : cases) {
    const char* values[] = {c.lcAll, c.lcMessages, c.lang};
    for (int n = 0; n < 3; ++n) {
      if (values[n]) setenv(names[n], values[n], 1);
      else unsetenv(names[n]);
    }
    EXPECT_EQ(Preferences::systemLanguage(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
  for (int n = 0; n < 3; ++n) {
    if (saved[n]) setenv(names[n], saved[n]->c_str(), 1);
    else unsetenv(names[n]);
  }
}

}  // namespace
}  // namespace leap
