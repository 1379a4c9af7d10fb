// The settings panel's addresses (content/settings/links.json): parsed from any bytes; on success only the panel's
// link names are set, each at most 2048 characters long.
// Seeds: content/settings/links.json
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/services/UrlOpener.hpp"
#include "game/core/SettingsManager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  LinkSettings links;
  std::string problem;
  if (!parseLinkSettings(std::string_view(reinterpret_cast<const char*>(data), size), links, problem)) {
    if (problem.empty()) std::abort();
    return 0;
  }
  if (links.pages.size() > 11 || links.supportEmail.size() > 2048) std::abort();
  for (const auto& [name, url] : links.pages) {
    if (url.size() > 2048) std::abort();
    UrlOpener::allowed(url);  // any address is judged without harm
  }
  return 0;
}
