// WAV decoding: RIFF chunks, formats, sizes.
// Seeds: content/sounds/*.wav tests/fixtures/audio/*.wav
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  leap::fuzz::setUp();
  const std::vector<uint8_t> bytes(data, data + size);
  leap::decodeClip(bytes, "fuzz.wav");
  return 0;
}
