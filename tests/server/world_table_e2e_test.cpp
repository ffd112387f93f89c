// The real varnex-server processes with real recordings made by varnex-sim: the game's own play
// decides each verdict. Both databases; the second test kills servers and workers with SIGKILL
// at random moments during a stream of uploads and checks that every upload answered 202 is
// verified exactly once; the last plays a game with the table on, from the game to the page.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "support/default_settings.h"
#include "support/postgres_cluster.h"
#include "support/run_process.h"
#include "support/staged_game.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

enum class Database { Sqlite, Postgres };

std::string DatabaseName(const testing::TestParamInfo<Database>& info) {
  return info.param == Database::Sqlite ? "Sqlite" : "Postgres";
}

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// A varnex-server process in a process group of its own (with its verifier's children), its
// output appended to a log that outlives restarts.
class ServerProcess {
 public:
  ServerProcess(std::vector<std::string> args, std::string log, std::string dir)
      : args_(std::move(args)), log_(std::move(log)), dir_(std::move(dir)) {}
  ~ServerProcess() { Kill(); }

  void Start() {
    std::vector<std::string> argv = args_;
    argv.insert(argv.begin(), VARNEX_SERVER_PATH);
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (out < 0 || chdir(dir_.c_str()) != 0) _exit(126);
      dup2(out, 1);
      dup2(out, 2);
      std::vector<char*> raw;
      for (std::string& arg : argv) raw.push_back(arg.data());
      raw.push_back(nullptr);
      execv(raw[0], raw.data());
      _exit(127);
    }
    setpgid(pid_, pid_);
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  // SIGTERM, then SIGKILL after 10 s; answers the exit status (-1: killed).
  int Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 1000 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      Kill();
      return -1;
    }
    kill(-pid_, SIGKILL);   // whatever of its group is left
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Log() const { return ReadBytes(log_); }

 private:
  std::vector<std::string> args_;
  std::string log_;
  std::string dir_;
  pid_t pid_ = 0;
};

// Recordings of real games, made by varnex-sim in a copy of the staged game.
struct Recordings {
  std::vector<std::string> lost;   // a new game the autopilot lost, its name "bot" in the table
  std::string part;                // a game left with Escape (saved)
  std::vector<std::string> resumed;   // the autopilot's game that resumed that save, then lost
};

class GameRuns {
 public:
  GameRuns() { test_support::CopyStagedGame(folder_.path()); }

  // Runs varnex-sim with the script; answers the recordings it added to the replay folder.
  std::vector<std::string> Run(const std::string& script, std::vector<std::string> more) {
    const std::set<std::string> before = Files();
    WriteBytes(folder_.File("run.script"), script);
    std::vector<std::string> args = {"--dir", folder_.path(), "--seed", "1", "--script", folder_.File("run.script")};
    args.insert(args.end(), more.begin(), more.end());
    test_support::ProcessOptions options(folder_.path(), folder_.File("sim.log"));
    options.killAfterSeconds = 600;
    const test_support::ProcessResult run = test_support::RunSim(args, options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> added;
    for (const std::string& file : Files()) {
      if (!before.count(file)) added.push_back(ReadBytes(file));
    }
    return added;
  }

 private:
  std::set<std::string> Files() const {
    std::set<std::string> files;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder_.path() + "/Varnex Data/Replays", ignored)) {
      if (entry.path().extension() == ".vxr") files.insert(entry.path().string());
    }
    return files;
  }

  TempFolder folder_;
};

const Recordings& RealRecordings() {
  static const Recordings recordings = [] {
    Recordings made;
    EXPECT_TRUE(test_support::StagedGameAndSimPresent());
    const std::string clickPlay = "@5 move 0 -60\n@6 press left\n@7 release left\n";
    GameRuns fresh;
    made.lost = fresh.Run("", {"--autopilot", "--max-frames", "11200"});
    GameRuns saved;
    // Play, Escape (the game is saved), Escape in the menu (the program ends).
    const std::vector<std::string> parts =
        saved.Run(clickPlay + "@149 key 1 down\n@150 key 1 up\n@320 key 1 down\n@322 key 1 up\n", {"--max-frames", "2000"});
    EXPECT_EQ(parts.size(), 1u);
    if (!parts.empty()) made.part = parts.front();
    made.resumed = saved.Run("", {"--autopilot", "--max-frames", "16000"});
    EXPECT_FALSE(made.lost.empty());
    EXPECT_FALSE(made.resumed.empty());
    return made;
  }();
  return recordings;
}

class WorldTableE2e : public testing::TestWithParam<Database> {
 protected:
  void SetUp() override {
    if (GetParam() == Database::Sqlite) {
      database_ = folder_.File("world.sqlite");
    } else {
      test_support::PostgresCluster& cluster = test_support::SharedPostgres();
      ASSERT_TRUE(cluster.running()) << cluster.error();
      database_ = cluster.NewDatabase();
    }
    port_ = FreePort();
    ASSERT_NE(port_, 0);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_connection_timeout(2);
    client_->set_read_timeout(30);
  }

  std::unique_ptr<ServerProcess> Server(std::vector<std::string> more, const std::string& log) {
    std::vector<std::string> args = {"--listen", "127.0.0.1:" + std::to_string(port_), "--database", database_,
                                     "--uploads-per-hour", "100000"};
    args.insert(args.end(), more.begin(), more.end());
    return std::make_unique<ServerProcess>(args, folder_.File(log), folder_.path());
  }

  std::unique_ptr<ServerProcess> Worker(const std::string& log) {
    return std::make_unique<ServerProcess>(
        // A lease longer than a whole game's play on a loaded machine (about 12 s here).
        std::vector<std::string>{"--worker", "--database", database_, "--lease-seconds", "40"}, folder_.File(log),
        folder_.path());
  }

  bool WaitUntilServing() {
    for (int i = 0; i < 500; ++i) {
      httplib::Result health = client_->Get("/healthz");
      if (health && health->status == 200) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The id of an upload answered 202; "" when it was not.
  std::string Upload(const std::string& bytes) {
    httplib::Result res = client_->Post("/api/v1/recordings", bytes, "application/octet-stream");
    if (!res || res->status != 202) return {};
    return json::parse(res->body).value("id", "");
  }

  json Status(const std::string& id) {
    httplib::Result res = client_->Get("/api/v1/recordings/" + id);
    return res && res->status == 200 ? json::parse(res->body) : json();
  }

  // Its status once verified; bounded by a generous time (a play of a whole game takes seconds).
  json Verified(const std::string& id, int seconds = 300) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    json answer;
    while (std::chrono::steady_clock::now() < end) {
      answer = Status(id);
      if (answer.is_object() && answer.value("status", "") != "pending") return answer;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << id << " still pending: " << answer;
    return answer;
  }

  TempFolder folder_;
  std::string database_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
};

TEST_P(WorldTableE2e, RealGamesAreJudgedByTheServersOwnPlay) {
  const Recordings& games = RealRecordings();
  ASSERT_FALSE(games.lost.empty());
  ASSERT_FALSE(games.part.empty());
  ASSERT_FALSE(games.resumed.empty());
  auto server = Server({"--workers", "2"}, "server.log");
  server->Start();
  ASSERT_TRUE(WaitUntilServing()) << server->Log();

  // The lost game: a row with the name the autopilot typed, and the file back as it came.
  std::set<std::string> lostIds;
  int accepted = 0;
  json best;
  for (const std::string& bytes : games.lost) {
    const std::string id = Upload(bytes);
    ASSERT_FALSE(id.empty());
    lostIds.insert(id);
    const json answer = Verified(id);
    if (answer.value("status", "") == "accepted") {
      best = answer;
      ++accepted;
    }
  }
  ASSERT_TRUE(best.is_object()) << server->Log();
  EXPECT_EQ(best["name"], "bot");
  EXPECT_GT(best["score"].get<int64_t>(), 0);
  EXPECT_GT(best["playTimeMs"].get<int64_t>(), 0);
  EXPECT_TRUE(lostIds.count(Upload(games.lost.front()))) << "the same bytes again: the same id";
  httplib::Result file = client_->Get("/api/v1/recordings/" + best["id"].get<std::string>() + "/file");
  ASSERT_TRUE(file);
  EXPECT_TRUE(std::find(games.lost.begin(), games.lost.end(), file->body) != games.lost.end());

  // The saved game is a part; the game that resumed it counts with the time of both.
  const json part = Verified(Upload(games.part));
  EXPECT_EQ(part["status"], "part") << part;
  json resumed;
  for (const std::string& bytes : games.resumed) {
    const json answer = Verified(Upload(bytes));
    if (answer.value("status", "") == "accepted") {
      resumed = answer;
      ++accepted;
    }
  }
  ASSERT_TRUE(resumed.is_object()) << server->Log();
  EXPECT_GT(resumed["playTimeMs"].get<int64_t>(), part["playTimeMs"].get<int64_t>());

  // Cut or damaged bytes are refused with a reason; the table holds the accepted games.
  const std::string& whole = games.lost.front();
  for (const std::string& bad : {whole.substr(0, whole.size() / 2), whole.substr(0, 40)}) {
    const json answer = Verified(Upload(bad));
    EXPECT_EQ(answer["status"], "refused") << answer;
    EXPECT_FALSE(answer["reason"].get<std::string>().empty());
  }
  httplib::Result table = client_->Get("/api/v1/table");
  ASSERT_TRUE(table);
  EXPECT_EQ(json::parse(table->body)["total"], accepted);
  EXPECT_EQ(server->Stop(), 0) << server->Log();

  // `hide ID` takes the row off the table; an id not stored is an error.
  const std::string bestId = best["id"];
  test_support::ProcessResult hide = test_support::RunProcess(
      {VARNEX_SERVER_PATH, "hide", bestId, "--database", database_}, test_support::ProcessOptions(folder_.path()));
  EXPECT_EQ(hide.exitCode, 0) << hide.output;
  hide = test_support::RunProcess({VARNEX_SERVER_PATH, "hide", std::string(32, '0'), "--database", database_},
                                  test_support::ProcessOptions(folder_.path()));
  EXPECT_EQ(hide.exitCode, 1) << hide.output;
  server->Start();
  ASSERT_TRUE(WaitUntilServing()) << server->Log();
  table = client_->Get("/api/v1/table");
  ASSERT_TRUE(table);
  EXPECT_EQ(json::parse(table->body)["total"], accepted - 1);
  EXPECT_EQ(Status(bestId)["status"], "accepted");
  EXPECT_FALSE(Status(bestId).contains("rank"));
  EXPECT_EQ(server->Stop(), 0) << server->Log();

  // `verify FILE` plays one recording where it stands.
  WriteBytes(folder_.File("lost.vxr"), games.lost.front());
  const test_support::ProcessResult verify =
      test_support::RunProcess({VARNEX_SERVER_PATH, "verify", folder_.File("lost.vxr")},
                               test_support::ProcessOptions(folder_.path()));
  EXPECT_EQ(verify.exitCode, 0) << verify.output;
  EXPECT_TRUE(std::regex_search(verify.output, std::regex(R"("outcome"\s*:\s*"played")"))) << verify.output;
}

TEST_P(WorldTableE2e, EveryUploadAnswered202IsVerifiedExactlyOnceThroughKills) {
  const Recordings& games = RealRecordings();
  ASSERT_FALSE(games.lost.empty());
  // Real games, and many distinct cut copies of one (each its own recording, refused quickly).
  std::vector<std::string> uploads = games.lost;
  uploads.push_back(games.part);
  uploads.insert(uploads.end(), games.resumed.begin(), games.resumed.end());
  const std::string& whole = games.lost.front();
  for (int i = 1; i <= 30; ++i) uploads.push_back(whole.substr(0, whole.size() * i / 31));

  auto server = Server({"--workers", "0"}, "server.log");
  std::vector<std::unique_ptr<ServerProcess>> workers;
  workers.push_back(Worker("worker0.log"));
  workers.push_back(Worker("worker1.log"));
  server->Start();
  ASSERT_TRUE(WaitUntilServing()) << server->Log();
  for (auto& worker : workers) worker->Start();

  std::mutex mutex;
  std::set<std::string> answered;   // ids answered 202
  std::thread uploader([&] {
    for (const std::string& bytes : uploads) {
      // A killed server refuses connections until it is back: try again, bounded.
      for (int attempt = 0; attempt < 200; ++attempt) {
        const std::string id = Upload(bytes);
        if (!id.empty()) {
          std::lock_guard<std::mutex> lock(mutex);
          answered.insert(id);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  });
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("kill seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Kills go on after the last upload too: the workers are still playing then.
  for (int kill = 0; kill < 8; ++kill) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 500));
    const size_t victim = random() % 3;
    ServerProcess& process = victim == 0 ? *server : *workers[victim - 1];
    process.Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300));
    process.Start();
    if (victim == 0) {
      EXPECT_TRUE(WaitUntilServing()) << server->Log();
    }
  }
  uploader.join();
  ASSERT_EQ(answered.size(), uploads.size()) << "every upload got its 202 in the end";
  for (const std::string& id : answered) Verified(id);

  // Each verdict is written by one worker, once: no recording is reported twice. (A worker
  // killed between writing a verdict and reporting it reports none; Verified above saw the
  // verdict in the database.)
  for (auto& worker : workers) worker->Stop();
  std::map<std::string, int> verdicts;
  const std::regex verdict("varnex-server: ([0-9a-f]{32}) (accepted|part|refused)");
  for (const char* log : {"worker0.log", "worker1.log"}) {
    const std::string text = ReadBytes(folder_.File(log));
    for (auto match = std::sregex_iterator(text.begin(), text.end(), verdict); match != std::sregex_iterator();
         ++match) {
      ++verdicts[(*match)[1].str()];
    }
  }
  for (const auto& [id, count] : verdicts) {
    EXPECT_EQ(count, 1) << id;
    EXPECT_EQ(answered.count(id), 1u) << id << " was never answered 202";
  }
  EXPECT_EQ(server->Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, WorldTableE2e, testing::Values(Database::Sqlite, Database::Postgres), DatabaseName);

// The whole way, as a player goes it: a game lost with the world table on is uploaded by the
// game itself, played by the real server, shown on its page and on the game's "Welt" page, with
// the name and score the game had.
TEST(WorldTableGame, ALostGameWithTheTableOnShowsOnThePageAndInTheGame) {
  ASSERT_TRUE(test_support::StagedGameAndSimPresent());
  TempFolder folder;
  const int port = FreePort();
  ASSERT_NE(port, 0);
  ServerProcess server({"--listen", "127.0.0.1:" + std::to_string(port), "--database", folder.File("world.sqlite")},
                       folder.File("server.log"), folder.path());
  server.Start();
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(30);
  bool serving = false;
  for (int i = 0; i < 500 && !serving; ++i) {
    httplib::Result health = client.Get("/healthz");
    serving = health && health->status == 200;
    if (!serving) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(serving) << server.Log();

  TempFolder game;
  test_support::CopyStagedGame(game.path());
  const std::string data = game.path() + "/Varnex Data/";
  for (const char* name : {"Save.dat", "Highscore.dat", "Replays"}) fs::remove_all(data + name);
  WriteBytes(data + "Optionen.ini", test_support::kDefaultSettings + "[Weltbestenliste]\r\nAn = 1\r\nUrl = http://127.0.0.1:" +
                                        std::to_string(port) + "\r\n");
  const auto run = [&](std::vector<std::string> args, const std::string& script) {
    WriteBytes(game.File("run.script"), script);
    args.insert(args.end(), {"--dir", game.path(), "--seed", "1", "--script", game.File("run.script")});
    test_support::ProcessOptions options(game.path(), game.File("sim.log"));
    options.killAfterSeconds = 600;
    EXPECT_EQ(test_support::RunSim(args, options).exitCode, 0) << ReadBytes(game.File("sim.log"));
  };
  // The built-in player loses its game into the local table as "bot".
  run({"--autopilot", "--max-frames", "12500"}, "");
  std::string recorded;
  for (const auto& entry : fs::directory_iterator(data + "Replays")) {
    if (entry.path().filename().string().rfind("highscore-row", 0) == 0) recorded = ReadBytes(entry.path().string());
  }
  ASSERT_FALSE(recorded.empty()) << "no table recording";
  // The score the game itself had at its end, as its recording keeps it.
  const size_t end = recorded.rfind("{\"frame\":");
  ASSERT_NE(end, std::string::npos);
  const int64_t score = json::parse(recorded.substr(end, recorded.find('\n', end) - end)).at("score");

  // The game sends it from its menu, in the background; the server plays it.
  json table;
  for (int attempt = 0; attempt < 20; ++attempt) {
    run({"--max-frames", "2500"}, "");
    httplib::Result answer = client.Get("/api/v1/table");
    ASSERT_TRUE(answer);
    table = json::parse(answer->body);
    if (table.value("total", 0) > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ASSERT_EQ(table.value("total", 0), 1) << table << server.Log();
  EXPECT_EQ(table["rows"][0]["name"], "bot");
  EXPECT_EQ(table["rows"][0]["score"], score);
  httplib::Result page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("bot"), std::string::npos);
  EXPECT_NE(page->body.find(std::to_string(score)), std::string::npos);

  // The highscore screen's "Welt" page asks the server and keeps what it showed.
  run({"--max-frames", "1500"}, "@100 move 0 130\n@101 press left\n@102 release left\n"
                                "@150 move 353 230\n@151 press left\n@152 release left\n");
  const std::string shown = ReadBytes(data + "World/Table.txt");
  EXPECT_NE(shown.find("bot"), std::string::npos) << shown;
  EXPECT_NE(shown.find(std::to_string(score)), std::string::npos) << shown;
  EXPECT_EQ(server.Stop(), 0) << server.Log();
}

}  // namespace
