/*
 * Mixes all playing voices into one stereo float stream. play adds a voice and returns its id;
 * render, called by whoever drives the audio, lets mixVoice add each unpaused voice to the cleared
 * buffer and then removes the finished ones. One mutex guards the voices, the listener and the
 * volumes, so the game can change them while another thread renders, and a change is heard from
 * the next block on. Ids count upwards, so an id kept after its sound has ended finds nothing, and
 * calls made with it do nothing.
 */
#include "engine/audio/Mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.hpp"

namespace leap {

namespace {
constexpr std::string_view kMusicVolume = "MusicVolume";
constexpr std::string_view kSoundVolume = "SoundVolume";
// Keeps the playback step above zero. At 0 a voice would never reach its end, and a negative pitch
// would read before the first sample.
constexpr float kMinPitch = 0.01f;
}  // namespace

const char* mixerGroupName(MixerGroup group) {
  switch (group) {
    case MixerGroup::Effect: return "Effect";
    case MixerGroup::Music: return "Music";
    case MixerGroup::Ambient: return "Ambient";
  }
  return "Effect";
}

bool findMixerGroup(std::string_view name, MixerGroup& out) {
  // Compares against mixerGroupName, so the names live in one place. The match is exact, case
  // included, and out is left alone when nothing matches.
  for (int g = 0; g < kMixerGroupCount; ++g) {
    if (name == mixerGroupName(MixerGroup(g))) {
      out = MixerGroup(g);
      return true;
    }
  }
  return false;
}

Mixer::Mixer() { voices_.reserve(64); }

float Mixer::dbToGain(float dB) {
  // At or below the silence level the gain is exactly 0, not just small. Above it, 0 dB gives 1
  // and -20 dB gives 0.1.
  if (!(dB > kSilenceDb)) return 0.0f;  // also catches NaN
  return std::pow(10.0f, dB / 20.0f);
}

// Takes no lock: the caller must hold mutex_ and drop the pointer before releasing it, since
// adding or erasing voices can move them.
Mixer::Voice* Mixer::find(VoiceId id) {
  if (!id) return nullptr;
  for (Voice& v : voices_)
    if (v.id == id.value) return &v;
  return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

VoiceId Mixer::play(const VoiceDef& def) {
  if (!def.clip) {
    logWarning("Mixer: play without a clip ignored");
    return {};
  }
  Voice v;
  v.def = def;
  // With kMinPitch as the first argument, std::max also turns a NaN pitch into the minimum.
  v.def.pitch = std::max(kMinPitch, def.pitch);
  // Delays are counted in output frames: 0.5 seconds become 24000, whatever the clip's own rate or
  // pitch.
  v.delayFrames = def.delay > 0.0 ? int64_t(std::llround(def.delay * kSampleRate)) : 0;
  std::lock_guard lock(mutex_);
  v.id = nextId_++;
  voices_.push_back(std::move(v));
  return VoiceId{voices_.back().id};
}

void Mixer::stop(VoiceId id) {
  std::shared_ptr<const AudioClip> release;  // the last reference to a clip is dropped outside the lock
  std::lock_guard lock(mutex_);
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id.value; });
  if (!id || it == voices_.end()) return;
  release = std::move(it->def.clip);
  voices_.erase(it);
}

void Mixer::stopAll() {
  // Declared before the lock, so it is destroyed after the unlock and freeing the clips does not
  // hold up the audio thread.
  std::vector<Voice> old;
  std::lock_guard lock(mutex_);
  old.swap(voices_);
  voices_.reserve(64);
}

void Mixer::setPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->paused = paused;
}

bool Mixer::isValid(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return find(id) != nullptr;
}

bool Mixer::isPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v != nullptr && !v->paused;
}

double Mixer::time(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  if (v == nullptr || v->def.clip->sampleRate() <= 0) return 0.0;
  // position counts the clip's own frames, so this is time within the clip: one second of playing
  // at pitch 2 gives 2.
  return v->position / v->def.clip->sampleRate();
}

void Mixer::setVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->def.volume = volume;
}

void Mixer::setPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->def.pitch = std::max(kMinPitch, pitch);
}

void Mixer::setLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->def.loop = loop;
}

void Mixer::setPosition(VoiceId id, float x, float y) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) {
    v->def.x = x;
    v->def.y = y;
  }
}

void Mixer::setListener(float x, float y) {
  std::lock_guard lock(mutex_);
  listenerX_ = x;
  listenerY_ = y;
}

bool Mixer::setFloat(std::string_view name, float dB) {
  std::lock_guard lock(mutex_);
  if (name == kMusicVolume) {
    musicVolumeDb_ = dB;
    groupDb_[int(MixerGroup::Music)] = dB;
    return true;
  }
  if (name == kSoundVolume) {
    soundVolumeDb_ = dB;
    // One parameter drives two groups, so effects and ambient sounds cannot be set apart through
    // setFloat.
    groupDb_[int(MixerGroup::Effect)] = dB;
    groupDb_[int(MixerGroup::Ambient)] = dB;
    return true;
  }
  return false;
}

bool Mixer::getFloat(std::string_view name, float& dB) const {
  std::lock_guard lock(mutex_);
  if (name == kMusicVolume) {
    dB = musicVolumeDb_;
    return true;
  }
  if (name == kSoundVolume) {
    dB = soundVolumeDb_;
    return true;
  }
  return false;
}

float Mixer::groupGainDb(MixerGroup group) const {
  std::lock_guard lock(mutex_);
  return groupDb_[int(group)];
}

int Mixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return int(voices_.size());
}

void Mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  // mixVoice only adds to the buffer, so it must start at zero; with no voices this gives silence.
  std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
  std::vector<std::shared_ptr<const AudioClip>> released;
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (!v.paused) mixVoice(v, out, frames);
  // Clips are moved out before their voices are erased, and released outlives the lock, so a
  // clip's last reference is dropped after the unlock.
  for (Voice& v : voices_)
    if (v.finished) released.push_back(std::move(v.def.clip));
  std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

void Mixer::mixVoice(Voice& v, float* out, int frames) {
  int i = 0;
  if (v.delayFrames > 0) {
    // A delay may end inside a block: with 1500 frames to wait and blocks of 1024, the first block
    // is all silence and the second starts the sound at frame 476.
    const int wait = int(std::min<int64_t>(frames, v.delayFrames));
    v.delayFrames -= wait;
    i = wait;
    if (i == frames) return;
  }
  const AudioClip& clip = *v.def.clip;
  const VoiceDef& d = v.def;
  const int64_t n = clip.frames();
  const int ch = clip.channels();
  const float* s = clip.samples().data();
  // Clip frames per output frame, which also converts the rate: a 44100 Hz clip at pitch 1 moves
  // by 0.91875.
  const double step = double(d.pitch) * clip.sampleRate() / kSampleRate;

  float gain = d.volume * dbToGain(groupDb_[int(d.group)]);
  float left = gain;
  float right = gain;
  if (d.spatial) {
    const float dx = d.x - listenerX_;
    const float dy = d.y - listenerY_;
    const float dist = std::sqrt(dx * dx + dy * dy);
    float att = 1.0f;
    // Testing maxDistance first means the division below runs only between the two distances,
    // where the divisor is positive. With minimum 0 and maximum 10, a source 5 to the right gives
    // att 0.5 and pan 0.5, so left gets 0.25 of the gain and right 0.5.
    if (dist >= d.maxDistance) att = 0.0f;
    else if (dist > d.minDistance) att = 1.0f - (dist - d.minDistance) / (d.maxDistance - d.minDistance);
    // The far ear loses what the offset gives; straight ahead both ears get everything.
    const float pan = d.maxDistance > 0.0f ? std::clamp(dx / d.maxDistance, -1.0f, 1.0f) : 0.0f;
    left = gain * att * (pan > 0.0f ? 1.0f - pan : 1.0f);
    right = gain * att * (pan < 0.0f ? 1.0f + pan : 1.0f);
  }

  double pos = v.position;
  for (; i < frames; ++i) {
    if (pos >= double(n)) {
      if (d.loop && n > 0) {
        // fmod keeps the fraction, so a loop has no jump in timing: in a 100-frame clip 100.84
        // becomes 0.84. It also copes with a step longer than the clip. An empty clip ends even
        // when looped.
        pos = std::fmod(pos, double(n));
      } else {
        v.finished = true;
        break;
      }
    }
    // Blends two neighbouring frames by the fraction: position 2.25 takes three quarters of frame
    // 2 and a quarter of frame 3.
    const int64_t a = int64_t(pos);
    const float f = float(pos - double(a));
    // Past the last frame a loop blends into its start; a one-shot holds its last sample.
    const int64_t b = a + 1 < n ? a + 1 : (d.loop ? 0 : a);
    const float* fa = s + a * ch;
    const float* fb = s + b * ch;
    const float l = fa[0] + (fb[0] - fa[0]) * f;
    // ch - 1 is the right channel of a stereo clip and the only channel of a mono one, so mono
    // feeds both ears.
    const float r = fa[ch - 1] + (fb[ch - 1] - fa[ch - 1]) * f;
    out[2 * i] += l * left;
    out[2 * i + 1] += r * right;
    pos += step;
  }
  v.position = pos;
  // Ends a one-shot in the block that used up its last frame, so isPlaying turns false at once
  // instead of one block later.
  if (!v.finished && !d.loop && pos >= double(n)) v.finished = true;
}

}  // namespace leap
