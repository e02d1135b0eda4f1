#include "physics/energy_flux.h"

#include "physics/supply_term.h"
#include "physics/tabulated_energy_integrand.h"

namespace emission {

double energyFluxIntegrand(double y, const IntegrandParams& params, MurphyGoodModel model) {
  if (y < 0 || y > upperIntegrationLimit) return std::numeric_limits<double>::quiet_NaN();
  if (std::abs(y) < std::numeric_limits<double>::min()) return 0.0;
  const double q = params.DelA_kT / y;
  const double L = supplyTerm(q, params.Af_kT);
  const double y2 = y * y;
  const double D = transmission(params.TunnelFac, std::sqrt(y2 * y), barrierFunction(y, model));
  return (energySupply(params.Af_kT - q, L) * D) / y2;
}

double richardsonSchottkyEnergyFlux(double jRS, double Ew, double Tw, double Af) {
  const double kT = Tw / kelvinPerElectronvolt_K_per_eV;
  return jRS * ((Af - schottkyLowering_eV(Ew)) + 2 * kT);
}

RombergSettings energyFluxSettings(const RombergSettings& current) {
  RombergSettings settings = current;
  settings.l1Tolerance = current.relativeTolerance;
  return settings;
}

CurrentAndEnergyFluxOutcome evaluateCurrentAndEnergyFlux(double Ew, double Tw, double Af, const RombergSettings& settings,
                                                  const EmissionModel& model) {
  return evaluateCurrentAndEnergyFluxWith(
      Ew, Tw, Af,
      [&model](const IntegrandParams& params) {
        return [params, barrier = model.murphyGood](double y) {
          return std::array<double, 2>{func(y, params, barrier), energyFluxIntegrand(y, params, barrier)};
        };
      },
      settings, model);
}

CurrentAndEnergyFluxOutcome evaluateCurrentAndEnergyFluxTabulated(const TransmissionTable& field, double Tw, double Af,
                                                           const RombergSettings& settings, double richardsonFactor) {
  return evaluateCurrentAndEnergyFluxWith(
      field.Ew(), Tw, Af,
      [&field](const IntegrandParams& params) { return TabulatedCurrentAndEnergyIntegrand(field, params); }, settings,
      EmissionModel{field.model(), richardsonFactor});
}

}  // namespace emission
