// The replay folder never costs the player a game, a file or memory: a nearly full disk stops
// the recording instead of the save, nothing is written through a planted link, leftovers of an
// earlier version's pieces are joined or removed but never left behind, a huge piece is judged
// without being read, a clock set back never deletes the game just played, and the table's
// games are kept as long as their rows are in the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include "support/replay_fixture.h"
#include "app/replay/replay_folder.h"
#include "base/os/game_folder.h"
#include "base/replay/replay_file.h"
#include "base/replay/replay_journal.h"
#include "support/sim_run.h"
#include "support/run_process.h"

namespace {

using namespace replay_test;

// Pieces of a game that an earlier version never finished are joined into its replay; of the
// replays the newest 20 stay, and table games while the table cannot be read.
TEST_F(Replay, TheFolderJoinsPiecesAndKeepsTheNewestGames) {
  const std::string whole = ReadBytes(replay_);
  fs::remove(replay_);
  const std::string stem = Data("Replays/game-2030-01-01_00-00-00.vxr");
  WriteBytes(stem + ".part1", whole.substr(0, 100));
  WriteBytes(stem + ".part2", whole.substr(100));
  for (int i = 10; i < 35; ++i) WriteBytes(Data("Replays/game-2020-01-01_00-00-" + std::to_string(i) + ".vxr"), "x");
  WriteBytes(Data("Replays/highscore-row01-2019-01-01_00-00-00-500.vxr"), "x");
  // Written whole, then the crash came before its pieces were removed: the file stays as it is.
  const std::string written = Data("Replays/highscore-row02-2019-01-01_00-00-00-400.vxr");
  WriteBytes(written, whole);
  WriteBytes(written + ".part1", whole.substr(0, 100));
  {
    test_support::WorkingFolder working(folder_.path());
    game_folder::Reset();
    TidyReplayFolder();
  }
  EXPECT_EQ(ReadBytes(stem), whole);
  EXPECT_EQ(ReadBytes(written), whole);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Data("Replays"))) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 22u);
  EXPECT_EQ(names.front(), "game-2020-01-01_00-00-16.vxr") << "the oldest six are removed";
  EXPECT_EQ(names[19], "game-2030-01-01_00-00-00.vxr");
  EXPECT_EQ(names[20], "highscore-row01-2019-01-01_00-00-00-500.vxr");
  EXPECT_EQ(names.back(), "highscore-row02-2019-01-01_00-00-00-400.vxr");
}


namespace fs = std::filesystem;
using meta_test::GameFolder;
using test_support::ReadBytes;
using test_support::WriteBytes;

constexpr int64_t kKiB = 1024;
constexpr const char* kNotSaved = "Spiel konnte nicht gespeichert werden";
constexpr const char* kNotRecorded = "not recorded";

// A game started, left with Escape to the saving screen, and the run ended in the menu.
const std::string kGameLeftWithEscape = meta_test::kClickPlay + "@300 key 1 down\n@302 key 1 up\n@700 quit\n";

// The recording of a short game in three pieces, cut between readings as a game cuts them.
std::vector<std::string> RecordingPieces() {
  replay::Header header;
  header.programVersion = "test";
  header.start = {{"random", std::string(138, 'r')}};
  replay::ReplayWriter writer(header);
  std::vector<std::string> pieces = {writer.TakeBytes()};
  for (int piece = 0; piece < 3; ++piece) {
    for (int frame = 0; frame < 300; ++frame) {
      writer.Tick(static_cast<uint32_t>(1000 + 17 * frame));
      writer.Flag(replay::FlagKind::Focus, true);
      writer.Pump();
    }
    pieces.push_back(writer.TakeBytes());
  }
  return pieces;
}

// The data folder as a small tmpfs holding the same files, with exactly `free` bytes left.
class NearlyFullData {
 public:
  NearlyFullData(const GameFolder& folder, int64_t free) : data_(folder.Data("")) {
    const std::string keep = folder.Path("data-copy");
    fs::copy(data_, keep, fs::copy_options::recursive);
    if (mount("tmpfs", data_.c_str(), "tmpfs", 0, "size=16m") != 0) {
      error_ = std::strerror(errno);
      return;
    }
    mounted_ = true;
    fs::copy(keep, data_, fs::copy_options::recursive);
    const int filler = open((data_ + ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (filler < 0) return;
    const std::string block(65536, 'f');
    for (size_t size : {block.size(), size_t{1}}) {
      while (write(filler, block.data(), size) == static_cast<ssize_t>(size)) {
      }
    }
    const off_t full = lseek(filler, 0, SEEK_END);
    ready_ = full > free && ftruncate(filler, full - free) == 0;
    close(filler);
  }
  ~NearlyFullData() {
    if (mounted_) umount2(data_.c_str(), MNT_DETACH);
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }

 private:
  std::string data_;
  bool mounted_ = false;
  bool ready_ = false;
  std::string error_;
};

struct GameRun {
  int exitCode = -1;
  std::string log;
  long peakKiB = 0;   // the largest resident size of any child so far
};

GameRun RunGame(const GameFolder& folder, const std::string& script, int maxFrames) {
  WriteBytes(folder.Path("run.script"), script);
  const auto result = test_support::RunSim({"--dir", folder.Path(), "--seed", "7", "--max-frames", std::to_string(maxFrames),
                                            "--script", folder.Path("run.script")},
                                           test_support::ProcessOptions(folder.Path(), folder.Path("sim.log")));
  struct rusage usage {};
  getrusage(RUSAGE_CHILDREN, &usage);
  return {result.exitCode, result.output, usage.ru_maxrss};
}

std::set<std::string> Names(const GameFolder& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder.Data("Replays"), ignored)) names.insert(entry.path().filename().string());
  return names;
}

// Nothing half done stays in the folder: no journal, no piece, no replacement.
void ExpectNoLeftovers(const GameFolder& folder, const std::string& what) {
  for (const std::string& name : Names(folder)) {
    EXPECT_TRUE(name.find(".part") == std::string::npos && name.find(".journal") == std::string::npos &&
                name.find(".new") == std::string::npos)
        << what << ": left behind: " << name;
  }
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string Highscores(const std::vector<int>& scores, const std::string& padding = "") {
  std::vector<std::string> lines;
  for (size_t i = 0; i < scores.size(); ++i) lines.insert(lines.end(), {std::to_string(scores[i]), "p", "9000"});
  return meta_test::MakeHighscoreFile(lines) + padding;
}

struct FolderCase {
  const char* what;
  int64_t freeBytes;   // > 0: the data folder is a tmpfs with this much left (root only)
  std::function<void(const GameFolder&)> plant;
  std::string script;
  int maxFrames;
  int games;   // runs of the script, one after the other
  std::function<void(const GameFolder&, const GameRun&)> check;
};

// A long rest in the pause (the journal grows), then the game is left: with Escape through the
// saving screen, or by a quit request (a signal, a close) that saves quietly.
std::string RestInPauseThen(const std::string& leave) {
  return meta_test::kClickPlay + "@200 key 25 down\n@202 key 25 up\n@6200 key 57 down\n@6202 key 57 up\n" + leave;
}

void ExpectSavedAndToldOnce(const GameFolder& folder, const GameRun& run, const std::string& what) {
  EXPECT_TRUE(fs::exists(folder.Data("Save.dat"))) << what << ": the game was not saved";
  EXPECT_EQ(run.log.find(kNotSaved), std::string::npos) << what << ": " << run.log;
  EXPECT_EQ(Count(run.log, kNotRecorded), 1u) << what << ": say once that the game is not recorded:\n" << run.log;
  ExpectNoLeftovers(folder, what);
}

const std::vector<FolderCase>& Cases() {
  static const std::vector<FolderCase> cases = {
      {"disk nearly full (64 KiB) in play, Escape", 64 * kKiB, nullptr,
       RestInPauseThen("@6300 key 1 down\n@6302 key 1 up\n@6700 quit\n"), 7000, 1,
       [](const GameFolder& folder, const GameRun& run) {
         EXPECT_EQ(run.exitCode, 0) << run.log;
         ExpectSavedAndToldOnce(folder, run, "Escape");
       }},
      {"disk nearly full (64 KiB) in play, quit request", 64 * kKiB, nullptr, RestInPauseThen("@6300 close\n"), 7000, 1,
       [](const GameFolder& folder, const GameRun& run) { ExpectSavedAndToldOnce(folder, run, "quit request"); }},
      // A 600 KB table file makes a 600 KB recording: play fits, the join at the end does not;
      // a second game must still be saved.
      {"disk nearly full at the join", 900 * kKiB,
       [](const GameFolder& folder) {
         WriteBytes(folder.Data("Highscore.dat"), Highscores({900, 800}, std::string(600 * kKiB, 'x')));
       },
       kGameLeftWithEscape, 800, 2,
       [](const GameFolder& folder, const GameRun& run) {
         EXPECT_EQ(run.log.find(kNotSaved), std::string::npos) << run.log;
         EXPECT_TRUE(fs::exists(folder.Data("Save.dat")));
         EXPECT_GE(Count(run.log, kNotRecorded), 1u) << run.log;
         ExpectNoLeftovers(folder, "join");
       }},
      // Room for play and the reserve, not for the join too: the recording gives way at the end.
      {"room for play but not the join", replay::kPlayerFileReserve + 900 * kKiB,
       [](const GameFolder& folder) {
         WriteBytes(folder.Data("Highscore.dat"), Highscores({900, 800}, std::string(600 * kKiB, 'x')));
       },
       kGameLeftWithEscape, 800, 1,
       [](const GameFolder& folder, const GameRun& run) { ExpectSavedAndToldOnce(folder, run, "join"); }},
      {"links planted at the next journal's name and an old join's name", 0,
       [](const GameFolder& folder) {
         fs::create_directories(folder.Data("Replays"));
         WriteBytes(folder.Path("outside"), "");
         fs::create_symlink(folder.Path("outside"), folder.Data("Replays/game-00000001.vxr.journal"));
         fs::create_symlink(folder.Path("outside"), folder.Data("Replays/game-2030-01-01_00-00-00.vxr"));
         WriteBytes(folder.Data("Replays/game-2030-01-01_00-00-00.vxr.part1"), RecordingPieces()[0]);
       },
       kGameLeftWithEscape, 800, 1,
       [](const GameFolder& folder, const GameRun& run) {
         EXPECT_EQ(run.exitCode, 0) << run.log;
         EXPECT_EQ(ReadBytes(folder.Path("outside")), "") << "written through a planted link";
         EXPECT_EQ(ReadBytes(folder.Data("Replays/game-2030-01-01_00-00-00.vxr")), RecordingPieces()[0]);
         for (const std::string& name : Names(folder)) {
           EXPECT_FALSE(fs::is_symlink(folder.Data("Replays/" + name))) << name;
         }
         ExpectNoLeftovers(folder, "links");
       }},
      {"a missing middle piece, a damaged middle record, a lone piece", 0,
       [](const GameFolder& folder) {
         fs::create_directories(folder.Data("Replays"));
         const auto pieces = RecordingPieces();
         const std::string stem = folder.Data("Replays/game-2030-01-01_00-00-00.vxr");
         WriteBytes(stem + ".part1", pieces[0]);
         WriteBytes(stem + ".part3", pieces[2]);
         WriteBytes(stem + ".part4", pieces[3]);
         WriteBytes(folder.Data("Replays/game-2031-01-01_00-00-00.vxr.part2"), pieces[1]);
         test_support::WorkingFolder working(folder.Data("Replays"));
         game_folder::Reset();
         {
           replay::JournalWriter journal;
           ASSERT_EQ(journal.Create("game-00000007.vxr.journal"), replay::SpaceStatus::kOk);
           for (const std::string& piece : pieces) journal.Append(piece);
         }
         std::string bytes = ReadBytes("game-00000007.vxr.journal");
         const size_t second = 5 + replay::kJournalRecordHeaderBytes + pieces[0].size();
         bytes[second + replay::kJournalRecordHeaderBytes + 10] ^= 0x20;
         WriteBytes("game-00000007.vxr.journal", bytes);
       },
       kGameLeftWithEscape, 800, 1,
       [](const GameFolder& folder, const GameRun& run) {
         EXPECT_EQ(run.exitCode, 0) << run.log;
         const auto pieces = RecordingPieces();
         EXPECT_EQ(ReadBytes(folder.Data("Replays/game-2030-01-01_00-00-00.vxr")), pieces[0]) << "cut at the gap";
         EXPECT_EQ(ReadBytes(folder.Data("Replays/game-00000007.vxr")), pieces[0]) << "cut at the damage";
         EXPECT_FALSE(fs::exists(folder.Data("Replays/game-2031-01-01_00-00-00.vxr")));
         ExpectNoLeftovers(folder, "gaps");
       }},
      {"a 300 MB piece", 0,
       [](const GameFolder& folder) {
         fs::create_directories(folder.Data("Replays"));
         const std::string stem = folder.Data("Replays/game-2030-01-01_00-00-00.vxr");
         WriteBytes(stem + ".part1", RecordingPieces()[0]);
         WriteBytes(stem + ".part2", "");
         fs::resize_file(stem + ".part2", 300u << 20);   // sparse: costs no disk
       },
       kGameLeftWithEscape, 800, 1,
       [](const GameFolder& folder, const GameRun& run) {
         EXPECT_EQ(run.exitCode, 0) << run.log;
         // Under 256 MB (the sanitized game with its libraries mapped peaks above 200 MB): a
         // whole read of the piece would add 300 MB.
         EXPECT_LT(run.peakKiB, 256 * 1024) << "kB of peak memory";
         for (const std::string& name : Names(folder)) {
           EXPECT_LT(fs::file_size(folder.Data("Replays/" + name)), 64u << 20) << name;
         }
         ExpectNoLeftovers(folder, "huge piece");
       }},
      // Twenty recordings named in 2099 by an earlier version and five numbered ones: the game
      // just played is the newest, whatever the clock says.
      {"a clock set back", 0,
       [](const GameFolder& folder) {
         fs::create_directories(folder.Data("Replays"));
         for (int i = 10; i < 30; ++i) WriteBytes(folder.Data("Replays/game-2099-01-01_00-00-" + std::to_string(i) + ".vxr"), "x");
         for (int i = 1; i <= 5; ++i) WriteBytes(folder.Data("Replays/game-0000000" + std::to_string(i) + "-2099-01-01_00-00-00.vxr"), "x");
       },
       kGameLeftWithEscape, 800, 1,
       [](const GameFolder& folder, const GameRun& run) {
         EXPECT_EQ(run.exitCode, 0) << run.log;
         const auto names = Names(folder);
         EXPECT_EQ(names.size(), 20u);
         EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("game-00000006-", 0) == 0; }), 1)
             << "the game just played is gone";
         for (int i = 1; i <= 5; ++i) EXPECT_EQ(names.count("game-0000000" + std::to_string(i) + "-2099-01-01_00-00-00.vxr"), 1u);
         for (int i = 10; i < 30; ++i) {
           EXPECT_EQ(names.count("game-2099-01-01_00-00-" + std::to_string(i) + ".vxr"), i >= 16 ? 1u : 0u) << i;
         }
       }},
      // 34 table games of an earlier version, of which the table still holds eleven, and twenty
      // numbered games after them.
      {"table recordings after many games", 0,
       [](const GameFolder& folder) {
         fs::create_directories(folder.Data("Replays"));
         std::vector<int> scores;
         for (int row = 0; row < 11; ++row) scores.push_back(11000 - 1000 * row);
         WriteBytes(folder.Data("Highscore.dat"), Highscores(scores));
         for (int i = 0; i < 34; ++i) {
           const int score = i < 11 ? scores[i] : 500 + 10 * i;
           char name[96];
           std::snprintf(name, sizeof name, "Replays/highscore-row%02d-2019-01-01_00-00-%02d-%d.vxr", i % 11 + 1, i, score);
           WriteBytes(folder.Data(name), "x");
         }
         for (int i = 1; i <= 20; ++i) {
           char name[64];
           std::snprintf(name, sizeof name, "Replays/game-%08d-2020-01-01_00-00-00.vxr", i);
           WriteBytes(folder.Data(name), "x");
         }
       },
       kGameLeftWithEscape, 800, 1,
       [](const GameFolder& folder, const GameRun& run) {
         EXPECT_EQ(run.exitCode, 0) << run.log;
         const auto names = Names(folder);
         size_t table = 0, games = 0;
         for (const std::string& name : names) {
           if (name.rfind("highscore-", 0) == 0) {
             ++table;
             const int score = std::stoi(name.substr(name.rfind('-') + 1));
             EXPECT_TRUE(score >= 1000 && score % 1000 == 0) << name << " was pushed out of the table";
           } else {
             ++games;
           }
         }
         EXPECT_EQ(table, 11u);
         EXPECT_EQ(games, 20u);
         EXPECT_EQ(names.count("game-00000001-2020-01-01_00-00-00.vxr"), 0u) << "the oldest game stays";
       }},
  };
  return cases;
}

TEST(ReplayFolder, NeverCostsThePlayerAGameAFileOrMemory) {
  ASSERT_TRUE(test_support::StagedGameAndSimPresent());
  for (const FolderCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    GameFolder folder;
    fs::remove_all(folder.Data("Replays"));
    std::unique_ptr<NearlyFullData> full;
    if (c.plant) c.plant(folder);
    if (c.freeBytes > 0) {
      if (geteuid() != 0) {
        std::cout << "[  SKIPPED ] " << c.what << ": a nearly full disk needs root to mount a tmpfs (CI runs as root)\n";
        continue;
      }
      full = std::make_unique<NearlyFullData>(folder, c.freeBytes);
      if (!full->ready()) {
        std::cout << "[  SKIPPED ] " << c.what << ": no tmpfs could be mounted here (" << full->error() << ")\n";
        continue;
      }
    }
    GameRun run;
    for (int game = 0; game < c.games; ++game) run = RunGame(folder, c.script, c.maxFrames);
    c.check(folder, run);
  }
}

}  // namespace
