// Runs every benchmark of the program and ends with the frame-cost ratios of the renderer.
// Ratios compare the fastest repetition of each scene (CPU time), which holds steadier than
// single timings on a shared machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/pixel_math.h"
#include "engine_scenes.h"

namespace {

// PrepareEngineScenes does its work only on the first call, so every scene benchmark can call it;
// the rising frame number moves things between iterations as a running game would.
void BM_EngineFloor(benchmark::State& state) {
  PrepareEngineScenes();
  int frame = 0;
  for (auto _ : state) DrawFloorFrame(frame++);
}

void BM_EngineMenuFrame(benchmark::State& state) {
  PrepareEngineScenes();
  int frame = 0;
  for (auto _ : state) DrawMenuFrame(frame++);
}

void BM_EnginePlayFrame(benchmark::State& state) {
  PrepareEngineScenes();
  int frame = 0;
  for (auto _ : state) DrawPlayFrame(frame++);
}

void BM_ExplosionsEngine(benchmark::State& state) {
  PrepareEngineScenes();
  int frame = 0;
  for (auto _ : state) DrawExplosionsEngine(frame++);
}

void BM_ExplosionsPixman(benchmark::State& state) {
  PrepareEngineScenes();
  int frame = 0;
  for (auto _ : state) DrawExplosionsPixman(frame++);
}

void BM_EngineCollisions(benchmark::State& state) {
  PrepareEngineScenes();
  int frame = 0;
  int hits = 0;
  for (auto _ : state) {
    // Only the count of the last iteration reaches the hits counter; DoNotOptimize keeps the
    // otherwise unused result, and with it the tests, from being dropped.
    hits = RunCollisionTests(frame++);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}

// One blend variant over a translucent button (256 x 80 at alpha 220) and a row of glyph-like
// short runs at alpha 250, on a 256 x 80 patch of target.
void BM_BlendSpan(benchmark::State& state, BlendSpanVariant variant) {
  // Only target is written; glyphs stays zero outside its runs, and each iteration blends over
  // what the previous one left in target.
  std::vector<uint32_t> button(256 * 80), glyphs(256 * 80, 0), target(256 * 80);
  for (size_t i = 0; i < button.size(); ++i) {
    // The first three columns of each 256-pixel row are opaque and the rest are at 160; i % 97
    // varies the colour along the row.
    button[i] = Premultiply(0x3070A0u + static_cast<uint32_t>(i % 97), i % 256 < 3 ? 255 : 160);
    // In each 22-column cell the first seven columns carry glyph pixels, the first of them at 110:
    // columns 44 to 50 give 110, then six at 255, and 51 to 65 stay 0.
    if ((i % 256) % 22 < 7) glyphs[i] = Premultiply(0xFAE678u, (i % 256) % 22 == 0 ? 110 : 255);
    // Multiplying by a large odd constant scatters the index into varied colours; the mask leaves
    // the top byte zero.
    target[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu;
  }
  for (auto _ : state) {
    for (int row = 0; row < 80; ++row) {
      variant.blend(target.data() + row * 256, button.data() + row * 256, 256, 220);
      // x runs 0, 22, ..., 242, twelve runs per row; std::min keeps a run from passing the row's
      // end.
      for (int x = 0; x < 256; x += 22) {
        variant.blend(target.data() + row * 256 + x, glyphs.data() + row * 256 + x, std::min(7, 256 - x), 250);
      }
    }
    benchmark::DoNotOptimize(target.data());
  }
}

// Remembers the best per-iteration CPU time of every benchmark while printing as usual.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // RT_Iteration leaves out the aggregate rows; for example 0.02 s of CPU over 1000 iterations
      // stores 20 microseconds.
      if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred) continue;
      double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      // Repetitions of one benchmark share its name, so the first one inserts and later ones can
      // only lower the stored time.
      auto [it, inserted] = best_.emplace(run.run_name.function_name, seconds);
      if (!inserted) it->second = std::min(it->second, seconds);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Best(const std::string& name) const {
    auto it = best_.find(name);
    // 0 stands for a name that never reported, which the checks in main treat as not run.
    return it == best_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of the scenes interleave, so that a busy moment of the machine hits all alike.
  std::vector<char*> args(argv, argv + argc);
  // args points into these strings, which therefore stay alive until main returns.
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string repetitions = "--benchmark_repetitions=5";
  bool userRepetitions = false;
  // rfind at position 0 is a prefix test, so any form of the repetitions flag counts; then the
  // user's count stands and 5 is not added.
  for (int i = 1; i < argc; ++i) userRepetitions |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  // Inserting after argv[0] keeps the program name first; the added flags come before the user's
  // own.
  args.insert(args.begin() + 1, interleave.data());
  if (!userRepetitions) args.insert(args.begin() + 1, repetitions.data());
  int count = static_cast<int>(args.size());
  // Initialize takes out the flags it knows and lowers count; anything left beyond the program
  // name is reported and ends the run with 1.
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  // The game's benchmark and these scenes share one display, whichever starts it.
  using Scene = void (*)(benchmark::State&);
  // These names are also the keys of the Best lookups below, so renaming one here drops its ratio
  // without any error.
  const std::pair<const char*, Scene> scenes[] = {{"BM_EngineFloor", BM_EngineFloor},
                                                  {"BM_EngineMenuFrame", BM_EngineMenuFrame},
                                                  {"BM_EnginePlayFrame", BM_EnginePlayFrame},
                                                  {"BM_EngineCollisions", BM_EngineCollisions},
                                                  {"BM_ExplosionsEngine", BM_ExplosionsEngine},
                                                  {"BM_ExplosionsPixman", BM_ExplosionsPixman}};
  for (const auto& [name, function] : scenes) {
    benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMicrosecond);
  }
  // Each variant becomes its own benchmark, named after the variant, which is bound as the extra
  // argument of BM_BlendSpan.
  for (const BlendSpanVariant& variant : BlendSpanVariants()) {
    benchmark::RegisterBenchmark((std::string("BM_BlendSpan/") + variant.name).c_str(), BM_BlendSpan, variant)
        ->Unit(benchmark::kMicrosecond);
  }
  RatioReporter reporter;
  // The reporter sees every run, so all best times are known once this returns; benchmarks
  // excluded by a filter leave 0.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  double floor = reporter.Best("BM_EngineFloor");
  double menu = reporter.Best("BM_EngineMenuFrame");
  double play = reporter.Best("BM_EnginePlayFrame");
  double collisions = reporter.Best("BM_EngineCollisions");
  double explosions = reporter.Best("BM_ExplosionsEngine");
  double explosionsPixman = reporter.Best("BM_ExplosionsPixman");
  // For example 300 microseconds against 200 prints 1.500.
  if (explosions > 0 && explosionsPixman > 0) {
    std::printf("turned explosions, engine/pixman: %.3f\n", explosions / explosionsPixman);
  }
  if (floor > 0 && menu > 0 && play > 0 && collisions > 0) {
    std::printf("ratio menu/floor: %.3f\n", menu / floor);
    std::printf("ratio play/floor: %.3f\n", play / floor);
    std::printf("ratio collisions/play: %.4f\n", collisions / play);
  }
  // BM_PlayFrame is registered by BENCHMARK in play_frame_bench.cpp; this ratio appears only when
  // it ran in this program.
  if (double wholeFrame = reporter.Best("BM_PlayFrame"); floor > 0 && wholeFrame > 0) {
    std::printf("ratio whole play frame (BM_PlayFrame)/floor: %.3f\n", wholeFrame / floor);
  }
  // The ratios are the last output, flushed before returning.
  std::fflush(stdout);
  return 0;
}
