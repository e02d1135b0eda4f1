#include "driver/sweep_progress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace emission {
namespace {

using std::chrono::milliseconds;

TEST(SweepProgress, TextCountsPercentElapsedAndTimeLeft) {
  struct Case {
    std::int64_t done, total;
    milliseconds elapsed;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, 10, milliseconds(0), "Sweep: 0 of 10 points (0%), 0:00 elapsed"},
      // 2.5 s for 45000 points leaves 3.6 s for the other 65011.
      {45000, 110011, milliseconds(2500), "Sweep: 45000 of 110011 points (40%), 0:02 elapsed, about 0:04 left"},
      // Percent rounded down: 100 only at the end.
      {99999, 100000, milliseconds(59900), "Sweep: 99999 of 100000 points (99%), 0:59 elapsed, about 0:00 left"},
      {100000, 100000, milliseconds(61000), "Sweep: 100000 of 100000 points (100%), 1:01 elapsed, about 0:00 left"},
      {1, 3, milliseconds(3725000), "Sweep: 1 of 3 points (33%), 1:02:05 elapsed, about 2:04:10 left"},
  };
  for (const Case& c : cases) EXPECT_EQ(progressText(c.done, c.total, c.elapsed), c.text);
}

TEST(SweepProgress, FirstLineAfterOneSecondThenAtMostTenTimesASecond) {
  const ProgressClock::time_point start = ProgressClock::time_point{} + std::chrono::hours(1);
  ProgressMeter meter(1000, start);
  EXPECT_EQ(meter.pointDone(start + milliseconds(10)), std::nullopt);
  EXPECT_EQ(meter.pointDone(start + milliseconds(999)), std::nullopt);
  EXPECT_EQ(meter.pointDone(start + milliseconds(1000)), "Sweep: 3 of 1000 points (0%), 0:01 elapsed, about 5:32 left");
  EXPECT_EQ(meter.pointDone(start + milliseconds(1099)), std::nullopt);
  const std::optional<std::string> next = meter.pointDone(start + milliseconds(1100));
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->rfind("Sweep: 5 of 1000 points", 0), 0u) << *next;
}

TEST(SweepProgress, TheTestsSettingShowsTheFirstLineAtOnce) {
  EXPECT_EQ(progressDelayFor(nullptr), progressDelay);
  EXPECT_EQ(progressDelayFor("0"), ProgressClock::duration::zero());
  for (const char* other : {"", "1", "00", " 0", "0s"}) EXPECT_EQ(progressDelayFor(other), progressDelay) << other;
  const ProgressClock::time_point start = ProgressClock::time_point{} + std::chrono::hours(1);
  ProgressMeter meter(1000, start, progressDelayFor("0"));
  EXPECT_EQ(meter.pointDone(start), "Sweep: 1 of 1000 points (0%), 0:00 elapsed, about 0:00 left");
  EXPECT_EQ(meter.pointDone(start + milliseconds(99)), std::nullopt);
}

}  // namespace
}  // namespace emission
