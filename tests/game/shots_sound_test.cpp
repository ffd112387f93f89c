// The game's three sounds: each play is a new instance with its own pan and the shot volume.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "engine/platform/headless.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_loading.h"
#include "game/shots.h"

namespace {

using gametest::GameFixture;

// A silent 16-bit mono WAVE of one second.
std::vector<uint8_t> SilentWave() {
  const uint32_t frames = 1000;
  std::vector<uint8_t> wave(44 + frames * 2, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) wave[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    wave[at] = static_cast<uint8_t>(v);
    wave[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(&wave[0], "RIFF", 4);
  put32(4, static_cast<uint32_t>(wave.size() - 8));
  std::memcpy(&wave[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, 1000);
  put32(28, 2000);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&wave[36], "data", 4);
  put32(40, frames * 2);
  return wave;
}

class GameSoundTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    headless::SetTickCount(1000);
    ASSERT_NE(InitSound(), 0);
    wave_ = SilentWave();
    Catalogue& a = Assets();
    a.ShotSound = SoundFromMemory(-1, wave_.data(), wave_.size());
    a.HitSound = SoundFromMemory(-1, wave_.data(), wave_.size());
    a.ExplosionSound = SoundFromMemory(-1, wave_.data(), wave_.size());
    ASSERT_NE(a.ExplosionSound, 0);
    GameSettings().ShotVolume = 40;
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
  Game().SoundPan = -30;
  PlayHitSound();
  EXPECT_EQ(VoiceGains(1), Gains(-30));
  EXPECT_EQ(headless::VoiceVolume(1), MixerVolume(VolumeToAttenuation(40)));

  FrameInput().LeftPressFrames = 1;
  HandlePlayerFire(500, 710, 3, 70, 45);   // three shots, three sounds
  for (int voice = 2; voice <= 4; ++voice) {
    EXPECT_EQ(VoiceGains(voice), Gains(45));
    EXPECT_EQ(headless::VoiceVolume(voice), MixerVolume(VolumeToAttenuation(70)));
  }
  // A missile launch is silent.
  Game().Missiles = 1;
  FrameInput().LeftPressFrames = 0;
  FrameInput().RightPressFrames = 1;
  HandlePlayerFire(500, 710, 6, 70, 45);
  EXPECT_EQ(Game().Missiles, 0);
  EXPECT_EQ(headless::VoicesPlaying(), 4);
}

}  // namespace
