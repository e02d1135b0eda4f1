// How far the sweep has come, shown on a terminal: once the sweep has run
// for a second, one status line with the points done of all, the
// percentage, the time elapsed and an estimate of the time left, refreshed
// at most ten times a second and erased at the end. Off a terminal nothing
// is shown, so scripts and redirected runs see the dialogue alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace emission {

using ProgressClock = std::chrono::steady_clock;

// A sweep shorter than this shows no progress at all.
inline constexpr ProgressClock::duration progressDelay = std::chrono::seconds(1);

// Internal, for the program's own tests, which must see progress however
// fast the sweep runs: exactly "0" shows the line from the first point on.
// Not for users; any other value leaves the delay as it is.
inline constexpr std::string_view immediateProgressVariable = "EMISSION_TF_INTERNAL_PROGRESS_DELAY";

// The delay before the first progress line for a setting of that variable
// (null when it is not set).
ProgressClock::duration progressDelayFor(const char* setting);
// Shortest time between two refreshes of the line.
inline constexpr ProgressClock::duration progressRefreshInterval = std::chrono::milliseconds(100);

// The progress line for `done` of `total` points after `elapsed`, e.g.
// "Sweep: 45000 of 110011 points (40%), 0:02 elapsed, about 0:04 left".
std::string progressText(std::int64_t done, std::int64_t total, ProgressClock::duration elapsed);

// When the progress line is due and what it says; the clock is read by the
// caller, so that tests can drive the meter with times of their own.
class ProgressMeter {
 public:
  ProgressMeter(std::int64_t totalPoints, ProgressClock::time_point start,
                ProgressClock::duration delay = progressDelay);

  // Counts one more point done at `now`; returns the line when it is due.
  std::optional<std::string> pointDone(ProgressClock::time_point now);

 private:
  std::int64_t total_;
  std::int64_t done_ = 0;
  ProgressClock::time_point start_;
  ProgressClock::time_point nextRefresh_;
};

// The sweep's progress line on standard error: shown only when that is a
// terminal, erased when the sweep ends (and before any other console
// output, by the console itself).
class SweepProgress {
 public:
  explicit SweepProgress(std::int64_t totalPoints);
  ~SweepProgress();
  SweepProgress(const SweepProgress&) = delete;
  SweepProgress& operator=(const SweepProgress&) = delete;

  // One more point is done and its row written.
  void pointDone() {
    if (meter_) refresh();
  }

 private:
  void refresh();

  std::optional<ProgressMeter> meter_;  // none off a terminal
};

}  // namespace emission
