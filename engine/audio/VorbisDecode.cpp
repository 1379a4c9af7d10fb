#include "engine/audio/VorbisDecode.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <vorbis/vorbisfile.h>

namespace leap::detail {

namespace {

// The file's bytes as a seekable stream for the decoder.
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

int seekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<MemoryStream*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->at);
  else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->size);
  else if (whence != SEEK_SET) return -1;
  if (offset < -base || offset > static_cast<ogg_int64_t>(s->size) - base) return -1;
  s->at = static_cast<size_t>(base + offset);
  return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }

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
  const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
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
  channels = info->channels;
  sampleRate = static_cast<int>(info->rate);
  // The length the headers claim is checked first, so an absurd file is refused before any decoding.
  const ogg_int64_t declared = ov_pcm_total(&vf.file, -1);
  if (declared > maxFrames) {
    error = "longer than the " + std::to_string(maxFrames) + " frames a clip may hold";
    return false;
  }
  samples.clear();
  if (declared > 0) samples.reserve(static_cast<size_t>(declared) * static_cast<size_t>(channels));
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
