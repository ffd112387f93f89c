// The menu and the busy play frame on the real sdl backend, presented: the CPU time of the
// game thread per presented frame, so that the cost of presentation shows beside the headless
// figures of varnex_bench. scripts/measure-present runs it under Xvfb with the software
// renderer.
// usage: varnex_present_bench [FRAMES]
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "engine/gfx/display.h"
#include "engine_scenes.h"
#include "game/play_game.h"
#include "play_scene.h"

namespace {

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

double WallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

void Report(const char* scene, int frames, double cpu, double wall, double presentCpu) {
  std::printf("real backend %-10s CPU per presented frame: %.3f ms", scene, cpu * 1000 / frames);
  if (presentCpu >= 0) std::printf(" (presenting %.3f ms)", presentCpu * 1000 / frames);
  std::printf(", %.1f ms apart\n", wall * 1000 / frames);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  if (frames <= 0) return 2;
  PrepareEngineScenes();
  StartPlayEngine();

  // The menu scene, its presents timed apart. The first frames settle the window and pacing.
  double cpu = 0, wall = 0, presentCpu = 0;
  for (int i = -60; i < frames; ++i) {
    if (i == 0) {
      cpu = ThreadSeconds();
      wall = WallSeconds();
      presentCpu = 0;
    }
    DrawMenuFrame(i);
    double before = ThreadSeconds();
    PresentFrame();
    presentCpu += ThreadSeconds() - before;
  }
  Report("menu", frames, ThreadSeconds() - cpu, WallSeconds() - wall, presentCpu);

  // The busy play frame: logic, drawing and its present, rebuilt as in BM_PlayFrame.
  PlayLoop loop;
  int sinceBuild = 0;
  double rebuilds = 0;
  for (int i = -60; i < frames; ++i) {
    if (i == 0) {
      cpu = ThreadSeconds();
      wall = WallSeconds();
      rebuilds = 0;
    }
    if (i == -60 || ++sinceBuild > 20) {
      double before = ThreadSeconds();
      BuildPlayScene();
      rebuilds += ThreadSeconds() - before;
      sinceBuild = 1;
    }
    PlayFrame(loop);
  }
  Report("busy play", frames, ThreadSeconds() - cpu - rebuilds, WallSeconds() - wall, -1);
  std::fflush(stdout);
  return 0;
}
