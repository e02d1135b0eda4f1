#include "physics/energy_distribution.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/emission_formulas.h"
#include "physics/integrand.h"
#include "physics/integrand_params.h"
#include "physics/physical_constants.h"

namespace emission {

EnergyDistribution::EnergyDistribution(double Ew, double Tw, double Af, const RombergSettings& settings,
                                       const EmissionModel& model)
    : Ew_(Ew), Tw_(Tw), Af_(Af), settings_(settings), barrier_(model.murphyGood) {
  const double kT = thermalEnergy_eV(Tw);
  scale_ = ((model.richardsonConstant() * Tw) * Tw) / kT;
  const IntegrandParams params = integrandParamsFor(Ew, Tw, Af);
  TunnelFac_ = params.TunnelFac;
  Af_kT_ = params.Af_kT;
  DelA_kT_ = params.DelA_kT;
  z_ = handOverLevel_kT(Ew, Tw, Af);
  atZ_ = Ew < murphyGoodThresholdField_V_per_m ? Transmitted{0.0, IntegrationFailure::none} : transmittedUpTo(z_);
}

EnergyDistribution::Transmitted EnergyDistribution::transmittedUpTo(double u) const {
  // The barrier variable of the level u; u <= z keeps it within sqrt(2).
  const double yu = std::min(DelA_kT_ / (Af_kT_ - u), upperIntegrationLimit);
  if (!(yu > 0)) return {0.0, IntegrationFailure::none};
  const auto density = [TunnelFac = TunnelFac_, barrier = barrier_](double y) {
    if (y < std::numeric_limits<double>::min()) return 0.0;
    const double y2 = y * y;
    return transmission(TunnelFac, std::sqrt(y2 * y), barrierFunction(y, barrier)) / y2;
  };
  const RombergResult S = qromb(density, 0.0, yu, settings_);
  if (S.failure != IntegrationFailure::none) return {std::numeric_limits<double>::quiet_NaN(), S.failure};
  return {S.value * DelA_kT_, IntegrationFailure::none};
}

DistributionValue EnergyDistribution::at(double E) const {
  if (std::isnan(E)) return {std::numeric_limits<double>::quiet_NaN(), IntegrationFailure::none};
  const double u = (E * kelvinPerElectronvolt_K_per_eV) / Tw_;
  if (Ew_ < murphyGoodThresholdField_V_per_m) {
    // Over the lowered barrier only, with Boltzmann's occupation, which
    // reaches 0 (exp(-u) underflows) before u - top can overflow: from
    // there on, up to u = +infinity, the distribution is its limit 0.
    const double top = ((Af_ - schottkyLowering_eV(Ew_)) * kelvinPerElectronvolt_K_per_eV) / Tw_;
    const double occupation = std::exp(-u);
    return {u > top && occupation != 0 ? scale_ * (occupation * (u - top)) : 0.0, IntegrationFailure::none};
  }
  // The Fermi-Dirac occupation; exp(u) overflows to +infinity far above
  // the Fermi level, where f is 0.
  const double f = 1 / (1 + std::exp(u));
  // Nothing occupied there (u = +infinity would give 0 times infinity).
  if (f == 0) return {0.0, IntegrationFailure::none};
  if (u > z_) {
    if (atZ_.failure != IntegrationFailure::none) return {atZ_.Phi, atZ_.failure};
    return {scale_ * (f * (atZ_.Phi + (u - z_))), IntegrationFailure::none};
  }
  const Transmitted below = transmittedUpTo(u);
  return {scale_ * (f * below.Phi), below.failure};
}

}  // namespace emission
