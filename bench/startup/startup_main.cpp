// The CPU time of the start-up before the main menu (engine, splash, assets, backdrops, music)
// on the headless backend, whose splash wait costs nothing: on the game thread, which the
// splash hides, and in all threads together (the music decodes on a second thread).
// usage: varnex_startup_bench (in a copy of the staged game folder)
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "base/os/game_folder.h"
#include "base/services/random.h"

namespace {

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

}  // namespace

int main() {
  game_folder::Use(game_folder::DecideLayoutFromEnvironment("", ""));
  SeedRandomGenerator(1);
  const double thread = Seconds(CLOCK_THREAD_CPUTIME_ID);
  const double process = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  PrepareGame();
  std::printf("%.1f %.1f\n", (Seconds(CLOCK_THREAD_CPUTIME_ID) - thread) * 1000,
              (Seconds(CLOCK_PROCESS_CPUTIME_ID) - process) * 1000);
  std::fflush(stdout);
  ShutDownEngine();
  ReleaseProgramMemory();
  return 0;
}
