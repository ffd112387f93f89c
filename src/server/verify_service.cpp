#include "server/verify_service.h"

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "server/blind_play.h"
#include "base/files/player_file.h"
#include "base/os/game_folder.h"
#include "base/os/whole_file.h"
#include "platform/latin1.h"
#include "server/recording_id.h"
#include "server/play_limits.h"
#include "server/verify_protocol.h"

#ifndef VARNEX_DATA_FROM_EXE
#define VARNEX_DATA_FROM_EXE "../share/varnex"
#endif

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxAnswerBytes = 1024 * 1024;
constexpr int kPlayNiceness = 10;

PlayFacts FailedFacts(std::string detail) {
  PlayFacts facts;
  facts.outcome = PlayFacts::Outcome::Failed;
  facts.detail = std::move(detail);
  return facts;
}

// The game's data as this copy of the program finds it: beside it in a build, the install's
// data when installed.
game_folder::Layout GameLayout() {
  const std::string folder = game_folder::ExecutableFolder();
  return game_folder::DecideLayoutFromEnvironment(folder, InstallDataFolder(folder, VARNEX_DATA_FROM_EXE));
}

// The program's size now, so that a play's memory limit counts only what the play adds.
uint64_t AddressSpaceBytes() {
  unsigned long long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

std::string WhyChildFailed(int status, bool timedOut, const VerifierLimits& limits) {
  if (timedOut) return "took longer than " + std::to_string(limits.wallSeconds) + " s";
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU) return "ran out of its " + std::to_string(limits.cpuSeconds) + " s of CPU time";
    return std::string("crashed (") + strsignal(signal) + ")";
  }
  return "ended without an answer (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
}

// Plays one recording in a child of this prepared process, under the limits.
PlayFacts PlayInChild(const std::string& bytes, const std::string& root, const VerifierLimits& limits) {
  int answer[2];
  if (pipe2(answer, O_CLOEXEC) != 0) return FailedFacts("no pipe for the play");
  const uint64_t baseMemory = AddressSpaceBytes();
  const pid_t pid = fork();
  if (pid < 0) {
    close(answer[0]);
    close(answer[1]);
    return FailedFacts("no process for the play");
  }
  if (pid == 0) {
    close(answer[0]);
    const rlim_t cpu = static_cast<rlim_t>(limits.cpuSeconds);
    const rlimit cpuLimit{cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &cpuLimit);
    const rlimit memoryLimit{baseMemory + limits.memoryBytes, baseMemory + limits.memoryBytes};
    setrlimit(RLIMIT_AS, &memoryLimit);
    // The game's own messages about the play are in the facts; the server's log stays clean.
    if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDERR_FILENO);
    const std::string player = root + "/players/" + std::to_string(getpid());
    PlayBlind(bytes, player, [&](const BlindPlay& play) {
      const std::string json = PlayFactsToJson(FactsOf(play)).dump();
      ssize_t ignored = write(answer[1], json.data(), json.size());
      (void)ignored;
      _exit(0);
    });
    _exit(0);
  }
  close(answer[1]);
  std::string json;
  const bool answered = ReadAllUntil(answer[0], &json, MonotonicMs() + int64_t{limits.wallSeconds} * 1000,
                                     kMaxAnswerBytes);
  close(answer[0]);
  if (!answered) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::error_code error;
  fs::remove_all(fs::path(root) / "players" / std::to_string(pid), error);
  PlayFacts facts;
  std::string parseError;
  if (answered && PlayFactsFromJson(json, &facts, &parseError)) return facts;
  return FailedFacts(WhyChildFailed(status, !answered, limits));
}

// The plays' player files: in memory where the system offers it. A play writes its save and
// table as the game does, synced to disk, which on a disk costs more than the play itself.
std::string MakePlayRoot() {
  char pattern[] = "/dev/shm/varnex-verify-XXXXXX";
  if (::mkdtemp(pattern) != nullptr) return pattern;
  return CreatePrivateTempFolder("varnex-verify-");
}

int ParseLimit(const std::string& text, int fallback) {
  try {
    const int value = std::stoi(text);
    return value > 0 ? value : fallback;
  } catch (...) {
    return fallback;
  }
}

}  // namespace

int RunVerifyService(const std::vector<std::string>& args) {
  VerifierLimits limits;
  if (args.size() >= 1) limits.cpuSeconds = ParseLimit(args[0], limits.cpuSeconds);
  if (args.size() >= 2) limits.wallSeconds = ParseLimit(args[1], limits.wallSeconds);
  if (args.size() >= 3) limits.memoryBytes = uint64_t(ParseLimit(args[2], 1024)) << 20;
  // Plays are background work: the table's readers, waiting on an answer, go first.
  setpriority(PRIO_PROCESS, 0, kPlayNiceness);
  // Standard output is the answers' pipe: anything the game prints goes to standard error.
  const int answers = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  const std::string root = MakePlayRoot();
  if (answers < 0 || root.empty() || !PrepareBlindPlay(GameLayout(), root)) {
    std::fprintf(stderr, "varnex-server: the game could not be prepared to play recordings\n");
    return 1;
  }
  std::string request;
  while (ReadMessage(STDIN_FILENO, &request, static_cast<uint32_t>(kMaxUploadBytes))) {
    const PlayFacts facts = PlayInChild(request, root, limits);
    if (!WriteMessage(answers, PlayFactsToJson(facts).dump())) break;
  }
  std::error_code error;
  fs::remove_all(root, error);
  return 0;
}

int VerifyOneFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFileAtPath(path, &bytes, kMaxUploadBytes + 1)) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (!error && size > kMaxUploadBytes) {
      std::printf("%s\n", PlayFactsToJson(TooLargeFacts(size)).dump(2).c_str());
      return 0;
    }
    std::fprintf(stderr, "varnex-server: '%s' cannot be read\n", path.c_str());
    return 2;
  }
  const std::string root = CreatePrivateTempFolder("varnex-verify-");
  if (root.empty() || !PrepareBlindPlay(GameLayout(), root)) {
    std::fprintf(stderr, "varnex-server: the game could not be prepared to play recordings\n");
    return 1;
  }
  PlayBlind(bytes, root + "/player", [&](const BlindPlay& play) {
    std::printf("%s\n", PlayFactsToJson(FactsOf(play)).dump(2).c_str());
    std::fflush(stdout);
    std::error_code error;
    fs::remove_all(root, error);
  });
  return 0;
}
