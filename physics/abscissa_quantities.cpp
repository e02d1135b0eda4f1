/*
 * Forms, for each Murphy-Good model and Romberg stage, the abscissa-only quantities y2, root, v
 * and 1 / y2 on first request and hands them out as spans. The abscissae and both models' tables
 * are function-local statics made with new and never freed, so every caller shares them.
 */
#include "physics/abscissa_quantities.h"

#include <cmath>
#include <cstddef>

#include "physics/barrier_function.h"
#include "physics/integrand.h"

namespace emission {

namespace {

// y2, root, v and 1 / y2 of every stage, one array of four parts per stage,
// for each model (never destroyed, like the abscissae).
constexpr std::size_t partsPerStage = 4;
const StageArrays<rombergMaxStages>& quantityArrays(MurphyGoodModel model) {
  static const auto* const approximate = new StageArrays<rombergMaxStages>();
  static const auto* const exact = new StageArrays<rombergMaxStages>();
  return model == MurphyGoodModel::exact ? *exact : *approximate;
}

}  // namespace

const RombergAbscissae& murphyGoodAbscissae() {
  static const auto* const abscissae = new RombergAbscissae(0.0, upperIntegrationLimit);
  return *abscissae;
}

AbscissaStage abscissaQuantities(int n, MurphyGoodModel model) {
  const std::span<const double> y = murphyGoodAbscissae().stage(n).abscissae;
  const std::size_t count = y.size();
  const double* parts = quantityArrays(model).get(n, partsPerStage * count, [y, count, model](double* out) {
    for (std::size_t i = 0; i < count; ++i) {
      const double y2 = y[i] * y[i];
      out[i] = y2;
      out[count + i] = std::sqrt(y2 * y[i]);
      out[2 * count + i] = barrierFunction(y[i], model);
      out[3 * count + i] = 1 / y2;
    }
  });
  // One block holds 4 * count doubles, quantity by quantity: for 3 abscissae, y2 sits at 0-2, root
  // at 3-5, v at 6-8 and 1 / y2 at 9-11.
  return {y, {parts, count}, {parts + count, count}, {parts + 2 * count, count}, {parts + 3 * count, count}};
}

}  // namespace emission
