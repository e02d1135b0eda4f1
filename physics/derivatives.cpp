#include "physics/derivatives.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "physics/fermi_dirac_integrals.h"
#include "physics/integrand.h"
#include "physics/supply_shortcuts.h"
#include "physics/tabulated_integrand.h"
#include "physics/vector_clones.h"

namespace emission {

namespace {

// The vector integrand of the stage form for qrombVector over
// murphyGoodAbscissae(): derivativeIntegrandsAt's values a stage at a time,
// with the supply from the current's tabulated integrand and D and S from the
// field's table. params must be those of the table's field.
class TabulatedDerivativeIntegrands {
 public:
  TabulatedDerivativeIntegrands(const TransmissionTable& transmission, const IntegrandParams& params)
      : current_(transmission, params) {}

  void operator()(const TrapezoidStage& stage, const std::array<std::span<double>, derivativeComponents>& f) const;

 private:
  TabulatedIntegrand current_;
};

// The occupation at the levels a = Af_kT - q, into f.
EMISSION_VECTOR_CLONES
void occupationOfAll(double* __restrict f, const double* __restrict q, double Af_kT, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) f[i] = occupation(Af_kT - q[i]);
}

// All eight integrands from the supply L (in fj), the quotient q (in fq)
// and the occupation f (in fjT), as derivativeIntegrandsAt forms them.
// Vector arithmetic rounds as scalar arithmetic does; the arrays are
// distinct (restrict), so that the loop vectorises.
EMISSION_VECTOR_CLONES
void allIntegrandsOfAll(double* __restrict fj, double* __restrict fq, double* __restrict fjT, double* __restrict fjE,
                        double* __restrict fjA, double* __restrict fqT, double* __restrict fqE, double* __restrict fqA,
                        const double* __restrict y2, const double* __restrict r, const double* __restrict D,
                        const double* __restrict S, double Af_kT, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const double quotient = fq[i];
    const double a = Af_kT - quotient;
    const double L = fj[i];
    const double g = energySupply(a, L);
    const DerivativeIntegrands d = derivativeIntegrands(a, quotient, L, g, fjT[i], D[i], S[i], r[i]);
    fj[i] = (L * D[i]) / y2[i];
    fq[i] = (g * D[i]) * r[i];
    fjT[i] = d.djdTw;
    fjE[i] = d.djdEw;
    fjA[i] = d.djdAf;
    fqT[i] = d.dqdTw;
    fqE[i] = d.dqdEw;
    fqA[i] = d.dqdAf;
  }
}

void TabulatedDerivativeIntegrands::operator()(const TrapezoidStage& stage,
                                               const std::array<std::span<double>, derivativeComponents>& f) const {
  const std::span<const double> y = stage.abscissae;
  const IntegrandParams& params = current_.params();
  const TransmissionTable& table = current_.transmissionTable();
  // Stage 1 samples the ends, where the integrand's zero test and range come
  // first.
  if (stage.number == 1) {
    for (std::size_t i = 0; i < y.size(); ++i) {
      const std::array<double, derivativeComponents> all = derivativeIntegrandsAt(y[i], params, table.model());
      for (std::size_t k = 0; k < derivativeComponents; ++k) f[k][i] = all[k];
    }
    return;
  }
  const AbscissaStage quantities = abscissaQuantities(stage.number, table.model());
  const std::span<const double> D = table.stage(stage.number);
  const std::span<const double> S = table.fieldSlope(stage.number);
  std::array<double*, derivativeComponents> out{};
  for (std::size_t k = 0; k < derivativeComponents; ++k) out[k] = f[k].data();
  for (std::size_t first = 0; first < y.size(); first += TabulatedIntegrand::blockSize) {
    const std::size_t n = std::min(TabulatedIntegrand::blockSize, y.size() - first);
    current_.supplyOfBlock(stage, first, n, out[jOf] + first, out[qOf] + first);
    occupationOfAll(out[djdTw] + first, out[qOf] + first, params.Af_kT, n);
    allIntegrandsOfAll(out[jOf] + first, out[qOf] + first, out[djdTw] + first, out[djdEw] + first,
                       out[djdAf] + first, out[dqdTw] + first, out[dqdEw] + first, out[dqdAf] + first,
                       quantities.y2.data() + first, quantities.inverseY2.data() + first, D.data() + first,
                       S.data() + first, params.Af_kT, n);
  }
}

}  // namespace

std::array<double, derivativeComponents> derivativeIntegrandsAt(double y, const IntegrandParams& params,
                                                               MurphyGoodModel model) {
  std::array<double, derivativeComponents> all;
  if (const std::optional<double> edge = integrandAtEdge(y)) {
    all.fill(*edge);
    return all;
  }
  // integrandPieces' operations, with the barrier function and y**(3/2)
  // kept for the field slope.
  const double quotient = params.DelA_kT / y;
  const double y2 = y * y;
  const double root = std::sqrt(y2 * y);
  const double v = barrierFunction(y, model);
  const double D = transmission(params.TunnelFac, root, v);
  const double S = transmissionFieldSlope(params.TunnelFac, root, v);
  const double L = supplyTerm(quotient, params.Af_kT);
  const double a = params.Af_kT - quotient;
  const double g = energySupply(a, L);
  const double r = 1 / y2;
  const DerivativeIntegrands d = derivativeIntegrands(a, quotient, L, g, occupation(a), D, S, r);
  all[jOf] = (L * D) / y2;
  all[qOf] = (g * D) * r;
  all[djdTw] = d.djdTw;
  all[djdEw] = d.djdEw;
  all[djdAf] = d.djdAf;
  all[dqdTw] = d.dqdTw;
  all[dqdEw] = d.dqdEw;
  all[dqdAf] = d.dqdAf;
  return all;
}

DerivativesOutcome richardsonSchottkyDerivatives(double Ew, double Tw, double Af, double A) {
  const double j = richardsonSchottkyCurrent(Ew, Tw, Af, A);
  const double q = richardsonSchottkyEnergyFlux(j, Ew, Tw, Af);
  const double DelA = schottkyLowering_eV(Ew);
  // j = A Tw**2 exp(-b), b = (Af - DelA) / kT; q = j (Af - DelA + 2 kT).
  const double b = ((Af - DelA) * kelvinPerElectronvolt_K_per_eV) / Tw;
  const double mean = (Af - DelA) + 2 * thermalEnergy_eV(Tw);
  // dDelA/dEw, infinite at Ew = 0; a vanished current has vanished slopes.
  const double dDelA = schottkyCoefficient_eV_per_sqrtVm / (2 * std::sqrt(Ew));
  const double dj_dTw = j * (2 + b) / Tw;
  const double dj_dAf = -j * kelvinPerElectronvolt_K_per_eV / Tw;
  const double dj_dEw = j == 0 ? 0.0 : (j * dDelA) * kelvinPerElectronvolt_K_per_eV / Tw;
  // dq/dEw = j dDelA ((Af - DelA + 2 kT) / kT - 1) = j dDelA (b + 1).
  const double dq_dEw = j == 0 ? 0.0 : (j * dDelA) * (b + 1);
  return {j,
          q,
          dj_dTw,
          dj_dEw,
          dj_dAf,
          dj_dTw * mean + j * (2 / kelvinPerElectronvolt_K_per_eV),
          dq_dEw,
          dj_dAf * mean + j,
          IntegrationFailure::none,
          0,
          0};
}

DerivativeAssembly derivativeAssembly(const PointSetup& point, double Ew, double Tw, MurphyGoodModel model,
                                      double A) {
  const double z = point.z;
  const double C = point.C;
  const double slope = closedFormTermSlope(z, model);
  const double CE = energySupplyAbove(z);
  // C_E' = -g(z), in both models.
  const double gz = z * supplyAt(z) + supplyAbove(z);
  // -Ew dz/dEw.
  const double s = point.params.DelA_kT / (2 * upperIntegrationLimit);
  const double kT = thermalEnergy_eV(Tw);
  const double ATw = A * Tw;
  // j's and q's as currentFromIntegral and the energy flux form them.
  const double AT2 = ATw * Tw;
  DerivativeAssembly assembly;
  assembly.handOver[jOf] = C;
  assembly.prefactor[jOf] = AT2;
  assembly.handOver[qOf] = CE;
  assembly.prefactor[qOf] = AT2 * kT;
  assembly.handOver[djdTw] = 2 * C - z * slope;
  assembly.prefactor[djdTw] = ATw;
  assembly.handOver[djdEw] = -(slope * s);
  assembly.prefactor[djdEw] = AT2 / Ew;
  assembly.handOver[djdAf] = slope;
  assembly.prefactor[djdAf] = ATw * kelvinPerElectronvolt_K_per_eV;
  assembly.handOver[dqdTw] = 3 * CE + z * gz;
  assembly.prefactor[dqdTw] = ATw * kT;
  assembly.handOver[dqdEw] = gz * s;
  assembly.prefactor[dqdEw] = (AT2 * kT) / Ew;
  assembly.handOver[dqdAf] = -gz;
  assembly.prefactor[dqdAf] = AT2;
  return assembly;
}

RombergSettings derivativeSettings(const RombergSettings& current, bool changesSign, double handOver,
                                   double DelA_kT) {
  RombergSettings settings = changesSign ? energyFluxSettings(current) : current;
  const double bound = current.relativeTolerance * (std::abs(handOver) / DelA_kT);
  // An infinite or NaN bound (an overflowed point) is no bound.
  settings.absoluteTolerance = std::isfinite(bound) ? bound : 0.0;
  return settings;
}

DerivativesOutcome evaluateDerivatives(double Ew, double Tw, double Af, const RombergSettings& settings,
                                       const EmissionModel& model) {
  return evaluateDerivativesWith(
      Ew, Tw, Af,
      [&model](const IntegrandParams& params) {
        return [params, barrier = model.murphyGood](double y) { return derivativeIntegrandsAt(y, params, barrier); };
      },
      settings, model);
}

DerivativesOutcome evaluateDerivativesTabulated(const TransmissionTable& field, double Tw, double Af,
                                                const RombergSettings& settings, double richardsonFactor) {
  return evaluateDerivativesWith(
      field.Ew(), Tw, Af,
      [&field](const IntegrandParams& params) { return TabulatedDerivativeIntegrands(field, params); }, settings,
      EmissionModel{field.model(), richardsonFactor});
}

}  // namespace emission
