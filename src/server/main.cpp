// varnex-server: the world table. Serves the table and its API, verifies uploads by playing
// them with the game's own code, or does one of its small jobs (see ServerUsageText).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/version.h"
#include "server/open_storage.h"
#include "server/server_options.h"
#include "server/verify_function.h"
#include "server/verify_service.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

std::string OwnProgram(const char* argv0) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(argv0) : self.string();
}

// The write end of the pipe through which a quit signal wakes the main thread (a signal handler
// may touch nothing else). A handler, not blocked signals and sigwait: the verifier's children,
// started from worker threads, would inherit a blocked signal mask across exec.
int quitPipeWrite = -1;

void OnQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(quitPipeWrite, &byte, 1);
}

// Answers the read end of the pipe a quit signal writes to; -1 when it cannot be made.
int WatchQuitSignals() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  quitPipeWrite = ends[1];
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  // A client that goes away mid-answer must cost its connection, not the process (httplib
  // writes with send() without MSG_NOSIGNAL).
  std::signal(SIGPIPE, SIG_IGN);
  return ends[0];
}

void WaitForQuitSignal(int quitPipeRead) {
  char byte = 0;
  while (read(quitPipeRead, &byte, 1) < 0 && errno == EINTR) {
  }
}

std::unique_ptr<Storage> Open(const std::string& database) {
  std::string error;
  std::unique_ptr<Storage> storage = OpenStorage(database, &error);
  if (!storage) std::fprintf(stderr, "varnex-server: %s\n", error.c_str());
  return storage;
}

VerificationWorkers::MakeVerify VerifyMaker(const std::string& program) {
  return [program] { return MakeVerifyFunction(program); };
}

// What a serving or working process needs before it starts: the quit signals watched (*quit:
// the pipe they wake) and its storage; nullptr (told on standard error) when either failed.
std::unique_ptr<Storage> OpenForRunning(const ServerCommand& command, int* quit) {
  *quit = WatchQuitSignals();
  if (*quit < 0) {
    std::fprintf(stderr, "varnex-server: cannot watch for quit signals\n");
    return nullptr;
  }
  return Open(command.database);
}

int Serve(const ServerCommand& command, const std::string& program) {
  int quit = -1;
  std::unique_ptr<Storage> storage = OpenForRunning(command, &quit);
  if (!storage) return kExitFailed;
  ServerSettings settings = command.settings;
  settings.worker.serverVersion = VersionText();
  WorldServer server(*storage, settings, VerifyMaker(program));
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "varnex-server: %s\n", error.c_str());
    return kExitFailed;
  }
  std::fprintf(stderr, "varnex-server %s: http://%s:%d/ (%d verification thread%s)\n", VersionText().c_str(),
               settings.host.c_str(), server.port(), settings.workers, settings.workers == 1 ? "" : "s");
  WaitForQuitSignal(quit);
  server.Stop();
  return 0;
}

int Work(const ServerCommand& command, const std::string& program) {
  int quit = -1;
  std::unique_ptr<Storage> storage = OpenForRunning(command, &quit);
  if (!storage) return kExitFailed;
  WorkerSettings settings = command.settings.worker;
  settings.serverVersion = VersionText();
  VerificationWorkers workers(*storage, VerifyMaker(program), settings, command.settings.workers);
  WaitForQuitSignal(quit);
  workers.Stop();
  return 0;
}

int Hide(const ServerCommand& command) {
  std::unique_ptr<Storage> storage = Open(command.database);
  if (!storage) return kExitFailed;
  bool found = false;
  if (!storage->Hide(command.argument, &found)) {
    std::fprintf(stderr, "varnex-server: the database failed\n");
    return kExitFailed;
  }
  if (!found) {
    std::fprintf(stderr, "varnex-server: no recording %s\n", command.argument.c_str());
    return kExitFailed;
  }
  std::printf("%s hidden\n", command.argument.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const ServerCommand command = ParseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  const std::string program = OwnProgram(argv[0]);
  switch (command.kind) {
    case ServerCommand::Kind::Serve: return Serve(command, program);
    case ServerCommand::Kind::Worker: return Work(command, program);
    case ServerCommand::Kind::Hide: return Hide(command);
    case ServerCommand::Kind::Verify: return VerifyOneFile(command.argument);
    case ServerCommand::Kind::VerifyService: return RunVerifyService(command.serviceArgs);
    case ServerCommand::Kind::Help: std::fputs(ServerUsageText().c_str(), stdout); return 0;
    case ServerCommand::Kind::Version: std::printf("varnex-server %s\n", VersionText().c_str()); return 0;
    case ServerCommand::Kind::Usage:
      std::fprintf(stderr, "varnex-server: %s\n\n%s", command.argument.c_str(), ServerUsageText().c_str());
      return kExitUsage;
  }
  return kExitUsage;
}
