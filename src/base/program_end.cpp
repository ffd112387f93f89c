#include "base/program_end.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct ProgramEndState {
  std::vector<void (*)()> hooks;   // run newest first
};

ProgramEndState& State() {
  static ProgramEndState state;
  return state;
}

}  // namespace

void AtProgramEnd(void (*hook)()) {
  std::vector<void (*)()>& hooks = State().hooks;
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void EndProgram(ExitCode code) {
  std::vector<void (*)()>& hooks = State().hooks;
  // Taken off before it runs: a hook that ends the program again does not run twice.
  while (!hooks.empty()) {
    void (*hook)() = hooks.back();
    hooks.pop_back();
    hook();
  }
  std::fflush(nullptr);
  std::exit(ExitStatus(code));
}
