#pragma once
// The one door to stb_vorbis, kept apart so its macros stay in one translation unit.
#include <cstdint>
#include <string>
#include <vector>

namespace leap::detail {

// Decodes a whole OGG Vorbis stream to interleaved floats. False with `error` set on any fault.
bool decodeVorbis(const uint8_t* data, size_t size, int& channels, int& sampleRate, std::vector<float>& samples,
                  std::string& error);

}  // namespace leap::detail
