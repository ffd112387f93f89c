// The journal of a recording in progress: appends come back whole, a crash inside an append
// loses only that append, damage ends the journal where it is, a huge or hostile journal costs
// no memory, and nothing is ever written through a link planted under one of its names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "base/replay/replay_journal.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempFolderTest;
using ReplayJournal = TempFolderTest;

std::string Pattern(size_t size, char seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + (i >> 9));
  return bytes;
}

// Writes the appends to a fresh journal; answers the journal's size after each append.
std::vector<uint64_t> WriteJournal(const std::string& name, const std::vector<std::string>& appends) {
  replay::JournalWriter journal;
  EXPECT_EQ(journal.Create(name), replay::SpaceStatus::kOk);
  std::vector<uint64_t> sizes;
  for (const std::string& bytes : appends) {
    EXPECT_EQ(journal.Append(bytes), replay::SpaceStatus::kOk);
    sizes.push_back(journal.Size());
  }
  return sizes;
}

std::string Join(const std::vector<std::string>& appends, size_t count) {
  std::string joined;
  for (size_t i = 0; i < count; ++i) joined += appends[i];
  return joined;
}

TEST_F(ReplayJournal, AppendsJoinIntoTheRecordingAndTheJournalStays) {
  // The second append is longer than a record: it is split, and still joins whole.
  const std::vector<std::string> appends = {Pattern(1200, 'a'), Pattern(replay::kMaxJournalRecordBytes * 2 + 5, 'b'),
                                            Pattern(300, 'c')};
  WriteJournal("game.vxr.journal", appends);
  const replay::JoinResult joined = replay::JoinJournal("game.vxr.journal", "game.vxr", 64 << 20);
  EXPECT_EQ(joined.status, replay::SpaceStatus::kOk);
  EXPECT_EQ(joined.problem, "");
  EXPECT_EQ(joined.bytes, Join(appends, 3).size());
  EXPECT_EQ(ReadRaw("game.vxr"), Join(appends, 3));
  EXPECT_TRUE(fs::exists("game.vxr.journal"));
  EXPECT_FALSE(fs::exists("game.vxr.new"));
}

// A crash at any byte of the last append: the appends before it are the recording, exactly.
// Cut inside the split append, nothing of it is kept (a recording is cut between readings).
TEST_F(ReplayJournal, ATornLastAppendIsDropped) {
  const std::vector<std::string> appends = {Pattern(700, 'a'), Pattern(400, 'b'),
                                            Pattern(replay::kMaxJournalRecordBytes + 100, 'c')};
  const std::vector<uint64_t> sizes = WriteJournal("whole.journal", appends);
  const std::string whole = ReadRaw("whole.journal");
  std::vector<size_t> cuts;
  // Every byte of the second append's record header, then every 13th byte of it.
  for (uint64_t at = sizes[0]; at < sizes[1]; at += at < sizes[0] + 12 ? 1 : 13) cuts.push_back(at);
  for (uint64_t at : {sizes[1] + 1, sizes[1] + 9, sizes[1] + replay::kMaxJournalRecordBytes + 9,
                      sizes[1] + replay::kMaxJournalRecordBytes + 20, sizes[2] - 1}) {
    cuts.push_back(at);
  }
  for (size_t cut : cuts) {
    WriteRaw("cut.journal", whole.substr(0, cut));
    const size_t kept = cut < sizes[1] ? 1 : 2;
    const replay::JoinResult joined = replay::JoinJournal("cut.journal", "cut.vxr", 64 << 20);
    ASSERT_EQ(joined.status, replay::SpaceStatus::kOk) << cut;
    EXPECT_EQ(ReadRaw("cut.vxr"), Join(appends, kept)) << "cut at " << cut;
    EXPECT_EQ(joined.problem.empty(), cut == sizes[0] || cut == sizes[1]) << cut << ": " << joined.problem;
  }
}

// Damage in the middle ends the journal there; damage before the first append leaves no file;
// a record claiming 300 MB is damaged without being read.
TEST_F(ReplayJournal, DamageEndsTheJournalWhereItIs) {
  const std::vector<std::string> appends = {Pattern(500, 'a'), Pattern(500, 'b'), Pattern(500, 'c')};
  const std::vector<uint64_t> sizes = WriteJournal("good.journal", appends);
  const std::string good = ReadRaw("good.journal");
  struct Case {
    const char* what;
    size_t at;           // the byte changed
    char value;
    size_t kept;         // whole appends kept
  };
  const uint32_t huge = 300u << 20;
  const std::vector<Case> cases = {
      {"a payload bit of the second append", sizes[0] + 200, '\x01', 1},
      {"the second append's flags", sizes[0] + 4, '\x80', 1},
      {"the third append's length made 300 MB", sizes[1] + 3, static_cast<char>(huge >> 24), 2},
      {"the first append's CRC", 5 + 6, '\x40', 0},
      {"the magic", 1, 'Y', 0},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    bytes[c.at] = static_cast<char>(bytes[c.at] ^ c.value);
    WriteRaw("bad.journal", bytes);
    fs::remove("bad.vxr");
    const replay::JoinResult joined = replay::JoinJournal("bad.journal", "bad.vxr", 64 << 20);
    EXPECT_EQ(joined.status, replay::SpaceStatus::kOk) << c.what;
    EXPECT_FALSE(joined.problem.empty()) << c.what;
    if (c.kept == 0) {
      EXPECT_FALSE(fs::exists("bad.vxr")) << c.what;
    } else {
      EXPECT_EQ(ReadRaw("bad.vxr"), Join(appends, c.kept)) << c.what;
    }
    EXPECT_FALSE(fs::exists("bad.vxr.new")) << c.what;
  }
}

// 48 MiB of records: joined one record at a time, the process's peak memory hardly moves; a
// recording's bound cuts it at the last whole append below the bound.
TEST_F(ReplayJournal, AHugeJournalIsJoinedWithinTheBoundOfOneRecord) {
  constexpr uint64_t kRecord = replay::kMaxJournalRecordBytes;
  {
    replay::JournalWriter journal;
    ASSERT_EQ(journal.Create("huge.journal"), replay::SpaceStatus::kOk);
    const std::string block = Pattern(kRecord, 'h');
    for (int i = 0; i < 48; ++i) ASSERT_EQ(journal.Append(block), replay::SpaceStatus::kOk);
  }
  struct Case {
    uint64_t bound;
    uint64_t kept;
  };
  for (const Case& c : {Case{64 * kRecord, 48 * kRecord}, Case{16 * kRecord + 5, 16 * kRecord}}) {
#if !defined(_WIN32)   // the peak memory from getrusage: Linux only
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
#endif
    const replay::JoinResult joined = replay::JoinJournal("huge.journal", "huge.vxr", c.bound);
    EXPECT_EQ(joined.status, replay::SpaceStatus::kOk);
    EXPECT_EQ(joined.bytes, c.kept);
    EXPECT_EQ(fs::file_size("huge.vxr"), c.kept);
#if !defined(_WIN32)
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 8 * 1024) << "kB of peak memory for the join";
#endif
  }
}

// Links planted under the journal's name, the join's ".new" and the recording's name: each is
// removed as a name, its target never written.
TEST_F(ReplayJournal, NothingIsWrittenThroughAPlantedLink) {
  WriteRaw("outside", "untouched");
  for (const char* name : {"game.journal", "game.vxr.new", "game.vxr"}) {
    std::error_code error;
    fs::create_symlink("outside", name, error);
    if (error) GTEST_SKIP() << "no symbolic links can be made here (" << error.message() << "; Wine, or Windows without developer mode)";
  }
  WriteJournal("game.journal", {"first", "second"});
  EXPECT_FALSE(fs::is_symlink("game.journal"));
  const replay::JoinResult joined = replay::JoinJournal("game.journal", "game.vxr", 64 << 20);
  EXPECT_EQ(joined.status, replay::SpaceStatus::kOk);
  EXPECT_FALSE(fs::is_symlink("game.vxr"));
  EXPECT_EQ(ReadRaw("game.vxr"), "firstsecond");
  EXPECT_EQ(ReadRaw("outside"), "untouched");
  EXPECT_FALSE(fs::exists("game.vxr.new"));
}

// A journal whose game still runs (its writer holds it) is not taken over by a second copy.
TEST_F(ReplayJournal, AJournalInUseIsKnownAsSuch) {
  replay::JournalWriter journal;
  ASSERT_EQ(journal.Create("live.journal"), replay::SpaceStatus::kOk);
  {
    replay::JournalReader reader;
    ASSERT_TRUE(reader.Open("live.journal"));
    EXPECT_FALSE(reader.Unused());
  }
  journal.Close();
  replay::JournalReader reader;
  ASSERT_TRUE(reader.Open("live.journal"));
  EXPECT_TRUE(reader.Unused());
}

}  // namespace
