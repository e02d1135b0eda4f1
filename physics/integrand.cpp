#include "physics/integrand.h"

#include <cmath>
#include <limits>

#include "physics/barrier_function.h"
#include "physics/supply_term.h"

namespace emission {

double func(double x, const IntegrandParams& params, MurphyGoodModel model) {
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
  return (L * transmission(params.TunnelFac, std::sqrt(y2 * y), barrierFunction(y, model))) / y2;
}

}  // namespace emission
