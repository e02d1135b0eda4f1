#include "integration/romberg.h"

#include <limits>

namespace emission {

namespace {

constexpr int polintPoints = 5;

}  // namespace

double trapstage(std::span<const double> values, double a, double b, double s, int n) {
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
  // Start from the point nearest to abscissa 0; of two equally near points
  // the earlier one. k counts from 1.
  int k = 1;
  double dist = std::abs(0.0 - xa[0]);
  for (int i = 2; i <= polintPoints; ++i) {
    const double di = std::abs(0.0 - xa[i - 1]);
    if (di < dist) {
      k = i;
      dist = di;
    }
  }
  std::array<double, 5> c = ya;
  std::array<double, 5> d = ya;
  double y = ya[k - 1];
  k = k - 1;
  double dy = 0.0;
  for (int m = 1; m <= polintPoints - 1; ++m) {
    for (int i = 1; i <= polintPoints - m; ++i) {
      const double g = c[i] - d[i - 1];
      const double den = xa[i - 1] - xa[i + m - 1];
      if (std::abs(den) < std::numeric_limits<double>::min()) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan, true};
      }
      const double r = g / den;
      d[i - 1] = xa[i + m - 1] * r;
      c[i - 1] = xa[i - 1] * r;
    }
    // Take the correction that keeps the path through the tableau closest
    // to the starting point: upward (C) while there is room, else downward (D).
    if (2 * k < polintPoints - m) {
      dy = c[k];
    } else {
      dy = d[k - 1];
      k = k - 1;
    }
    y = y + dy;
  }
  return {y, dy, false};
}

}  // namespace emission
