/*
 * Picks the barrier by whether the model has a tip: a curved one from its radius and gamma, else
 * the planar one of its Murphy-Good model.
 */
#include "physics/model_barrier.h"

#include "physics/curved_barrier.h"

namespace emission {

std::unique_ptr<const Barrier> makeBarrier(double Ew, const EmissionModel& model) {
  if (model.tip) return std::make_unique<const CurvedBarrier>(Ew, model.tip->radius_m, model.tip->gamma);
  return std::make_unique<const PlanarBarrier>(Ew, model.murphyGood);
}

}  // namespace emission
