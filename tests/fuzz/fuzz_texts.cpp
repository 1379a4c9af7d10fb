// A language's text file (content/text/<code>.json): parsed from any bytes; on success every id is non-empty and
// no text holds a control character other than a line break.
// Seeds: content/text/*.json
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "engine/services/Localization.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  std::map<std::string, std::string> texts;
  std::string problem;
  if (!parseTexts(std::string_view(reinterpret_cast<const char*>(data), size), texts, problem)) {
    if (problem.empty()) std::abort();
    return 0;
  }
  for (const auto& [id, text] : texts) {
    if (id.empty()) std::abort();
    for (unsigned char c : text)
      if (c < 0x20 && c != '\n') std::abort();
  }
  return 0;
}
