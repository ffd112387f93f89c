// Two files that are valid only together, replaced under the data folder lock: the pair on disk
// is always a whole pair after a writer died at any step, a second rename failed, or another
// copy of the game wrote at the same moment. Also what copies of the game sharing the folder
// leave each other: replacements named by process, and the lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "base/files/data_folder_lock.h"
#include "base/files/player_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempFolderTest;

// The test's pair: "a.dat" holds a text, "b.dat" ends with "=" and the same text.
const char* const kFirst = "Varnex Data\\a.dat";
const char* const kSecond = "Varnex Data\\b.dat";

bool Belong(const std::string& first, const std::string& second) {
  std::string a, b;
  return ReadWholeFile(first, &a, 4096) && ReadWholeFile(second, &b, 4096) && b == "=" + a;
}

const FilePair kPair{kFirst, kSecond, Belong};

class FilePairTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    fs::create_directory("Varnex Data");
  }
  static std::string A() { return ReadRaw("Varnex Data/a.dat"); }
  static std::string B() { return ReadRaw("Varnex Data/b.dat"); }
  static void Pair(const std::string& text) {
    WriteRaw("Varnex Data/a.dat", text);
    WriteRaw("Varnex Data/b.dat", "=" + text);
  }
  // The names in the data folder other than the pair and the lock file.
  static std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("Varnex Data")) {
      const std::string name = entry.path().filename().string();
      if (name != "a.dat" && name != "b.dat" && name != ".varnex-lock") names.push_back(name);
    }
    return names;
  }
};

#if !defined(_WIN32)   // fork: the Windows build has no second process made this way
TEST_F(FilePairTest, LeftoversOfEndedCopiesGoAndARunningCopysStaysUnlessLocked) {
  // An ended process's number, and a running one's (the parent of this test).
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string ended = ".new." + std::to_string(child);
  const std::string running = ".new." + std::to_string(getppid());
  const std::string huge = ".new.99999999999999999999";
  // An older version's ".new", the ended copy's, the running copy's, this process's own, and
  // names that only look alike.
  for (const std::string& tail : {std::string(".new"), ended, running, ".new." + std::to_string(getpid()), std::string(".new.x1"), huge, std::string(".newer")}) {
    WriteRaw("Varnex Data/a.dat" + tail, "left");
  }
  // Something under the lock's name: the write goes ahead unlocked, and a running copy may be
  // between the two halves of its own write.
  fs::create_directory("Varnex Data/.varnex-lock");
  ASSERT_TRUE(ReplaceWholeFile(kFirst, "new"));
  EXPECT_EQ(A(), "new");
  auto left = Leftovers();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.dat" + running, "a.dat" + huge, "a.dat.new.x1", "a.dat.newer"}));

  // Under the lock every other writer's replacement is stale: a running writer holds the lock
  // until its replacement is renamed or removed.
  fs::remove("Varnex Data/.varnex-lock");
  ASSERT_TRUE(ReplaceWholeFile(kFirst, "newer"));
  EXPECT_EQ(A(), "newer");
  left = Leftovers();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.dat" + huge, "a.dat.new.x1", "a.dat.newer"}));
}

TEST_F(FilePairTest, AChildProcessWritesUnderItsOwnNumber) {
  ASSERT_TRUE(ReplaceWholeFile(kFirst, "parent's"));   // this process has written before
  // This process's replacement, planted as if it were between its two halves; the lock taken
  // from the child by something under its name.
  const std::string mine = "Varnex Data/a.dat.new." + std::to_string(getpid());
  WriteRaw(mine, "mine");
  fs::remove("Varnex Data/.varnex-lock");
  fs::create_directory("Varnex Data/.varnex-lock");
  const pid_t child = fork();
  if (child == 0) _exit(ReplaceWholeFile(kFirst, "child's") ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(A(), "child's");
  EXPECT_EQ(ReadRaw(mine), "mine") << "the child took this process's replacement for its own";
}

TEST_F(FilePairTest, TheLockKeepsAReadChangeWriteWholeAcrossProcesses) {
  // Each of four processes adds its letter to a file 25 times, each time reading it, pausing,
  // and writing it back: without the lock, additions are lost.
  WriteRaw("Varnex Data/count.txt", "");
  std::vector<pid_t> children;
  for (char letter : {'a', 'b', 'c', 'd'}) {
    const pid_t child = fork();
    if (child == 0) {
      for (int i = 0; i < 25; ++i) {
        const DataFolderLock lock;
        std::string text;
        if (!ReadWholeFile("Varnex Data\\count.txt", &text, 4096)) _exit(2);
        usleep(200);
        if (!ReplaceWholeFile("Varnex Data\\count.txt", text + letter)) _exit(3);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  const std::string text = ReadRaw("Varnex Data/count.txt");
  EXPECT_EQ(text.size(), 100u);
  for (char letter : {'a', 'b', 'c', 'd'}) EXPECT_EQ(std::count(text.begin(), text.end(), letter), 25);
}
#endif

TEST_F(FilePairTest, WriteReplacesBothAndLeavesNothingBehind) {
  Pair("old");
  ASSERT_TRUE(WriteFilePair(kPair, "new", "=new"));
  EXPECT_EQ(A(), "new");
  EXPECT_EQ(B(), "=new");
  EXPECT_TRUE(Leftovers().empty());
  // The very first pair, with nothing before it.
  fs::remove("Varnex Data/a.dat");
  fs::remove("Varnex Data/b.dat");
  ASSERT_TRUE(WriteFilePair(kPair, "first", "=first"));
  EXPECT_EQ(A(), "first");
  EXPECT_TRUE(Leftovers().empty());
}

// What a writer can leave when it dies, step by step, and the pair the recovery must make of
// it: the new pair once both its files were whole, else the old pair.
TEST_F(FilePairTest, RecoveryMakesAWholePairOfWhatADeadWriterLeft) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;   // name in "Varnex Data", bytes
    const char* first;    // expected, nullptr = missing
    const char* second;
  };
  const std::vector<Case> cases = {
      {"first replacement torn", {{"a.dat", "old"}, {"b.dat", "=old"}, {"a.dat.new.999999999", "ne"}}, "old", "=old"},
      {"second replacement torn", {{"a.dat", "old"}, {"b.dat", "=old"}, {"a.dat.new.999999999", "new"}, {"b.dat.new.999999999", "=n"}}, "old", "=old"},
      {"both whole", {{"a.dat", "old"}, {"b.dat", "=old"}, {"a.dat.new.999999999", "new"}, {"b.dat.new.999999999", "=new"}}, "new", "=new"},
      {"both whole, first kept", {{"a.dat", "old"}, {"a.dat.old", "old"}, {"b.dat", "=old"}, {"a.dat.new.999999999", "new"}, {"b.dat.new.999999999", "=new"}}, "new", "=new"},
      {"first renamed", {{"a.dat", "new"}, {"a.dat.old", "old"}, {"b.dat", "=old"}, {"b.dat.new.999999999", "=new"}}, "new", "=new"},
      {"first renamed, second replacement torn", {{"a.dat", "new"}, {"a.dat.old", "old"}, {"b.dat", "=old"}, {"b.dat.new.999999999", "="}}, "old", "=old"},
      {"first renamed, second replacement gone", {{"a.dat", "new"}, {"a.dat.old", "old"}, {"b.dat", "=old"}}, "old", "=old"},
      {"second renamed, kept file not yet removed", {{"a.dat", "new"}, {"a.dat.old", "old"}, {"b.dat", "=new"}}, "new", "=new"},
      {"no first before, first renamed", {{"a.dat", "new"}, {"b.dat", "=old"}, {"b.dat.new.999999999", "=new"}}, "new", "=new"},
      {"an older version's leftovers", {{"a.dat", "old"}, {"b.dat", "=old"}, {"a.dat.new", "new"}, {"b.dat.new", "=new"}}, "new", "=new"},
      {"nothing left", {{"a.dat", "old"}, {"b.dat", "=old"}}, "old", "=old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("Varnex Data");
    fs::create_directory("Varnex Data");
    for (const auto& [name, bytes] : c.files) WriteRaw(std::string("Varnex Data/") + name, bytes);
    RecoverFilePair(kPair);
    EXPECT_EQ(fs::exists("Varnex Data/a.dat"), c.first != nullptr);
    if (c.first != nullptr) {
      EXPECT_EQ(A(), c.first);
    }
    EXPECT_EQ(B(), c.second);
    EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
  }
}

TEST_F(FilePairTest, SecondFileThatCannotBeReplacedLeavesTheOldPairWhole) {
  // A folder under the second name: no rename can replace it, for any user.
  Pair("old");
  fs::remove("Varnex Data/b.dat");
  fs::create_directory("Varnex Data/b.dat");
  WriteRaw("Varnex Data/b.dat/inside", "x");
  EXPECT_FALSE(WriteFilePair(kPair, "new", "=new"));
  EXPECT_EQ(A(), "old");
  EXPECT_TRUE(Leftovers().empty());
}

#if !defined(_WIN32)   // a read-only bind mount: Linux only
TEST_F(FilePairTest, SecondFileOnAReadOnlyMountLeavesTheOldPairWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "a read-only bind mount over the second file needs root (CI runs as root)";
  Pair("old");
  const std::string second = fs::absolute("Varnex Data/b.dat").string();
  if (mount(second.c_str(), second.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "could not bind-mount here: " << std::strerror(errno);
  }
  const bool readOnly = mount(nullptr, second.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  const bool written = readOnly && WriteFilePair(kPair, "new", "=new");
  umount2(second.c_str(), MNT_DETACH);
  ASSERT_TRUE(readOnly) << std::strerror(errno);
  EXPECT_FALSE(written);
  EXPECT_EQ(A(), "old");
  EXPECT_EQ(B(), "=old");
  EXPECT_TRUE(Leftovers().empty());
}
#endif

}  // namespace
