// The barrier of an emission model at one field value: the planar
// image-force barrier of the Murphy-Good models (barrier.h), or the curved
// emitter's (curved_barrier.h) where the model has a tip.
#pragma once

#include <memory>

#include "physics/barrier.h"
#include "physics/emission_model.h"

namespace emission {

// The barrier of the model at the field Ew (V/m). A tip must be valid
// (curvedShapeFault none).
std::unique_ptr<const Barrier> makeBarrier(double Ew, const EmissionModel& model);

}  // namespace emission
