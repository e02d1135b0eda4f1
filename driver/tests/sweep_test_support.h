// What the tests of the sweep's evaluation share: a delivered outcome, a
// grid from its parameters, and the comparison of two deliveries to the bit.
#pragma once

#include <cstdint>

#include "driver/sweep_evaluation.h"
#include "driver/sweep_grid.h"
#include "tests/support/test_support.h"

namespace emission::testing_support {

struct Delivered {
  GridPoint point;
  JmgOutcome outcome;
};

inline SweepGrid gridOf(double Twlo, double Twhi, std::int32_t NstepsTw, double Ewlo, double Ewhi,
                        std::int32_t NstepsEw, double Af) {
  return makeSweepGrid(RunParameters{Twlo, Twhi, NstepsTw, Ewlo, Ewhi, NstepsEw, 0, Af});
}

// The same point with the same outcome; any NaN current stands for any other.
inline bool sameDelivered(const Delivered& a, const Delivered& b) {
  return a.point.fieldIndex == b.point.fieldIndex && a.point.temperatureIndex == b.point.temperatureIndex &&
         sameBits(a.point.Ew, b.point.Ew) && sameBits(a.point.Tw, b.point.Tw) &&
         sameValueBits(a.outcome[0].value, b.outcome[0].value) && a.outcome.failure == b.outcome.failure &&
         a.outcome.stages == b.outcome.stages && a.outcome.evaluations == b.outcome.evaluations;
}

}  // namespace emission::testing_support
