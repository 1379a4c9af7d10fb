/*
 * Serves the news list and the remote configuration from local JSON files. A request hands a job
 * to runOnWorker; the job reads and parses the file off the main thread, then posts a closure that
 * runs the callbacks. Both parsers go through strictJson and fill their output only once the whole
 * input has passed. Preferences are touched only inside the posted closure, never on the worker.
 */
#include "engine/services/LocalSources.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/services/Preferences.hpp"

namespace leap {

namespace {

constexpr const char* kKeptConfigKey = "remote_config";

// Three outcomes: found false means no regular file; found true with a problem means it could not
// be opened; otherwise bytes holds what was read, which may be empty.
struct FileRead {
  bool found = false;
  std::string bytes;
  std::string problem;
};

// Reads at most kMaxSourceBytes + 1 bytes, so an oversize file is caught without reading it all.
FileRead readSourceFile(const std::filesystem::path& path) {
  FileRead r;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return r;
  r.found = true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.problem = "cannot open " + path.string();
    return r;
  }
  r.bytes.resize(kMaxSourceBytes + 1);
  in.read(r.bytes.data(), static_cast<std::streamsize>(r.bytes.size()));
  // A file shorter than the buffer ends the read early and sets the stream's fail bit, so gcount,
  // not the stream state, tells how much arrived. A file over 65536 bytes yields 65537, which
  // strictJson refuses.
  r.bytes.resize(static_cast<std::size_t>(in.gcount()));
  return r;
}

std::optional<nlohmann::json> strictJson(std::string_view bytes, std::string& problem) {
  if (bytes.size() > kMaxSourceBytes) {
    problem = "longer than " + std::to_string(kMaxSourceBytes) + " bytes";
    return std::nullopt;
  }
  // The two false arguments turn off exceptions and comments, so bad input comes back as a
  // discarded value instead of a throw on the worker thread.
  nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false, false);
  if (j.is_discarded()) {
    problem = "not valid JSON";
    return std::nullopt;
  }
  return j;
}

// One worker per request; joined before the next starts and by waitIdle, so none outlives the process's end.
std::mutex workersMutex;
struct Workers {
  std::vector<std::thread> threads;
  // Destroying a std::thread that is still joinable terminates the process, so the threads are
  // joined first.
  ~Workers() {
    for (auto& t : threads)
      if (t.joinable()) t.join();
  }
};
std::vector<std::thread>& workers() {
  static Workers w;
  return w.threads;
}

// The caller blocks here until the previous job has ended. The lock is held during that join, so a
// job must not itself call runOnWorker or waitIdle.
void runOnWorker(std::function<void()> job) {
  std::lock_guard lock(workersMutex);
  auto& w = workers();
  for (auto& t : w)
    if (t.joinable()) t.join();
  w.clear();
  w.emplace_back(std::move(job));
}

}  // namespace

bool parseNews(std::string_view bytes, std::vector<NewsItem>& out, std::string& problem) {
  auto j = strictJson(bytes, problem);
  if (!j) return false;
  if (!j->is_array()) {
    problem = "not a list of news items";
    return false;
  }
  std::vector<NewsItem> items;
  std::set<int> ids;
  for (std::size_t i = 0; i < j->size(); ++i) {
    const auto& e = (*j)[i];
    const std::string at = "item " + std::to_string(i) + ": ";
    if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer() || !e.contains("title") ||
        !e["title"].is_string() || !e.contains("content") || !e["content"].is_string()) {
      problem = at + "needs an integer id, a string title and a string content";
      return false;
    }
    // Read as long long so the range is checked before narrowing to int. An unsigned value too
    // large for long long turns negative and is refused by the same test.
    const auto id = e["id"].get<long long>();
    if (id < 0 || id > 1000000000) {
      problem = at + "id out of range";
      return false;
    }
    if (!ids.insert(static_cast<int>(id)).second) {
      problem = at + "repeats id " + std::to_string(id);
      return false;
    }
    items.push_back({static_cast<int>(id), e["title"].get<std::string>(), e["content"].get<std::string>()});
  }
  out = std::move(items);
  return true;
}

bool parseRemoteConfig(std::string_view bytes, std::map<std::string, std::string>& out, std::string& problem) {
  auto j = strictJson(bytes, problem);
  if (!j) return false;
  if (!j->is_object()) {
    problem = "not an object of values";
    return false;
  }
  std::map<std::string, std::string> values;
  for (auto it = j->begin(); it != j->end(); ++it) {
    if (!it.value().is_string()) {
      problem = "value of \"" + it.key() + "\" is not a string";
      return false;
    }
    values[it.key()] = it.value().get<std::string>();
  }
  out = std::move(values);
  return true;
}

namespace LocalSources {

void GetNewsFromSource(const std::string& dataDir, const std::string& contentDir,
                       std::function<void(std::vector<NewsItem>)> callback,
                       std::function<void(std::string)> errorCallback) {
  runOnWorker([dataDir, contentDir, callback = std::move(callback), errorCallback = std::move(errorCallback)] {
    FileRead r = readSourceFile(std::filesystem::path(dataDir) / "news.json");
    std::string where = "news.json in the data folder";
    if (!r.found) {
      // Only an absent file leads to the bundled one. A file in the data folder that is malformed
      // or cannot be opened is reported as an error and does not fall back.
      r = readSourceFile(std::filesystem::path(contentDir) / "online" / "news.json");
      where = "online/news.json";
    }
    std::vector<NewsItem> items;
    std::string problem = r.problem;
    if (!r.found) problem = "no news file";
    // parseNews runs only when reading left no problem, so an earlier reason is not overwritten by
    // a parse error.
    bool ok = problem.empty() && parseNews(r.bytes, items, problem);
    if (!ok) problem = where + ": " + problem;
    MainThread::post([ok, items = std::move(items), problem, callback, errorCallback]() mutable {
      if (ok) {
        if (callback) callback(std::move(items));
      } else {
        logWarning("news: ", problem);
        if (errorCallback) errorCallback(problem);
      }
    });
  });
}

void FetchRemoteConfig(const std::string& dataDir, Preferences& prefs,
                       std::function<void(ConfigOrigin, std::map<std::string, std::string>)> callback) {
  // The life token is taken on the calling thread, while prefs is certainly alive; the reference
  // is used later only if the token has not expired.
  runOnWorker([dataDir, &prefs, life = prefs.lifeToken(), callback = std::move(callback)] {
    FileRead r = readSourceFile(std::filesystem::path(dataDir) / "remote_config.json");
    std::map<std::string, std::string> values;
    std::string problem = r.problem;
    bool ok = r.found && problem.empty() && parseRemoteConfig(r.bytes, values, problem);
    // The file's own text is kept, not the parsed map, so a later run puts it through
    // parseRemoteConfig again like a fresh file.
    std::string raw = ok ? r.bytes : std::string();
    MainThread::post([ok, found = r.found, problem, values = std::move(values), raw, &prefs, life,
                      callback]() mutable {
      // A store closed before the answer came (its run ended) has nothing to keep it in and no one to tell.
      if (life.expired()) return;
      ConfigOrigin origin = ConfigOrigin::Remote;
      if (ok) {
        prefs.setString(kKeptConfigKey, raw);
      } else {
        // A missing file is an ordinary case and passes silently; only one that exists and fails
        // is logged.
        if (found) logWarning("remote configuration: remote_config.json ", problem, "; using the kept values");
        std::string kept = prefs.getString(kKeptConfigKey, "");
        std::string keptProblem;
        // A failed parse of the file left values empty, so the kept text fills a clean map here.
        if (!kept.empty() && parseRemoteConfig(kept, values, keptProblem)) {
          origin = ConfigOrigin::Cached;
        } else {
          origin = ConfigOrigin::Default;
          values = {{"settings_version", ""}};
        }
      }
      if (callback) callback(origin, std::move(values));
    });
  });
}

void waitIdle() {
  // The jobs never take this mutex, so they can finish while it is held.
  std::lock_guard lock(workersMutex);
  for (auto& t : workers())
    if (t.joinable()) t.join();
  workers().clear();
}

}  // namespace LocalSources

}  // namespace leap
