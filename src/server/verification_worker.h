#pragma once
// The table's workers: each claims the oldest pending recording, plays it through its verify
// function and writes what the rules make of the play. Threads in the server (--workers N) or a
// process of their own (--worker) run the same loop against the same storage.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/storage.h"
#include "server/verify_function.h"

struct WorkerSettings {
  int64_t leaseMs = 60000;   // a claim's time to play and write; then another worker may take it
  int64_t retryMs = 2000;    // a resumed game waiting for an older upload is tried again after this
  int maxAttempts = 3;       // claims after which a recording that keeps killing workers is refused
  int64_t idlePollMs = 500;  // how often an idle worker looks for uploads other processes stored
  std::string serverVersion;
};

enum class WorkStep { Verified, Deferred, Idle, LeaseLost, Error };

// One claim, play and verdict.
WorkStep VerifyNextRecording(Storage& storage, const VerifyFunction& verify, const WorkerSettings& settings);

// Worker threads until Stop (or destruction). Wake() tells them an upload arrived.
class VerificationWorkers {
 public:
  using MakeVerify = std::function<VerifyFunction()>;

  VerificationWorkers(Storage& storage, MakeVerify makeVerify, WorkerSettings settings, int count);
  ~VerificationWorkers();
  VerificationWorkers(const VerificationWorkers&) = delete;
  VerificationWorkers& operator=(const VerificationWorkers&) = delete;

  void Wake();
  void Stop();

 private:
  void Run(const MakeVerify& makeVerify);

  Storage& storage_;
  WorkerSettings settings_;
  std::mutex mutex_;
  std::condition_variable wake_;
  uint64_t wakes_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
