// The daily-reward day list (content/tables/daily_rewards.json): parsed from any bytes; on success every day is
// numbered in order, pays something and names a sprite.
// Seeds: content/tables/daily_rewards.json
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/services/DailyRewardCalendar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
  if (j.is_discarded()) return 0;
  std::vector<DailyRewardDay> days;
  std::string problem;
  if (!parseDailyRewardDays(j, days, problem)) {
    if (problem.empty() || !days.empty()) std::abort();
    return 0;
  }
  if (days.empty()) std::abort();
  for (size_t i = 0; i < days.size(); ++i)
    if (days[i].day != static_cast<int>(i) + 1 || days[i].value < 1 || days[i].sprite.empty()) std::abort();
  return 0;
}
