// The abscissae of every Murphy-Good integration, and the quantities of the
// integrand that depend on the abscissa alone.
//
// Every jMG integration runs over the same range [0, sqrt(2)], so all of
// them share one set of the integrator's abscissae, stage by stage.
#pragma once

#include <span>

#include "integration/romberg_abscissae.h"
#include "integration/stage_arrays.h"
#include "physics/emission_model.h"

namespace emission {

// The program's abscissae over [0, sqrt(2)] (never destroyed, so that a
// thread still running while the process ends never reads freed memory).
const RombergAbscissae& murphyGoodAbscissae();

// The abscissa-only quantities of one stage, indexed like the stage's
// abscissae and formed exactly as the integrand forms them. None of them is
// subnormal for n >= 2 (the smallest abscissa is sqrt(2)/2**19), so they do
// not depend on the flush-to-zero mode; stage 1 holds y = 0, where the
// approximate v is NaN and 1 / y2 infinite (the integrand's zero test comes
// first there).
struct AbscissaStage {
  std::span<const double> y;          // the abscissa
  std::span<const double> y2;         // y*y
  std::span<const double> root;       // sqrt(y2*y), that is y**(3/2)
  std::span<const double> v;          // the barrier function v(y) of the model
  std::span<const double> inverseY2;  // 1 / y2, by which the energy flux's integrand multiplies
};

// The quantities of stage n (1 to 20) of murphyGoodAbscissae() with the
// barrier function of the model, each stage of each model formed on first
// use. Safe to call from several threads at once.
AbscissaStage abscissaQuantities(int n, MurphyGoodModel model = MurphyGoodModel::approximate);

}  // namespace emission
