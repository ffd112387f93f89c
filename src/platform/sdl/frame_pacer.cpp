#include "platform/sdl/frame_pacer.h"

namespace sdl_backend {

namespace {

constexpr double kFramePeriodSeconds = 1.0 / 60.0;
constexpr double kPacerBelowSeconds = 0.0163;
constexpr double kNearSixtyAboveSeconds = 0.0140;
constexpr int kWarmUpPresents = 10;      // presents right after opening may return early
constexpr int kMeasuringWindow = 30;     // presents per measurement

}  // namespace

void FramePacer::BeforePresent(PacerClock& clock) {
  if (!on_) return;
  const auto period = static_cast<uint64_t>(kFramePeriodSeconds * static_cast<double>(clock.Frequency()));
  if (deadline_ != 0) clock.WaitUntil(deadline_);
  const uint64_t now = clock.Now();
  // Keep the 60 Hz schedule while on time; a frame that ran late by more than a period
  // starts a new schedule instead of presenting a burst to catch up.
  if (deadline_ == 0 || now - deadline_ > period) deadline_ = now;
  deadline_ += period;
}

bool FramePacer::AfterPresent(PacerClock& clock) {
  if (on_) return false;
  const uint64_t now = clock.Now();
  if (++presents_ <= kWarmUpPresents) {
    windowStart_ = now;
    return false;
  }
  if (++windowPresents_ < kMeasuringWindow) return false;
  const double meanInterval = static_cast<double>(now - windowStart_) /
                              static_cast<double>(clock.Frequency()) / kMeasuringWindow;
  windowStart_ = now;
  windowPresents_ = 0;
  if (meanInterval >= kPacerBelowSeconds) return false;   // vsync at <= 60 Hz, or a slow frame
  on_ = true;
  return meanInterval >= kNearSixtyAboveSeconds;
}

}  // namespace sdl_backend
