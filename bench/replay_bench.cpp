// The cost that recording adds to a frame: the readings one frame of play makes through the
// replay seam (a pump with focus and quit, a keyboard read, the mouse events, three clock
// reads), passed through as in an unrecorded game, and recorded. The difference is what a
// recorded frame costs; the play-state checksum every 60 frames is included. Then the hitch of
// a sync: one append of five seconds of readings to a game's journal, written and synced, beside
// what an earlier version did every five seconds (a piece file of its own, written, synced,
// renamed into place and its folder synced). Measured in wall time: a sync waits for the disk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/replay/replay.h"
#include "base/replay/replay_journal.h"
#include "base/files/player_file.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

void OneFrameOfReadings(uint32_t startTick, int frame) {
  replay::PumpEvents();
  benchmark::DoNotOptimize(replay::HasFocus());
  benchmark::DoNotOptimize(replay::QuitRequested());
  uint8_t keys[256];
  benchmark::DoNotOptimize(replay::ReadKeyboardState(keys));
  benchmark::DoNotOptimize(replay::TakeMouseEvents());
  for (int i = 0; i < 3; ++i) benchmark::DoNotOptimize(replay::TickCount());
  // What a player does between two frames: the mouse moves, now and then a button or a key.
  headless::InjectMouseMotion(3 + frame % 5, -(frame % 3));
  if (frame % 20 == 0) headless::InjectMouseButton(0, frame % 40 == 0);
  if (frame % 90 == 0) headless::InjectKey(25, frame % 180 == 0);
  headless::SetTickCount(startTick + static_cast<uint32_t>(frame) * 17);
}

// Leaves no key or button held and no event pending for the benchmarks that follow.
void ReleaseEverything() {
  headless::InjectKey(25, false);
  headless::InjectMouseButton(0, false);
  platform::PumpEvents();
  uint8_t keys[256];
  platform::ReadKeyboardState(keys);
  platform::TakeMouseEvents();
  platform::TakeMouseEvents();
}

uint32_t SomeChecksum() {
  // Stands for the play state's CRC-32 over a few hundred bytes.
  uint32_t crc = 0;
  for (int i = 0; i < 400; ++i) crc = crc * 31 + static_cast<uint32_t>(i);
  return crc;
}

void BM_ReplayFrameUnrecorded(benchmark::State& state) {
  const uint32_t startTick = platform::TickCount();
  int frame = 0;
  for (auto _ : state) OneFrameOfReadings(startTick, frame++);
  ReleaseEverything();
}

void BM_ReplayFrameRecorded(benchmark::State& state) {
  const uint32_t startTick = platform::TickCount();
  replay::Header header;
  header.programVersion = "bench";
  uint64_t bytes = 0;
  replay::StartRecording(header, SomeChecksum, [&](std::string_view piece) { bytes += piece.size(); });
  int frame = 0;
  for (auto _ : state) OneFrameOfReadings(startTick, frame++);
  bytes += replay::FinishRecording("{}").size();
  ReleaseEverything();
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frame);
}

// A folder on the disk the player's files are on (TMPDIR may be one in memory: VARNEX_BENCH_DIR
// names another), removed afterwards.
struct BenchFolder {
  BenchFolder() {
    const char* base = std::getenv("VARNEX_BENCH_DIR");
    std::string pattern = (base && *base ? std::string(base) : std::filesystem::temp_directory_path().string()) +
                          "/varnex-bench-XXXXXX";
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

// Five seconds of recorded play: 300 frames at the 12.5 bytes a frame of the real game.
const std::string& FiveSecondsOfReadings() {
  static const std::string bytes(300 * 25 / 2, '\x21');
  return bytes;
}

void BM_JournalAppendSynced(benchmark::State& state) {
  BenchFolder folder;
  replay::JournalWriter journal;
  if (folder.path.empty() || journal.Create(folder.path + "/game.vxr.journal") != replay::SpaceStatus::kOk) {
    state.SkipWithError("no journal");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(journal.Append(FiveSecondsOfReadings()));
}

void BM_PieceFileWrittenWhole(benchmark::State& state) {
  BenchFolder folder;
  int piece = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReplaceWholeFile(folder.path + "/game.vxr.part" + std::to_string(++piece), FiveSecondsOfReadings()));
  }
}

}  // namespace

BENCHMARK(BM_ReplayFrameUnrecorded);
BENCHMARK(BM_ReplayFrameRecorded);
BENCHMARK(BM_JournalAppendSynced)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PieceFileWrittenWhole)->UseRealTime()->Unit(benchmark::kMicrosecond);
