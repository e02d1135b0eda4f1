#include "physics/curved_barrier.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace emission {

curved_detail::PotentialAndRange::PotentialAndRange(double Ew, double radius_m, double gamma)
    : curvedPotential(Ew, radius_m, gamma),
      ownRange(std::numbers::sqrt2 * curvedPotential.planarLowering_eV() / curvedPotential.lowering_eV()) {}

CurvedBarrier::CurvedBarrier(double Ew, double radius_m, double gamma)
    : PotentialAndRange(Ew, radius_m, gamma), Barrier(Ew, ownRange) {}

double CurvedBarrier::columnAt(BarrierColumn column, double y) const {
  // The field slope Ew dD/dEw at fixed y is not formed for the curved
  // barrier (its range moves with the field as well): NaN, so that no
  // integral can take it for a value.
  if (column != BarrierColumn::transmission) return std::numeric_limits<double>::quiet_NaN();
  const double w = std::exp(-potential().gamowExponent(potential().planarLowering_eV() / y));
  return w / (w + 1);
}

}  // namespace emission
