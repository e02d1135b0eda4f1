// The total-energy distribution of the emitted electrons, dj/dE in
// A m**-2 eV**-1, at total energies E (eV) counted from the Fermi level
// (Young 1959). An electron of total energy E leaves with the probability
// that its normal energy finds the barrier transparent; summed over the
// normal energies u (in kT) up to u_E = E / kT,
//   dj/dE = (A Tw**2 / kT) f(u_E) Phi(u_E),    f(u) = 1 / (1 + exp(u)),
//   Phi(u) = DelA_kT integral_0^y(u) D(y) / y**2 dy   for u <= z,
//   Phi(u) = Phi(z) + (u - z)                        above,
// with y(u) = DelA_kT / (Af_kT - u) the barrier variable of the level u and
// D the barrier's transmission, z its hand-over level. It integrates to j and its
// mean is q / j (point_components.h). Below 10 V/m, with the Richardson-Schottky
// current, electrons cross the top b = (Af - DelA) / kT of the lowered
// barrier with Boltzmann statistics: dj/dE = (A Tw**2 / kT) exp(-u_E)
// max(0, u_E - b), which integrates to jRS with mean Af - DelA + 2 kT.
#pragma once

#include <memory>

#include "integration/romberg.h"
#include "physics/barrier.h"
#include "physics/emission_model.h"
#include "physics/integrand_params.h"
#include "physics/point_setup.h"

namespace emission {

struct DistributionValue {
  double value;                // A m**-2 eV**-1; NaN on failure
  IntegrationFailure failure;  // none, or why the integration failed
};

// The transmitted share Phi(u) of the levels up to u, for the point of the
// evaluator, and dj/dE from it. Phi(z) is computed once per point.
class EnergyDistribution {
 public:
  // The point: field Ew (V/m), wall temperature Tw (K), work function Af
  // (eV), with the model's barrier function and Richardson constant.
  EnergyDistribution(double Ew, double Tw, double Af, const RombergSettings& settings = {},
                     const EmissionModel& model = {});

  // dj/dE at the total energy E (eV from the Fermi level).
  DistributionValue at(double E) const;

 private:
  struct Transmitted {
    double Phi;
    IntegrationFailure failure;
  };
  Transmitted transmittedUpTo(double u) const;

  std::unique_ptr<const Barrier> barrier_;
  double Tw_;
  RombergSettings settings_;
  RichardsonSchottkyPoint closedForm_;  // the point's own below 10 V/m
  double scale_;                        // A Tw**2 / kT
  double z_;                            // the hand-over level of the barrier, in kT
  IntegrandParams params_;
  Transmitted atZ_;
};

}  // namespace emission
