/*
 * Runs the claim, play and verdict cycle for pending recordings, once per call or in a set of
 * threads. Each thread makes its own verify function, claims from the storage, plays, and lets
 * JudgeRecording decide inside the storage's write. A wake counter and a stop flag under one mutex
 * let uploads rouse idle threads and Stop end them.
 */
#include "server/verification_worker.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "server/table_rules.h"

namespace {

PlayFacts Play(const VerifyFunction& verify, const Claim& claim, const WorkerSettings& settings) {
  // With maxAttempts 3, the fourth claim (attempts 4) is failed here without playing, so a
  // recording that keeps killing workers still gets a verdict.
  if (claim.attempts > settings.maxAttempts) {
    // Earlier claims ended without a verdict: the play took its worker down each time.
    PlayFacts facts;
    facts.outcome = PlayFacts::Outcome::Failed;
    facts.detail = "no verdict after " + std::to_string(settings.maxAttempts) + " attempts";
    return facts;
  }
  // An exception from the play becomes a Failed outcome carrying its message, so the claim is
  // still written.
  try {
    return verify(claim.bytes);
  } catch (const std::exception& error) {
    PlayFacts facts;
    facts.outcome = PlayFacts::Outcome::Failed;
    facts.detail = error.what();
    return facts;
  }
}

}  // namespace

WorkStep VerifyNextRecording(Storage& storage, const VerifyFunction& verify, const WorkerSettings& settings) {
  std::optional<Claim> claim;
  if (!storage.ClaimPending(settings.leaseMs, &claim)) return WorkStep::Error;
  if (!claim) return WorkStep::Idle;
  const PlayFacts facts = Play(verify, *claim, settings);
  const bool played = facts.outcome == PlayFacts::Outcome::Played;
  Verdict written;
  const FinishResult result = storage.FinishVerification(
      *claim, played ? facts.leftSaveDigest : std::string(), played ? facts.resumedSaveDigest : std::string(),
      [&](const ChainContext& chain) {
        // The verdict is kept outside the callback so the log line can show it; it is read only
        // when the storage reports Written.
        written = JudgeRecording(facts, chain, settings.serverVersion);
        return written;
      },
      settings.retryMs);
  switch (result) {
    case FinishResult::Written:
      std::fprintf(stderr, "varnex-server: %s %s%s%s (%s%s%s)\n", claim->id.c_str(), StatusName(written.status),
                   written.reason.empty() ? "" : ": ", written.reason.c_str(), OutcomeName(facts.outcome),
                   facts.detail.empty() ? "" : ": ", facts.detail.c_str());
      return WorkStep::Verified;
    case FinishResult::Deferred:
      return WorkStep::Deferred;
    case FinishResult::LeaseLost:
      std::fprintf(stderr, "varnex-server: %s: the lease ran out before the verdict; another worker has it\n",
                   claim->id.c_str());
      return WorkStep::LeaseLost;
    case FinishResult::Error:
      break;
  }
  return WorkStep::Error;
}

VerificationWorkers::VerificationWorkers(Storage& storage, MakeVerify makeVerify, WorkerSettings settings, int count)
    : storage_(storage), settings_(std::move(settings)) {
  // Each thread copies makeVerify and calls it in Run, so every thread plays with a verify
  // function of its own.
  for (int i = 0; i < count; ++i) threads_.emplace_back([this, makeVerify] { Run(makeVerify); });
}

VerificationWorkers::~VerificationWorkers() { Stop(); }

void VerificationWorkers::Wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A counter rather than a flag: a wake that lands while a thread is busy differs from the
    // count it took before claiming, so its next wait returns at once.
    ++wakes_;
  }
  wake_.notify_one();
}

void VerificationWorkers::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  // Cleared so a second Stop, such as the destructor's after an explicit one, joins nothing.
  threads_.clear();
}

void VerificationWorkers::Run(const MakeVerify& makeVerify) {
  const VerifyFunction verify = makeVerify();
  uint64_t seen = 0;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      seen = wakes_;
    }
    const WorkStep step = VerifyNextRecording(storage_, verify, settings_);
    // After work that went through, claim again at once; only Idle and Error wait.
    if (step == WorkStep::Verified || step == WorkStep::Deferred || step == WorkStep::LeaseLost) continue;
    // Nothing to claim now (or the database failed): wait for an
    // upload, or poll for those another process stored.
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(settings_.idlePollMs),
                   [&] { return stopping_ || wakes_ != seen; });
  }
}
