/*
 * Ties sounds to scene objects. An AudioSource copies its settings into a voice definition, gives
 * it to the world's one mixer and keeps only the returned voice id, through which later calls
 * reach the sound. AudioSystem owns that mixer and its device, moves the listener and the 3D
 * voices in lateUpdate, and in endOfFrame pumps the audio when no sound card sets the pace or a
 * capture runs. Start-up and shutdown hooks choose between card and frame-driven audio and open
 * and close the capture. The codecs at the end turn scene JSON into clips, the mixer and its
 * groups.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/app/App.hpp"
#include "engine/content/Paths.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"

namespace leap {
namespace {
// A function-local static is built on first use, so the cache is ready even for a call made while
// other statics are still being initialised.
ClipCache& clips() {
  static ClipCache c;
  return c;
}

// The run's --audio-out capture and the sound card, set up once the world exists.
[[maybe_unused]] const bool kAudioHooks = [] {
  App::addStartupHook([](World& w, const AppOptions& o) {
    AudioSystem& audio = w.system<AudioSystem>();
    if (o.headless) audio.device().driveFromFrames();
    else audio.openDevice();
    if (!o.audioOut.empty()) audio.device().startCapture(o.audioOut);
  });
  App::addShutdownHook([](World& w) {
    // Closing the capture here leaves ~AudioSystem nothing to finish; its own capturing() test
    // covers a world that goes away without this hook.
    if (auto* audio = w.findSystem<AudioSystem>(); audio && audio->device().capturing()) audio->device().finishCapture();
  });
  return true;
}();
}  // namespace

AudioClipRef loadAudioClip(const std::string& contentPath) {
  // An empty result means the path was refused, so nothing outside the content folder reaches the
  // cache.
  auto full = Paths::content(contentPath);
  if (!full) {
    logError("sound '", contentPath, "' is not inside the content folder");
    return nullptr;
  }
  return clips().get(*full);
}

bool AudioMixerRef::SetFloat(const std::string& name, float dB) const { return mixer && mixer->setFloat(name, dB); }
bool AudioMixerRef::GetFloat(const std::string& name, float& dB) const { return mixer && mixer->getFloat(name, dB); }

// device_ holds a reference to mixer_, so mixer_ must stay declared before it: it is then built
// first and destroyed last.
AudioSystem::AudioSystem() : device_(mixer_) {}
AudioSystem::~AudioSystem() {
  if (device_.capturing()) device_.finishCapture();
  device_.close();
}

void AudioSystem::lateUpdate() {
  // The listener is the camera; 3D sources follow their objects.
  if (Camera* cam = Camera::main()) {
    const Vec3 p = cam->transform().position();
    mixer_.setListener(p.x, p.y);
  }
  for (AudioSource* s : World::current().objectsOfType<AudioSource>()) {
    // voice_ is not cleared when a sound ends by itself, so the mixer is asked whether the id
    // still names a voice.
    if (s->spatialBlend > 0.5f && s->voice_ && mixer_.isValid(s->voice_)) {
      const Vec3 p = s->transform().position();
      mixer_.setPosition(s->voice_, p.x, p.y);
    }
  }
}

void AudioSystem::endOfFrame() {
  // Real frame time is used, so slowing or stopping game time does not change how much audio is
  // rendered.
  if (device_.capturing() || device_.frameDriven()) device_.pump(World::current().time().unscaledDeltaTime);
}

// Copies the settings but not voice_ or paused_, so stopping or destroying the copy cannot touch
// the original's sound. A new setting must be added to this list by hand, or copies will silently
// get its default.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      outputAudioMixerGroup(o.outputAudioMixerGroup),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      volume(o.volume),
      pitch(o.pitch),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {}

void AudioSource::start(double delay) {
  Mixer& m = World::current().system<AudioSystem>().mixer();
  // The old voice is stopped before the clip is tested, so starting a source whose clip is null
  // still silences it.
  if (voice_) m.stop(voice_);
  voice_ = {};
  paused_ = false;
  if (!clip) return;
  // The voice gets copies of these values. Assigning to volume, pitch or loop afterwards affects
  // only the next start; setVolume, setPitch and setLoop also change the running voice.
  VoiceDef d;
  d.clip = clip;
  d.group = outputAudioMixerGroup.value_or(MixerGroup::Effect);
  d.loop = loop;
  d.volume = volume;
  d.pitch = pitch;
  d.delay = delay;
  // There is no partial blend: 0.5 plays flat, while 0.6 plays with full distance and pan.
  d.spatial = spatialBlend > 0.5f;
  const Vec3 p = transform().position();
  d.x = p.x;
  d.y = p.y;
  d.minDistance = minDistance;
  d.maxDistance = maxDistance;
  voice_ = m.play(d);
}

void AudioSource::Play() { start(0); }
void AudioSource::PlayDelayed(float seconds) { start(seconds > 0 ? seconds : 0); }

void AudioSource::Stop() {
  // OnDisable and OnDestroy both end up here, possibly with no current world. When both run, the
  // second finds voice_ empty and does nothing.
  if (voice_ && World::hasCurrent()) World::current().system<AudioSystem>().mixer().stop(voice_);
  voice_ = {};
  paused_ = false;
}

void AudioSource::Pause() {
  if (!voice_) return;
  World::current().system<AudioSystem>().mixer().setPaused(voice_, true);
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!voice_) return;
  World::current().system<AudioSystem>().mixer().setPaused(voice_, false);
  paused_ = false;
}

bool AudioSource::isPlaying() const {
  // Also true while a delayed start is still waiting, because the voice already exists in the
  // mixer; false when paused or ended.
  return voice_ && World::hasCurrent() && World::current().system<AudioSystem>().mixer().isPlaying(voice_);
}

float AudioSource::time() const {
  if (!voice_ || !World::hasCurrent()) return 0;
  return static_cast<float>(World::current().system<AudioSystem>().mixer().time(voice_));
}

void AudioSource::setPitch(float p) {
  // The field keeps the value as given, while the mixer raises anything below its minimum pitch.
  pitch = p;
  if (voice_) World::current().system<AudioSystem>().mixer().setPitch(voice_, p);
}
void AudioSource::setVolume(float v) {
  volume = v;
  if (voice_) World::current().system<AudioSystem>().mixer().setVolume(voice_, v);
}
void AudioSource::setLoop(bool l) {
  loop = l;
  if (voice_) World::current().system<AudioSystem>().mixer().setLoop(voice_, l);
}

void AudioSource::OnEnable() {
  // Runs at each enabling, so a source that is disabled and enabled again starts its clip from the
  // beginning.
  if (playOnAwake) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void FieldCodec<AudioClipRef>::read(const json& j, AudioClipRef& v, FieldContext& c) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) c.fail("expected a sound path (\"sounds/jump.wav\")");
  v = loadAudioClip(j.get<std::string>());
  if (!v) c.fail("sound '" + j.get<std::string>() + "' cannot be loaded");
}

void FieldCodec<AudioMixerRef>::read(const json& j, AudioMixerRef& v, FieldContext& c) {
  if (j.is_null()) {
    v.mixer = nullptr;
    return;
  }
  if (!j.is_string() || j.get<std::string>() != "Main") c.fail("the game has one mixer: \"Main\"");
  // Points into the current world's AudioSystem, so a world must be current while this is read,
  // and the reference must not be used after that system is gone.
  v.mixer = &World::current().system<AudioSystem>().mixer();
}

void FieldCodec<AudioMixerGroupRef>::read(const json& j, AudioMixerGroupRef& v, FieldContext& c) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  MixerGroup g;
  if (!j.is_string() || !findMixerGroup(j.get<std::string>(), g)) c.fail("expected a mixer group: Effect, Music or Ambient");
  v = g;
}

LEAP_REGISTER(AudioSource) {
  r.field("clip", &AudioSource::clip);
  r.field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
  r.field("loop", &AudioSource::loop);
  r.field("playOnAwake", &AudioSource::playOnAwake);
  r.field("volume", &AudioSource::volume);
  r.field("pitch", &AudioSource::pitch);
  r.field("spatialBlend", &AudioSource::spatialBlend);
  r.field("minDistance", &AudioSource::minDistance);
  r.field("maxDistance", &AudioSource::maxDistance);
  r.method("Play", &AudioSource::Play);
  r.method("Stop", &AudioSource::Stop);
}

}  // namespace leap
