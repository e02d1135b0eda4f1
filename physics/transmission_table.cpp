#include "physics/transmission_table.h"

#include <cmath>
#include <cstddef>

#include "physics/abscissa_quantities.h"
#include "physics/integrand_params.h"

namespace emission {

TransmissionTable::TransmissionTable(double Ew) : Ew_(Ew), TunnelFac_(tunnellingFactor(Ew)) {}

std::span<const double> TransmissionTable::stage(int n) const {
  const AbscissaStage abscissae = abscissaQuantities(n);
  const std::size_t count = abscissae.y.size();
  const double* D = stages_.get(n, count, [this, &abscissae, count](double* out) {
    for (std::size_t i = 0; i < count; ++i) {
      const double w = std::exp(((-TunnelFac_) / abscissae.root[i]) * abscissae.v[i]);
      out[i] = w / (w + 1);
    }
  });
  return {D, count};
}

}  // namespace emission
