/*
 * Forms one stage's trapezoid sums of f and of |f| from the integrand's values, and single-row
 * polint through polintEach, so that both give the same bits.
 */
#include "integration/romberg.h"

#include <cmath>

namespace emission {

double trapstage(std::span<const double> values, double a, double b, double s, int n) {
  // Stage 1 reads only the two end values, so values holds at least two.
  if (n == 1) return 0.5 * (b - a) * (values[0] + values[1]);
  double sum = 0.0;
  for (const double value : values) sum = sum + value;
  return trapezoidFromMidpointSum(sum, a, b, s, n);
}

double absoluteTrapstage(std::span<const double> values, double a, double b, double s, int n) {
  if (n == 1) return 0.5 * (b - a) * (std::abs(values[0]) + std::abs(values[1]));
  double sum = 0.0;
  for (const double value : values) sum = sum + std::abs(value);
  return trapezoidFromMidpointSum(sum, a, b, s, n);
}

PolintResult polint(const std::array<double, 5>& xa, const std::array<double, 5>& ya) {
  return polintEach<1>(xa, {ya}).front();
}

}  // namespace emission
