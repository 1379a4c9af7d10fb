#include "engine/audio/VorbisDecode.hpp"

#include <climits>
#include <cstdlib>

// Debian ships the decoder's implementation in the header itself; this is the only file that compiles it.
// Included by its system path so the third-party code does not trip our warning flags.
#include <stb/stb_vorbis.h>

namespace leap::detail {

bool decodeVorbis(const uint8_t* data, size_t size, int& channels, int& sampleRate, std::vector<float>& samples,
                  std::string& error) {
  if (size > size_t(INT_MAX)) {
    error = "file too large";
    return false;
  }
  short* pcm = nullptr;
  const int frames = stb_vorbis_decode_memory(data, int(size), &channels, &sampleRate, &pcm);
  if (frames < 0 || pcm == nullptr) {
    std::free(pcm);
    error = "not a readable OGG Vorbis stream";
    return false;
  }
  if (channels < 1 || channels > 2) {
    std::free(pcm);
    error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
    return false;
  }
  samples.resize(size_t(frames) * size_t(channels));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(pcm[i]) / 32768.0f;
  std::free(pcm);
  return true;
}

}  // namespace leap::detail
