// The Murphy-Good integrand: the electron supply ln(1 + exp(-a)) at the
// level a(y) = Af_kT - DelA_kT / y, weighted by the barrier transmission
// D(y) = w / (1 + w) with w = exp(-TunnelFac * v(y) / y**(3/2)), per y**2.
// Its integral over y in [0, sqrt(2)], times DelA_kT, is the part of the
// Murphy-Good current that passes through (or just over) the barrier below
// the barrier-top level.
#pragma once

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "physics/barrier_function.h"
#include "physics/emission_model.h"
#include "physics/integrand_params.h"
#include "physics/supply_term.h"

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

// Ew dD/dEw at fixed y, the transmission's response to the field through
// TunnelFac ~ Ew**(-1/4): D (1 - D) G / 4 with G = TunnelFac v / root, from
// the same w as transmission(). Positive below the barrier top, negative
// above it (v < 0 there). w stays finite from 10 V/m on (TunnelFac <= 898
// makes -G at most 413), and (D / (w + 1)) keeps 1 - D = 1 / (w + 1) free of
// cancellation where D is close to 1.
inline double transmissionFieldSlope(double TunnelFac, double root, double v) {
  const double minusG = ((-TunnelFac) / root) * v;
  const double w = std::exp(minusG);
  return ((w / (w + 1)) / (w + 1)) * (-0.25 * minusG);
}

// What the integrand at an abscissa y forms before its last step, shared by
// func and the energy flux's integrand: the quotient q = DelA_kT / y, the
// supply L at the level a = Af_kT - q, y2 = y*y and the transmission D.
struct IntegrandPieces {
  double q;
  double L;
  double y2;
  double D;
};

// The value of the integrand at an abscissa where it is not formed from its
// pieces: NaN outside [0, sqrt(2)] (the integrator only asks inside; a NaN
// is accepted by no integration), 0 at y = 0 (the limit a -> -infinity,
// where the integrand vanishes; any magnitude below the smallest normal
// double counts as 0). Empty elsewhere.
inline std::optional<double> integrandAtEdge(double y) {
  if (y < 0 || y > upperIntegrationLimit) return std::numeric_limits<double>::quiet_NaN();
  if (std::abs(y) < std::numeric_limits<double>::min()) return 0.0;
  return std::nullopt;
}

// The pieces at abscissa y inside (0, sqrt(2)] for the point of params,
// with the barrier function of the model.
inline IntegrandPieces integrandPieces(double y, const IntegrandParams& params, MurphyGoodModel model) {
  const double q = params.DelA_kT / y;
  const double y2 = y * y;
  return {q, supplyTerm(q, params.Af_kT), y2,
          transmission(params.TunnelFac, std::sqrt(y2 * y), barrierFunction(y, model))};
}

// The integrand at abscissa x (the variable y) for the point described by
// params, with the barrier function of the model. An abscissa outside
// [0, sqrt(2)] marks a fault of the caller and gives NaN.
double func(double x, const IntegrandParams& params, MurphyGoodModel model = MurphyGoodModel::approximate);

}  // namespace emission
