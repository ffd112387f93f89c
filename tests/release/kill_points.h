#pragma once
// Runs varnex-sim under ptrace so that it can be killed with SIGKILL exactly before any system
// call of a file write: every state a crash can leave on disk is reached, deterministically.
// The write is found by a trigger (the n-th open for writing of a path containing a text) and
// ends with the n-th rename onto a path containing another text. x86-64 Linux only.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace release_test {

#if defined(__x86_64__) && defined(__linux__)
inline constexpr bool kCanTraceSystemCalls = true;
#else
inline constexpr bool kCanTraceSystemCalls = false;
#endif

struct WriteWindow {
  std::string openedPath;   // an open for writing of a path containing this starts the window
  int openOccurrence = 1;   // ... its n-th such open (1 = the first)
  std::string renamedTo;    // a rename onto a path containing this ...
  int renameOccurrence = 1; // ... its n-th such rename ends the window (after it completes)
  bool endsWithRemoval = false;  // the window ends with a removal (unlink) of such a path instead
};

struct TracedRun {
  bool started = false;      // the process ran and could be traced
  bool windowSeen = false;   // the trigger was met
  bool windowEnded = false;  // the closing rename was met
  int callsInWindow = 0;     // system calls from the trigger up to and including the rename
  bool killed = false;
  bool exited = false;
  int exitCode = -1;
};

#if defined(__x86_64__) && defined(__linux__)

inline std::string PeekText(pid_t pid, uint64_t address) {
  std::string text;
  for (int i = 0; i < 512; i += static_cast<int>(sizeof(long))) {
    errno = 0;
    const long word = ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(address + i), nullptr);
    if (errno != 0) break;
    char bytes[sizeof(long)];
    std::memcpy(bytes, &word, sizeof word);
    for (char c : bytes) {
      if (c == '\0') return text;
      text.push_back(c);
    }
  }
  return text;
}

// Runs argv (argv[0] the program) with stdout and stderr into logPath. killAt < 0: run to the
// end and count the calls of the window; killAt = k: SIGKILL at the entry of the k-th system
// call of the window (0 = its opening call, so nothing of the write happened; callsInWindow =
// after the closing rename).
inline TracedRun RunTraced(const std::vector<std::string>& argv, const std::string& logPath,
                           const WriteWindow& window, int killAt) {
  TracedRun run;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // LeakSanitizer cannot stop the world of a traced process.
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0";
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return run;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC));
  run.started = true;
  bool exec = false;           // stops before the exec belong to this helper's child code
  bool inCall = false;         // the next syscall stop is an exit stop
  int opens = 0;
  int renames = 0;
  int signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(signal))) != 0) break;
    signal = 0;
    if (waitpid(pid, &status, 0) != pid) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      run.exited = WIFEXITED(status);
      run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return run;
    }
    if (!WIFSTOPPED(status)) continue;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
      exec = true;
      inCall = true;   // the exec's own exit stop follows
      continue;
    }
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
      continue;
    }
    if (inCall) {
      inCall = false;
      if (run.windowSeen && !run.windowEnded && run.callsInWindow > 0 && renames >= window.renameOccurrence) {
        run.windowEnded = true;
      }
      continue;
    }
    inCall = true;
    if (!exec) continue;
    user_regs_struct regs{};
    ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
    const long call = static_cast<long>(regs.orig_rax);
    if (!run.windowSeen && (call == SYS_openat || call == SYS_open || call == SYS_creat)) {
      const uint64_t pathAddress = call == SYS_openat ? regs.rsi : regs.rdi;
      const long flags = call == SYS_openat ? static_cast<long>(regs.rdx)
                         : call == SYS_open ? static_cast<long>(regs.rsi) : O_WRONLY;
      if ((flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0 &&
          PeekText(pid, pathAddress).find(window.openedPath) != std::string::npos && ++opens == window.openOccurrence) {
        run.windowSeen = true;
      }
    }
    if (run.windowSeen && !run.windowEnded) {
      if (run.callsInWindow == killAt) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.killed = true;
        return run;
      }
      ++run.callsInWindow;
      if (!window.endsWithRemoval && (call == SYS_rename || call == SYS_renameat || call == SYS_renameat2)) {
        const uint64_t target = call == SYS_rename ? regs.rsi : regs.rdx;
        if (PeekText(pid, target).find(window.renamedTo) != std::string::npos) ++renames;
      }
      if (window.endsWithRemoval && (call == SYS_unlink || call == SYS_unlinkat)) {
        const uint64_t target = call == SYS_unlink ? regs.rdi : regs.rsi;
        if (PeekText(pid, target).find(window.renamedTo) != std::string::npos) ++renames;
      }
    } else if (run.windowEnded && killAt == run.callsInWindow) {
      // The point just after the closing rename.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.killed = true;
      return run;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return run;
}

#else

inline TracedRun RunTraced(const std::vector<std::string>&, const std::string&, const WriteWindow&, int) {
  return TracedRun{};
}

#endif

}  // namespace release_test
