#pragma once
// Puts the mixer on the sound card through SDL, or records it to a WAV file for headless runs; both go through
// the master bus's soft limiter.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/Mixer.hpp"

namespace leap {

// Owns at most one SDL output device, fed by the mixer from SDL's audio thread. The game never depends on it
// opening: without a device it runs silent. Call everything but the callback from the main thread.
class AudioDevice {
 public:
  // The mixer must outlive the device.
  explicit AudioDevice(Mixer& mixer);
  // Closes the device and writes any capture still open.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output (float stereo 48 kHz) and starts it. False with one logged warning when no device
  // can open (the "dummy" driver does open). True at once when already open.
  bool open();
  // Stops and closes the device; harmless when closed.
  void close();
  bool isOpen() const { return device_ != 0; }

  // From now on pump() renders the mixer and everything it renders goes to a 16-bit stereo 48 kHz WAV at
  // `path`. While capturing, an open device plays silence so the mixer is not advanced twice. False (error
  // logged) when the file cannot be created; a capture already running is finished first.
  bool startCapture(const std::string& path);
  // Renders `seconds` of audio into the capture, keeping the fraction of a frame for the next call, so frame
  // times summing to N seconds give round(N * 48000) frames. Driven from frames without a capture, the audio is
  // rendered and dropped. Does nothing otherwise.
  void pump(double seconds);
  // Fixes the WAV header and closes the file. False (error logged) when the file could not be written.
  bool finishCapture();
  bool capturing() const { return capture_ != nullptr; }
  // Headless runs: no SDL device (whose thread would only be waited for at exit); pump() advances the mixer by
  // each frame's time instead, so sounds start, play and end exactly as the frames say.
  void driveFromFrames() { frameDriven_ = true; }
  bool frameDriven() const { return frameDriven_; }
  // Frames written to the running capture so far.
  int64_t capturedFrames() const { return capturedFrames_; }

 private:
  static void callback(void* self, uint8_t* stream, int len);

  Mixer& mixer_;
  uint32_t device_ = 0;
  // Read by the audio thread: while a capture runs the device must not advance the mixer.
  std::atomic<bool> muted_{false};
  bool sdlAudioInitialised_ = false;
  std::FILE* capture_ = nullptr;
  std::string capturePath_;
  bool captureFailed_ = false;
  bool frameDriven_ = false;
  int64_t capturedFrames_ = 0;
  double pendingFrames_ = 0.0;
  std::vector<float> scratch_;
  std::vector<int16_t> pcm_;
};

}  // namespace leap
