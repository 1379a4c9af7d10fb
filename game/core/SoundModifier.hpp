#pragma once
// A footstep sound that replaces the hero's own while it is registered (special ground), keyed by its id.
#include <string>
#include <utility>

#include "engine/audio/AudioSource.hpp"

namespace leap {

class SoundModifier {
 public:
  // `uuid` is the key the modifier is registered and removed under (makeUuid() for a fresh one).
  SoundModifier(std::string uuid, AudioClipRef audioClip) : audioClip_(std::move(audioClip)), uuid_(std::move(uuid)) {}
  // The footstep clip to play instead.
  const AudioClipRef& apply() const { return audioClip_; }
  // The modifier's key.
  const std::string& GetGuid() const { return uuid_; }

 private:
  AudioClipRef audioClip_;
  std::string uuid_;
};

}  // namespace leap
