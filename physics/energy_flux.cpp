#include "physics/energy_flux.h"

#include <cmath>
#include <limits>

#include "physics/emission_formulas.h"
#include "physics/fermi_dirac_integrals.h"
#include "physics/integrand.h"
#include "physics/murphy_good.h"
#include "physics/physical_constants.h"
#include "physics/supply_term.h"

namespace emission {

double energySupply(double a, double L) { return a * L + supplyAboveGivenSupply(a, L); }

double energyFluxIntegrand(double y, const IntegrandParams& params) {
  if (y < 0 || y > upperIntegrationLimit) return std::numeric_limits<double>::quiet_NaN();
  if (std::abs(y) < std::numeric_limits<double>::min()) return 0.0;
  const double q = params.DelA_kT / y;
  const double L = supplyTerm(q, params.Af_kT);
  const double y2 = y * y;
  return (energySupply(params.Af_kT - q, L) * transmission(params.TunnelFac, std::sqrt(y2 * y), vMG(y))) / y2;
}

double richardsonSchottkyEnergyFlux(double jRS, double Ew, double Tw, double Af) {
  const double kT = Tw / kelvinPerElectronvolt_K_per_eV;
  return jRS * ((Af - schottkyLowering_eV(Ew)) + 2 * kT);
}

CurrentAndEnergyFlux evaluateCurrentAndEnergyFlux(double Ew, double Tw, double Af, const RombergSettings& settings) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const JmgOutcome current = evaluateJmg(Ew, Tw, Af, settings);
  if (current.failure != IntegrationFailure::none) return {nan, nan, current.failure, current.evaluations};
  if (Ew < murphyGoodThresholdField_V_per_m) {
    return {current.jMG, richardsonSchottkyEnergyFlux(current.jMG, Ew, Tw, Af), IntegrationFailure::none, 0};
  }
  const double DelA = schottkyLowering_eV(Ew);
  const double z = ((Af - DelA / upperIntegrationLimit) * kelvinPerElectronvolt_K_per_eV) / Tw;
  const IntegrandParams params = integrandParamsFor(Ew, Tw, Af);
  const RombergResult S =
      qromb([&params](double y) { return energyFluxIntegrand(y, params); }, murphyGoodAbscissae(), settings);
  const std::int64_t evaluations = current.evaluations + S.evaluations;
  if (S.failure != IntegrationFailure::none) return {nan, nan, S.failure, evaluations};
  const double kT = Tw / kelvinPerElectronvolt_K_per_eV;
  const double q =
      (energySupplyAbove(z) + S.value * params.DelA_kT) * (((richardsonConstant_A_per_m2K2 * Tw) * Tw) * kT);
  return {current.jMG, q, IntegrationFailure::none, evaluations};
}

}  // namespace emission
