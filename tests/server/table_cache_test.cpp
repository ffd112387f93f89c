// The table's pages kept for a moment: a write through this process's storage shows at once, a
// write made elsewhere only once the kept page is too old.
#include "server/table_cache.h"

#include <gtest/gtest.h>

#include "server/recording_id.h"
#include "storage_fixture.h"

namespace {

using namespace std::chrono_literals;

// Uploads a recording through `storage` and accepts it there with this score.
std::string Accept(Storage& storage, const std::string& bytes, int64_t score) {
  const std::string id = RecordingId(bytes);
  EXPECT_EQ(storage.AddRecording(id, bytes), AddResult::Added);
  std::optional<Claim> claim;
  EXPECT_TRUE(storage.ClaimPending(60000, &claim));
  EXPECT_TRUE(claim);
  EXPECT_EQ(storage.FinishVerification(*claim, "", "", [&](const ChainContext&) {
              Verdict verdict;
              verdict.status = RecordingStatus::Accepted;
              verdict.played = true;
              verdict.name = "anna";
              verdict.score = score;
              return verdict;
            }, 1000),
            FinishResult::Written);
  return id;
}

std::vector<std::string> Ids(TableCache& cache) {
  TablePage page;
  EXPECT_TRUE(cache.Read(10, 0, &page));
  std::vector<std::string> ids;
  for (const TableRow& row : page.rows) ids.push_back(row.id);
  return ids;
}

TEST(TableCache, OwnWritesShowAtOnceOthersAfterTheMaxAge) {
  test_support::TempFolder folder;
  auto here = server_test::OpenFresh(folder.File("world.sqlite"));
  auto elsewhere = server_test::OpenFresh(folder.File("world.sqlite"));
  TableCache kept(*here, 1h);
  TableCache fresh(*here, 0ms);

  const std::string first = Accept(*here, "first", 100);
  EXPECT_EQ(Ids(kept), std::vector<std::string>{first});

  // Hidden by another process: the kept page still shows it, a fresh read does not.
  bool found = false;
  ASSERT_TRUE(elsewhere->Hide(first, &found));
  ASSERT_TRUE(found);
  EXPECT_EQ(Ids(kept), std::vector<std::string>{first});
  EXPECT_TRUE(Ids(fresh).empty());

  // A verdict written here makes every kept page stale.
  const std::string second = Accept(*here, "second", 50);
  EXPECT_EQ(Ids(kept), std::vector<std::string>{second});
}

}  // namespace
