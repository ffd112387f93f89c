// The game's three sounds: each play is a new instance with its own pan and the shot volume.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "platform/headless.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_loading.h"
#include "support/mono_wave.h"
#include "game/shots.h"

namespace {

using gametest::GameFixture;

class GameSoundTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    headless::SetTickCount(1000);
    ASSERT_NE(InitSound(), 0);
    wave_ = MonoWave(1000);   // one second
    Catalogue a = Assets();
    a.ShotSound = SoundFromMemory(-1, wave_.data(), wave_.size());
    a.HitSound = SoundFromMemory(-1, wave_.data(), wave_.size());
    a.ExplosionSound = SoundFromMemory(-1, wave_.data(), wave_.size());
    UseCatalogue(a);
    ASSERT_NE(a.ExplosionSound, 0);
    SetGameSettings(Settings{.ShotVolume = 40});
  }
  void TearDown() override {
    FreeAllSounds();
    GameFixture::TearDown();
  }
  std::vector<uint8_t> wave_;
};

// What the mixer makes of a game pan and volume.
std::pair<int, int> Gains(int pan) {
  uint8_t left = 0, right = 0;
  MixerPanning(PanToPlatformPan(pan), &left, &right);
  return {left, right};
}
std::pair<int, int> VoiceGains(int voice) {
  uint8_t left = 0, right = 0;
  headless::VoicePan(voice, &left, &right);
  return {left, right};
}

TEST_F(GameSoundTest, ExplosionsPanByTheirXWithHalvesToEven) {
  // x x 150/1024 - 75: 256 gives -37.5 -> -38 and 768 gives 37.5 -> 38.
  const std::pair<int, int> rows[] = {{0, -75}, {1024, 75}, {512, 0}, {256, -38}, {768, 38},
                                      {4, -74}};
  int voice = 0;
  for (auto [x, pan] : rows) {
    PlayExplosionSound(x);
    ++voice;
    EXPECT_EQ(VoiceGains(voice), Gains(pan)) << "x " << x;
    EXPECT_EQ(headless::VoiceVolume(voice), MixerVolume(VolumeToAttenuation(40))) << "x " << x;
  }
  EXPECT_EQ(headless::VoicesPlaying(), 6);   // every play overlaps the others
}

TEST_F(GameSoundTest, HitsUseTheShipPanAndShotsTheirArguments) {
  MutableGame().SoundPan = -30;
  PlayHitSound();
  EXPECT_EQ(VoiceGains(1), Gains(-30));
  EXPECT_EQ(headless::VoiceVolume(1), MixerVolume(VolumeToAttenuation(40)));

  MutableFrameInput().LeftPressFrames = 1;
  HandlePlayerFire(500, 710, 3, 70, 45);   // three shots, three sounds
  for (int voice = 2; voice <= 4; ++voice) {
    EXPECT_EQ(VoiceGains(voice), Gains(45));
    EXPECT_EQ(headless::VoiceVolume(voice), MixerVolume(VolumeToAttenuation(70)));
  }
  // A missile launch is silent.
  MutableGame().Missiles = 1;
  MutableFrameInput().LeftPressFrames = 0;
  MutableFrameInput().RightPressFrames = 1;
  HandlePlayerFire(500, 710, 6, 70, 45);
  EXPECT_EQ(Game().Missiles, 0);
  EXPECT_EQ(headless::VoicesPlaying(), 4);
}

}  // namespace
