// The local news and remote-configuration files (news.json, remote_config.json): parsed from any bytes; on
// success the news ids are unique and the values read back.
// Seeds: content/online/news.json tests/fixtures/online/*.json
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/services/LocalSources.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<NewsItem> items;
  std::string problem;
  if (parseNews(bytes, items, problem)) {
    std::set<int> ids;
    for (const auto& n : items)
      if (!ids.insert(n.id).second) std::abort();
  } else if (problem.empty()) {
    std::abort();
  }
  std::map<std::string, std::string> values;
  problem.clear();
  if (!parseRemoteConfig(bytes, values, problem) && problem.empty()) std::abort();
  return 0;
}
