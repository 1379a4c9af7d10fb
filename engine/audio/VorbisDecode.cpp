#include "engine/audio/VorbisDecode.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <vorbis/vorbisfile.h>

namespace leap::detail {

namespace {

// The file's bytes as a stream for the decoder. It is read front to back, never seeked: the decoder's search for
// the parts of a chained file, which only a seekable stream gets, leaks on some damaged files and is slow on others.
struct MemoryStream {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

size_t readMemory(void* out, size_t size, size_t count, void* source) {
  auto* s = static_cast<MemoryStream*>(source);
  if (size == 0 || count == 0) return 0;
  const size_t wanted = std::min(count, (s->size - s->at) / size);
  std::memcpy(out, s->data + s->at, wanted * size);
  s->at += wanted * size;
  return wanted;
}

struct OpenFile {
  OggVorbis_File file{};
  bool open = false;
  ~OpenFile() {
    if (open) ov_clear(&file);
  }
};

}  // namespace

bool decodeVorbis(const uint8_t* data, size_t size, int64_t maxFrames, int& channels, int& sampleRate,
                  std::vector<float>& samples, std::string& error) {
  MemoryStream stream{data, size};
  OpenFile vf;
  const ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&stream, &vf.file, nullptr, 0, callbacks) != 0) {
    error = "not a readable OGG Vorbis stream";
    return false;
  }
  vf.open = true;
  const vorbis_info* info = ov_info(&vf.file, -1);
  if (!info) {
    error = "not a readable OGG Vorbis stream";
    return false;
  }
  if (info->channels < 1 || info->channels > 2) {
    error = "unsupported channel count " + std::to_string(info->channels) + " (mono or stereo only)";
    return false;
  }
  if (info->rate <= 0 || info->rate > 384000) {
    error = "implausible sample rate " + std::to_string(info->rate);
    return false;
  }
  channels = info->channels;
  sampleRate = static_cast<int>(info->rate);
  samples.clear();
  int section = -1;
  for (;;) {
    float** pcm = nullptr;
    const long got = ov_read_float(&vf.file, &pcm, 4096, &section);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the stream: the decoder resynchronises
    if (got < 0) {
      error = "corrupt OGG Vorbis data";
      return false;
    }
    // A chained file may switch format between its parts; only one format per clip.
    const vorbis_info* now = ov_info(&vf.file, section);
    if (!now || now->channels != channels || now->rate != sampleRate) {
      error = "the stream changes its channel count or sample rate";
      return false;
    }
    if (static_cast<int64_t>(samples.size() / static_cast<size_t>(channels)) + got > maxFrames) {
      error = "longer than the " + std::to_string(maxFrames) + " frames a clip may hold";
      return false;
    }
    for (long i = 0; i < got; ++i)
      for (int c = 0; c < channels; ++c) {
        const float v = pcm[c][i];
        samples.push_back(std::isfinite(v) ? std::fmax(-1.0f, std::fmin(1.0f, v)) : 0.0f);
      }
  }
  return true;
}

}  // namespace leap::detail
