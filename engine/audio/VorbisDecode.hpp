#pragma once
// The one door to the Vorbis decoder, kept apart so its headers stay in one translation unit.
#include <cstdint>
#include <string>
#include <vector>

namespace leap::detail {

// Decodes a whole OGG Vorbis stream to interleaved floats, at most `maxFrames` frames (a longer stream is refused,
// not cut). False with `error` set on any fault.
bool decodeVorbis(const uint8_t* data, size_t size, int64_t maxFrames, int& channels, int& sampleRate,
                  std::vector<float>& samples, std::string& error);

}  // namespace leap::detail
