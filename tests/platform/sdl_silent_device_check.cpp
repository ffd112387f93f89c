// The sdl backend's sound device when the machine has none: the game plays silently. Built as
// its own executable: it links the sdl backend, not the headless one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// 50 ms of a quiet tone, mono 22050 Hz.
std::vector<int16_t> ShortTone() {
  std::vector<int16_t> pcm(1102);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i % 50) * 100);
  return pcm;
}

TEST(SdlSilentDevice, NoSoundDevicePlaysSilentlyAndSaysSoOnce) {
  // A driver that does not exist stands for a machine without any sound device.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  const bool opened = platform::InitAudio();
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(opened);
  EXPECT_NE(said.find("no sound device, playing silently"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;   // one line

  // Voices still start, take their volume and pan, and end after their length.
  const std::vector<int16_t> tone = ShortTone();
  const int sample = platform::CreateSample(tone.data(), tone.size(), 1, 22050);
  ASSERT_NE(sample, 0);
  const int voice = platform::PlayVoice(sample, false, 64, 255, 128);
  ASSERT_NE(voice, 0);
  EXPECT_TRUE(platform::VoicePlaying(voice));
  platform::SetVoiceVolume(voice, 10);
  platform::SetVoicePan(voice, 0, 255);
  for (int waited = 0; waited < 2000 && platform::VoicePlaying(voice); waited += 10) SDL_Delay(10);
  EXPECT_FALSE(platform::VoicePlaying(voice));
  const int looping = platform::PlayVoice(sample, true, 128, 255, 255);
  SDL_Delay(150);
  EXPECT_TRUE(platform::VoicePlaying(looping));
  platform::StopVoice(looping);
  EXPECT_FALSE(platform::VoicePlaying(looping));
  platform::FreeSample(sample);
  platform::ShutdownAudio();

  // Opened again (a later InitSound), it says so again and works.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(platform::InitAudio());
  testing::internal::GetCapturedStderr();
  platform::ShutdownAudio();
}

}  // namespace
