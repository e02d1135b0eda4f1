#include "physics/tabulated_energy_integrand.h"

#include <algorithm>
#include <cstddef>

#include "physics/abscissa_quantities.h"
#include "physics/energy_flux.h"
#include "physics/integrand.h"
#include "physics/vector_clones.h"

namespace emission {

namespace {

// From the supply L and the quotient q = DelA_kT / y at each abscissa (with
// y2 = y*y, r = 1 / y2 and transmission D): the energy-flux integrand
// (g(a, L) * D) * r in place of q, with the level a = Af_kT - q as func
// forms it, and the current's integrand (L * D) / y2 in place of L. Vector
// arithmetic rounds as scalar arithmetic does, so every processor variant
// gives the same doubles.
EMISSION_VECTOR_CLONES
void bothIntegrandsOfAll(double* LToFj, double* qToFq, const double* y2, const double* r, const double* D, double Af_kT,
                         std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const double a = Af_kT - qToFq[i];
    const double L = LToFj[i];
    qToFq[i] = (energySupply(a, L) * D[i]) * r[i];
    LToFj[i] = (L * D[i]) / y2[i];
  }
}

}  // namespace

void TabulatedCurrentAndEnergyIntegrand::operator()(const TrapezoidStage& stage,
                                                    const std::array<std::span<double>, 2>& f) const {
  const std::span<const double> y = stage.abscissae;
  const IntegrandParams& params = current_.params();
  const MurphyGoodModel model = current_.transmissionTable().model();
  // Stage 1 samples the ends, where func's zero test and range come first.
  if (stage.number == 1) {
    for (std::size_t i = 0; i < y.size(); ++i) {
      const std::array<double, 2> both = currentAndEnergyFluxIntegrands(y[i], params, model);
      f[0][i] = both[0];
      f[1][i] = both[1];
    }
    return;
  }
  // Multiplied by 1 / y2 where the current divides by y2: one division per
  // abscissa, not two.
  const AbscissaStage quantities = abscissaQuantities(stage.number, model);
  const std::span<const double> y2 = quantities.y2;
  const std::span<const double> r = quantities.inverseY2;
  const std::span<const double> D = current_.transmissionTable().stage(stage.number);
  for (std::size_t first = 0; first < y.size(); first += TabulatedIntegrand::blockSize) {
    const std::size_t n = std::min(TabulatedIntegrand::blockSize, y.size() - first);
    current_.supplyOfBlock(stage, first, n, f[0].data() + first, f[1].data() + first);
    bothIntegrandsOfAll(f[0].data() + first, f[1].data() + first, y2.data() + first, r.data() + first, D.data() + first,
                        params.Af_kT, n);
  }
}

}  // namespace emission
