// The storage's claims and leases, the same on both databases.
#include "server/storage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "server/recording_id.h"
#include "server/server_time.h"
#include "storage_fixture.h"

namespace {

using server_test::Database;

// Each test gets a fresh database of the parameter's kind. where_ is kept so a test can reopen the
// same storage.
class StorageTest : public testing::TestWithParam<Database> {
 protected:
  void SetUp() override {
    where_ = server_test::FreshDatabase(GetParam(), folder_);
    storage_ = server_test::OpenFresh(where_);
    ASSERT_TRUE(storage_);
  }

  // Stores the bytes under their content id and fails the test unless the row is new.
  std::string Add(const std::string& bytes) {
    const std::string id = RecordingId(bytes);
    EXPECT_EQ(storage_->AddRecording(id, bytes), AddResult::Added);
    return id;
  }

  // A false return means the call itself failed. An empty optional means nothing was claimable.
  std::optional<Claim> ClaimOne(int64_t leaseMs) {
    std::optional<Claim> claim;
    EXPECT_TRUE(storage_->ClaimPending(leaseMs, &claim));
    return claim;
  }

  // Writes a fixed verdict through the claim. The judge ignores the chain, and only Refused gets a
  // reason. The test on deferred verdicts sleeps 1100 ms before reclaiming, so it treats the final
  // 1000 as the retry delay in milliseconds.
  FinishResult Finish(const Claim& claim, RecordingStatus status) {
    return storage_->FinishVerification(claim, "", "", [&](const ChainContext&) {
      Verdict verdict;
      verdict.status = status;
      verdict.reason = status == RecordingStatus::Refused ? "weicht ab" : "";
      return verdict;
    }, 1000);
  }

  RecordingInfo Info(const std::string& id) {
    std::optional<RecordingInfo> info;
    EXPECT_TRUE(storage_->FindRecording(id, &info));
    EXPECT_TRUE(info);
    return info.value_or(RecordingInfo{});
  }

  test_support::TempFolder folder_;
  std::string where_;
  std::unique_ptr<Storage> storage_;
};

TEST_P(StorageTest, SameBytesAreOneRowAndComeBackWhole) {
  // The explicit length of 13 keeps the leading NUL byte, so the round trip is checked on binary
  // data.
  std::string bytes("\0\x01\xff recording", 13);
  const std::string id = Add(bytes);
  EXPECT_EQ(storage_->AddRecording(id, bytes), AddResult::Existed);
  std::optional<std::string> back;
  ASSERT_TRUE(storage_->RecordingBytes(id, &back));
  EXPECT_EQ(back, bytes);
  // An unknown id is not an error: the call succeeds and leaves the optional empty.
  ASSERT_TRUE(storage_->RecordingBytes(RecordingId("other"), &back));
  EXPECT_FALSE(back);
  EXPECT_EQ(Info(id).status, RecordingStatus::Pending);
  ASSERT_TRUE(ClaimOne(60000));
  // A second claim finds nothing because the first claim's 60 s lease is still running.
  EXPECT_FALSE(ClaimOne(60000)) << "the one recording is claimed once";
}

TEST_P(StorageTest, OnlyTheLeaseHolderWritesTheVerdictAndOnlyOnce) {
  const std::string id = Add("one");
  // The lease is 150 ms, and the test sleeps 300 ms so that the lease has certainly expired.
  std::optional<Claim> first = ClaimOne(150);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, id);
  EXPECT_EQ(first->bytes, "one");
  EXPECT_FALSE(ClaimOne(150)) << "leased";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The first worker is taken for dead: its lease ran out and another claims the recording.
  std::optional<Claim> second = ClaimOne(60000);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->id, id);
  // The count of attempts rises with each claim, and each claim gets a different owner.
  EXPECT_EQ(second->attempts, 2);
  EXPECT_NE(second->owner, first->owner);
  // A verdict from a holder whose lease has expired is discarded, and the row stays Pending.
  EXPECT_EQ(Finish(*first, RecordingStatus::Refused), FinishResult::LeaseLost);
  EXPECT_EQ(Info(id).status, RecordingStatus::Pending);
  EXPECT_EQ(Finish(*second, RecordingStatus::Part), FinishResult::Written);
  // Once a verdict is written the claim no longer holds a lease, so a second verdict cannot
  // overwrite it.
  EXPECT_EQ(Finish(*second, RecordingStatus::Refused), FinishResult::LeaseLost) << "written once";
  const RecordingInfo info = Info(id);
  EXPECT_EQ(info.status, RecordingStatus::Part);
  EXPECT_TRUE(info.finishedAtMs);
  EXPECT_FALSE(ClaimOne(60000));
}

TEST_P(StorageTest, ClaimsTakeTheOldestUploadFirst) {
  const std::string a = Add("a");
  // The 5 ms gap gives the two uploads distinct times, so the order of claims is well defined.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string b = Add("b");
  std::optional<Claim> first = ClaimOne(60000);
  std::optional<Claim> second = ClaimOne(60000);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->id, a);
  EXPECT_EQ(second->id, b);
}

TEST_P(StorageTest, ADeferredVerdictFreesTheClaimForLaterWithoutCountingIt) {
  const std::string id = Add("resumed");
  std::optional<Claim> claim = ClaimOne(60000);
  ASSERT_TRUE(claim);
  // A Pending verdict returns Deferred. It releases the row until the retry time, and that claim's
  // lease is lost.
  EXPECT_EQ(Finish(*claim, RecordingStatus::Pending), FinishResult::Deferred);
  EXPECT_FALSE(ClaimOne(60000)) << "not before the retry time";
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  std::optional<Claim> again = ClaimOne(60000);
  ASSERT_TRUE(again);
  // The count stays at 1, because deferring does not count as a failed attempt.
  EXPECT_EQ(again->attempts, 1);
  EXPECT_EQ(Finish(*claim, RecordingStatus::Refused), FinishResult::LeaseLost);
  EXPECT_EQ(Finish(*again, RecordingStatus::Refused), FinishResult::Written);
  EXPECT_EQ(Info(id).reason, "weicht ab");
}

// FinishVerification takes the digest of the save it left and the digest of the save it resumed.
// The judge callback receives the chain context read during the same write.
TEST_P(StorageTest, TheChainIsFoundInsideTheVerdictsWrite) {
  // Part p left save "s"; r resumed it: r's decision sees p, a later q sees p continued.
  const std::string p = Add("p");
  std::optional<Claim> claimP = ClaimOne(60000);
  ASSERT_TRUE(claimP);
  ASSERT_EQ(storage_->FinishVerification(*claimP, "s", "", [](const ChainContext& chain) {
    EXPECT_FALSE(chain.part);
    Verdict verdict;
    verdict.status = RecordingStatus::Part;
    verdict.played = true;
    verdict.playTimeMs = 700;
    return verdict;
  }, 1000), FinishResult::Written);
  // r and q both resume "s". r's verdict names p as its predecessor, so when q is judged p shows
  // as continued.
  for (const char* bytes : {"r", "q"}) {
    Add(bytes);
    std::optional<Claim> claim = ClaimOne(60000);
    ASSERT_TRUE(claim);
    ChainContext seen;
    ASSERT_EQ(storage_->FinishVerification(*claim, "", "s", [&](const ChainContext& chain) {
      seen = chain;
      Verdict verdict;
      verdict.status = RecordingStatus::Accepted;
      verdict.played = true;
      verdict.predecessor = chain.part ? chain.part->id : "";
      return verdict;
    }, 1000), FinishResult::Written);
    ASSERT_TRUE(seen.part);
    EXPECT_EQ(seen.part->id, p);
    EXPECT_EQ(seen.part->playTimeMs, 700);
    EXPECT_EQ(seen.part->continued, std::string(bytes) == "q");
    // Nothing older is pending, so neither judge is told to wait.
    EXPECT_FALSE(seen.olderUnverified);
  }
}

TEST_P(StorageTest, HideKeepsTheRecordingButTakesItOffTheTable) {
  const std::string id = Add("lost");
  std::optional<Claim> claim = ClaimOne(60000);
  ASSERT_TRUE(claim);
  ASSERT_EQ(storage_->FinishVerification(*claim, "", "", [](const ChainContext&) {
    Verdict verdict;
    verdict.status = RecordingStatus::Accepted;
    verdict.played = true;
    verdict.name = "Bob";
    verdict.score = 10;
    return verdict;
  }, 1000), FinishResult::Written);
  // An accepted played verdict with a name and a score gets rank 1 on an otherwise empty table.
  EXPECT_EQ(Info(id).rank, 1);
  bool found = false;
  ASSERT_TRUE(storage_->Hide(id, &found));
  EXPECT_TRUE(found);
  TablePage page;
  ASSERT_TRUE(storage_->ReadTable(10, 0, &page));
  EXPECT_EQ(page.total, 0);
  EXPECT_TRUE(page.rows.empty());
  const RecordingInfo info = Info(id);
  EXPECT_TRUE(info.hidden);
  // A hidden row keeps its bytes and status but loses its rank and its place in the table.
  EXPECT_FALSE(info.rank);
  std::optional<std::string> bytes;
  ASSERT_TRUE(storage_->RecordingBytes(id, &bytes));
  EXPECT_EQ(bytes, "lost");
  // Hiding an unknown id succeeds as a call and reports found as false.
  ASSERT_TRUE(storage_->Hide(RecordingId("nothing"), &found));
  EXPECT_FALSE(found);
}

TEST_P(StorageTest, AStoredUploadSurvivesReopening) {
  const std::string id = Add("kept");
  // Resetting closes the first handle before the same database is opened again.
  storage_.reset();
  storage_ = server_test::OpenFresh(where_);
  ASSERT_TRUE(storage_);
  EXPECT_EQ(Info(id).status, RecordingStatus::Pending);
  EXPECT_TRUE(storage_->Healthy());
}

// Every test runs once against SQLite and once against PostgreSQL, named by DatabaseName.
INSTANTIATE_TEST_SUITE_P(Databases, StorageTest, testing::Values(Database::Sqlite, Database::Postgres),
                         server_test::DatabaseName);

}  // namespace
