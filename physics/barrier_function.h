// The Murphy-Good barrier function v(y) of the image-force barrier, the
// reduction of the tunnelling exponent below its value for a triangular
// barrier, as a function of the barrier-lowering variable y (y = 1 at the
// barrier top; y = DelA / (Af - level), Murphy and Good 1956). v is 1 at
// y = 0, 0 at y = 1 and about -0.774 at y = sqrt(2).
#pragma once

#include "physics/emission_model.h"

namespace emission {

// The program's closed approximation of v(y), exact at y = 1 (0 from both
// branches), within 2e-4 of the exact function on [0, sqrt(2)]. Its second
// derivative jumps at y = 1.
double vMG(double y);

// v(y) from the complete elliptic integrals K(m) and E(m) (Murphy and Good
// 1956, eq. (A.10); the form for y > 1 is its continuation):
//   y <= 1: v = sqrt(1 + y) [E(m) - y K(m)],          m = (1 - y)/(1 + y);
//   y > 1:  v = -sqrt(y/2) [(y + 1) K(m) - 2 E(m)],   m = (y - 1)/(2y).
// K and E come from the arithmetic-geometric mean, with 1 - m taken from its
// closed form, and the brackets are formed so that nothing cancels near the
// barrier top: within a few 1e-16 of the true value on [0, sqrt(2)]. 1 at
// y = 0; NaN for y < 0 and for NaN.
double vExact(double y);

// v(y) of the model.
inline double barrierFunction(double y, MurphyGoodModel model) {
  return model == MurphyGoodModel::exact ? vExact(y) : vMG(y);
}

}  // namespace emission
