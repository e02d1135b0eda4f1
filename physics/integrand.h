// The Murphy-Good integrand func: the electron supply ln(1 + exp(-a)) at the
// level a(y) = Af_kT - DelA_kT / y, weighted by the barrier transmission
// D(y) = w / (1 + w) with w = exp(-TunnelFac * v(y) / y**(3/2)), per y**2:
// the current's weight (point_components.h) at one abscissa. Its integral
// over y in [0, sqrt(2)], times DelA_kT, is the part of the Murphy-Good
// current that passes through (or just over) the barrier below the
// barrier-top level.
#pragma once

#include "physics/barrier.h"
#include "physics/emission_model.h"
#include "physics/integrand_params.h"

namespace emission {

// The integrand at abscissa x (the variable y) for the point described by
// params, through the planar barrier of TunnelFac with the model's barrier
// function. An abscissa outside [0, sqrt(2)] marks a fault of the caller
// and gives NaN.
double func(double x, const IntegrandParams& params, MurphyGoodModel model = MurphyGoodModel::approximate);

// The same through the barrier of a field (params' TunnelFac unused),
// outside [0, end] NaN.
double func(double x, const IntegrandParams& params, const Barrier& barrier);

}  // namespace emission
