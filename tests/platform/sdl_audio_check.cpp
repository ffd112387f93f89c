// The sdl backend's sound through SDL's "disk" audio driver, which writes the mixed output
// to a file: checks that panning really silences the other channel and that the mixer's
// volume and gains reach the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A streamed sound for the checks: frame i of `frames` is (i + 1, -(i + 1)) in stereo at the
// device's own rate, or `level` in mono; counts the readers open.
struct RampSound {
  size_t frames = 0;
  int open = 0;
  int16_t level = 0;   // mono at this level instead
};
struct RampReader {
  RampSound* sound;
  bool loop;
  size_t position = 0;
};
void* OpenRamp(const void* sound, bool loop) {
  auto* ramp = static_cast<RampSound*>(const_cast<void*>(sound));
  ++ramp->open;
  return new RampReader{ramp, loop};
}
size_t ReadRamp(void* reader, int16_t* pcm, size_t frames) {
  auto& r = *static_cast<RampReader*>(reader);
  size_t given = 0;
  for (; given < frames; ++given) {
    if (r.position == r.sound->frames) {
      if (!r.loop) break;
      r.position = 0;
    }
    ++r.position;
    if (r.sound->level) {
      pcm[given] = r.sound->level;
      continue;
    }
    pcm[2 * given] = static_cast<int16_t>(r.position);
    pcm[2 * given + 1] = static_cast<int16_t>(-static_cast<int>(r.position));
  }
  return given;
}
void CloseRamp(void* reader) {
  auto* r = static_cast<RampReader*>(reader);
  --r->sound->open;
  delete r;
}
constexpr platform::SampleReader kRampReader{OpenRamp, ReadRamp, CloseRamp};

std::vector<int16_t> ReadOutput() {
  std::ifstream in(kOutput, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST(SdlAudio, AStreamedSampleReachesTheDeviceWholeAndLoopsWithoutAGap) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", kOutput.c_str(), 1);
  ASSERT_TRUE(platform::InitAudio());
  // Not a multiple of the device's buffer, so the seam falls inside one.
  RampSound ramp{3001};
  const int sample = platform::CreateStreamedSample(kRampReader, &ramp, ramp.frames, 2, 44100);
  ASSERT_NE(sample, 0);
  const int voice = platform::PlayVoice(sample, true, 128, 255, 255);
  ASSERT_NE(voice, 0);
  SDL_Delay(300);
  EXPECT_TRUE(platform::VoicePlaying(voice));
  EXPECT_EQ(ramp.open, 1);
  platform::FreeSample(sample);
  EXPECT_EQ(ramp.open, 0) << "freeing the sample closes its readers";
  EXPECT_FALSE(platform::VoicePlaying(voice));
  platform::ShutdownAudio();

  const std::vector<int16_t> out = ReadOutput();
  std::remove(kOutput.c_str());
  size_t first = 0;
  while (first < out.size() && out[first] == 0) ++first;
  ASSERT_GT(out.size(), first + 2 * 3 * ramp.frames) << "at least three rounds played";
  // Every frame from the first sound on is the ramp's next one, across each loop point, up to
  // the end of what played.
  size_t frame = 0;
  for (size_t i = first; i + 1 < out.size() && (out[i] != 0 || out[i + 1] != 0); i += 2, ++frame) {
    const auto expected = static_cast<int16_t>(frame % ramp.frames + 1);
    ASSERT_EQ(out[i], expected) << "frame " << frame;
    ASSERT_EQ(out[i + 1], -expected) << "frame " << frame;
  }
  EXPECT_GT(frame, 3 * ramp.frames);
}

TEST(SdlAudio, AStreamedSampleThatDoesNotLoopEndsAfterItsLastFrame) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", kOutput.c_str(), 1);
  ASSERT_TRUE(platform::InitAudio());
  RampSound ramp{4410};   // a tenth of a second
  const int sample = platform::CreateStreamedSample(kRampReader, &ramp, ramp.frames, 2, 44100);
  ASSERT_NE(sample, 0);
  const int voice = platform::PlayVoice(sample, false, 128, 255, 0);   // hard left
  ASSERT_NE(voice, 0);
  const uint32_t start = SDL_GetTicks();
  while (platform::VoicePlaying(voice) && SDL_GetTicks() - start < 5000) SDL_Delay(10);
  EXPECT_FALSE(platform::VoicePlaying(voice));
  // Its channel is given back: a new voice (silent here) plays and the ended one's reader is
  // closed.
  const int again = platform::PlayVoice(sample, false, 0, 255, 255);
  EXPECT_NE(again, 0);
  EXPECT_EQ(ramp.open, 1);
  platform::StopVoice(again);
  EXPECT_EQ(ramp.open, 0);
  platform::FreeSample(sample);
  platform::ShutdownAudio();

  const std::vector<int16_t> out = ReadOutput();
  std::remove(kOutput.c_str());
  size_t first = 0;
  while (first < out.size() && out[first] == 0) ++first;
  ASSERT_GE(out.size(), first + 2 * ramp.frames);
  for (size_t frame = 0; frame < ramp.frames; ++frame) {
    ASSERT_EQ(out[first + 2 * frame], static_cast<int16_t>(frame + 1)) << frame;
    ASSERT_EQ(out[first + 2 * frame + 1], 0) << "the panning applies to the streamed frames";
  }
  // Then silence: the voice played its frames once.
  for (size_t i = first + 2 * ramp.frames; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(SdlAudio, AStreamedSampleInAnotherFormatIsConvertedToTheDevices) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", kOutput.c_str(), 1);
  ASSERT_TRUE(platform::InitAudio());
  RampSound mono{2205, 0, 12000};   // a tenth of a second at 22,050 Hz
  const int sample = platform::CreateStreamedSample(kRampReader, &mono, mono.frames, 1, 22050);
  ASSERT_NE(sample, 0);
  const int voice = platform::PlayVoice(sample, false, 128, 255, 255);
  ASSERT_NE(voice, 0);
  const uint32_t start = SDL_GetTicks();
  while (platform::VoicePlaying(voice) && SDL_GetTicks() - start < 5000) SDL_Delay(10);
  EXPECT_FALSE(platform::VoicePlaying(voice));
  platform::FreeSample(sample);
  EXPECT_EQ(mono.open, 0);
  platform::ShutdownAudio();

  const std::vector<int16_t> out = ReadOutput();
  std::remove(kOutput.c_str());
  size_t first = out.size(), last = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] != 0) first = std::min(first, i), last = i;
  }
  ASSERT_LT(first, last);
  // Twice the frames at 44,100 Hz, both channels at the level (the resampler rings at the edges).
  EXPECT_NEAR(static_cast<double>(last - first) / 2, 4410, 64);
  const size_t middle = (first + last) / 2 & ~size_t{1};
  EXPECT_NEAR(out[middle], 12000, 60);
  EXPECT_NEAR(out[middle + 1], 12000, 60);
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
