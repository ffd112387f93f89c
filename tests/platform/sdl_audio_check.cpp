// The sdl backend's sound through SDL's "disk" audio driver, which writes the mixed output
// to a file: checks that panning really silences the other channel and that the mixer's
// volume and gains reach the output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>

#include "platform/platform.h"

namespace {

// One file per process: ctest runs the cases of this file in parallel processes.
const std::string kOutput = testing::TempDir() + "varnex_disk_audio_" + std::to_string(getpid()) + ".raw";

struct Output {
  std::vector<int16_t> left, right;
  int peakLeft = 0, peakRight = 0;
  // The level in the middle of the sound (the resampler rings at its edges).
  int middleLeft = 0, middleRight = 0;
};

// Plays a quarter second of a constant signal on a fresh device and answers what the device
// wrote.
Output PlayAndCapture(int volume, uint8_t left, uint8_t right) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", kOutput.c_str(), 1);
  Output out;
  if (!platform::InitAudio()) {
    ADD_FAILURE() << "no disk audio device: " << SDL_GetError();
    return out;
  }
  // Mono at 22,050 Hz: the backend converts it to the 44,100 Hz stereo device format.
  const std::vector<int16_t> pcm(22050 / 4, 12000);
  const int sample = platform::CreateSample(pcm.data(), pcm.size(), 1, 22050);
  EXPECT_NE(sample, 0);
  const int voice = platform::PlayVoice(sample, false, volume, left, right);
  EXPECT_NE(voice, 0);
  const uint32_t start = SDL_GetTicks();
  while (platform::VoicePlaying(voice) && SDL_GetTicks() - start < 5000) SDL_Delay(10);
  EXPECT_FALSE(platform::VoicePlaying(voice));
  platform::FreeSample(sample);
  platform::ShutdownAudio();

  std::ifstream in(kOutput, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  std::remove(kOutput.c_str());
  const auto* frames = reinterpret_cast<const int16_t*>(bytes.data());
  for (size_t i = 0; i + 1 < bytes.size() / 2; i += 2) {
    out.left.push_back(frames[i]);
    out.right.push_back(frames[i + 1]);
    out.peakLeft = std::max(out.peakLeft, std::abs(int{frames[i]}));
    out.peakRight = std::max(out.peakRight, std::abs(int{frames[i + 1]}));
  }
  size_t first = out.left.size(), last = 0;
  for (size_t i = 0; i < out.left.size(); ++i) {
    if (out.left[i] != 0 || out.right[i] != 0) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first < last) {
    out.middleLeft = out.left[(first + last) / 2];
    out.middleRight = out.right[(first + last) / 2];
  }
  return out;
}

TEST(SdlAudio, HardLeftAndHardRightSilenceTheOtherChannel) {
  const Output hardLeft = PlayAndCapture(128, 255, 0);
  EXPECT_GT(hardLeft.left.size(), 22050u / 2);   // at least the quarter second at 44.1 kHz
  EXPECT_NEAR(hardLeft.middleLeft, 12000, 60);
  EXPECT_EQ(hardLeft.peakRight, 0);

  const Output hardRight = PlayAndCapture(128, 0, 255);
  EXPECT_EQ(hardRight.peakLeft, 0);
  EXPECT_NEAR(hardRight.middleRight, 12000, 60);
}

TEST(SdlAudio, VolumeAndChannelGainsScaleTheOutput) {
  const Output half = PlayAndCapture(64, 255, 127);
  EXPECT_NEAR(half.middleLeft, 6000, 60);
  EXPECT_NEAR(half.middleRight, 6000 * 127 / 255, 60);
}

TEST(SdlAudio, BusyChannelsGrowInsteadOfCuttingSoundsOff) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", kOutput.c_str(), 1);
  ASSERT_TRUE(platform::InitAudio());
  const std::vector<int16_t> pcm(44100, 100);
  const int sample = platform::CreateSample(pcm.data(), pcm.size(), 1, 44100);
  ASSERT_NE(sample, 0);
  std::vector<int> voices;
  for (int i = 0; i < 200; ++i) voices.push_back(platform::PlayVoice(sample, true, 128, 255, 255));
  for (int voice : voices) {
    EXPECT_NE(voice, 0);
    EXPECT_TRUE(platform::VoicePlaying(voice));
  }
  platform::StopVoice(voices[3]);
  EXPECT_FALSE(platform::VoicePlaying(voices[3]));
  // A channel given to a new voice no longer answers for the old one.
  const int reuse = platform::PlayVoice(sample, false, 128, 255, 255);
  EXPECT_NE(reuse, 0);
  EXPECT_FALSE(platform::VoicePlaying(voices[3]));
  platform::StopVoice(voices[3]);
  EXPECT_TRUE(platform::VoicePlaying(reuse));
  platform::FreeSample(sample);
  EXPECT_FALSE(platform::VoicePlaying(reuse));
  EXPECT_EQ(platform::PlayVoice(sample, false, 128, 255, 255), 0);
  platform::ShutdownAudio();
  std::remove(kOutput.c_str());
}

}  // namespace
