/*
 * Converts a point's field, temperature and work function into the integrand's parameters, turning
 * eV into kT units with the model's factor and the field's Schottky lowering.
 */
#include "physics/integrand_params.h"

#include <cmath>

#include "physics/emission_formulas.h"
#include "physics/physical_constants.h"

namespace emission {

namespace {

constexpr double tunnellingCoefficient = 1596.765526;

}  // namespace

// The fourth root is taken as two square roots: Ew = 1e8 V/m gives 1596.765526 / 100, about 15.97.
double tunnellingFactor(double Ew) { return tunnellingCoefficient / std::sqrt(std::sqrt(Ew)); }

IntegrandParams integrandParamsFor(double Ew, double Tw, double Af) {
  const double DelA = schottkyLowering_eV(Ew);
  IntegrandParams params;
  params.TunnelFac = tunnellingFactor(Ew);
  params.DelA_kT = (kelvinPerElectronvolt_K_per_eV * DelA) / Tw;
  params.Af_kT = (Af * kelvinPerElectronvolt_K_per_eV) / Tw;
  return params;
}

double levelAt_kT(double Ew, double Tw, double Af, double y) {
  const double DelA = schottkyLowering_eV(Ew);
  return ((Af - DelA / y) * kelvinPerElectronvolt_K_per_eV) / Tw;
}

}  // namespace emission
