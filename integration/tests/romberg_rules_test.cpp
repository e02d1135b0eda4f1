// One row per stopping rule for a peak on which the rules part: the value,
// the error estimate, the stages and the evaluations, bit for bit as the
// independent script romberg_rules_reference.py (beside this file) gives
// them; its --check run (CTest: romberg_rules_rows) holds this table to it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "integration/romberg.h"

namespace emission {
namespace {

// The Gaussian exp(-((x - 1.1) / 0.1)**2) over [0, sqrt(2)].
double peak(double x) {
  const double t = (x - 1.1) / 0.1;
  return std::exp(-t * t);
}

struct Row {
  ConvergenceRule rule;
  double value;
  double error;
  int stages;
  std::int64_t evaluations;
};

// python3 integration/tests/romberg_rules_reference.py
// integral: 0.17724460126619024
const Row rows[] = {
    // clang-format off
{ConvergenceRule::confirmed, 0.17724460533963432, 4.074961063027516e-09, 9, 257},
{ConvergenceRule::singleStage, 0.17724352206753696, 1.0832720973574794e-06, 8, 129},
{ConvergenceRule::none, 0.17724352206753696, 1.3203364599548837e-07, 7, 65},
    // clang-format on
};
constexpr double integral = 0.17724460126619024;

TEST(RombergRules, EachRuleGivesItsPinnedValueErrorStagesAndEvaluations) {
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.rule));
    const RombergResult r = qromb(peak, 0.0, std::numbers::sqrt2, RombergSettings{.rule = row.rule});
    ASSERT_EQ(r.failure, IntegrationFailure::none);
    EXPECT_EQ(r.value, row.value);
    EXPECT_EQ(r.error, row.error);
    EXPECT_EQ(r.stages, row.stages);
    EXPECT_EQ(r.evaluations, row.evaluations);
  }
}

TEST(RombergRules, OnlyTheConfirmedRuleMeetsTheToleranceOnThePeak) {
  // The first two rules accept stage 7's extrapolation, 6e-6 below the
  // integral; the confirmed rule's value is within its estimate.
  EXPECT_GT(std::abs(rows[1].value / integral - 1), 1e-6);
  EXPECT_LT(std::abs(rows[0].value / integral - 1), 1e-6);
  EXPECT_LE(std::abs(rows[0].value - integral), 1.5 * rows[0].error);
}

}  // namespace
}  // namespace emission
