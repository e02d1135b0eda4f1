#include "physics/integrand.h"

#include <cmath>
#include <limits>

#include "physics/supply_term.h"

namespace emission {

namespace {

// Coefficients of v(y) below and above the barrier top y = 1.
constexpr double vBelowDenominatorCoefficient = -0.03270942187006153;
constexpr double vBelowLogDenominatorCoefficient = -0.06611858813773223;
constexpr double vAboveSlope = -1.666081101809387;
constexpr double vAboveNumeratorCoefficient = 0.51470654;
constexpr double vAboveLinearDenominatorCoefficient = 0.2023289;
constexpr double vAboveQuadraticDenominatorCoefficient = -0.01341007;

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
  // The integrator only asks inside [0, sqrt(2)]; outside, the integrand is
  // undefined and says so with a NaN, which no integration accepts.
  if (y < 0 || y > upperIntegrationLimit) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // y = 0 is the limit a -> -infinity, where the integrand vanishes. Any
  // magnitude below the smallest normal double counts as 0.
  if (std::abs(y) < std::numeric_limits<double>::min()) {
    return 0.0;
  }
  const double L = supplyTerm(params.DelA_kT / y, params.Af_kT);
  const double y2 = y * y;
  return (L * transmission(params.TunnelFac, std::sqrt(y2 * y), vMG(y))) / y2;
}

}  // namespace emission
