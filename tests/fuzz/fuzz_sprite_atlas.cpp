// A sprite atlas beside a real sheet: frames, pivots and clips.
// Seeds: content/sprites/*.json content/sprites/*/*.json tests/fixtures/render/sprites/*.json
#include "engine/render/Sprite.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  fuzz::setUp();
  // Beside the hero sheets, so "image": "mask_dude.png" names a real one.
  const std::string path = "sprites/heroes/fuzz.json";
  SpriteAtlas::clearCache();
  if (!ContentCache::put(path, fuzz::text(data, size))) return 0;
  if (auto atlas = SpriteAtlas::load(path))
    for (const auto& [name, clip] : atlas->clips()) (void)clip.length();
  return 0;
}
