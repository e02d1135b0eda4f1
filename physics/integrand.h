// The Murphy-Good integrand: the electron supply ln(1 + exp(-a)) at the
// level a(y) = Af_kT - DelA_kT / y, weighted by the barrier transmission
// D(y) = w / (1 + w) with w = exp(-TunnelFac * v(y) / y**(3/2)), per y**2.
// Its integral over y in [0, sqrt(2)], times DelA_kT, is the part of the
// Murphy-Good current that passes through (or just over) the barrier below
// the barrier-top level.
#pragma once

#include <cmath>
#include <numbers>

#include "physics/barrier_function.h"
#include "physics/emission_model.h"
#include "physics/integrand_params.h"

namespace emission {

// sqrt(2) as a double: the barrier top lies at y = 1, and y = sqrt(2) is the
// level a = z where the closed-form term takes over; the integrand variable
// never leaves [0, sqrt(2)].
inline constexpr double upperIntegrationLimit = std::numbers::sqrt2;

// The barrier transmission w / (w + 1), w = exp(-TunnelFac * v / root), with
// root = y**(3/2) and v the barrier function at y, exactly as func forms it.
inline double transmission(double TunnelFac, double root, double v) {
  const double w = std::exp(((-TunnelFac) / root) * v);
  return w / (w + 1);
}

// The integrand at abscissa x (the variable y) for the point described by
// params, with the barrier function of the model. An abscissa outside
// [0, sqrt(2)] marks a fault of the caller and gives NaN.
double func(double x, const IntegrandParams& params, MurphyGoodModel model = MurphyGoodModel::approximate);

}  // namespace emission
