// The choices of the emission model that the numerical core offers beside
// the program's own: the form of the Murphy-Good barrier function and of the
// closed-form term, and a multiplier of the Richardson constant.
#pragma once

#include <optional>

#include "physics/physical_constants.h"

namespace emission {

// How the Murphy-Good current treats the image-force barrier.
enum class MurphyGoodModel {
  // The program's model: the closed approximation vMG of the barrier
  // function and a rational approximation of the closed-form term.
  approximate,
  // Murphy and Good's barrier function from complete elliptic integrals, and
  // the closed-form term -Li2(-exp(-z)) itself.
  exact,
};

// The tip of a curved emitter (curved_potential.h): its radius of curvature
// (m, at least 1 nm) and the ratio gamma (> 1) of the apex field to the far
// field.
struct CurvedTip {
  double radius_m;
  double gamma;
};

struct EmissionModel {
  EmissionModel() = default;
  EmissionModel(MurphyGoodModel murphyGood, double richardsonFactor = 1.0, std::optional<CurvedTip> tip = std::nullopt)
      : murphyGood(murphyGood), richardsonFactor(richardsonFactor), tip(tip) {}

  MurphyGoodModel murphyGood = MurphyGoodModel::approximate;
  // Multiplier of the Richardson constant, for the effective constants that
  // arc and cathode models fit. It scales every current that carries the
  // constant (jMG, jR, jRS), not jFN or jH.
  double richardsonFactor = 1.0;
  // With a tip, the barrier is the curved emitter's (curved_barrier.h) in
  // place of the planar image-force barrier, and the closed-form terms are
  // murphyGood's (the exact ones for the curved model); without, planar.
  std::optional<CurvedTip> tip;

  // The Richardson constant the currents use, A/(m**2 K**2): the model's
  // own value for a factor of 1, to the bit.
  double richardsonConstant() const { return richardsonConstant_A_per_m2K2 * richardsonFactor; }
};

}  // namespace emission
