#include "physics/abscissa_quantities.h"

#include <cmath>
#include <cstddef>

#include "physics/integrand.h"

namespace emission {

namespace {

// y2, root and v of every stage, one array of three parts per stage.
const StageArrays<rombergMaxStages>& quantityArrays() {
  static const auto* const arrays = new StageArrays<rombergMaxStages>();
  return *arrays;
}

}  // namespace

const RombergAbscissae& murphyGoodAbscissae() {
  static const auto* const abscissae = new RombergAbscissae(0.0, upperIntegrationLimit);
  return *abscissae;
}

AbscissaStage abscissaQuantities(int n) {
  const std::span<const double> y = murphyGoodAbscissae().stage(n).abscissae;
  const std::size_t count = y.size();
  const double* parts = quantityArrays().get(n, 3 * count, [y, count](double* out) {
    for (std::size_t i = 0; i < count; ++i) {
      const double y2 = y[i] * y[i];
      out[i] = y2;
      out[count + i] = std::sqrt(y2 * y[i]);
      out[2 * count + i] = vMG(y[i]);
    }
  });
  return {y, {parts, count}, {parts + count, count}, {parts + 2 * count, count}};
}

}  // namespace emission
