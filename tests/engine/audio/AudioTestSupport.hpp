#pragma once
// Small builders shared by the audio tests: WAV bytes made in memory, clips of known shape, a temp folder.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.hpp"

namespace leap::audiotest {

inline void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void putTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// A RIFF/WAVE file with a "fmt " chunk and a "data" chunk holding `data` as given.
inline std::vector<uint8_t> wavBytes(int tag, int channels, int rate, int bits, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b;
  putTag(b, "RIFF");
  put32(b, uint32_t(4 + 8 + 16 + 8 + data.size()));
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, uint16_t(tag));
  put16(b, uint16_t(channels));
  put32(b, uint32_t(rate));
  put32(b, uint32_t(rate * channels * bits / 8));
  put16(b, uint16_t(channels * bits / 8));
  put16(b, uint16_t(bits));
  putTag(b, "data");
  put32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

inline std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> d;
  for (int16_t s : samples) put16(d, uint16_t(s));
  return d;
}
inline std::vector<uint8_t> float32(const std::vector<float>& samples) {
  std::vector<uint8_t> d(samples.size() * 4);
  std::memcpy(d.data(), samples.data(), d.size());
  return d;
}

// A fresh folder under the system temp dir, removed with the object.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / ("leapling_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string write(const std::string& file, const std::vector<uint8_t>& bytes) const {
    const std::string p = (path / file).string();
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p;
  }
};

// A mono clip holding one value throughout, so a rendered sample shows the gain applied to it directly.
inline std::shared_ptr<const AudioClip> constantClip(float value, double seconds, int rate = 48000) {
  return std::make_shared<const AudioClip>("dc", rate, 1, std::vector<float>(size_t(seconds * rate), value));
}

}  // namespace leap::audiotest
