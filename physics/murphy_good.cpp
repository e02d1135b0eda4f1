#include "physics/murphy_good.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "physics/emission_formulas.h"
#include "physics/fermi_dirac_integrals.h"
#include "physics/integrand.h"
#include "physics/physical_constants.h"

namespace emission {

namespace {

constexpr double tunnellingCoefficient = 1596.765526;

// The closed-form term: its value at z = 0 (pi**2/12, the exact integral,
// formed in double as written here), the coefficients of its rational form,
// and the constant of the reflection (close to, but deliberately not,
// pi**2/6: this literal is the model's).
constexpr double closedFormAtZero = std::numbers::pi * std::numbers::pi / 12;
constexpr double closedFormCoefficientP = 0.5944766868087001;
constexpr double closedFormCoefficientQ = 0.3766095183175881;
constexpr double reflectionConstant = 1.6449340672777941;

// The Fermi edge shapes the integral while it lies at most this many kT
// beyond the end of the range, and while its share of the current is at
// least fermiEdgeShare (a thousandth of the accuracy aimed at, 1e-5).
constexpr double fermiEdgeReach_kT = 10.0;
constexpr double fermiEdgeShare = 1e-8;

}  // namespace

double tunnellingFactor(double Ew) { return tunnellingCoefficient / std::sqrt(std::sqrt(Ew)); }

IntegrandParams integrandParamsFor(double Ew, double Tw, double Af) {
  const double DelA = schottkyLowering_eV(Ew);
  IntegrandParams params;
  params.TunnelFac = tunnellingFactor(Ew);
  params.DelA_kT = (kelvinPerElectronvolt_K_per_eV * DelA) / Tw;
  params.Af_kT = (Af * kelvinPerElectronvolt_K_per_eV) / Tw;
  return params;
}

double handOverLevel_kT(double Ew, double Tw, double Af) {
  const double DelA = schottkyLowering_eV(Ew);
  return ((Af - DelA / upperIntegrationLimit) * kelvinPerElectronvolt_K_per_eV) / Tw;
}

double closedFormTerm(double z, MurphyGoodModel model) {
  if (model == MurphyGoodModel::exact) return supplyAbove(z);
  const double t = std::abs(z);
  const double e1 = std::exp(-t);
  double C = 0.0;
  // Not above the smallest normal double, the term is negligible; the test
  // also keeps exp(t) from overflowing.
  if (e1 > std::numeric_limits<double>::min()) {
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

double closedFormTermSlope(double z, MurphyGoodModel model) {
  if (model == MurphyGoodModel::exact) return -supplyAt(z);
  const double t = std::abs(z);
  const double e1 = std::exp(-t);
  // d/dt of N / M, N and M the numerator and denominator of closedFormTerm,
  // as (dN - C dM) / M, which stays finite where M is near overflow.
  double slope = 0.0;
  if (e1 > std::numeric_limits<double>::min()) {
    const double e2 = std::exp(t);
    const double N = closedFormAtZero * e1 + closedFormCoefficientP * (1 - e1);
    const double M = ((1 - e1) * closedFormCoefficientQ + e1) + (e2 - e1) * closedFormCoefficientP;
    const double dN = e1 * (closedFormCoefficientP - closedFormAtZero);
    const double dM = (e2 + e1) * closedFormCoefficientP - e1 * (1 - closedFormCoefficientQ);
    slope = (dN - (N / M) * dM) / M;
  }
  // The reflection C(z) = z**2/2 + const - C(-z) has the slope z + C'(-z).
  return z < 0 ? z + slope : slope;
}

FermiEdgeStage fermiEdgeStage(const IntegrandParams& params, double z, double C, MurphyGoodModel model) {
  const FermiEdgeStage unresolved{rombergPointsPerExtrapolation, 0};
  const double yFermi = params.DelA_kT / params.Af_kT;
  if (!(yFermi > 0 && std::isfinite(yFermi) && z > -fermiEdgeReach_kT)) return unresolved;
  const double y = std::min(yFermi, upperIntegrationLimit);
  const double width = (y * y) / params.DelA_kT;
  const double edge = func(y, params, model) * width * params.DelA_kT;
  if (!(edge > 0 && edge >= fermiEdgeShare * (C + edge))) return {rombergPointsPerExtrapolation, 1};
  // The step of stage j is sqrt(2) / 2**(j-1).
  int stage = rombergPointsPerExtrapolation;
  while (stage < rombergMaxStages && upperIntegrationLimit / std::ldexp(1.0, stage - 1) > width) ++stage;
  return {stage, 1};
}

JmgOutcome evaluateJmg(double Ew, double Tw, double Af, const RombergSettings& settings, const EmissionModel& model) {
  const MurphyGoodModel barrier = model.murphyGood;
  return evaluateJmgWith(
      Ew, Tw, Af,
      [barrier](const IntegrandParams& params) {
        return [params, barrier](double y) { return func(y, params, barrier); };
      },
      settings, model);
}

}  // namespace emission
