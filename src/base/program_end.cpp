#include "base/program_end.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<void (*)()>& Hooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

}  // namespace

void AtProgramEnd(void (*hook)()) {
  std::vector<void (*)()>& hooks = Hooks();
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void EndProgram(ExitCode code) {
  std::vector<void (*)()>& hooks = Hooks();
  // Taken off before it runs: a hook that ends the program again does not run twice.
  while (!hooks.empty()) {
    void (*hook)() = hooks.back();
    hooks.pop_back();
    hook();
  }
  std::fflush(nullptr);
  std::exit(ExitStatus(code));
}
