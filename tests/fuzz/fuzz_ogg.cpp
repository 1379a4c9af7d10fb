// OGG Vorbis decoding, through the same door as every clip; inputs are made OGG pages by their magic.
// Seeds: tests/fixtures/audio/*.ogg
#include <cstring>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  leap::fuzz::setUp();
  std::vector<uint8_t> bytes(data, data + size);
  // Anything else would be read as a WAV, which has its own target.
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return 0;
  leap::decodeClip(bytes, "fuzz.ogg");
  return 0;
}
