#include "physics/tabulated_murphy_good.h"

#include <cmath>
#include <limits>

#include "physics/tabulated_integrand.h"

namespace emission {

namespace {

// The constants of jMG; the assembly below mirrors evaluateJmg operation for
// operation, so that only the integrand's evaluation differs.
constexpr double richardsonConstant_A_per_m2K2 = 1201744.27;
constexpr double kelvinPerElectronvolt_K_per_eV = 11600.2896451846;
constexpr double schottkyCoefficient_eV_per_sqrtVm = 3.794687303e-5;
constexpr double murphyGoodThresholdField_V_per_m = 10.0;

}  // namespace

JmgOutcome evaluateJmgTabulated(const TransmissionTable& field, double Tw, double Af) {
  const double Ew = field.Ew();
  if (!(Ew >= murphyGoodThresholdField_V_per_m)) {
    // Below 10 V/m there is no integration (a NaN field is left to
    // evaluateJmg as well).
    return evaluateJmg(Ew, Tw, Af);
  }
  const double DelA = schottkyCoefficient_eV_per_sqrtVm * std::sqrt(Ew);
  // The level (in kT) at y = sqrt(2), where the integral hands over to the
  // closed-form term.
  const double z = ((Af - DelA / upperIntegrationLimit) * kelvinPerElectronvolt_K_per_eV) / Tw;
  const double C = closedFormTerm(z);
  const IntegrandParams params = integrandParamsFor(Ew, Tw, Af);
  const RombergResult S = qromb(TabulatedIntegrand(field, params), 0.0, upperIntegrationLimit);
  if (S.failure != IntegrationFailure::none) {
    return {std::numeric_limits<double>::quiet_NaN(), S.failure, S.stages, S.evaluations};
  }
  const double jMG = (C + S.value * params.DelA_kT) * ((richardsonConstant_A_per_m2K2 * Tw) * Tw);
  return {jMG, IntegrationFailure::none, S.stages, S.evaluations};
}

}  // namespace emission
