/*
 * Supplies the per-abscissa integrand pair and the settings that evaluateCurrentAndEnergyFluxWith
 * drives, in two forms: one builds the integrands at each abscissa from the model's barrier
 * function, and the other reads a field's TransmissionTable. Both go through the same template, so
 * j and q come from one Romberg pass. The closed-form q of the low-field branch is here too.
 */
#include "physics/energy_flux.h"

#include "physics/supply_term.h"
#include "physics/tabulated_energy_integrand.h"

namespace emission {

std::array<double, 2> currentAndEnergyFluxIntegrands(double y, const IntegrandParams& params, MurphyGoodModel model) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (y < 0 || y > upperIntegrationLimit) return {nan, nan};
  // At y = 0 both integrands are 0; returning early avoids dividing by y and y2.
  if (std::abs(y) < std::numeric_limits<double>::min()) return {0.0, 0.0};
  // func's operations, in func's order, for the first value.
  const double q = params.DelA_kT / y;
  const double L = supplyTerm(q, params.Af_kT);
  const double y2 = y * y;
  // sqrt(y2 * y) gives y**1.5 for the transmission.
  const double D = transmission(params.TunnelFac, std::sqrt(y2 * y), barrierFunction(y, model));
  // Times 1 / y2 rather than divided by y2: the tabulated form multiplies
  // by a table of 1 / y2, and this gives its doubles.
  return {(L * D) / y2, (energySupply(params.Af_kT - q, L) * D) * (1 / y2)};
}

double richardsonSchottkyEnergyFlux(double jRS, double Ew, double Tw, double Af) {
  const double kT = thermalEnergy_eV(Tw);
  return jRS * ((Af - schottkyLowering_eV(Ew)) + 2 * kT);
}

RombergSettings energyFluxSettings(const RombergSettings& current) {
  RombergSettings settings = current;
  settings.l1Tolerance = current.relativeTolerance;
  return settings;
}

CurrentAndEnergyFluxOutcome evaluateCurrentAndEnergyFlux(double Ew, double Tw, double Af,
                                                         const RombergSettings& settings, const EmissionModel& model) {
  return evaluateCurrentAndEnergyFluxWith(
      Ew, Tw, Af,
      [&model](const IntegrandParams& params) {
        // params is captured by value, so the returned integrand keeps no reference to the outer
        // lambda's parameter once that lambda returns.
        return [params, barrier = model.murphyGood](double y) {
          return currentAndEnergyFluxIntegrands(y, params, barrier);
        };
      },
      settings, model);
}

CurrentAndEnergyFluxOutcome evaluateCurrentAndEnergyFluxTabulated(const TransmissionTable& field, double Tw, double Af,
                                                                  const RombergSettings& settings,
                                                                  double richardsonFactor) {
  // The model is rebuilt from the table's own barrier function with no tip, so the integration
  // settings match the tabulated transmission.
  return evaluateCurrentAndEnergyFluxWith(
      field.Ew(), Tw, Af,
      [&field](const IntegrandParams& params) { return TabulatedCurrentAndEnergyIntegrand(field, params); }, settings,
      EmissionModel{field.model(), richardsonFactor});
}

}  // namespace emission
