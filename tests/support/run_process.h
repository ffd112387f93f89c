#pragma once
// Runs a program as a child process and answers how it ended and what it printed; the one way
// the tests run varnex-sim and the game. (A test that must stop a process at a chosen point, or
// signal it while it runs, forks on its own.)
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace test_support {

struct ProcessOptions {
  ProcessOptions(std::string dir = {}, std::string output = {}) : dir(std::move(dir)), output(std::move(output)) {}

  std::string dir;      // working folder of the child; empty: this one
  std::string output;   // file for standard output and error; empty: dir's process_output.txt,
                        // removed afterwards
  std::vector<std::string> unset;                          // variables removed from the child's environment
  std::vector<std::pair<std::string, std::string>> set;   // ... and set in it
  int killAfterSeconds = 0;   // > 0: a hang is killed, and answered as -1
};

struct ProcessResult {
  int exitCode = -1;   // -1: did not exit by itself
  std::string output;  // standard output and standard error
};

#if defined(_WIN32)
}  // namespace test_support
#include "support/run_process_windows.h"
namespace test_support {
#else
// argv[0] is the program: a path, or a name looked up on PATH.
inline ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {}) {
  const std::string dir = options.dir.empty() ? std::filesystem::current_path().string() : options.dir;
  const std::string outputPath = options.output.empty() ? dir + "/process_output.txt" : options.output;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& name : options.unset) unsetenv(name.c_str());
    for (const auto& [name, value] : options.set) setenv(name.c_str(), value.c_str(), 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) _exit(126);
    dup2(out, 1);
    dup2(out, 2);
    execvp(args[0], args.data());
    _exit(127);
  }
  ProcessResult result;
  if (pid < 0) return result;
  int status = 0;
  if (options.killAfterSeconds > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.killAfterSeconds);
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      status = -1;
    }
  } else if (waitpid(pid, &status, 0) != pid) {
    status = -1;
  }
  if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.output = ReadBytes(outputPath);
  if (options.output.empty()) std::filesystem::remove(outputPath);
  return result;
}
#endif

// varnex-sim with the arguments.
inline ProcessResult RunSim(std::vector<std::string> args, const ProcessOptions& options = {}) {
  args.insert(args.begin(), VARNEX_SIM_PATH);
  return RunProcess(args, options);
}

}  // namespace test_support
