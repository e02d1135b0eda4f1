#include "physics/integrand.h"

#include <cmath>
#include <limits>

#include "driver/console.h"

namespace emission {

namespace {

constexpr double smallestNormalDouble = 2.2250738585072014e-308;

// Below this value of ln(1 + exp(-a)) the direct form has lost digits to the
// cancellation in ln(exp(a) + 1) - a; the series in exp(-a) takes over
// (the switch lies at a of about 4.6).
constexpr double seriesSwitchSupply = 0.01;

// Coefficients of v(y) below and above the barrier top y = 1.
constexpr double vBelowDenominatorCoefficient = -0.03270942187006153;
constexpr double vBelowLogDenominatorCoefficient = -0.06611858813773223;
constexpr double vAboveSlope = -1.666081101809387;
constexpr double vAboveNumeratorCoefficient = 0.51470654;
constexpr double vAboveLinearDenominatorCoefficient = 0.2023289;
constexpr double vAboveQuadraticDenominatorCoefficient = -0.01341007;

constexpr double infinity = std::numeric_limits<double>::infinity();

// ln(1 + e) by its first ten terms, for small e = exp(-a). Terms are formed
// and summed in a fixed order; -e**4/4 and -e**10/10 travel together in q.
double supplySeries(double e) {
  const double e2 = e * e;
  const double e3 = e2 * e;
  const double e4 = e2 * e2;
  const double e8 = e4 * e4;
  double p = e3 / 3 + (e4 * e) * 0.2;
  p = p - (e4 * e2) / 6;
  p = p + (e4 * e3) / 7;
  p = p - 0.125 * e8;
  p = p + (e8 * e) / 9;
  const double q = (-0.25 - (0.1 * e4) * e2) * e4;
  p = (p + e) - (0.5 * e) * e;
  return q + p;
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

double func(double x, const IntegrandParams& params) {
  const double y = x;
  if (y < 0 || y > upperIntegrationLimit) {
    stopRun("From SUBROUTINE func(x,f): y out of range! The code terminated.");
  }
  // y = 0 is the limit a -> -infinity, where the integrand vanishes.
  if (std::abs(y) < smallestNormalDouble) {
    return 0.0;
  }
  const double a = params.Af_kT - params.DelA_kT / y;
  double L = std::log(std::exp(a) + 1) - a;
  // The series also serves where exp(a) overflowed (finite a above about
  // 709.78, deep below the Fermi level's tail at low temperature): there the
  // direct form is +infinity, while the supply is tiny and the series gives
  // it. A NaN (undefined parameters) stays a NaN.
  const bool directOverflowed = L == infinity && std::isfinite(a);
  if (L <= seriesSwitchSupply || directOverflowed) {
    L = supplySeries(std::exp(params.DelA_kT / y - params.Af_kT));
  }
  const double y2 = y * y;
  const double v = vMG(y);
  const double w = std::exp(((-params.TunnelFac) / std::sqrt(y2 * y)) * v);
  return (L * (w / (w + 1))) / y2;
}

}  // namespace emission
