#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "ground/fp_mode.h"

namespace emission {
namespace {

// Runs in a child process: the mode is per thread and must not leak into
// other tests.
int subnormalBehaviourAfterStartUp() {
  setFlushToZeroMode();
  volatile double tiny = 1e-200;
  volatile double small = 1e-120;
  const double product = tiny * small;  // 1e-320 would be subnormal
  volatile double subnormal = std::numeric_limits<double>::denorm_min();
  const double scaled = subnormal * 1e300;  // an operand read as zero stays zero
  volatile double normal = 1e-300;
  const double stillNormal = normal * 1e10;
  return (product == 0.0 ? 0 : 1) | (scaled == 0.0 ? 0 : 2) | (stillNormal == 1e-290 ? 0 : 4);
}

TEST(FloatingPointMode, SubnormalsAreFlushedAndReadAsZero) {
  EXPECT_EXIT(std::exit(subnormalBehaviourAfterStartUp()), testing::ExitedWithCode(0), "");
}

TEST(FloatingPointMode, SubnormalsSurviveWithoutTheMode) {
  volatile double tiny = 1e-200;
  volatile double small = 1e-120;
  EXPECT_NE(tiny * small, 0.0);
}

TEST(FloatingPointMode, FlushToZeroScopeGivesBackTheCallersMode) {
  volatile double tiny = 1e-200;
  volatile double small = 1e-120;
  {
    const FlushToZeroScope flushing;
    EXPECT_EQ(tiny * small, 0.0);
    {
      const GradualUnderflowScope gradual;
      EXPECT_NE(tiny * small, 0.0);
    }
    EXPECT_EQ(tiny * small, 0.0);
  }
  EXPECT_NE(tiny * small, 0.0);
}

}  // namespace
}  // namespace emission
