// The choices of the emission model that the numerical core offers beside
// the program's own: the form of the Murphy-Good barrier function and of the
// closed-form term, and a multiplier of the Richardson constant.
#pragma once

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

struct EmissionModel {
  MurphyGoodModel murphyGood = MurphyGoodModel::approximate;
  // Multiplier of the Richardson constant, for the effective constants that
  // arc and cathode models fit. It scales every current that carries the
  // constant (jMG, jR, jRS), not jFN or jH.
  double richardsonFactor = 1.0;

  // The Richardson constant the currents use, A/(m**2 K**2): the model's
  // own value for a factor of 1, to the bit.
  double richardsonConstant() const { return richardsonConstant_A_per_m2K2 * richardsonFactor; }
};

}  // namespace emission
