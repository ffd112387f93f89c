// Huge player files cost no memory: the readers stop at what their format can hold. Each case
// runs in a child process, which reports how far its peak memory grew while reading a 200 MB
// file (sparse, so it takes no disk).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/files/player_file.h"
#include "engine/sound/sound_loading.h"
#include "meta/highscore_table.h"
#include "shell/settings.h"
#include "support/player_files.h"

namespace {

using meta_test::ReadBytes;
using meta_test::TempFolder;
using meta_test::WriteBytes;

constexpr off_t kHugeBytes = 200LL * 1024 * 1024;
constexpr long kAllowedGrowthKb = 16 * 1024;

// Gives the file this start and makes it kHugeBytes (or size) long.
void MakeHuge(const std::string& path, const std::string& start, off_t size = kHugeBytes) {
  WriteBytes(path, start);
  ASSERT_EQ(truncate(path.c_str(), size), 0);
}

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs read in a child; fails when its answer is false or the peak grew beyond the allowance.
void ExpectSmallPeak(const std::function<bool()>& read) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const long before = PeakKb();
    const bool ok = read();
    _exit(!ok ? 1 : (PeakKb() - before > kAllowedGrowthKb ? 2 : 0));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 1) << "the reader gave the wrong answer";
  EXPECT_NE(WEXITSTATUS(status), 2) << "the peak memory grew by more than " << kAllowedGrowthKb << " KiB";
}

TEST(BoundedRead, HugeFilesAreJudgedFromTheirStart) {
  TempFolder folder;
  const std::string table = folder.File("Highscore.dat");
  MakeHuge(table, meta_test::MakeHighscoreFile({"9000", "erster", "61000"}));
  ExpectSmallPeak([&] {
    CreateHighscoreTable();
    LoadHighscoreTable(table);
    return Highscores()[0].score == 9000 && Highscores()[0].name == "erster" && Highscores()[1].score == 0;
  });

  // The save reader's bound: too long means damaged, without reading it.
  const std::string save = folder.File("Save.dat");
  MakeHuge(save, "");
  ExpectSmallPeak([&] {
    std::string bytes;
    return !ReadWholeFile(save, &bytes, 1024 * 1024) && bytes.empty();
  });
  std::string bytes;
  WriteBytes(save, std::string(1000, 'a'));
  EXPECT_TRUE(ReadWholeFile(save, &bytes, 1000));
  EXPECT_EQ(bytes.size(), 1000u);
  EXPECT_FALSE(ReadWholeFile(save, &bytes, 999));
  ASSERT_TRUE(ReadFileEnd(save, &bytes, 4));
  EXPECT_EQ(bytes, "aaaa");

  const std::string settings = folder.File("Optionen.ini");
  MakeHuge(settings, "[Sound]\r\nMusik = 40\r\n");
  ExpectSmallPeak([&] {
    LoadSettings(settings);
    return GameSettings().MusicVolume == 0;
  });
  // Not rewritten either: the player's file is damaged, not ours to replace.
  SetGameSettings(Settings{.MusicVolume = 70});
  EXPECT_TRUE(SaveSettings(settings));
  EXPECT_EQ(std::filesystem::file_size(settings), static_cast<uintmax_t>(kHugeBytes));
}

TEST(BoundedRead, MusicFileBeyondTheSoundBoundLoadsAsAnUnreadableOne) {
  // The music the settings name is the player's choice: one past the sound loader's bound is
  // not read at all, whichever way it is loaded.
  TempFolder folder;
  const std::string music = folder.File("Musik.ogg");
  MakeHuge(music, "OggS", static_cast<off_t>(kMaxSoundFileBytes) + 1);
  ExpectSmallPeak([&] { return LoadSoundFile(-1, music) == 0; });
  ExpectSmallPeak([&] {
    PendingSound pending = BeginLoadingSoundFile(music);
    return FinishLoadingSound(-1, pending) == 0;
  });
}

}  // namespace
