/*
 * Checks SoundManager and RainSound by their effects: the objects they create, the state of their
 * sources and the level the mixer renders. Two clocks run separately here: world->frame advances
 * game time, which drives object lifetimes and the freeze, while render advances the audio. A test
 * therefore has to move the clock its check depends on, and often both. The SoundServices fixture
 * supplies the world, the mixer and the manager that the tests share.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "game/core/RainSound.hpp"
#include "game/core/SoundModifier.hpp"
#include "tests/game/core/SoundTestSupport.hpp"

namespace leap {
namespace {

using soundtest::clip;

class Sound : public soundtest::SoundServices {
 protected:
  // Counts live sound objects by name. rfind with position 0 matches only at the start of the
  // name, and objects already destroyed but still listed are skipped.
  int soundObjects() const {
    int n = 0;
    for (auto& o : world->objects())
      if (!o->destroyed() && o->name().rfind("SoundManager Clip: ", 0) == 0) ++n;
    return n;
  }
};

TEST_F(Sound, EachChannelPlaysOnItsGroupFromAnObjectUnderTheEmitter) {
  struct Row {
    AudioChannel channel;
    MixerGroup group;
  };
  const Row rows[] = {{AudioChannel::Effect, MixerGroup::Effect},
                      {AudioChannel::Music, MixerGroup::Music},
                      {AudioChannel::Ambient, MixerGroup::Ambient}};
  SoundManager* sm = makeSound();
  GameObject* emitter = world->createObject("Coin");
  // A position away from the origin shows that the sound object sits on its emitter, not just
  // anywhere under it.
  emitter->transform().setPosition({3, -2, 0});
  for (const Row& r : rows) {
    SCOPED_TRACE(audioChannelName(r.channel));
    AudioSource* s = sm->PlaySound(clip("coin", 1), emitter->transform(), r.channel);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject().name(), "SoundManager Clip: coin");
    EXPECT_EQ(s->transform().parent(), &emitter->transform());
    EXPECT_EQ(s->transform().position(), (Vec3{3, -2, 0}));
    EXPECT_EQ(s->outputAudioMixerGroup, r.group);
    EXPECT_FALSE(s->loop);
    EXPECT_EQ(s->spatialBlend, 0.0f);
    // Only the parameter over its own group moves it: "MusicVolume" the Music group, "SoundVolume" the others.
    for (const char* param : {"MusicVolume", "SoundVolume"}) {
      // True when both sides agree: "SoundVolume" with Ambient is false == false, so the parameter
      // must silence it. "MusicVolume" with Effect is true == false, so the level must stay at
      // 0.5.
      const bool ours = (std::string(param) == "MusicVolume") == (r.group == MixerGroup::Music);
      mixer->setFloat(param, -80.0f);
      if (ours) EXPECT_LT(render(0.01), 1e-5f) << param;
      else EXPECT_NEAR(render(0.01), 0.5f, 1e-3f) << param;
      // Put back before the next parameter is tried, so that a silence can be blamed on one
      // parameter alone.
      mixer->setFloat(param, 0.0f);
    }
    // A sound left playing would mix into the next row's level and spoil its 0.5 and silence
    // checks.
    s->Stop();
  }
}

TEST_F(Sound, ThreeDimensionalSoundFadesOutAtItsDistanceAndFollowsTheEmitter) {
  SoundManager* sm = makeSound();
  GameObject* plant = world->createObject("Plant");
  AudioSource* s = sm->PlaySound(clip("shot", 1), plant->transform(), AudioChannel::Effect, 0, true, 16);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->spatialBlend, 1.0f);
  EXPECT_EQ(s->maxDistance, 16.0f);
  // A frame runs after a placement and before the render, so the audio side can take up the new
  // position.
  world->frame(1.0f / 60);
  EXPECT_GT(render(0.01), 0.3f);
  // The plant moves, not the source; the sound follows as its child. At 17 from its starting point
  // it is one unit past the maximum distance of 16.
  plant->transform().setPosition({17, 0, 0});
  world->frame(1.0f / 60);
  EXPECT_LT(render(0.01), 1e-5f);
}

TEST_F(Sound, OneShotObjectIsDestroyedAfterLengthPlusDelay) {
  SoundManager* sm = makeSound();
  GameObject* emitter = world->createObject("Box");
  // Half a second of clip after a quarter second of delay gives the object a life of 0.75 s. The
  // checks at 0.70 s and 0.80 s stand on either side of that.
  AudioSource* s = sm->PlaySound(clip("hit", 0.5), emitter->transform(), AudioChannel::Effect, 0.25f);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(render(0.2), 0.0f, 1e-6f);  // the delay comes first
  // This render runs from 0.2 to 0.3 s of audio and so crosses the end of the delay at 0.25 s.
  EXPECT_NEAR(render(0.1), 0.5f, 1e-3f);
  Ref<GameObject> object(&s->gameObject());
  // The 0.3 s already rendered does not count towards the lifetime. If it did, the object would be
  // gone by now, at 1.0 s.
  for (int i = 0; i < 35; ++i) world->frame(0.02f);  // 0.70 s
  EXPECT_TRUE(object);
  for (int i = 0; i < 5; ++i) world->frame(0.02f);  // 0.80 s
  EXPECT_FALSE(object);
  EXPECT_EQ(soundObjects(), 0);
}

TEST_F(Sound, ChannelWithoutAGroupLogsAndPlaysNothing) {
  SoundManager* sm = makeSound(/*withAmbient=*/false);
  GameObject* emitter = world->createObject("Rain");
  // Clears earlier log entries, so the count of 3 below covers just the three refused calls.
  Log::resetCounts();
  EXPECT_EQ(sm->PlaySound(clip("rain", 1), emitter->transform(), AudioChannel::Ambient), nullptr);
  EXPECT_EQ(Log::lastProblem(), "Audiomixer is null, channel: Ambient");
  EXPECT_EQ(sm->PlayLoopSound(clip("rain", 1), emitter->transform(), AudioChannel::Ambient), nullptr);
  // A channel value outside the named ones is refused in the same way, and the log shows its
  // number in place of a name.
  EXPECT_EQ(sm->PlaySound(clip("odd", 1), emitter->transform(), static_cast<AudioChannel>(7)), nullptr);
  EXPECT_EQ(Log::lastProblem(), "Audiomixer is null, channel: 7");
  EXPECT_EQ(Log::errorCount(), 3);
  EXPECT_TRUE(sm->loopedSounds.empty());
  EXPECT_EQ(soundObjects(), 0);
  EXPECT_EQ(mixer->voiceCount(), 0);
  step(3);  // nothing is left to trip over later
}

// Freeze and thaw: the loops that played are stopped and started again; one its owner stopped stays quiet, one
// started during the freeze plays on untouched, one destroyed meanwhile is dropped.
TEST_F(Sound, FreezeStopsPlayingLoopsAndThawRestartsOnlyThose) {
  SoundManager* sm = makeSound();
  GameObject* level = world->createObject("Level");
  AudioSource* rain = sm->PlayLoopSound(clip("rain", 1), level->transform(), AudioChannel::Ambient);
  AudioSource* stopped = sm->PlayLoopSound(clip("platform", 1), level->transform(), AudioChannel::Effect);
  AudioSource* doomed = sm->PlayLoopSound(clip("saw", 1), level->transform(), AudioChannel::Effect);
  ASSERT_TRUE(rain && stopped && doomed);
  EXPECT_EQ(sm->loopedSounds.size(), 3u);
  EXPECT_TRUE(rain->loop);
  stopped->Stop();  // its owner silenced it before the pause
  // Moves the rain loop on by 0.3 s, so that a restart from the beginning can later be told from a
  // simple resume.
  render(0.3);
  step();
  EXPECT_TRUE(rain->isPlaying());

  world->time().timeScale = 0;
  // The manager notices the freeze during a frame, so changing timeScale has no effect on the
  // loops until one has run.
  world->frame(1.0f / 60);
  EXPECT_TRUE(sm->pausedLoopedSounds);
  EXPECT_FALSE(rain->isPlaying());
  EXPECT_FALSE(doomed->isPlaying());
  // Started after the manager has already stopped its loops, so the thaw has no reason to touch
  // this one.
  AudioSource* lootbox = sm->PlayLoopSound(clip("lootbox", 1), sm->transform(), AudioChannel::Effect);
  // The doomed pointer is not used after this; the list size below shows that the manager let go
  // of it.
  Destroy(&doomed->gameObject());
  world->frame(1.0f / 60);
  world->frame(1.0f / 60);
  // Takes the lootbox loop to about 0.2 s, which the check for more than 0.15 s after the thaw
  // relies on.
  render(0.2);
  // Three loops, plus the lootbox, minus the destroyed one, make three again. The stopped loop
  // still counts, because its object lives.
  EXPECT_EQ(sm->loopedSounds.size(), 3u);  // the destroyed one is gone from the list
  EXPECT_TRUE(lootbox->isPlaying());

  world->time().timeScale = 1;
  world->frame(1.0f / 60);
  EXPECT_FALSE(sm->pausedLoopedSounds);
  EXPECT_TRUE(rain->isPlaying());
  EXPECT_LT(rain->time(), 0.01f);  // from its start
  EXPECT_FALSE(stopped->isPlaying());
  EXPECT_TRUE(lootbox->isPlaying());
  EXPECT_GT(lootbox->time(), 0.15f);  // not restarted

  // A second pause works the same way after the lootbox screen stopped and removed its loop.
  lootbox->Stop();
  Destroy(&lootbox->gameObject());
  world->time().timeScale = 0;
  world->frame(1.0f / 60);
  EXPECT_FALSE(rain->isPlaying());
  world->time().timeScale = 1;
  world->frame(1.0f / 60);
  EXPECT_TRUE(rain->isPlaying());
  // Rain and the silenced platform loop remain. Stopping a loop does not take it off the list, but
  // destroying its object does.
  EXPECT_EQ(sm->loopedSounds.size(), 2u);
}

TEST_F(Sound, ButtonSoundOutlivesTheSceneItsButtonLeaves) {
  world->setBuildList({{"Menu", "menu"}, {"Level", "level"}});
  // The loader reports success without adding objects, so what is found after the load has
  // survived it.
  world->setSceneFileLoader([](World&, Scene&, const std::string&) { return true; });
  ASSERT_TRUE(world->loadSceneNow(0));
  SoundManager* sm = makeSound();
  GameObject* button = world->createObject("PlayButton");
  sm->buttonSound = clip("button", 0.5);
  // This call names no emitter, unlike the local sound below, which hangs under the button and
  // shares its fate.
  sm->PlayButtonSound();
  AudioSource* own = sm->PlaySound(clip("local", 0.5), button->transform(), AudioChannel::Effect);
  ASSERT_TRUE(own);
  Ref<GameObject> localSound(&own->gameObject());
  ASSERT_EQ(soundObjects(), 2);
  Ref<GameObject> buttonRef(button);

  // The load is requested here and has taken place once the next frame is over, so the checks wait
  // for that frame.
  ASSERT_TRUE(world->loadScene(1));
  world->frame(1.0f / 60);
  EXPECT_FALSE(buttonRef);
  EXPECT_FALSE(localSound);  // a sound under the leaving button dies with it
  ASSERT_EQ(soundObjects(), 1);
  // A single voice shows that the destroyed local sound also left the mixer, not just the object
  // list.
  EXPECT_EQ(mixer->voiceCount(), 1);
  EXPECT_NEAR(render(0.1), 0.5f, 1e-3f);
  // Thirty frames of 0.02 s make 0.6 s, longer than the 0.5 s clip, so the surviving object must
  // have cleaned itself up.
  for (int i = 0; i < 30; ++i) world->frame(0.02f);
  EXPECT_EQ(soundObjects(), 0);
}

TEST_F(Sound, RainFollowsTheHeroOnTheAmbientChannel) {
  SoundManager* sm = makeSound();
  GameObject* hero = world->createObject("Hero");
  GameObject* o = world->createObject("Rain");
  // The object is switched off while its fields are filled in, so RainSound does not become active
  // with an empty clip or no hero.
  o->SetActive(false);
  auto* rain = o->AddComponent<RainSound>();
  rain->playRainAudioClip = true;
  rain->rainAudioClip = clip("rain", 1);
  rain->transformFromPlayer = Ref<GameObject>(hero);
  o->SetActive(true);
  world->frame(1.0f / 60);
  ASSERT_TRUE(rain->rainAudioSource);
  // The loop hangs under the hero rather than under the Rain object that owns the component, which
  // is how it follows him.
  EXPECT_EQ(rain->rainAudioSource->transform().parent(), &hero->transform());
  EXPECT_EQ(rain->rainAudioSource->outputAudioMixerGroup, MixerGroup::Ambient);
  EXPECT_EQ(sm->loopedSounds.size(), 1u);
  // Pausing and resuming act on the same source, so rainAudioSource must still be set after the
  // pause.
  rain->PauseRainSound();
  EXPECT_FALSE(rain->rainAudioSource->isPlaying());
  rain->ResumeRainSound();
  EXPECT_TRUE(rain->rainAudioSource->isPlaying());
}

TEST(SoundModifierRecord, KeepsItsClipUnderItsId) {
  auto footstep = clip("mud", 0.1);
  SoundModifier m("4f7e-id", footstep);
  // The comparison is with the very clip passed in, so the record has to hand back that clip and
  // not another with equal content.
  EXPECT_EQ(m.apply(), footstep);
  EXPECT_EQ(m.GetGuid(), "4f7e-id");
}

}  // namespace
}  // namespace leap
