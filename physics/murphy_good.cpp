#include "physics/murphy_good.h"

#include <cmath>
#include <limits>

#include "physics/integrand.h"

namespace emission {

namespace {

constexpr double richardsonConstant_A_per_m2K2 = 1201744.27;
constexpr double kelvinPerElectronvolt_K_per_eV = 11600.2896451846;
constexpr double schottkyCoefficient_eV_per_sqrtVm = 3.794687303e-5;
constexpr double tunnellingCoefficient = 1596.765526;
constexpr double murphyGoodThresholdField_V_per_m = 10.0;
constexpr double smallestNormalDouble = 2.2250738585072014e-308;

// The closed-form term: its value at z = 0 (pi**2/12, the exact integral),
// the coefficients of its rational form, and the constant of the reflection
// (close to, but deliberately not, pi**2/6).
constexpr double closedFormAtZero = 0.8224670334241132;
constexpr double closedFormCoefficientP = 0.5944766868087001;
constexpr double closedFormCoefficientQ = 0.3766095183175881;
constexpr double reflectionConstant = 1.6449340672777941;

double schottkyLowering_eV(double Ew) {
  return schottkyCoefficient_eV_per_sqrtVm * std::sqrt(Ew);
}

}  // namespace

IntegrandParams integrandParamsFor(double Ew, double Tw, double Af) {
  const double DelA = schottkyLowering_eV(Ew);
  IntegrandParams params;
  params.TunnelFac = tunnellingCoefficient / std::sqrt(std::sqrt(Ew));
  params.DelA_kT = (kelvinPerElectronvolt_K_per_eV * DelA) / Tw;
  params.Af_kT = (Af * kelvinPerElectronvolt_K_per_eV) / Tw;
  return params;
}

double closedFormTerm(double z) {
  const double t = std::abs(z);
  const double e1 = std::exp(-t);
  double C = 0.0;
  // Not above the smallest normal double, the term is negligible; the test
  // also keeps exp(t) from overflowing.
  if (e1 > smallestNormalDouble) {
    const double e2 = std::exp(t);
    C = (closedFormAtZero * e1 + closedFormCoefficientP * (1 - e1)) /
        (((1 - e1) * closedFormCoefficientQ + e1) + (e2 - e1) * closedFormCoefficientP);
  }
  // The integral from -t to infinity is t**2/2 + pi**2/6 minus the one from t.
  if (z < 0) {
    C = ((0.5 * z) * z + reflectionConstant) - C;
  }
  return C;
}

JmgOutcome evaluateJmg(double Ew, double Tw, double Af) {
  const double DelA = schottkyLowering_eV(Ew);
  if (Ew < murphyGoodThresholdField_V_per_m) {
    const double jRS = std::exp(-(((Af - DelA) * kelvinPerElectronvolt_K_per_eV) / Tw)) *
                       ((richardsonConstant_A_per_m2K2 * Tw) * Tw);
    return {jRS, IntegrationFailure::none, 0, 0};
  }
  // The level (in kT) at y = sqrt(2), where the integral hands over to the
  // closed-form term.
  const double z = ((Af - DelA / upperIntegrationLimit) * kelvinPerElectronvolt_K_per_eV) / Tw;
  const double C = closedFormTerm(z);
  const IntegrandParams params = integrandParamsFor(Ew, Tw, Af);
  const RombergResult S =
      qromb([&params](double y) { return func(y, params); }, 0.0, upperIntegrationLimit);
  if (S.failure != IntegrationFailure::none) {
    return {std::numeric_limits<double>::quiet_NaN(), S.failure, S.stages, S.evaluations};
  }
  const double jMG = (C + S.value * params.DelA_kT) * ((richardsonConstant_A_per_m2K2 * Tw) * Tw);
  return {jMG, IntegrationFailure::none, S.stages, S.evaluations};
}

double jMGcalc(double Ew, double Tw, double Af) {
  const JmgOutcome outcome = evaluateJmg(Ew, Tw, Af);
  if (outcome.failure != IntegrationFailure::none) {
    stopOnIntegrationFailure(outcome.failure);
  }
  return outcome.jMG;
}

}  // namespace emission
