// An animator controller file (states, clips, parameters, transitions) as an Animator loads it.
// Seeds: content/animations/*.json tests/fixtures/render/animations/*.json
#include "engine/render/Animator.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  fuzz::setUp();
  const std::string path = "animations/Fuzz.controller.json";
  AnimatorController::clearCache();
  if (!ContentCache::put(path, fuzz::text(data, size))) return 0;
  AnimatorController::load("Fuzz");
  return 0;
}
