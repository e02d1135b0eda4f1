// The partial derivatives of the Murphy-Good current density j (A/m**2) and
// energy flux q (W/m**2) with respect to the wall temperature Tw (K), the
// field Ew (V/m) and the work function Af (eV), beside j and q in the same
// Romberg pass over the same abscissae.
//
// With y the barrier variable, a(y) = Af_kT - DelA_kT / y the level (in kT
// from the Fermi level), the supply L = ln(1 + exp(-a)), the occupation
// f = 1 / (1 + exp(a)) = -dL/da, g = a L + C(a), the transmission D(y) and
// z = a(sqrt(2)) the hand-over level,
//   j = A Tw**2    [C(z)   + DelA_kT integral_0^sqrt(2) D L / y**2 dy],
//   q = A Tw**2 kT [C_E(z) + DelA_kT integral_0^sqrt(2) D g / y**2 dy].
// The range of y is fixed, so the derivatives are taken under the integral
// at fixed y: Af_kT, DelA_kT and z scale as 1/Tw, DelA_kT as sqrt(Ew),
// TunnelFac as Ew**(-1/4), and D depends on Ew alone (through TunnelFac).
// With C' = dC/dz (closedFormTermSlope) and C_E' = -g(z), and
// S = Ew dD/dEw at fixed y (transmissionFieldSlope):
//   dj/dTw = A Tw    [2 C - z C'       + DelA_kT int D (L + a f) / y**2],
//   dq/dTw = A Tw kT [3 C_E + z g(z)   + DelA_kT int D (2 g + a**2 f) / y**2],
//   dj/dAf = A Tw K [C'                - DelA_kT int D f / y**2],
//   dq/dAf = A Tw**2 [-g(z)            - DelA_kT int D a f / y**2],
//   dj/dEw = A Tw**2 / Ew    [-C' s    + DelA_kT int ((D/2 + S) L + (D/2) f DelA_kT/y) / y**2],
//   dq/dEw = A Tw**2 kT / Ew [g(z) s   + DelA_kT int ((D/2 + S) g + (D/2) a f DelA_kT/y) / y**2],
// with K the program's kelvin-per-electronvolt factor (A Tw K = A Tw**2 / kT)
// and s = DelA_kT / (2 sqrt(2)) = -Ew dz/dEw. The hand-over terms keep the whole slope of the
// closed-form term: the transmission just below z is 1 / (1 + exp(G(sqrt(2)))),
// 0.911 at 1e10 V/m, not 1.
//
// The temperature derivatives are formed as they are, not as 2 j / Tw plus a
// correction: in cold field emission the two cancel (by a factor of 168 for
// dj/dTw at 300 K, 1e10 V/m, and 217 for dq/dTw), and their integrands are
// positive. Below 10 V/m the derivatives are those of the Richardson-Schottky
// values that j and q are there; at Ew = 0 dj/dEw and dq/dEw are +infinity
// (DelA grows as sqrt(Ew)) where j is not 0.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "integration/romberg.h"
#include "physics/abscissa_quantities.h"
#include "physics/emission_formulas.h"
#include "physics/emission_model.h"
#include "physics/energy_flux.h"
#include "physics/integrand_params.h"
#include "physics/murphy_good.h"
#include "physics/physical_constants.h"
#include "physics/transmission_table.h"

namespace emission {

// The eight integrands of one point, in this order.
enum DerivativeComponent : std::size_t { jOf, qOf, djdTw, djdEw, djdAf, dqdTw, dqdEw, dqdAf, derivativeComponents };

// The six derivative integrands (the integrals' values before DelA_kT and the
// prefactors) at one abscissa, from the pieces shared with j and q: the level
// a, the quotient DelA_kT / y, the supply L, g, the occupation f, the
// transmission D, S = Ew dD/dEw and r = 1 / y**2. No branch, so that loops
// over it vectorise.
struct DerivativeIntegrands {
  double djdTw, djdEw, djdAf, dqdTw, dqdEw, dqdAf;
};
inline DerivativeIntegrands derivativeIntegrands(double a, double quotient, double L, double g, double f, double D,
                                                 double S, double r) {
  const double af = a * f;
  const double halfD = 0.5 * D;
  const double fieldWeight = halfD + S;
  return {((L + af) * D) * r,
          (fieldWeight * L + halfD * (f * quotient)) * r,
          -((f * D) * r),
          ((2 * g + a * af) * D) * r,
          (fieldWeight * g + halfD * (af * quotient)) * r,
          -((af * D) * r)};
}

// All eight integrands at abscissa y for the point of params, with the
// model's barrier function: j's and q's are currentAndEnergyFluxIntegrands'
// values bit for bit.
std::array<double, derivativeComponents> derivativeIntegrandsAt(double y, const IntegrandParams& params,
                                                               MurphyGoodModel model = MurphyGoodModel::approximate);

// j, q and their derivatives at one point, in SI units (per K, per V/m, per
// eV); NaN on failure.
struct DerivativesOutcome {
  double j, q, dj_dTw, dj_dEw, dj_dAf, dq_dTw, dq_dEw, dq_dAf;
  IntegrationFailure failure;  // none, or why an integration failed
  int stages;                  // Romberg stages computed (0 below 10 V/m)
  std::int64_t evaluations;    // abscissae evaluated, each giving all eight integrands
};

// The Richardson-Schottky values below 10 V/m and their derivatives, for
// the Richardson constant A.
DerivativesOutcome richardsonSchottkyDerivatives(double Ew, double Tw, double Af, double A);

// What each of the eight integrals, times DelA_kT, is added to (the
// hand-over term) and what the sum is then multiplied by (the prefactor),
// in the order of DerivativeComponent.
struct DerivativeAssembly {
  std::array<double, derivativeComponents> handOver;
  std::array<double, derivativeComponents> prefactor;
};
DerivativeAssembly derivativeAssembly(const PointSetup& point, double Ew, double Tw, MurphyGoodModel model, double A);

// The settings of a derivative's integral, from those of the current's: the
// same rule and tolerances, tested against the integral of the magnitude of
// its integrand where that integrand changes sign (dq/dEw and dq/dAf; for
// the others, of one sign, that test is the relative one and its sums of
// magnitudes are spared), and besides an absolute bound of the relative
// tolerance times the hand-over term (in the integral's units): the
// integral need only be accurate relative to the derivative it is added
// to. Beyond the barrier top (z < 0) in cold emission the temperature
// derivatives' integrals are a vanishing share of the derivative, made of
// rounding noise, which no test relative to themselves accepts.
RombergSettings derivativeSettings(const RombergSettings& current, bool changesSign, double handOver, double DelA_kT);

// j, q and their derivatives at field Ew (V/m), wall temperature Tw (K),
// work function Af (eV) in one Romberg pass over the vector integrand that
// makeIntegrand(params) returns (the components of derivativeIntegrandsAt
// with the model's barrier function). j and q converge by their own tests
// and are evaluateCurrentAndEnergyFluxWith's values bit for bit; each
// derivative by derivativeSettings. Should a derivative not converge, the
// whole outcome is NaN with its failure.
template <class MakeIntegrand>
DerivativesOutcome evaluateDerivativesWith(double Ew, double Tw, double Af, MakeIntegrand&& makeIntegrand,
                                           const RombergSettings& settings, const EmissionModel& model = {}) {
  const double A = model.richardsonConstant();
  if (Ew < murphyGoodThresholdField_V_per_m) return richardsonSchottkyDerivatives(Ew, Tw, Af, A);
  const PointSetup point = pointSetup(Ew, Tw, Af, settings, model.murphyGood);
  const DerivativeAssembly assembly = derivativeAssembly(point, Ew, Tw, model.murphyGood, A);
  const RombergSettings& current = point.integration.settings;
  std::array<RombergSettings, derivativeComponents> componentSettings;
  componentSettings[jOf] = current;
  componentSettings[qOf] = energyFluxSettings(current);
  for (std::size_t k = djdTw; k < derivativeComponents; ++k) {
    const bool changesSign = k == dqdEw || k == dqdAf;
    componentSettings[k] = derivativeSettings(current, changesSign, assembly.handOver[k], point.params.DelA_kT);
  }
  const RombergVectorResult<derivativeComponents> S = qrombVector<derivativeComponents>(
      makeIntegrand(point.params), murphyGoodAbscissae(), componentSettings);
  const std::int64_t evaluations = S.evaluations + point.integration.edgeEvaluations;
  std::array<double, derivativeComponents> values;
  for (std::size_t k = 0; k < derivativeComponents; ++k) {
    values[k] = S.failure != IntegrationFailure::none
                    ? std::numeric_limits<double>::quiet_NaN()
                    : (assembly.handOver[k] + S.value[k] * point.params.DelA_kT) * assembly.prefactor[k];
  }
  return {values[jOf],  values[qOf],   values[djdTw], values[djdEw], values[djdAf], values[dqdTw],
          values[dqdEw], values[dqdAf], S.failure,     S.stages,      evaluations};
}

// With derivativeIntegrandsAt at every abscissa.
DerivativesOutcome evaluateDerivatives(double Ew, double Tw, double Af, const RombergSettings& settings = {},
                                       const EmissionModel& model = {});

// With the field's transmission table (D and its field slope) shared across
// temperatures: bit for bit evaluateDerivatives(field.Ew(), Tw, Af,
// settings, {model of the table, richardsonFactor}). Safe to call from
// several threads at once.
DerivativesOutcome evaluateDerivativesTabulated(const TransmissionTable& field, double Tw, double Af,
                                                const RombergSettings& settings = {}, double richardsonFactor = 1.0);

}  // namespace emission
