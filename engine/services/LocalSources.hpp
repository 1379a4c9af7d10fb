#pragma once
// The game's two "online" sources, kept on this machine: the news list and the remote configuration. Each request
// reads its file on a worker thread and answers once, on the main thread (MainThread::post). Both files are outside
// input: at most kMaxSourceBytes, strict JSON, typed fields; news texts are plain text.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace leap {

class Preferences;

inline constexpr std::size_t kMaxSourceBytes = 64 * 1024;

struct NewsItem {
  int id = 0;
  std::string title;
  std::string content;
};

// The news file: an array of {"id": int, "title": string, "content": string}, in display order. False with the
// reason when the bytes are not JSON, too long, of the wrong shape, or repeat an id (out is then untouched).
bool parseNews(std::string_view bytes, std::vector<NewsItem>& out, std::string& problem);

// The remote configuration file: an object of string values. False with the reason otherwise.
bool parseRemoteConfig(std::string_view bytes, std::map<std::string, std::string>& out, std::string& problem);

// Where the remote configuration's values came from.
enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };

namespace LocalSources {
// news.json in dataDir when there is one, else contentDir/online/news.json. Exactly one of the two is called.
void GetNewsFromSource(const std::string& dataDir, const std::string& contentDir,
                       std::function<void(std::vector<NewsItem>)> callback,
                       std::function<void(std::string)> errorCallback);

// remote_config.json in dataDir. A good read answers Remote and keeps its values in prefs; otherwise (no file, or
// a malformed one, logged once) the kept values answer Cached, else Default with "settings_version" "". When prefs
// has closed before the answer comes, nothing is kept and the callback is not called.
void FetchRemoteConfig(const std::string& dataDir, Preferences& prefs,
                       std::function<void(ConfigOrigin, std::map<std::string, std::string>)> callback);

// Waits for the reads in flight (their answers are then posted); tests and shutdown.
void waitIdle();
}  // namespace LocalSources

}  // namespace leap
