// The options screen moves the running music's volume with its slider, in memory only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/catalogue.h"
#include "shell/screen.h"
#include "support/app_fixture.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "platform/headless.h"
#include "engine/sound/sound.h"
#include "meta/options_screen.h"
#include "shell/settings.h"

namespace {

// Each test runs against a game already started by apptest::StartedGame.
class OptionsScreenTest : public apptest::StartedGame {};

// The one voice playing after start-up is the music's.
int MusicVoice() {
  // Voice 0 is never checked, so 0 can mean that no voice has a nonzero volume.
  for (int voice = 1; voice < 64; ++voice) {
    if (headless::VoiceVolume(voice) != 0) return voice;
  }
  return 0;
}

int MixerVolumeFor(int volume) { return MixerVolume(VolumeToAttenuation(volume)); }

TEST_F(OptionsScreenTest, MusicSliderChangesTheRunningMusicAndNotTheFile) {
  // The file is read as bytes before the screen runs; a missing file compares as an empty string
  // both times.
  const std::string fileBefore = [] {
    std::ifstream in("Varnex Data/Optionen.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  Settings settings = GameSettings();
  settings.MusicVolume = 25;
  SetGameSettings(settings);
  // Settings, the playing sound and the applied volume all start at 25, whatever the stored
  // settings held.
  SetSoundVolume(Assets().BackgroundMusic, 25, Assets().MusicInstance);
  ApplyMusicVolume(25);
  const int voice = MusicVoice();
  ASSERT_NE(voice, 0);
  ASSERT_EQ(headless::VoiceVolume(voice), MixerVolumeFor(25));

  SetMousePosition(282, 336);   // right arrow of the music slider
  const uint64_t start = headless::FramesPresented();
  std::string screenWhileOpen;
  // Frames count from start: the button is held for ten frames, then Escape goes down and up to
  // leave the screen; screenWhileOpen keeps the name seen at the latest pump.
  headless::SetPumpHook([&](uint64_t frame) {
    screenWhileOpen = ScreenName(CurrentScreen());
    if (frame == start) headless::InjectMouseButton(0, true);
    if (frame == start + 10) headless::InjectMouseButton(0, false);
    if (frame == start + 12) headless::InjectKey(kKeyEscape, true);
    if (frame == start + 14) headless::InjectKey(kKeyEscape, false);
  });
  OptionsScreen();
  // Cleared so that later pumps inject nothing.
  headless::SetPumpHook(nullptr);

  EXPECT_EQ(screenWhileOpen, "options");
  EXPECT_EQ(GameSettings().MusicVolume, 35);
  EXPECT_EQ(Assets().MusicVolumeApplied, 35);
  EXPECT_EQ(headless::VoiceVolume(voice), MixerVolumeFor(35));
  std::ifstream in("Varnex Data/Optionen.ini", std::ios::binary);
  std::stringstream fileAfter;
  fileAfter << in.rdbuf();
  EXPECT_EQ(fileAfter.str(), fileBefore);
}

}  // namespace
