// The workers over a real storage, with the play replaced by facts the test chose.
#include "server/verification_worker.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "server/recording_id.h"
#include "storage_fixture.h"

namespace {

using server_test::Database;

// Each test gets a fresh storage of the parameter's kind. The recordings are JSON facts that
// FactsReader turns back into the play's outcome.
class VerificationWorkerTest : public testing::TestWithParam<Database> {
 protected:
  void SetUp() override {
    storage_ = server_test::OpenFresh(server_test::FreshDatabase(GetParam(), folder_));
    ASSERT_TRUE(storage_);
    settings_.serverVersion = "test";
    // A short retry keeps deferred recordings claimable again within the test's sleeps.
    settings_.retryMs = 50;
  }

  // The tag changes the bytes, so identical facts can still upload as distinct recordings.
  std::string Upload(const PlayFacts& facts, const std::string& tag = "") {
    const std::string bytes = server_test::Recording(facts, tag);
    const std::string id = RecordingId(bytes);
    EXPECT_EQ(storage_->AddRecording(id, bytes), AddResult::Added);
    return id;
  }

  // Verifies until nothing is left to claim now.
  void Drain(const VerifyFunction& verify) {
    // The cap of 1000 steps stops a worker that never goes idle. Error ends the test at once, and
    // Idle means nothing is claimable right now.
    for (int steps = 0; steps < 1000; ++steps) {
      const WorkStep step = VerifyNextRecording(*storage_, verify, settings_);
      ASSERT_NE(step, WorkStep::Error);
      if (step == WorkStep::Idle) return;
    }
    FAIL() << "the workers never ran out of work";
  }

  RecordingInfo Info(const std::string& id) {
    std::optional<RecordingInfo> info;
    EXPECT_TRUE(storage_->FindRecording(id, &info));
    return info.value_or(RecordingInfo{});
  }

  test_support::TempFolder folder_;
  std::unique_ptr<Storage> storage_;
  WorkerSettings settings_;
};

TEST_P(VerificationWorkerTest, ConcurrentWorkersVerifyEveryUploadExactlyOnce) {
  constexpr int kUploads = 40;
  std::vector<std::string> ids;
  for (int i = 0; i < kUploads; ++i) ids.push_back(Upload(server_test::Lost("P" + std::to_string(i), i * 10)));
  std::mutex mutex;
  std::map<std::string, int> plays;
  // Counts each play by recording id under the mutex, then returns the facts read from the bytes.
  // FactsReader is captured by value into the lambda.
  const VerifyFunction counting = [&, read = server_test::FactsReader()](const std::string& bytes) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++plays[RecordingId(bytes)];
    }
    return read(bytes);
  };
  std::vector<std::thread> workers;
  // Four threads drain the same storage at once. Each recording must still be played and judged
  // exactly once.
  for (int w = 0; w < 4; ++w) workers.emplace_back([&] { Drain(counting); });
  for (std::thread& worker : workers) worker.join();
  for (const std::string& id : ids) {
    EXPECT_EQ(plays[id], 1) << id;
    EXPECT_EQ(Info(id).status, RecordingStatus::Accepted) << id;
  }
  TablePage page;
  ASSERT_TRUE(storage_->ReadTable(100, 0, &page));
  ASSERT_EQ(page.total, kUploads);
  // The table is ordered by score, highest first: P39 has 390 and P0 has 0.
  EXPECT_EQ(page.rows.front().name, "P39");
  EXPECT_EQ(page.rows.back().name, "P0");
}

TEST_P(VerificationWorkerTest, AChainOfPartsCountsAsOneGame) {
  const std::string first = Upload(server_test::Part("s1", 40, 1000));
  const std::string second = Upload(server_test::Part("s2", 90, 2000, "s1"));
  const std::string last = Upload(server_test::Resumed(server_test::Lost("Eve", 150, 3000), "s2"));
  // The tag gives this recording other bytes than last even though it resumes the same save. last
  // was uploaded first, so the oldest-first claims judge it first and the fork finds s2 already
  // continued.
  const std::string fork = Upload(server_test::Resumed(server_test::Lost("Eve", 999, 3000), "s2"), "fork");
  // No part left the save "nowhere", so this game is refused.
  const std::string orphan = Upload(server_test::Resumed(server_test::Lost("Mo", 500), "nowhere"));
  Drain(server_test::FactsReader());
  EXPECT_EQ(Info(first).status, RecordingStatus::Part);
  EXPECT_EQ(Info(second).status, RecordingStatus::Part);
  EXPECT_EQ(Info(second).predecessor, first);
  const RecordingInfo counted = Info(last);
  EXPECT_EQ(counted.status, RecordingStatus::Accepted);
  EXPECT_EQ(counted.score, 150);
  // The chain's play times add up: 1000 + 2000 + 3000 = 6000.
  EXPECT_EQ(counted.playTimeMs, 6000);
  EXPECT_EQ(counted.predecessor, second);
  EXPECT_EQ(counted.rank, 1);
  EXPECT_EQ(Info(fork).reason, "setzt ein gespeichertes Spiel fort, das schon fortgesetzt wurde");
  EXPECT_EQ(Info(orphan).reason, "setzt ein gespeichertes Spiel fort, dessen Aufnahme fehlt");
  TablePage page;
  ASSERT_TRUE(storage_->ReadTable(10, 0, &page));
  // Only the final accepted recording of the chain is ranked.
  EXPECT_EQ(page.total, 1) << "parts and refused plays stay off the table";
}

TEST_P(VerificationWorkerTest, AResumedGameWaitsForItsPartStillInPlay) {
  // The part is claimed by a slow worker when its continuation is verified.
  const std::string part = Upload(server_test::Part("s", 10, 1000));
  const std::string resumed = Upload(server_test::Resumed(server_test::Lost("Kim", 20, 1000), "s"));
  std::optional<Claim> slow;
  // The part is the oldest upload, so it is claimed first, with a 60 s lease that keeps it in
  // play.
  ASSERT_TRUE(storage_->ClaimPending(60000, &slow));
  ASSERT_TRUE(slow && slow->id == part);
  // The worker claims the resumed game. Its judge sees an older unverified upload and defers, so
  // the status stays Pending.
  EXPECT_EQ(VerifyNextRecording(*storage_, server_test::FactsReader(), settings_), WorkStep::Deferred);
  EXPECT_EQ(Info(resumed).status, RecordingStatus::Pending);
  // The part is finished by hand with the judge applied to its facts. Here 50 is the retry delay
  // passed to FinishVerification.
  ASSERT_EQ(storage_->FinishVerification(*slow, "s", "", [](const ChainContext& chain) {
    return JudgeRecording(server_test::Part("s", 10, 1000), chain, "test");
  }, 50), FinishResult::Written);
  // Sleeping 100 ms outlasts the 50 ms retry, so the deferred game can be claimed again.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Drain(server_test::FactsReader());
  EXPECT_EQ(Info(resumed).status, RecordingStatus::Accepted);
  // 1000 ms from the part plus 1000 ms from the resumed game.
  EXPECT_EQ(Info(resumed).playTimeMs, 2000);
}

TEST_P(VerificationWorkerTest, ARecordingThatKeepsKillingItsWorkersIsRefused) {
  const std::string id = Upload(server_test::Lost("Max", 5));
  // With a 1 ms lease, each 20 ms sleep lets the claim expire, as if the worker had died.
  settings_.leaseMs = 1;
  for (int attempt = 0; attempt < settings_.maxAttempts; ++attempt) {
    std::optional<Claim> died;   // claimed, then the worker "dies" without a verdict
    ASSERT_TRUE(storage_->ClaimPending(settings_.leaseMs, &died));
    ASSERT_TRUE(died);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int plays = 0;
  // Once the attempts are used up the worker refuses the recording without playing it. That still
  // counts as Verified.
  EXPECT_EQ(VerifyNextRecording(*storage_, [&](const std::string&) { ++plays; return PlayFacts{}; }, settings_),
            WorkStep::Verified);
  EXPECT_EQ(plays, 0);
  EXPECT_EQ(Info(id).status, RecordingStatus::Refused);
  // The expected reason names 3 attempts, so this test relies on the default maxAttempts being 3.
  EXPECT_EQ(Info(id).reason, "die Prüfung ist abgebrochen (no verdict after 3 attempts)");
}

TEST_P(VerificationWorkerTest, AThrowingPlayIsAFailedPlay) {
  const std::string id = Upload(server_test::Lost("Tom", 5));
  // An exception from the play is turned into a failed outcome, and its message appears in the
  // reason.
  Drain([](const std::string&) -> PlayFacts { throw std::runtime_error("pipe closed"); });
  EXPECT_EQ(Info(id).reason, "die Prüfung ist abgebrochen (pipe closed)");
}

// Each worker test runs against both SQLite and PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Databases, VerificationWorkerTest, testing::Values(Database::Sqlite, Database::Postgres),
                         server_test::DatabaseName);

}  // namespace
