// The cost of one frame of play, logic and drawing together, on the headless backend, in a
// busy scene: 12 enemies and a boss, 150 shots and 30 explosions.
#include <benchmark/benchmark.h>

#include "base/linked_list.h"
#include "game/game_state.h"
#include "game/play_game.h"
#include "play_scene.h"

namespace {

void BM_PlayFrame(benchmark::State& state) {
  StartPlayEngine();
  PlayLoop loop;
  int framesSinceBuild = 0;
  BuildPlayScene();
  for (auto _ : state) {
    if (++framesSinceBuild > 20) {
      state.PauseTiming();
      BuildPlayScene();
      framesSinceBuild = 1;
      state.ResumeTiming();
    }
    PlayFrame(loop);
  }
  state.counters["enemies"] = ListElementCount(*Game().EnemyList);
  state.counters["shots"] = ListElementCount(*Game().ShotList);
  state.counters["explosions"] = ListElementCount(*Game().ExplosionList);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
