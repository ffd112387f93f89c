// The one registered end: hooks run newest first, each once, then the process ends with the
// code.
#include "base/program_end.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

void First() { std::fputs("first\n", stderr); }
void Second() { std::fputs("second\n", stderr); }
// A hook that ends the program again (a shut-down step that fails fatally) must not loop.
void EndsAgain() {
  std::fputs("again\n", stderr);
  EndProgram(ExitCode::ReplayDamaged);
}

TEST(ProgramEndDeathTest, HooksRunNewestFirstOnceThenTheCodeEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AtProgramEnd(First);
        AtProgramEnd(Second);
        AtProgramEnd(First);   // already registered: keeps its place
        EndProgram(ExitCode::RunCutShort);
      },
      ::testing::ExitedWithCode(ExitStatus(ExitCode::RunCutShort)), "^second\nfirst\n$");
  EXPECT_EXIT(
      {
        AtProgramEnd(First);
        AtProgramEnd(EndsAgain);
        EndProgram(ExitCode::Normal);
      },
      ::testing::ExitedWithCode(ExitStatus(ExitCode::ReplayDamaged)), "^again\nfirst\n$");
}

}  // namespace
