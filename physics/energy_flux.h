// The energy flux q (W/m**2) that the emitted electrons carry away from the
// wall (the Nottingham effect), beside the Murphy-Good current density j,
// from one Romberg pass over the same abscissae with the same transmission.
//
// Sign: q > 0 when the emitted electrons carry energy away and the wall
// cools; q < 0 when the wall is heated. Energies count from the Fermi
// level, where the replacement electrons enter from the circuit, so q is
// the net heat the emission takes from the wall.
//
// The electrons of normal energy u (in kT) carry, with their transverse
// energy, the energy g(u) = u L(u) + C(u) per unit of supply, with
// L(u) = ln(1 + exp(-u)) and C(u) = -Li2(-exp(-u)) (Nottingham 1941; Murphy
// & Good 1956; Young 1959). Over the same levels as the current,
//   q = A Tw**2 kT [C_E(z) + DelA_kT integral_0^sqrt(2) D(y) g(a(y)) / y**2 dy],
// with a(y) = Af_kT - DelA_kT / y, the transmission D of the current's
// integrand and C_E(z) = z C(z) + 2 C3(z) above the level z = a(sqrt(2))
// (fermi_dirac_integrals.h). Below 10 V/m, where j is the
// Richardson-Schottky value, every electron crosses the top of the lowered
// barrier with Boltzmann statistics and q = jRS (Af - DelA + 2 kT).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "integration/romberg.h"
#include "physics/abscissa_quantities.h"
#include "physics/emission_formulas.h"
#include "physics/emission_model.h"
#include "physics/fermi_dirac_integrals.h"
#include "physics/integrand.h"
#include "physics/integrand_params.h"
#include "physics/murphy_good.h"
#include "physics/physical_constants.h"
#include "physics/transmission_table.h"

namespace emission {

// g(a) = a L + C(a), the total energy (in kT) that the electrons of normal
// energy a carry per unit of supply, from the supply L = ln(1 + exp(-a)) at
// hand. No branch, so that loops over it vectorise.
inline double energySupply(double a, double L) { return a * L + supplyAboveGivenSupply(a, L); }

// func and the energy-flux integrand at abscissa y for the point of params,
// with the barrier function of the model, in one evaluation sharing the
// level, the supply and the transmission. The energy-flux integrand is
// D(y) g(a(y)) / y**2, formed as (g * D) * (1 / y**2): func's level, supply
// and transmission, with g in place of L; 0 at y = 0, NaN outside
// [0, sqrt(2)]. It changes sign where g does (about 1.6 kT below the Fermi
// level).
std::array<double, 2> currentAndEnergyFluxIntegrands(double y, const IntegrandParams& params,
                                                     MurphyGoodModel model = MurphyGoodModel::approximate);

// The energy flux of the Richardson-Schottky branch below 10 V/m,
// jRS (Af - DelA + 2 kT), in W/m**2, from jRS in A/m**2.
double richardsonSchottkyEnergyFlux(double jRS, double Ew, double Tw, double Af);

struct CurrentAndEnergyFluxOutcome {
  double j;                    // A/m**2, jMG bit for bit; NaN on failure
  double q;                    // W/m**2; NaN on failure
  IntegrationFailure failure;  // none, or why the integration failed
  int stages;                  // Romberg stages computed (0 below 10 V/m)
  std::int64_t evaluations;    // abscissae evaluated, each giving both integrands (the Fermi edge's included)
};

// The settings of q's integral, from those of the current's: the same rule,
// stage limits and tolerances, and beside the relative test a test against
// the integral of |f| with the relative tolerance, since the integrand, and
// at the inversion temperature the integral itself, change sign.
RombergSettings energyFluxSettings(const RombergSettings& current);

// j and q at field Ew (V/m), wall temperature Tw (K), work function Af (eV)
// in one Romberg pass over the vector integrand that makeIntegrand(params)
// returns (component 0 func's values, component 1 the energy-flux integrand's,
// with the model's barrier function). j is converged by the current's own
// test and is evaluateJmgWith's value bit for bit; q by
// energyFluxSettings(settings).
template <class MakeIntegrand>
CurrentAndEnergyFluxOutcome evaluateCurrentAndEnergyFluxWith(double Ew, double Tw, double Af,
                                                             MakeIntegrand&& makeIntegrand,
                                                             const RombergSettings& settings,
                                                             const EmissionModel& model = {}) {
  const double A = model.richardsonConstant();
  if (Ew < murphyGoodThresholdField_V_per_m) {
    const double jRS = richardsonSchottkyCurrent(Ew, Tw, Af, A);
    return {jRS, richardsonSchottkyEnergyFlux(jRS, Ew, Tw, Af), IntegrationFailure::none, 0, 0};
  }
  // The current's settings are jMG's, and the energy flux takes the same
  // rule and first accepted stage.
  const PointSetup point = pointSetup(Ew, Tw, Af, settings, model.murphyGood);
  const RombergSettings& currentSettings = point.integration.settings;
  const RombergVectorResult<2> S = qrombVector<2>(makeIntegrand(point.params), murphyGoodAbscissae(),
                                                  {currentSettings, energyFluxSettings(currentSettings)});
  const std::int64_t evaluations = S.evaluations + point.integration.edgeEvaluations;
  if (S.failure != IntegrationFailure::none) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, S.failure, S.stages, evaluations};
  }
  const double j = currentFromIntegral(point, S.value[0], A, Tw);
  const double q =
      (energySupplyAbove(point.z) + S.value[1] * point.params.DelA_kT) * (((A * Tw) * Tw) * thermalEnergy_eV(Tw));
  return {j, q, IntegrationFailure::none, S.stages, evaluations};
}

// With currentAndEnergyFluxIntegrands at every abscissa.
CurrentAndEnergyFluxOutcome evaluateCurrentAndEnergyFlux(double Ew, double Tw, double Af,
                                                         const RombergSettings& settings = {},
                                                         const EmissionModel& model = {});

// With the field's transmission table shared across temperatures: bit for
// bit evaluateCurrentAndEnergyFlux(field.Ew(), Tw, Af, settings, {model of
// the table, richardsonFactor}). Safe to call from several threads at once.
CurrentAndEnergyFluxOutcome evaluateCurrentAndEnergyFluxTabulated(const TransmissionTable& field, double Tw, double Af,
                                                                  const RombergSettings& settings = {},
                                                                  double richardsonFactor = 1.0);

}  // namespace emission
