// The local news and remote-configuration sources: strict parsing of outside bytes, one answer on the main thread,
// and the remote configuration's fallback from the file to the kept values to the defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Services.hpp"
#include "engine/services/LocalSources.hpp"
#include "engine/services/Preferences.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

// Creates the parent folders first, so a nested path such as online/news.json works in a fresh
// folder. The stream is a temporary, so it is flushed and closed when the statement ends and a
// fetch started next sees the whole file.
void writeFile(const std::filesystem::path& p, const std::string& s) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << s;
}

TEST(NewsFile, ReadsItemsInFileOrderAndRefusesBadShapes) {
  std::vector<NewsItem> items{{9, "kept", "kept"}};
  std::string problem;
  // The list already holds an item, and the size of 2 afterwards shows that a good file replaces
  // it instead of adding to it.
  ASSERT_TRUE(parseNews(R"([{"id": 7, "title": "b", "content": "x"}, {"id": 4, "title": "a", "content": "y"}])",
                        items, problem));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, 7);
  EXPECT_EQ(items[1].title, "a");

  // The oversize case is an empty list padded with spaces to kMaxSourceBytes + 2 bytes. It is
  // valid JSON, so only the size limit can refuse it.
  const struct {
    const char* name;
    std::string bytes;
  } bad[] = {
      {"not JSON", "[{"},
      {"an object", R"({"id": 1})"},
      {"id as a string", R"([{"id": "1", "title": "a", "content": "b"}])"},
      {"missing content", R"([{"id": 1, "title": "a"}])"},
      {"negative id", R"([{"id": -1, "title": "a", "content": "b"}])"},
      {"repeated id", R"([{"id": 4, "title": "a", "content": "b"}, {"id": 4, "title": "c", "content": "d"}])"},
      {"oversize", "[" + std::string(kMaxSourceBytes, ' ') + "]"},
      {"comments", "[] // no"},
  };
  for (const auto& c : bad) {
    // Item 9 has to survive each refusal, which shows that the output is written only once the
    // whole text has passed.
    std::vector<NewsItem> kept{{9, "kept", "kept"}};
    problem.clear();
    EXPECT_FALSE(parseNews(c.bytes, kept, problem)) << c.name;
    EXPECT_FALSE(problem.empty()) << c.name;
    ASSERT_EQ(kept.size(), 1u) << c.name;
    EXPECT_EQ(kept[0].id, 9) << c.name;
  }
}

TEST(RemoteConfigFile, TakesOnlyStringValues) {
  std::map<std::string, std::string> v;
  std::string problem;
  EXPECT_TRUE(parseRemoteConfig(R"({"settings_version": "3"})", v, problem));
  EXPECT_EQ(v["settings_version"], "3");
  EXPECT_FALSE(parseRemoteConfig(R"({"settings_version": 3})", v, problem));
  EXPECT_FALSE(parseRemoteConfig(R"(["3"])", v, problem));
  // Neither refusal touched the map, so the value of the first, accepted text is still there.
  EXPECT_EQ(v["settings_version"], "3");
}

// Runs both sources as the game does: work is started, waitIdle() lets it finish, and
// MainThread::drain() delivers the answers it queued.
class LocalSourcesRuns : public ::testing::Test {
 public:
  std::filesystem::path data = freshTempFolder("leapling_sources_data_");
  std::filesystem::path content = freshTempFolder("leapling_sources_content_");
  std::unique_ptr<Preferences> prefs = Preferences::open(data.string());

  // Work and queued answers are finished off before the store and folders go, so that nothing
  // started by one test reaches into the next.
  void TearDown() override {
    LocalSources::waitIdle();
    MainThread::drain();
    prefs.reset();
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(content);
  }
  void settle() {
    LocalSources::waitIdle();
    MainThread::drain();
  }
  struct Answer {
    int calls = 0;
    ConfigOrigin origin = ConfigOrigin::Default;
    std::string version = "(none)";
  };
  Answer fetch() {
    // The callback shares ownership of the answer, so a late or repeated call would still write to
    // live memory. The counter is there to catch a second call.
    auto a = std::make_shared<Answer>();
    LocalSources::FetchRemoteConfig(data.string(), *prefs, [a](ConfigOrigin o, std::map<std::string, std::string> v) {
      ++a->calls;
      a->origin = o;
      // "(none)" marks an absent key, which keeps it apart from a key that is present with empty
      // text, as the defaults have it.
      a->version = v.count("settings_version") ? v["settings_version"] : "(none)";
    });
    settle();
    return *a;
  }
  struct NewsAnswer {
    int answers = 0, errors = 0;
    std::vector<NewsItem> items;
  };
  NewsAnswer news() {
    auto a = std::make_shared<NewsAnswer>();
    LocalSources::GetNewsFromSource(
        data.string(), content.string(),
        [a](std::vector<NewsItem> items) {
          ++a->answers;
          a->items = std::move(items);
        },
        [a](std::string) { ++a->errors; });
    settle();
    return *a;
  }
};

TEST_F(LocalSourcesRuns, RemoteConfigFallsBackFromFileToKeptToDefault) {
  Answer a = fetch();
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(a.origin, ConfigOrigin::Default);
  EXPECT_EQ(a.version, "");

  writeFile(data / "remote_config.json", R"({"settings_version": "3"})");
  a = fetch();
  EXPECT_EQ(a.origin, ConfigOrigin::Remote);
  EXPECT_EQ(a.version, "3");

  // A value of the wrong type, broken JSON and a well-formed file over the size limit. Each must
  // lead back to the 3 kept from the last good fetch, and none may overwrite it.
  for (const std::string bad : {std::string("{\"settings_version\": 4}"), std::string("{"),
                                "{\"settings_version\": \"" + std::string(kMaxSourceBytes, 'x') + "\"}"}) {
    writeFile(data / "remote_config.json", bad);
    a = fetch();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.origin, ConfigOrigin::Cached);
    EXPECT_EQ(a.version, "3");
  }
  std::filesystem::remove(data / "remote_config.json");
  a = fetch();
  EXPECT_EQ(a.origin, ConfigOrigin::Cached);
  EXPECT_EQ(a.version, "3");
}

// The main-thread queue outlives a run; the store the fetch was given may not (the next run opens another).
TEST_F(LocalSourcesRuns, RemoteConfigAnsweredAfterItsStoreClosedIsDropped) {
  writeFile(data / "remote_config.json", R"({"settings_version": "5"})");
  int calls = 0;
  LocalSources::FetchRemoteConfig(data.string(), *prefs, [&calls](ConfigOrigin, std::map<std::string, std::string>) {
    ++calls;
  });
  // Waits without draining, so the store can be closed in the gap between the answer being queued
  // and being delivered.
  LocalSources::waitIdle();  // the answer is queued
  prefs.reset();
  MainThread::drain();
  EXPECT_EQ(calls, 0);
  prefs = Preferences::open(data.string());
  // Dropping the answer also means that nothing was saved: the reopened store has no kept
  // configuration.
  EXPECT_FALSE(prefs->hasKey("remote_config"));
}

TEST_F(LocalSourcesRuns, NewsAnswersOnceFromTheDataFolderFirst) {
  NewsAnswer a = news();
  EXPECT_EQ(a.answers, 0);
  EXPECT_EQ(a.errors, 1);

  writeFile(content / "online" / "news.json", R"([{"id": 1, "title": "ours", "content": "c"}])");
  a = news();
  ASSERT_EQ(a.answers, 1);
  EXPECT_EQ(a.items.at(0).title, "ours");

  writeFile(data / "news.json", R"([{"id": 4, "title": "a", "content": "b"}, {"id": 7, "title": "c", "content": "d"}])");
  a = news();
  ASSERT_EQ(a.answers, 1);
  ASSERT_EQ(a.items.size(), 2u);
  EXPECT_EQ(a.items[1].id, 7);

  // The content folder still holds a good file here. A bad file in the data folder is reported as
  // an error and not passed over in favour of the other one.
  writeFile(data / "news.json", R"([{"id": 4, "title": "a", "content": "b"}, {"id": 4, "title": "c", "content": "d"}])");
  a = news();
  EXPECT_EQ(a.answers, 0);
  EXPECT_EQ(a.errors, 1);
}

}  // namespace
}  // namespace leap
