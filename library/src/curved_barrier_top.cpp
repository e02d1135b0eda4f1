/*
 * Checks that a curved model's barrier top lies above the Fermi level at each point.
 * CurvedBarrierTop computes the lowering for one field and reuses it while the field stays the
 * same. curvedPointGivesNan checks one point and either reports NaN or throws.
 * checkCurvedBarrierTops walks an array call's points with one CurvedBarrierTop and throws at the
 * first point that fails.
 */
#include "library/src/curved_barrier_top.h"

#include "emission/emission.h"
#include "library/src/arguments.h"
#include "physics/curved_potential.h"

namespace emission::library {

const char* CurvedBarrierTop::fault(double Ew, double Af) {
  if (!tip_) return nullptr;
  // Written as a negation so that the NaN start value of lastEw_, which compares unequal to
  // everything, makes the first call compute the lowering.
  if (!(Ew == lastEw_)) {
    lastLowering_ = CurvedPotential(Ew, tip_->radius_m, tip_->gamma).lowering_eV();
    lastEw_ = Ew;
  }
  // Without a field the lowering is NaN and the point passes.
  return Af <= lastLowering_ ? barrierTopBelowFermiLevel : nullptr;
}

bool curvedPointGivesNan(const char* function, double Ew, double Af, const EmissionModel& model, bool nanOnError) {
  const char* fault = CurvedBarrierTop(model).fault(Ew, Af);
  if (fault == nullptr) return false;
  if (nanOnError) return true;
  throw InvalidArgument(function, argumentNames[2], 0, false, Af, fault);
}

void checkCurvedBarrierTops(const char* function, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                            std::size_t points, const EmissionModel& model) {
  if (!model.tip) return;
  CurvedBarrierTop top(model);
  for (std::size_t i = 0; i < points; ++i) {
    if (const char* fault = top.fault(at(Ew_V_per_m, i), at(Af_eV, i))) {
      // A single Af value shared by every point is reported at index 0, so the message reads
      // Af_eV[0] rather than the index of the point that failed.
      throw InvalidArgument(function, argumentNames[2], Af_eV.size() == 1 ? 0 : i, true, at(Af_eV, i), fault);
    }
  }
}

}  // namespace emission::library
