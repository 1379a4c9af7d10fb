// The headless input script (--input): parsed, then every frame it names fed to the input layer.
// Seeds: tests/fixtures/*.txt
#include "engine/app/InputScript.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  fuzz::setUp();
  InputScript script;
  std::string error;
  if (!script.parse(fuzz::text(data, size), error)) return 0;
  Input::reset();
  const long long last = script.lastFrame();
  // Frames may be far apart; a few around the start and the end show what feeding does.
  for (long long f = 0; f <= last && f < 64; ++f) script.apply(static_cast<uint64_t>(f));
  if (last >= 0) script.apply(static_cast<uint64_t>(last));
  return 0;
}
