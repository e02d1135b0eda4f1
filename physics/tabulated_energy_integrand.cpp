#include "physics/tabulated_energy_integrand.h"

#include <algorithm>
#include <cstddef>

#include "physics/abscissa_quantities.h"
#include "physics/energy_flux.h"
#include "physics/integrand.h"
#include "physics/vector_clones.h"

namespace emission {

namespace {

// From the supply L at each abscissa y (with y2 = y*y and transmission D):
// the energy-flux integrand (g(a, L) * D) / y2 into fq, with the level
// a = Af_kT - DelA_kT / y formed as func forms it, and the current's
// integrand (L * D) / y2 in place of L. Vector arithmetic rounds as scalar
// arithmetic does, so every processor variant gives the same doubles.
EMISSION_VECTOR_CLONES
void bothIntegrandsOfAll(double* LToFj, double* fq, const double* y, const double* y2, const double* D, double Af_kT,
                         double DelA_kT, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const double a = Af_kT - DelA_kT / y[i];
    const double L = LToFj[i];
    fq[i] = (energySupply(a, L) * D[i]) / y2[i];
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
      f[0][i] = func(y[i], params, model);
      f[1][i] = energyFluxIntegrand(y[i], params, model);
    }
    return;
  }
  const std::span<const double> y2 = abscissaQuantities(stage.number, model).y2;
  const std::span<const double> D = current_.transmissionTable().stage(stage.number);
  for (std::size_t first = 0; first < y.size(); first += TabulatedIntegrand::blockSize) {
    const std::size_t n = std::min(TabulatedIntegrand::blockSize, y.size() - first);
    current_.supplyOfBlock(stage, first, n, f[0].data() + first);
    bothIntegrandsOfAll(f[0].data() + first, f[1].data() + first, y.data() + first, y2.data() + first, D.data() + first,
                        params.Af_kT, params.DelA_kT, n);
  }
}

}  // namespace emission
