// The world table's side of the game, played by varnex-sim against a real server on
// 127.0.0.1: a game that enters the local table is uploaded from the outbox in the background,
// with the parts it resumed from first; a server that is down, failing, slow or refusing, or a
// run killed during an upload, loses nothing and sends nothing twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/default_settings.h"
#include "support/run_process.h"
#include "support/sim_run.h"
#include "support/test_http_server.h"

namespace {

using namespace meta_test;
namespace fs = std::filesystem;
using test_support::TestHttpServer;

// The lost game's name entry: "rn", Return; the highscore screen left with Escape; then the
// menu runs until the run's end.
const std::string kEnterTheTable = kClickPlay +
                                   "@185 key 19 down\n@187 key 19 up\n@189 key 49 down\n@191 key 49 up\n"
                                   "@193 key 28 down\n@195 key 28 up\n@230 key 1 down\n@232 key 1 up\n";

void TurnOn(const GameFolder& folder, const std::string& url) {
  WriteBytes(folder.Data("Optionen.ini"),
             test_support::kDefaultSettings + "[Weltbestenliste]\r\nAn = 1\r\nUrl = " + url + "\r\n");
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string TableRecording(const GameFolder& folder) {
  for (const std::string& name : FilesIn(folder.Data("Replays"))) {
    if (name.rfind("highscore-row07-", 0) == 0) return ReadBytes(folder.Data("Replays/" + name));
  }
  return std::string();
}

std::vector<std::string> Outbox(const GameFolder& folder) { return FilesIn(folder.Data("World/Outbox")); }

// Menu frames after the game: the headless menu runs a few hundred a second, and localhost
// answers within one.
constexpr int kLongMenu = 2500;

TEST(WorldUpload, AGameThatEntersTheTableIsUploadedOnceAndItsIdKept) {
  TestHttpServer server;
  GameFolder folder;
  PlantLostGameAndTable(folder);
  TurnOn(folder, server.Url() + "/");
  ASSERT_EQ(folder.Run(kEnterTheTable, kLongMenu), 0) << folder.Log();
  const std::string recording = TableRecording(folder);
  ASSERT_FALSE(recording.empty());
  ASSERT_EQ(server.Received().size(), 1u) << folder.Log();
  EXPECT_EQ(server.Received()[0], recording) << "the table's recording, byte for byte";
  EXPECT_TRUE(Outbox(folder).empty());
  EXPECT_EQ(ReadBytes(folder.Data("World/Uploads.txt")).substr(0, 3), "r1\t");
}

// Off (the default), or no server named: nothing is sent; a game kept while no server was named
// goes once one is.
TEST(WorldUpload, NothingIsSentWhileOffAndAWaitingGameGoesOnceAServerIsNamed) {
  TestHttpServer server;
  GameFolder off;
  PlantLostGameAndTable(off);
  ASSERT_EQ(off.Run(kEnterTheTable, 600), 0) << off.Log();
  EXPECT_FALSE(fs::exists(off.Data("World/Outbox")));

  GameFolder folder;
  PlantLostGameAndTable(folder);
  TurnOn(folder, "");
  ASSERT_EQ(folder.Run(kEnterTheTable, 600), 0) << folder.Log();
  EXPECT_EQ(Outbox(folder).size(), 1u);
  TurnOn(folder, server.Url());
  ASSERT_EQ(folder.Run("", kLongMenu), 0) << folder.Log();
  EXPECT_TRUE(Outbox(folder).empty());
  ASSERT_EQ(server.Taken().size(), 1u);
  EXPECT_EQ(server.Taken()[0], TableRecording(folder));
  EXPECT_EQ(server.Arrived(), 1);
}

// A game whose name entry ends with the display lost, or a close request with no name typed,
// is the table's all the same: it waits in the outbox and goes at the next start.
TEST(WorldUpload, ANameEntryCutShortStillSendsTheGame) {
  for (const std::string end : {"@200 display lost\n", "@200 close\n"}) {
    SCOPED_TRACE(end);
    TestHttpServer server;
    GameFolder folder;
    PlantLostGameAndTable(folder);
    TurnOn(folder, server.Url());
    folder.Run(kClickPlay + "@185 key 19 down\n@187 key 19 up\n" + end, 600);
    ASSERT_EQ(Outbox(folder).size(), 1u) << folder.Log();
    EXPECT_EQ(ReadBytes(folder.Data("World/Outbox/" + Outbox(folder)[0])), TableRecording(folder));
    ASSERT_EQ(folder.Run("", kLongMenu), 0) << folder.Log();
    EXPECT_TRUE(Outbox(folder).empty());
    ASSERT_EQ(server.Taken().size(), 1u);
    EXPECT_EQ(server.Taken()[0], TableRecording(folder));
  }
}

// A display lost in play: the game is saved and its recording, which plays to that end, is
// kept as the part the next game resumes.
TEST(WorldUpload, ADisplayLostInPlayKeepsItsRecordingAsAPart) {
  TestHttpServer server;
  GameFolder folder;
  TurnOn(folder, server.Url());
  ASSERT_EQ(folder.Run(kClickPlay + "@200 display lost\n", 400), 16) << folder.Log();
  EXPECT_TRUE(DecodeSaveFile(ReadBytes(folder.Data("Save.dat"))).lengthMatches);
  const std::vector<std::string> replays = FilesIn(folder.Data("Replays"));
  ASSERT_EQ(replays.size(), 1u);
  EXPECT_EQ(replays[0].rfind("game-", 0), 0u) << "a finished recording, no journal: " << replays[0];
  ASSERT_EQ(FilesIn(folder.Data("World/Parts")).size(), 1u);
  EXPECT_EQ(ReadBytes(folder.Data("World/Parts/" + FilesIn(folder.Data("World/Parts"))[0])),
            ReadBytes(folder.Data("Replays/" + replays[0])));
  const auto run = test_support::RunSim({"--dir", folder.Path(), "--replay", folder.Data("Replays/" + replays[0])},
                                        test_support::ProcessOptions(folder.Path(), folder.Path("replay.log")));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(server.Arrived(), 0);
}

// Down, failing or busy: the recording stays, and the next start sends it once. A refusal for
// good sets it aside.
TEST(WorldUpload, AFailedUploadStaysForTheNextStartAndARefusedOneIsSetAside) {
  struct Case {
    const char* what;
    int status;   // 0: nobody listens
    bool kept;    // in the outbox for the next start, else set aside
  };
  const Case cases[] = {
      {"server down", 0, true}, {"500", 500, true}, {"503", 503, true}, {"429", 429, true},
      {"413", 413, false},      {"400", 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestHttpServer server;
    std::string url = server.Url();
    if (c.status == 0) {
      TestHttpServer gone;
      url = gone.Url();
    } else {
      server.AnswerStatus(c.status);
    }
    GameFolder folder;
    PlantLostGameAndTable(folder);
    TurnOn(folder, url);
    ASSERT_EQ(folder.Run(kEnterTheTable, 900), 0) << folder.Log();
    if (c.status != 0) {
      EXPECT_GE(server.Arrived(), 1);
    }
    if (c.kept) {
      EXPECT_EQ(Outbox(folder).size(), 1u);
      TurnOn(folder, server.Url());
      server.Take();
      ASSERT_EQ(folder.Run("", kLongMenu), 0) << folder.Log();
      EXPECT_TRUE(Outbox(folder).empty());
      ASSERT_EQ(server.Taken().size(), 1u);
      EXPECT_EQ(server.Taken()[0], TableRecording(folder));
    } else {
      EXPECT_TRUE(Outbox(folder).empty());
      EXPECT_EQ(FilesIn(folder.Data("World/Outbox/Refused")).size(), 1u);
      const int arrived = server.Arrived();
      ASSERT_EQ(folder.Run("", 600), 0);
      EXPECT_EQ(server.Arrived(), arrived) << "a refused upload is never sent again";
    }
  }
}

// A failure within a run is tried again after a wait, and the run's own recording then goes.
TEST(WorldUpload, AFailureIsTriedAgainLaterInTheSameRun) {
  TestHttpServer server;
  server.AnswerStatus(503);
  GameFolder folder;
  PlantLostGameAndTable(folder);
  TurnOn(folder, server.Url());
  std::thread heal([&server] {
    for (int i = 0; i < 1200 && server.Arrived() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    server.Take();
  });
  const int code = folder.Run(kEnterTheTable, 3 * kLongMenu);
  heal.join();
  ASSERT_EQ(code, 0) << folder.Log();
  EXPECT_GE(server.Arrived(), 2);
  EXPECT_EQ(server.Taken().size(), 1u) << folder.Log();
  EXPECT_TRUE(Outbox(folder).empty());
}

// A server that answers late does not hold the game up; a run killed in the middle of an
// upload leaves the recording in the outbox, and the next start sends it (the server gives the
// same bytes the same id, so nothing counts twice).
TEST(WorldUpload, ASlowServerOrAKillDuringTheUploadLosesNothing) {
  TestHttpServer server;
  server.AnswerLate(30);
  GameFolder folder;
  PlantLostGameAndTable(folder);
  TurnOn(folder, server.Url());
  WriteBytes(folder.Path("run.script"), kEnterTheTable);
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string log = folder.Path("sim.log");
    if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(126);
    execl(VARNEX_SIM_PATH, VARNEX_SIM_PATH, "--dir", folder.Path().c_str(), "--seed", "7", "--script",
          folder.Path("run.script").c_str(), "--max-ms", "100000000", nullptr);
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 600 && server.Arrived() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(server.Arrived(), 1) << ReadBytes(folder.Path("sim.log"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(Outbox(folder).size(), 1u) << "killed before the answer: still in the outbox";
  EXPECT_FALSE(fs::exists(folder.Data("World/Uploads.txt")));

  // Slow again, and the run's own end comes first: the game ends on time and keeps the file.
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(folder.Run("", 600), 0) << folder.Log();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20)) << "the game waited for the server";
  EXPECT_EQ(Outbox(folder).size(), 1u);

  server.Take();
  ASSERT_EQ(folder.Run("", kLongMenu), 0) << folder.Log();
  EXPECT_TRUE(Outbox(folder).empty());
  ASSERT_EQ(server.Taken().size(), 1u) << "the same recording each time";
  EXPECT_EQ(server.Taken()[0], TableRecording(folder));
  EXPECT_EQ(ReadBytes(folder.Data("World/Uploads.txt")).substr(0, 3), "r1\t");
}

// A game left with Escape and resumed: its first part waits aside, and when the resumed game
// enters the table both go, the part first. A replay of the table's game uploads nothing.
TEST(WorldUpload, APartGoesBeforeTheGameThatResumedItAndAReplayNeverUploads) {
  TestHttpServer server;
  GameFolder folder;
  TurnOn(folder, server.Url());
  // A new game left with Escape at once: the save and a part.
  ASSERT_EQ(folder.Run(kClickPlay + "@40 key 1 down\n@42 key 1 up\n", 300), 0) << folder.Log();
  ASSERT_EQ(FilesIn(folder.Data("World/Parts")).size(), 1u) << folder.Log();
  EXPECT_EQ(server.Arrived(), 0) << "a part alone is not sent";
  const std::string part = ReadBytes(folder.Data("World/Parts/" + FilesIn(folder.Data("World/Parts"))[0]));
  // The save it left, replaced by one that is lost at once: the resumed game enters the table.
  PlantLostGameAndTable(folder);
  ASSERT_EQ(folder.Run(kEnterTheTable, kLongMenu), 0) << folder.Log();
  const std::vector<std::string> taken = server.Taken();
  ASSERT_EQ(taken.size(), 2u) << folder.Log();
  EXPECT_EQ(taken[0], part);
  EXPECT_EQ(taken[1], TableRecording(folder));
  EXPECT_TRUE(FilesIn(folder.Data("World/Parts")).empty());

  std::string file;
  for (const std::string& name : FilesIn(folder.Data("Replays"))) {
    if (name.rfind("highscore-", 0) == 0) file = folder.Data("Replays/" + name);
  }
  const auto run = test_support::RunSim({"--dir", folder.Path(), "--replay", file},
                                        test_support::ProcessOptions(folder.Path(), folder.Path("replay.log")));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(server.Arrived(), 2);
}

}  // namespace
