// The energy flux q (W/m**2) that the emitted electrons carry away from the
// wall (the Nottingham effect), beside the Murphy-Good current density j.
//
// Sign: q > 0 when the emitted electrons carry energy away and the wall
// cools; q < 0 when the wall is heated. Energies count from the Fermi
// level, where the replacement electrons enter from the circuit, so q is
// the net heat the emission takes from the wall.
//
// Each electron of normal energy u (in kT) carries, with its transverse
// energy, on average the energy g(u) = u L(u) + C(u) per unit of supply,
// with L(u) = ln(1 + exp(-u)) and C(u) = -Li2(-exp(-u)) (Nottingham 1941;
// the energy-exchange form of Murphy & Good 1956 and Young 1959). Over
// the same levels as the current,
//   q = A Tw**2 kT [C_E(z) + DelA_kT integral_0^sqrt(2) D(y) g(a(y)) / y**2 dy],
// with a(y) = Af_kT - DelA_kT / y, the transmission D of the current's
// integrand and C_E(z) = z C(z) + 2 C3(z) above the level z = a(sqrt(2))
// (fermi_dirac_integrals.h). Below 10 V/m, where j is the
// Richardson-Schottky value, every electron crosses the top of the lowered
// barrier with Boltzmann statistics and q = jRS (Af - DelA + 2 kT).
#pragma once

#include <cstdint>

#include "integration/romberg.h"
#include "physics/integrand_params.h"

namespace emission {

// The energy-flux integrand D(y) g(a(y)) / y**2 at abscissa y for the point
// of params: func's transmission and supply, with g in place of L. 0 at
// y = 0; NaN outside [0, sqrt(2)]. It changes sign where g does (about
// 1.6 kT below the Fermi level).
double energyFluxIntegrand(double y, const IntegrandParams& params);

// g(a) = a L + C(a) from the supply L = ln(1 + exp(-a)) at hand.
double energySupply(double a, double L);

// The energy flux of the Richardson-Schottky branch below 10 V/m,
// jRS (Af - DelA + 2 kT), in W/m**2, from jRS in A/m**2.
double richardsonSchottkyEnergyFlux(double jRS, double Ew, double Tw, double Af);

struct CurrentAndEnergyFlux {
  double j;                    // A/m**2, jMG bit for bit; NaN on failure
  double q;                    // W/m**2; NaN on failure
  IntegrationFailure failure;  // none, or why an integration failed
  std::int64_t evaluations;    // integrand evaluations (0 below 10 V/m)
};

// j and q at field Ew (V/m), wall temperature Tw (K), work function Af (eV).
CurrentAndEnergyFlux evaluateCurrentAndEnergyFlux(double Ew, double Tw, double Af,
                                                  const RombergSettings& settings = {});

}  // namespace emission
