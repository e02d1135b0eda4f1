/*
 * Forms and times the sweep's progress line. ProgressMeter counts points and, from a clock time
 * its caller passes in, decides when a line is due: not before the start delay, then at most once
 * per refresh interval. progressText composes the line. SweepProgress owns a meter only when
 * standard error is a terminal, reads the clock for it at each point, and erases the line when it
 * is destroyed.
 */
#include "driver/sweep_progress.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ground/status_line.h"

namespace emission {
namespace {

std::string twoDigits(std::int64_t n) {
  std::string digits = std::to_string(n);
  if (digits.size() < 2) digits.insert(digits.begin(), '0');
  return digits;
}

// Whole seconds as m:ss, or h:mm:ss from an hour on.
std::string clockText(std::int64_t seconds) {
  // E.g. 3725 s gives 1 hour and 2 minutes, written "1:02:05"; 65 s gives "1:05".
  const std::int64_t hours = seconds / 3600, minutes = seconds / 60 % 60;
  std::string text = hours > 0 ? std::to_string(hours) + ":" + twoDigits(minutes) : std::to_string(minutes);
  text += ':';
  text += twoDigits(seconds % 60);
  return text;
}

// Percent rounded down, so that 100 means done.
int percentDone(std::int64_t done, std::int64_t total) {
  if (done >= total) return 100;
  // Capped at 99 so that rounding in the double division cannot show 100 before the last point.
  return std::min(99, static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total)));
}

}  // namespace

std::string progressText(std::int64_t done, std::int64_t total, ProgressClock::duration elapsed) {
  const double elapsedSeconds = std::chrono::duration<double>(elapsed).count();
  std::string text = "Sweep: " + std::to_string(done) + " of " + std::to_string(total) + " points (" +
                     std::to_string(percentDone(done, total)) + "%), " +
                     clockText(static_cast<std::int64_t>(elapsedSeconds)) + " elapsed";
  if (done > 0) {
    // The rest at the pace so far.
    const double leftSeconds = elapsedSeconds * static_cast<double>(total - done) / static_cast<double>(done);
    text += ", about " + clockText(static_cast<std::int64_t>(leftSeconds + 0.5)) + " left";
  }
  return text;
}

ProgressClock::duration progressDelayFor(const char* setting) {
  if (setting != nullptr && std::string_view(setting) == "0") return ProgressClock::duration::zero();
  return progressDelay;
}

ProgressMeter::ProgressMeter(std::int64_t totalPoints, ProgressClock::time_point start, ProgressClock::duration delay)
    : total_(totalPoints), start_(start), nextRefresh_(start + delay) {}

std::optional<std::string> ProgressMeter::pointDone(ProgressClock::time_point now) {
  ++done_;
  // The start delay acts only through the first value of nextRefresh_; after that the refresh
  // interval alone spaces the lines.
  if (now < nextRefresh_) return std::nullopt;
  nextRefresh_ = now + progressRefreshInterval;
  return progressText(done_, total_, now - start_);
}

SweepProgress::SweepProgress(std::int64_t totalPoints) {
  if (standardErrorIsTerminal()) {
    meter_.emplace(totalPoints, ProgressClock::now(), progressDelayFor(std::getenv(immediateProgressVariable.data())));
  }
}

SweepProgress::~SweepProgress() { eraseStatusLine(); }

void SweepProgress::refresh() {
  if (const std::optional<std::string> line = meter_->pointDone(ProgressClock::now())) showStatusLine(*line);
}

}  // namespace emission
