// The rate popup's rules file (content/settings/rate_popup.json): parsed from any bytes, and on success the rules
// are usable.
// Seeds: content/settings/rate_popup.json
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/services/RatePopup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
  if (j.is_discarded()) return 0;
  RatePopupRules r;
  std::string problem;
  if (!parseRatePopupRules(j, r, problem)) {
    if (problem.empty()) std::abort();
    return 0;
  }
  if (r.afterPlayStarts < 1) std::abort();
  return 0;
}
