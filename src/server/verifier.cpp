#include "server/verifier.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "server/verify_function.h"
#include "server/verify_protocol.h"

namespace {

// Beyond a play's own wall time: the service's start-up (the game's, about half a second) and
// the answer.
constexpr int kServiceSlackSeconds = 20;
constexpr uint32_t kMaxAnswerBytes = 1024 * 1024;
// How long a service may take to end by itself: 2 s in steps of 10 ms.
constexpr int kStopWaitSteps = 200;
constexpr useconds_t kStopStepUs = 10000;

PlayFacts ServiceFailed(const std::string& why) {
  PlayFacts facts;
  facts.outcome = PlayFacts::Outcome::Failed;
  facts.detail = why;
  return facts;
}

}  // namespace

struct Verifier::Service {
  pid_t pid = -1;
  int requests = -1;   // the service's standard input
  int answers = -1;    // its standard output

  ~Service() { Stop(); }

  bool Start(const std::string& program, const VerifierLimits& limits) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return false;
    }
    const std::string cpu = std::to_string(limits.cpuSeconds);
    const std::string wall = std::to_string(limits.wallSeconds);
    const std::string memory = std::to_string(limits.memoryBytes >> 20);
    pid = fork();
    if (pid == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      execl(program.c_str(), program.c_str(), "verify-service", cpu.c_str(), wall.c_str(), memory.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (pid < 0) {
      close(in[1]);
      close(out[0]);
      return false;
    }
    requests = in[1];
    answers = out[0];
    return true;
  }

  // The end of its requests lets the service end by itself and remove its folder; one that
  // does not within a moment (a play still running, a hang) is killed.
  void Stop() {
    if (requests >= 0) close(requests);
    if (answers >= 0) close(answers);
    requests = answers = -1;
    if (pid > 0) {
      bool ended = false;
      for (int i = 0; i < kStopWaitSteps && !ended; ++i) {
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended) usleep(kStopStepUs);
      }
      if (!ended) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
    }
    pid = -1;
  }
};

Verifier::Verifier(std::string program, VerifierLimits limits) : program_(std::move(program)), limits_(limits) {
  // A service that died leaves a closed pipe: writing to it must answer an error, not end the
  // server.
  std::signal(SIGPIPE, SIG_IGN);
}

Verifier::~Verifier() = default;

PlayFacts Verifier::Verify(const std::string& recording) {
  if (recording.size() > kMaxUploadBytes) return TooLargeFacts(recording.size());
  if (!service_) {
    auto service = std::make_unique<Service>();
    if (!service->Start(program_, limits_)) return ServiceFailed("the verification service could not be started");
    service_ = std::move(service);
  }
  std::string json;
  const int64_t deadline = MonotonicMs() + int64_t{limits_.wallSeconds + kServiceSlackSeconds} * 1000;
  bool answered = WriteMessage(service_->requests, recording);
  if (answered) {
    // A service that hangs or died is started anew.
    answered = ReadMessage(service_->answers, &json, kMaxAnswerBytes, deadline);
  }
  PlayFacts facts;
  std::string error;
  if (answered && PlayFactsFromJson(json, &facts, &error)) return facts;
  service_.reset();
  return ServiceFailed("the verification service did not answer");
}

VerifyFunction MakeVerifyFunction(const std::string& program) {
  auto verifier = std::make_shared<Verifier>(program);
  auto lock = std::make_shared<std::mutex>();
  return [verifier, lock](const std::string& recording) {
    std::lock_guard<std::mutex> hold(*lock);
    return verifier->Verify(recording);
  };
}
