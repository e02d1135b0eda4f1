#include "physics/curved_barrier.h"

#include <cmath>
#include <numbers>

namespace emission {

curved_detail::PotentialAndRange::PotentialAndRange(double Ew, double radius_m, double gamma)
    : curvedPotential(Ew, radius_m, gamma),
      ownRange(std::numbers::sqrt2 * curvedPotential.planarLowering_eV() / curvedPotential.lowering_eV()) {}

CurvedBarrier::CurvedBarrier(double Ew, double radius_m, double gamma)
    : PotentialAndRange(Ew, radius_m, gamma), Barrier(Ew, ownRange) {}

double CurvedBarrier::columnAt(BarrierColumn /*only the transmission so far*/, double y) const {
  const double w = std::exp(-potential().gamowExponent(potential().planarLowering_eV() / y));
  return w / (w + 1);
}

}  // namespace emission
