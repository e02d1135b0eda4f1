// The current's and the energy flux's integrands of one grid point in one
// pass, a stage at a time from the tables of the current's tabulated
// integrand: the supply term is formed once per abscissa and serves both.
// Each value is that of currentAndEnergyFluxIntegrands bit for bit, up to
// the sign of a zero where the transmission is 0 (which no trapezoid sum
// sees: they start from +0).
#pragma once

#include <array>
#include <span>

#include "integration/romberg_abscissae.h"
#include "physics/integrand_params.h"
#include "physics/tabulated_integrand.h"
#include "physics/transmission_table.h"

namespace emission {

// A vector integrand of the stage form for qrombVector<2> over
// murphyGoodAbscissae(): component 0 is func, component 1 the energy-flux
// integrand. params must be those of the table's field.
class TabulatedCurrentAndEnergyIntegrand {
 public:
  TabulatedCurrentAndEnergyIntegrand(const TransmissionTable& transmission, const IntegrandParams& params)
      : current_(transmission, params) {}

  void operator()(const TrapezoidStage& stage, const std::array<std::span<double>, 2>& f) const;

 private:
  TabulatedIntegrand current_;
};

}  // namespace emission
