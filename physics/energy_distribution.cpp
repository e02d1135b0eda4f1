/*
 * Evaluates dj/dE at one point. The constructor fixes the barrier, the prefactor, the hand-over
 * level z and Phi(z), so each call of at integrates the transmission only up to its own level, or
 * above z adds the free supply (u - z) to the stored Phi(z). Below the threshold field every value
 * comes from the Richardson-Schottky closed form, and no integral is taken.
 */
#include "physics/energy_distribution.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/physical_constants.h"
#include "physics/point_components.h"
#include "physics/model_barrier.h"
#include "physics/point_integrals.h"

namespace emission {

// atZ_ is initialised last: transmittedUpTo reads barrier_, settings_ and params_, which the
// members' declaration order sets before it.
EnergyDistribution::EnergyDistribution(double Ew, double Tw, double Af, const RombergSettings& settings,
                                       const EmissionModel& model)
    : barrier_(makeBarrier(Ew, model)),
      Tw_(Tw),
      settings_(settings),
      closedForm_(richardsonSchottkyPoint(Ew, Tw, Af, model.richardsonConstant())),
      scale_(((model.richardsonConstant() * Tw) * Tw) / thermalEnergy_eV(Tw)),
      z_(barrier_->handOverLevel_kT(Tw, Af)),
      params_(integrandParamsFor(Ew, Tw, Af)),
      atZ_(Ew < murphyGoodThresholdField_V_per_m ? Transmitted{0.0, IntegrationFailure::none} : transmittedUpTo(z_)) {}

EnergyDistribution::Transmitted EnergyDistribution::transmittedUpTo(double u) const {
  // The barrier variable of the level u; u <= z keeps it within the range.
  const double yu = std::min(params_.DelA_kT / (params_.Af_kT - u), barrier_->range().end());
  // A level above Af_kT gives a negative y, and a NaN y fails the test too. Both count as no
  // transmitted share.
  if (!(yu > 0)) return {0.0, IntegrationFailure::none};
  const auto density = [&barrier = *barrier_](double y) {
    // Below the smallest normal double the density is taken as 0, which avoids 0/0 at the lower
    // limit y = 0.
    if (y < std::numeric_limits<double>::min()) return 0.0;
    return barrier.transmissionAt(y) / (y * y);
  };
  const RombergResult S = qromb(density, 0.0, yu, settings_);
  // A failed integral is passed on as a NaN Phi, which at returns together with the failure.
  if (S.failure != IntegrationFailure::none) return {std::numeric_limits<double>::quiet_NaN(), S.failure};
  return {S.value * params_.DelA_kT, IntegrationFailure::none};
}

DistributionValue EnergyDistribution::at(double E) const {
  if (std::isnan(E)) return {std::numeric_limits<double>::quiet_NaN(), IntegrationFailure::none};
  // u is E / kT. For example, E = 0.1 eV at Tw = 1160 K gives u of about 1.
  const double u = (E * kelvinPerElectronvolt_K_per_eV) / Tw_;
  if (barrier_->Ew() < murphyGoodThresholdField_V_per_m) {
    return {richardsonSchottkyDistribution(closedForm_, u), IntegrationFailure::none};
  }
  // The Fermi-Dirac occupation; exp(u) overflows to +infinity far above
  // the Fermi level, where f is 0.
  const double f = 1 / (1 + std::exp(u));
  // Nothing occupied there (u = +infinity would give 0 times infinity).
  if (f == 0) return {0.0, IntegrationFailure::none};
  if (u > z_) {
    if (atZ_.failure != IntegrationFailure::none) return {atZ_.Phi, atZ_.failure};
    // Above z the barrier no longer hinders emission, so each further kT of normal energy adds one
    // unit to Phi.
    return {scale_ * (f * (atZ_.Phi + (u - z_))), IntegrationFailure::none};
  }
  const Transmitted below = transmittedUpTo(u);
  return {scale_ * (f * below.Phi), below.failure};
}

}  // namespace emission
