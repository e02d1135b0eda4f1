#include "physics/barrier_function.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace emission {

namespace {

// Coefficients of the closed approximation below and above the barrier top.
constexpr double vBelowDenominatorCoefficient = -0.03270942187006153;
constexpr double vBelowLogDenominatorCoefficient = -0.06611858813773223;
constexpr double vAboveSlope = -1.666081101809387;
constexpr double vAboveNumeratorCoefficient = 0.51470654;
constexpr double vAboveLinearDenominatorCoefficient = 0.2023289;
constexpr double vAboveQuadraticDenominatorCoefficient = -0.01341007;

// The arithmetic-geometric mean of 1 and sqrt(1 - m), which gives
// K(m) = pi / (2 AGM), and the sum S = sum over n >= 0 of 2**(n-1) c_n**2,
// c_0**2 = m, which gives E(m) = K(m) (1 - S) (Abramowitz and Stegun 17.6).
struct AgmSums {
  double K;
  double S;
};

// The convergence is quadratic: six steps take c_n below 1e-17 for every
// m with 1 - m >= 1e-20; the cap only guards against a NaN.
constexpr int maxAgmSteps = 40;

AgmSums completeEllipticSums(double m, double oneMinusM) {
  double a = 1.0;
  double b = std::sqrt(oneMinusM);
  double c2 = m;        // c_n**2
  double weight = 0.5;  // 2**(n-1)
  double S = weight * c2;
  for (int step = 0; step < maxAgmSteps && c2 > 0x1p-110 * a * a; ++step) {
    const double next = 0.5 * (a + b);
    // c_{n+1} = (a_n - b_n)/2 = c_n**2 / (4 a_{n+1}), free of cancellation.
    const double c = c2 / (4 * next);
    b = std::sqrt(a * b);
    a = next;
    c2 = c * c;
    weight *= 2;
    S += weight * c2;
  }
  return {std::numbers::pi / (2 * a), S};
}

}  // namespace

double vMG(double y) {
  const double y2 = y * y;
  if (y <= 1) {
    return (1 - y2) / (vBelowDenominatorCoefficient * y2 + 1) +
           ((3 * y2) * std::log(y2)) / ((vBelowLogDenominatorCoefficient * y2 + 1) * 16);
  }
  const double d = y - 1;
  return ((vAboveSlope * d) * (vAboveNumeratorCoefficient * d + 1)) /
         ((vAboveQuadraticDenominatorCoefficient * d + vAboveLinearDenominatorCoefficient) * d + 1);
}

double vExact(double y) {
  if (!(y >= 0)) return std::numeric_limits<double>::quiet_NaN();
  // The limit at y = 0, where m = 1 and K diverges while y K vanishes.
  if (y == 0) return 1.0;
  if (y <= 1) {
    // E - y K = K [(1 - y) - S]: 1 - y is exact near the top, and S starts
    // with m/2 = (1 - y)/(2 (1 + y)), so the bracket keeps its relative
    // accuracy as both sides shrink to 0.
    const AgmSums sums = completeEllipticSums((1 - y) / (1 + y), (2 * y) / (1 + y));
    return std::sqrt(1 + y) * (sums.K * ((1 - y) - sums.S));
  }
  // (y + 1) K - 2E = K [(y - 1) + 2S], a sum of positive terms.
  const AgmSums sums = completeEllipticSums((y - 1) / (2 * y), (y + 1) / (2 * y));
  return -std::sqrt(0.5 * y) * (sums.K * ((y - 1) + 2 * sums.S));
}

}  // namespace emission
