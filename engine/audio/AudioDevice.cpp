/*
 * Carries the mixer's output to one of two places: the sound card, where SDL's audio thread calls
 * callback, or a WAV file, where the main thread calls pump with each frame's time. Both pull from
 * the same mixer, and rendering moves its voices forward, so muted_ silences the card while a
 * capture runs. A capture goes startCapture, pump any number of times, finishCapture, and the
 * file's header is only right after the last step. Write errors in between are remembered in
 * captureFailed_ and reported at the end.
 */
#include "engine/audio/AudioDevice.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/SoftLimiter.hpp"
#include "engine/core/Log.hpp"

namespace leap {

namespace {
constexpr int kChannels = 2;
constexpr int kPumpBlock = 1024;

void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A canonical 44-byte PCM header; sizes are patched in when the capture ends.
void wavHeader(uint8_t* h, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file, hence 44 - 8 = 36 plus the data. One
  // second of sound has 48000 * 2 * 2 = 192000 data bytes and a RIFF size of 192036.
  put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  put16(h + 20, 1);
  put16(h + 22, kChannels);
  put32(h + 24, Mixer::kSampleRate);
  put32(h + 28, Mixer::kSampleRate * kChannels * 2);
  put16(h + 32, kChannels * 2);
  put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, dataBytes);
}
}  // namespace

AudioDevice::AudioDevice(Mixer& mixer) : mixer_(mixer) {}

AudioDevice::~AudioDevice() {
  if (capturing()) finishCapture();
  close();
}

void AudioDevice::callback(void* self, uint8_t* stream, int len) {
  auto* device = static_cast<AudioDevice*>(self);
  // len is in bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames.
  const int frames = len / int(sizeof(float) * kChannels);
  // Returning before render is what keeps the voices where they are; rendering and then clearing
  // the buffer would still advance them.
  if (device->muted_.load(std::memory_order_relaxed)) {
    std::memset(stream, 0, size_t(len));
    return;
  }
  auto* out = reinterpret_cast<float*>(stream);
  device->mixer_.render(out, frames);
  SoftLimiter::process(out, frames * kChannels);
}

bool AudioDevice::open() {
  if (device_ != 0) return true;
  if (!sdlAudioInitialised_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      logWarning("No audio: SDL audio does not start (", SDL_GetError(), "); the game runs silent");
      return false;
    }
    sdlAudioInitialised_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = Mixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &AudioDevice::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts, so the mixer always sees float stereo 48 kHz.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    logWarning("No audio: no output device opens (", SDL_GetError(), "); the game runs silent");
    // Undoes the init above, so a later open() starts afresh and close() does not quit the
    // subsystem a second time.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInitialised_ = false;
    return false;
  }
  // A capture may have started before the device opened. The flag is set while the device is still
  // paused, as SDL opens it, so the first callback already sees it.
  muted_ = capturing();
  SDL_PauseAudioDevice(device_, 0);
  logInfo("Audio: ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", " driver, ",
          Mixer::kSampleRate, " Hz stereo");
  return true;
}

void AudioDevice::close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a callback in flight
    device_ = 0;
  }
  if (sdlAudioInitialised_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInitialised_ = false;
  }
}

bool AudioDevice::startCapture(const std::string& path) {
  if (capturing()) finishCapture();
  capture_ = std::fopen(path.c_str(), "wb");
  if (capture_ == nullptr) {
    logError("Audio capture: cannot create ", path);
    return false;
  }
  capturePath_ = path;
  // Nothing carries over from an earlier capture, not even the fraction of a frame that pump had
  // kept.
  captureFailed_ = false;
  capturedFrames_ = 0;
  pendingFrames_ = 0.0;
  uint8_t header[44];
  wavHeader(header, 0);
  // This header has zero sizes and holds the first 44 bytes for finishCapture to overwrite. If
  // writing it fails, the call still returns true and finishCapture reports the error.
  captureFailed_ = std::fwrite(header, 1, sizeof header, capture_) != sizeof header;
  muted_ = true;
  return true;
}

void AudioDevice::pump(double seconds) {
  // Written as !(seconds > 0.0) so that NaN is turned away as well as zero and negative times.
  if ((!capturing() && !frameDriven_) || !(seconds > 0.0)) return;
  pendingFrames_ += seconds * Mixer::kSampleRate;
  // Rounded, not floored, so the sum of many frame times lands on the nearest frame.
  int64_t total = int64_t(std::llround(pendingFrames_));
  // The remainder may be negative after rounding up. At 144 frames a second each step is 333.33
  // frames, so three calls render 333, 334 and 333, which is 1000 in all.
  pendingFrames_ -= double(total);
  scratch_.resize(size_t(kPumpBlock) * kChannels);
  pcm_.resize(scratch_.size());
  while (total > 0) {
    const int n = int(std::min<int64_t>(total, kPumpBlock));
    mixer_.render(scratch_.data(), n);
    // Driven from frames alone, the render above was needed only to move the voices on, so its
    // samples are dropped.
    if (!capturing()) {
      total -= n;
      continue;
    }
    SoftLimiter::process(scratch_.data(), n * kChannels);
    for (int i = 0; i < n * kChannels; ++i) {
      const float s = std::clamp(scratch_[size_t(i)], -1.0f, 1.0f);
      pcm_[size_t(i)] = int16_t(std::lrint(s * 32767.0f));
    }
    // Written little-endian; every platform we ship on is.
    const size_t want = size_t(n) * kChannels;
    // The loop goes on after a failed write, so the mixer still advances by the full time asked
    // for.
    if (std::fwrite(pcm_.data(), sizeof(int16_t), want, capture_) != want) captureFailed_ = true;
    capturedFrames_ += n;
    total -= n;
  }
}

bool AudioDevice::finishCapture() {
  if (!capturing()) return false;
  const uint64_t dataBytes = uint64_t(capturedFrames_) * kChannels * 2;
  // WAV sizes are 32-bit, so data plus 36 must fit in 4294967295 bytes, a little over six hours at
  // 192000 bytes a second.
  bool ok = !captureFailed_ && dataBytes + 36 <= 0xFFFFFFFFull;
  uint8_t header[44];
  wavHeader(header, uint32_t(std::min<uint64_t>(dataBytes, 0xFFFFFFFFull - 36)));
  ok = ok && std::fseek(capture_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, capture_) == sizeof header;
  // fclose stands first so the file is closed even after an earlier failure. It also flushes
  // buffered data, so a write error may show up only here.
  ok = (std::fclose(capture_) == 0) && ok;
  capture_ = nullptr;
  muted_ = false;
  if (!ok) {
    logError("Audio capture: writing ", capturePath_, " failed");
    return false;
  }
  logInfo("Audio capture: ", capturedFrames_, " frames written to ", capturePath_);
  return true;
}

}  // namespace leap
