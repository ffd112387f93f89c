/*
 * Checks how a sound's volume and pan turn into attenuation in hundredths of a decibel and then
 * into mixer gains, and how played sounds behave on the headless platform's virtual clock.
 * SoundTest loads one 500 ms mono wave at tick 1000. It then plays the sound's main buffer or new
 * instances, reading back each voice's gain and pan by start order. Stop, free, a second InitSound
 * and FreeAllSounds are checked for which buffers and handles they end.
 */
#include "engine/sound/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/headless.h"
#include "engine/sound/sound_loading.h"
#include "support/mono_wave.h"

namespace {

TEST(SoundMapping, VolumeFollowsTheAttenuationTable) {
  // Volumes outside 0 to 100 are clamped: 150 gives 0 and -5 gives -10000; 10 gives -2000, the -20
  // dB of a tenth of the amplitude.
  const std::pair<int, int32_t> rows[] = {
      {0, -10000}, {1, -4000}, {2, -3398}, {10, -2000}, {25, -1205}, {50, -603}, {75, -250},
      {90, -92},   {99, -9},   {100, 0},   {150, 0},    {-5, -10000}};
  for (auto [volume, attenuation] : rows) EXPECT_EQ(VolumeToAttenuation(volume), attenuation) << volume;
}

TEST(SoundMapping, PanAttenuatesTheOppositeChannel) {
  // Pan p is the negated attenuation of volume 100 - |p| with p's sign kept: 25 gives 250 because
  // volume 75 gives -250; the ends clamp to ±10000.
  const std::pair<int, int32_t> rows[] = {
      {0, 0},      {1, 9},       {10, 92},     {25, 250},    {50, 603},     {75, 1205},
      {90, 2000},  {98, 3398},   {99, 4000},   {100, 10000}, {250, 10000},  {-300, -10000},
      {-1, -9},    {-50, -603},  {-99, -4000}, {-100, -10000}};
  for (auto [pan, platformPan] : rows) EXPECT_EQ(PanToPlatformPan(pan), platformPan) << pan;
}

TEST(SoundMapping, MixerValuesAreTheGainsOfTheAttenuation) {
  // No attenuation gives full gain, 128.
  EXPECT_EQ(MixerVolume(0), 128);
  EXPECT_EQ(MixerVolume(-10000), 0);
  EXPECT_EQ(MixerVolume(-603), 64);    // -6.03 dB is half the amplitude
  EXPECT_EQ(MixerVolume(-2000), 13);   // -20 dB: 12.8
  uint8_t left = 0, right = 0;
  // A positive pan cuts the left gain and a negative one the right; -603 halves the right, 255 to
  // 127.
  MixerPanning(0, &left, &right);
  EXPECT_EQ(std::make_pair(left, right), std::make_pair(uint8_t{255}, uint8_t{255}));
  MixerPanning(10000, &left, &right);
  EXPECT_EQ(std::make_pair(left, right), std::make_pair(uint8_t{0}, uint8_t{255}));
  MixerPanning(-10000, &left, &right);
  EXPECT_EQ(std::make_pair(left, right), std::make_pair(uint8_t{255}, uint8_t{0}));
  MixerPanning(-603, &left, &right);
  EXPECT_EQ(std::make_pair(left, right), std::make_pair(uint8_t{255}, uint8_t{127}));
}

class SoundTest : public testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    // Starting at 1000 means the ends of sounds fall at ticks like 1500 and 1900.
    headless::SetTickCount(1000);
    ASSERT_NE(InitSound(), 0);
    wave_ = MonoWave(500);   // 500 ms
    sound_ = SoundFromMemory(-1, wave_.data(), wave_.size());
    ASSERT_NE(sound_, 0);
  }
  void TearDown() override {
    FreeAllSounds();
    headless::Reset();
  }
  // Voices are numbered from 1 in the order they start after a reset.
  static int Volume(int voice) { return headless::VoiceVolume(voice); }
  // Gains come back as ints so they compare with pairs of ints.
  static std::pair<int, int> Pan(int voice) {
    uint8_t left = 0, right = 0;
    headless::VoicePan(voice, &left, &right);
    return {left, right};
  }
  std::vector<uint8_t> wave_;
  intptr_t sound_ = 0;
};

TEST_F(SoundTest, PlayWithoutNewInstanceRestartsTheMainBuffer) {
  EXPECT_EQ(PlaySoundObject(sound_, 0), 1);
  headless::SetTickCount(1400);
  // The restart at 1400 moves the end from 1500 to 1900.
  EXPECT_EQ(PlaySoundObject(sound_, 0), 1);   // voice 2 replaces voice 1, from the start
  EXPECT_EQ(headless::VoicesPlaying(), 1);
  headless::SetTickCount(1899);
  EXPECT_EQ(headless::VoicesPlaying(), 1);
  headless::SetTickCount(1900);
  EXPECT_EQ(headless::VoicesPlaying(), 0);
}

TEST_F(SoundTest, NewInstancesOverlapAndEachTakesItsOwnVolumeAndPan) {
  const intptr_t first = PlaySoundObject(sound_, kSoundNewInstance);
  const intptr_t second = PlaySoundObject(sound_, kSoundNewInstance);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(headless::VoicesPlaying(), 2);
  SetSoundVolume(sound_, 50, first);
  SetSoundPan(sound_, 100, second);
  // Volume 50 gives -603, which gives gain 64; pan 100 gives left 0, right 255, and voice 1 keeps
  // its pan.
  EXPECT_EQ(Volume(1), 64);
  EXPECT_EQ(Volume(2), 128);
  EXPECT_EQ(Pan(1), std::make_pair(255, 255));
  EXPECT_EQ(Pan(2), std::make_pair(0, 255));
  SetSoundPan(sound_, 0, first);
  EXPECT_EQ(Pan(1), std::make_pair(255, 255));
  // A handle that is not this sound's is ignored.
  SetSoundVolume(sound_, 0, second + 1000);
  // Neither an unknown handle nor the sound's own handle reaches an instance.
  SetSoundVolume(sound_, 0, sound_);
  EXPECT_EQ(Volume(2), 128);
}

TEST_F(SoundTest, ANewInstanceStartsAtTheLoadTimeValues) {
  PlaySoundObject(sound_, kSoundNewInstance);
  // Handle -1 reaches the playing instance, as voice 1's gain of 13 shows.
  SetSoundVolume(sound_, 10, -1);
  SetSoundPan(sound_, -100, -1);
  EXPECT_EQ(Volume(1), 13);
  PlaySoundObject(sound_, kSoundNewInstance);
  // The second instance starts at full gain and centered, not at the values just set.
  EXPECT_EQ(Volume(2), 128);
  EXPECT_EQ(Pan(2), std::make_pair(255, 255));
  // The main buffer did take the values: restarting it keeps them.
  PlaySoundObject(sound_, 0);
  EXPECT_EQ(Volume(3), 13);
  // Pan -100 gives -10000, cutting the right channel.
  EXPECT_EQ(Pan(3), std::make_pair(255, 0));
}

TEST_F(SoundTest, ANewInstancePurgesFinishedAndLoopingInstances) {
  const intptr_t looping = PlaySoundObject(sound_, kSoundNewInstance | kSoundLoop);
  // 4000 ms after the start, well past the 500 ms length.
  headless::SetTickCount(5000);
  EXPECT_EQ(headless::VoicesPlaying(), 1);   // the loop goes on
  // Starting another instance releases the looping one: its handle no longer answers.
  const intptr_t once = PlaySoundObject(sound_, kSoundNewInstance);
  ASSERT_NE(once, 0);
  // Still one voice: the looping one was released as the new one started.
  EXPECT_EQ(headless::VoicesPlaying(), 1);
  SetSoundVolume(sound_, 0, looping);
  StopSoundObject(sound_, looping);
  // Voice 2 is the new instance, untouched by calls on the released handle.
  EXPECT_EQ(Volume(2), 128);
  EXPECT_EQ(headless::VoicesPlaying(), 1);
  // An instance still playing survives the purge.
  const intptr_t fresh = PlaySoundObject(sound_, kSoundNewInstance);
  SetSoundVolume(sound_, 0, once);
  EXPECT_EQ(Volume(2), 0);
  EXPECT_EQ(headless::VoicesPlaying(), 2);
  EXPECT_NE(fresh, once);
}

TEST_F(SoundTest, StopActsOnTheNamedBuffers) {
  PlaySoundObject(sound_, kSoundLoop);
  const intptr_t a = PlaySoundObject(sound_, kSoundNewInstance | kSoundLoop);
  PlaySoundObject(sound_, kSoundNewInstance);
  // Stops instance a only; the main loop and the one-shot instance go on.
  StopSoundObject(sound_, a);
  EXPECT_EQ(headless::VoicesPlaying(), 2);
  StopSoundObject(-1, -1);   // every sound's main buffer only
  // The one-shot instance is not a main buffer, so it keeps playing.
  EXPECT_EQ(headless::VoicesPlaying(), 1);
  // With a sound named, -1 also reaches its instances.
  StopSoundObject(sound_, -1);
  EXPECT_EQ(headless::VoicesPlaying(), 0);
}

TEST_F(SoundTest, MissingSoundsAnswerNothing) {
  // Slot 7 was never loaded.
  EXPECT_EQ(PlaySoundObject(7, 0), 0);
  EXPECT_EQ(PlaySoundObject(7, kSoundNewInstance), 0);
  SetSoundVolume(7, 50, -1);
  SetSoundPan(12345678, 50, 0);
  StopSoundObject(7, -1);
  FreeSoundObject(7);
  FreeSoundObject(sound_);
  EXPECT_EQ(PlaySoundObject(sound_, 0), 0);
  EXPECT_EQ(headless::VoicesPlaying(), 0);
}

TEST_F(SoundTest, ASecondInitStartsAnEmptyTable) {
  // The numbered slot answers 1.
  ASSERT_EQ(SoundFromMemory(3, wave_.data(), wave_.size()), 1);
  EXPECT_NE(InitSound(), 0);
  // Neither the old handle nor slot 3 survives the second InitSound.
  EXPECT_EQ(PlaySoundObject(sound_, 0), 0);
  EXPECT_EQ(PlaySoundObject(3, 0), 0);
  const intptr_t again = SoundFromMemory(-1, wave_.data(), wave_.size());
  EXPECT_EQ(PlaySoundObject(again, 0), 1);
}

TEST_F(SoundTest, FreeAllSoundsClosesTheDevice) {
  PlaySoundObject(sound_, kSoundLoop);
  FreeAllSounds();
  EXPECT_EQ(headless::VoicesPlaying(), 0);
  EXPECT_EQ(PlaySoundObject(sound_, 0), 0);
  // With the device closed, loading fails as before InitSound.
  EXPECT_EQ(SoundFromMemory(-1, wave_.data(), wave_.size()), 0);
  // A second call after the device is closed, and the one in TearDown, must not fail.
  FreeAllSounds();
}

}  // namespace
