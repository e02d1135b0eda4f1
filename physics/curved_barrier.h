// The barrier of a curved emitter at one field value, behind the seam of
// barrier.h: the Gamow exponent of curved_potential.h, in the program's
// variable y = DelA / phi (DelA the planar Schottky lowering), over the
// range [0, y_z] that ends at the curved barrier's own hand-over level,
//   y_z = sqrt(2) DelA / (Af - U_m),
// the planar y = sqrt(2) written with the barrier's lowering Af - U_m, which
// is below DelA, so y_z > sqrt(2). The level of y is the planar one,
// a(y) = Af_kT - DelA_kT / y, and the transmission D = 1 / (1 + exp(G)) is
// formed as the planar models form it.
#pragma once

#include "physics/barrier.h"
#include "physics/curved_potential.h"

namespace emission {

namespace curved_detail {

// The potential and the range of a curved barrier, built before the Barrier
// base that refers to the range.
struct PotentialAndRange {
  PotentialAndRange(double Ew, double radius_m, double gamma);
  CurvedPotential curvedPotential;
  IntegrationRange ownRange;
};

}  // namespace curved_detail

class CurvedBarrier final : private curved_detail::PotentialAndRange, public Barrier {
 public:
  // The barrier at field Ew (V/m) of a tip of radius radius_m (m) and field
  // ratio gamma, a valid shape (curvedShapeFault none).
  CurvedBarrier(double Ew, double radius_m, double gamma);

  const CurvedPotential& potential() const { return curvedPotential; }

  // The transmission; NaN for the field slope, which the curved barrier
  // does not give.
  double columnAt(BarrierColumn column, double y) const override;
};

}  // namespace emission
