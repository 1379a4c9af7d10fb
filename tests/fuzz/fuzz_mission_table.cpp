// The mission table: the chains each mission row takes by its name.
// Seeds: content/tables/missions.json
#include "game/meta/Missions.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  fuzz::setUp();
  const std::string path = "tables/fuzz_missions.json";
  if (!ContentCache::put(path, fuzz::text(data, size))) return 0;
  if (auto chains = loadMissionChains(path)) {
    float sink = 0;
    for (const auto& [name, chain] : *chains)
      for (const Challenge& c : chain) {
        // What a row does with a challenge: a progress, a doubled reward, its type's name.
        sink += 7.0f / c.challengeAmount;
        sink += static_cast<float>(c.reward.amount * 2) + static_cast<float>(rewardTypeName(c.reward.rewardType)[0]);
      }
    if (sink < 0) return 1;
  }
  return 0;
}
