// The sdl backend's pacing rule on a made-up display: the game presents at most 60 frames per
// second whatever the monitor's refresh, at most one per refresh, and no slower than 60 where
// the display could show them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/frame_pacer.h"

namespace {

constexpr uint64_t kFrequency = 1'000'000'000;   // nanoseconds, as SDL's counter on Linux

// A display refreshing at `hz` (0: vsync never honoured) and a game whose frame takes `workNs`
// of the clock between presents. Waits advance the clock; a present with vsync on returns at
// the next refresh.
class SimulatedDisplay : public sdl_backend::PacerClock {
 public:
  SimulatedDisplay(double hz, uint64_t workNs)
      : refreshNs_(hz > 0 ? static_cast<uint64_t>(static_cast<double>(kFrequency) / hz) : 0), workNs_(workNs) {}

  uint64_t Frequency() override { return kFrequency; }
  uint64_t Now() override { return now_; }
  void WaitUntil(uint64_t count) override {
    if (count > now_) now_ = count;
  }

  // Runs the game for `seconds`; answers the times of the presents.
  std::vector<uint64_t> Run(double seconds) {
    std::vector<uint64_t> presents;
    const auto end = static_cast<uint64_t>(seconds * static_cast<double>(kFrequency));
    while (now_ < end) {
      now_ += workNs_;
      pacer_.BeforePresent(*this);
      if (vsync_ && refreshNs_ != 0) now_ = (now_ / refreshNs_ + 1) * refreshNs_;
      presents.push_back(now_);
      if (pacer_.AfterPresent(*this)) {
        EXPECT_TRUE(vsync_) << "vsync switched off twice";
        vsync_ = false;
      }
    }
    return presents;
  }

  bool vsync() const { return vsync_; }
  bool pacerOn() const { return pacer_.On(); }
  uint64_t refreshNs() const { return refreshNs_; }

 private:
  uint64_t refreshNs_;
  uint64_t workNs_;
  uint64_t now_ = 0;
  bool vsync_ = true;
  sdl_backend::FramePacer pacer_;
};

struct Case {
  const char* name;
  double hz;          // 0: no vsync
  uint64_t workNs;    // the game's own time per frame
  bool pacerOn;       // the 60 Hz timer paces at the end
  bool vsyncOn;       // vsync still on at the end
};

TEST(FramePacer, AtMostSixtyFramesASecondAndOnePerRefresh) {
  const Case cases[] = {
      {"60 Hz", 60.0, 2'000'000, false, true},
      {"62 Hz (Xvfb)", 62.0, 2'000'000, true, false},
      {"75 Hz", 75.0, 2'000'000, true, true},
      {"120 Hz", 120.0, 2'000'000, true, true},
      {"144 Hz", 144.0, 2'000'000, true, true},
      {"144 Hz, heavy frames", 144.0, 12'000'000, true, true},
      {"no vsync", 0.0, 2'000'000, true, true},
      {"no vsync, instant frames", 0.0, 0, true, true},
  };
  const uint64_t period = kFrequency / 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedDisplay display(c.hz, c.workNs);
    const std::vector<uint64_t> presents = display.Run(12.0);
    EXPECT_EQ(display.pacerOn(), c.pacerOn);
    EXPECT_EQ(display.vsync(), c.vsyncOn);

    // After the warm-up and the first measurement (well under two seconds) the rule holds for
    // every present of the ten seconds that follow.
    const uint64_t settled = 2 * kFrequency;
    const bool onRefreshes = display.vsync() && display.refreshNs() != 0;
    // A present waits for the first refresh after its 60 Hz deadline: one gap may be a single
    // refresh, but sixty presents always span a second, less at most one refresh.
    const uint64_t slack = onRefreshes ? display.refreshNs() : 1000;
    int counted = 0;
    for (size_t i = 1; i < presents.size(); ++i) {
      if (presents[i - 1] < settled) continue;
      ++counted;
      const uint64_t gap = presents[i] - presents[i - 1];
      if (onRefreshes) {
        ASSERT_EQ(presents[i] % display.refreshNs(), 0u) << "present " << i << " off the refresh";
        ASSERT_GE(gap, display.refreshNs()) << "two presents in one refresh at " << i;
      } else {
        ASSERT_GE(gap, period) << "present " << i << " came early";
      }
      if (i + 60 < presents.size()) {
        ASSERT_GE(presents[i + 60] - presents[i] + slack, kFrequency) << "more than 60 a second at " << i;
      }
    }
    // Ten seconds hold 600 presents: none lost to the pacing either.
    EXPECT_GE(counted, 595);
    EXPECT_LE(counted, 601);
  }
}

// A frame that ran late starts a new schedule: the game does not present a burst to catch up.
TEST(FramePacer, LateFrameStartsANewScheduleInsteadOfABurst) {
  SimulatedDisplay display(0.0, 1'000'000);
  display.Run(2.0);
  ASSERT_TRUE(display.pacerOn());
  display.WaitUntil(display.Now() + kFrequency / 10);   // a stall of 100 ms
  const std::vector<uint64_t> after = display.Run(3.0);
  for (size_t i = 1; i < after.size(); ++i) EXPECT_GE(after[i] - after[i - 1], kFrequency / 60) << i;
}

// Frames slower than 60 per second leave vsync in charge: the timer never adds a wait.
TEST(FramePacer, SlowFramesKeepVsyncPacing) {
  SimulatedDisplay display(144.0, 20'000'000);
  display.Run(5.0);
  EXPECT_FALSE(display.pacerOn());
  EXPECT_TRUE(display.vsync());
}

}  // namespace
