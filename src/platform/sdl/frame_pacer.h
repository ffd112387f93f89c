#pragma once
// The sdl backend's frame pacing rule, apart from SDL so that it can run on a made-up clock.
//
// Frames are paced to at most 60 per second. Vsync alone does that on a 60 Hz monitor; the
// pacer takes over when the presents of a measuring window come faster than 16.3 ms apart on
// average (vsync not honoured, or a faster monitor). A rate near 60 Hz that vsync holds (Xvfb
// paces at about 62) cannot be phase-locked to a 60 Hz schedule without dropping frames, so
// there the pacer also switches vsync off and paces alone.
//
// Use: BeforePresent right before each present, AfterPresent right after it; when AfterPresent
// answers true the caller switches vsync off. A new window starts with a new FramePacer.
#include <cstdint>

namespace sdl_backend {

// A monotonic counter with its rate, and a wait on it.
class PacerClock {
 public:
  virtual ~PacerClock() = default;
  virtual uint64_t Frequency() = 0;               // counts per second
  virtual uint64_t Now() = 0;
  virtual void WaitUntil(uint64_t count) = 0;     // returns once Now() >= count
};

class FramePacer {
 public:
  // Waits for the 60 Hz schedule once the pacer is on; does nothing while vsync paces.
  void BeforePresent(PacerClock& clock);
  // Measures the presents while vsync paces. Answers true once, when the pacer comes on at a
  // rate near 60 Hz: the caller then switches vsync off.
  bool AfterPresent(PacerClock& clock);
  // The 60 Hz timer paces (rather than vsync alone).
  bool On() const { return on_; }

 private:
  uint64_t deadline_ = 0;      // earliest count for the next present (pacer on)
  uint64_t windowStart_ = 0;   // count at the start of the measuring window
  int presents_ = 0;
  int windowPresents_ = 0;
  bool on_ = false;
};

}  // namespace sdl_backend
