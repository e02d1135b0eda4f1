// The partial derivatives of the Murphy-Good current density j (A/m**2) and
// energy flux q (W/m**2) with respect to the wall temperature Tw (K), the
// field Ew (V/m) and the work function Af (eV): six more components of the
// point's pass (point_components.h), integrated beside j and q over the same
// abscissae.
//
// With y the barrier variable, a(y) = Af_kT - DelA_kT / y the level (in kT
// from the Fermi level), the supply L = ln(1 + exp(-a)), the occupation
// f = 1 / (1 + exp(a)) = -dL/da, g = a L + C(a) (dg/da = -a f), the
// transmission D(y) and z = a(sqrt(2)) the hand-over level,
//   j = A Tw**2    [C(z)   + DelA_kT integral_0^sqrt(2) D L / y**2 dy],
//   q = A Tw**2 kT [C_E(z) + DelA_kT integral_0^sqrt(2) D g / y**2 dy].
// The range of y is fixed, so the derivatives are taken under the integral
// at fixed y: Af_kT, DelA_kT and z scale as 1/Tw, DelA_kT as sqrt(Ew),
// TunnelFac as Ew**(-1/4), and D depends on Ew alone (through TunnelFac;
// at fixed y the energy moves with DelA). With C' = dC/dz
// (closedFormTermSlope: the approximate model's term has its own), C_E' =
// -g(z) in both models, S = Ew dD/dEw at fixed y (the barrier's fieldSlope
// column), K the program's kelvin per electronvolt (A Tw K = A Tw**2 / kT)
// and s = DelA_kT / (2 sqrt(2)) = -Ew dz/dEw:
//   dj/dTw = A Tw          [2 C - z C'    + DelA_kT int D (L + a f) / y**2],
//   dq/dTw = A Tw kT       [3 C_E + z g(z) + DelA_kT int D (2 g + a**2 f) / y**2],
//   dj/dAf = A Tw K        [C'            - DelA_kT int D f / y**2],
//   dq/dAf = A Tw**2       [-g(z)         - DelA_kT int D a f / y**2],
//   dj/dEw = A Tw**2 / Ew    [-C' s   + DelA_kT int ((D/2 + S) L + (D/2) f DelA_kT/y) / y**2],
//   dq/dEw = A Tw**2 kT / Ew [g(z) s  + DelA_kT int ((D/2 + S) g + (D/2) a f DelA_kT/y) / y**2].
// Signs: the temperature derivatives and dj/dEw are positive, dj/dAf
// negative; dq/dEw and dq/dAf change sign with q's integrand (their
// integrands change sign where a f does, at the Fermi level, and where g
// does). The hand-over terms keep the whole slope of the closed-form term:
// at fixed energy the limit z moves, and the transmission just below it is
// 1 / (1 + exp(G(sqrt(2)))), 0.911 at 1e10 V/m, not 1; at fixed y that
// boundary term is part of the integrals.
//
// The temperature derivatives are formed as they are, not as 2 j / Tw plus
// a correction: in cold field emission the two cancel (by a factor of 168
// for dj/dTw at 300 K, 1e10 V/m, and 217 for dq/dTw); their integrands are
// positive. Below 10 V/m the derivatives are those of the
// Richardson-Schottky values j and q are there; at Ew = 0 the field
// derivatives are +infinity (DelA grows as sqrt(Ew)) where j is not 0.
#pragma once

#include <cmath>

#include "physics/abscissa_pieces.h"
#include "physics/fermi_dirac_integrals.h"
#include "physics/murphy_good.h"
#include "physics/physical_constants.h"
#include "physics/point_components.h"
#include "physics/point_integrals.h"
#include "physics/point_setup.h"

namespace emission {

// The pieces of the hand-over terms: C' = dC/dz of the point's model, g(z)
// (pointSetup forms both once for the pass) and s = -Ew dz/dEw.
inline double closedFormSlopeAt(const PointSetup& point) { return point.closedFormSlope; }
inline double energySupplyAt(const PointSetup& point) { return point.energySupplyAtZ; }
inline double handOverShift(const PointSetup& point) { return point.params.DelA_kT / (2 * upperIntegrationLimit); }

// The Richardson-Schottky values j = A Tw**2 exp(-b), b = (Af - DelA) / kT,
// and q = j (Af - DelA + 2 kT), differentiated.
inline double richardsonSchottkyBarrier_kT(const RichardsonSchottkyPoint& point) {
  return ((point.Af - point.DelA) * kelvinPerElectronvolt_K_per_eV) / point.Tw;
}
// j dDelA/dEw, infinite at Ew = 0; a vanished current has vanished slopes.
inline double richardsonSchottkyFieldShift(const RichardsonSchottkyPoint& point) {
  return point.j == 0 ? 0.0 : point.j * (schottkyCoefficient_eV_per_sqrtVm / (2 * std::sqrt(point.Ew)));
}

// What the derivative components share. They read the occupation and the
// field slope. Each takes the latest stage's extrapolation of the pass
// while it agrees with the stage before's within the point's tolerance, or
// its own last correction is far within it (ConvergenceRule::latestStage):
// j and q set where the pass ends, a derivative asks for a stage more only
// where it needs one, and it takes the most accurate extrapolation the pass
// has (tools/derivatives_survey prints its accuracy and its evaluations).
// They are also tested against their tails (componentSettings): beyond the
// barrier top (z < 0) in cold emission the temperature derivatives'
// integrals are a vanishing share of the derivative, made of rounding
// noise, which no test relative to themselves accepts. No stored result
// depends on the derivatives' last bits, so their stage sums and
// extrapolations take the vector arithmetic (RombergArithmetic::lanes).
struct DerivativeComponent {
  static constexpr bool readsDerivativePieces = true;
  static constexpr ConvergenceRule rule = ConvergenceRule::latestStage;
  static constexpr RombergArithmetic arithmetic = RombergArithmetic::lanes;
  static constexpr bool testedAgainstTail = true;
};

// dj/dTw, A/(m**2 K).
struct CurrentTemperatureSlope : DerivativeComponent {
  static constexpr bool changesSign = false;
  static double weight(const AbscissaPieces& p) { return ((p.L + p.level * p.f) * p.D) * p.inverseY2; }
  static double tail(const PointSetup& point) { return 2 * point.C - point.z * closedFormSlopeAt(point); }
  static double scale(const PointSetup& point) { return point.A * point.Tw; }
  static double richardsonSchottky(const RichardsonSchottkyPoint& point) {
    return point.j * (2 + richardsonSchottkyBarrier_kT(point)) / point.Tw;
  }
};

// dj/dEw, A/(m V).
struct CurrentFieldSlope : DerivativeComponent {
  static constexpr bool changesSign = false;
  static double weight(const AbscissaPieces& p) {
    const double halfD = 0.5 * p.D;
    return ((halfD + p.S) * p.L + halfD * (p.f * p.quotient)) * p.inverseY2;
  }
  static double tail(const PointSetup& point) { return -(closedFormSlopeAt(point) * handOverShift(point)); }
  static double scale(const PointSetup& point) { return ((point.A * point.Tw) * point.Tw) / point.Ew; }
  static double richardsonSchottky(const RichardsonSchottkyPoint& point) {
    return richardsonSchottkyFieldShift(point) * kelvinPerElectronvolt_K_per_eV / point.Tw;
  }
};

// dj/dAf, A/(m**2 eV).
struct CurrentWorkFunctionSlope : DerivativeComponent {
  static constexpr bool changesSign = false;
  static double weight(const AbscissaPieces& p) { return -((p.f * p.D) * p.inverseY2); }
  static double tail(const PointSetup& point) { return closedFormSlopeAt(point); }
  static double scale(const PointSetup& point) { return (point.A * point.Tw) * kelvinPerElectronvolt_K_per_eV; }
  static double richardsonSchottky(const RichardsonSchottkyPoint& point) {
    return -point.j * kelvinPerElectronvolt_K_per_eV / point.Tw;
  }
};

// dq/dTw, W/(m**2 K).
struct EnergyFluxTemperatureSlope : DerivativeComponent {
  static constexpr bool changesSign = false;
  static double weight(const AbscissaPieces& p) {
    const double g = p.g;
    return ((2 * g + p.level * (p.level * p.f)) * p.D) * p.inverseY2;
  }
  static double tail(const PointSetup& point) { return 3 * point.energySupplyAboveZ + point.z * energySupplyAt(point); }
  static double scale(const PointSetup& point) { return (point.A * point.Tw) * thermalEnergy_eV(point.Tw); }
  static double richardsonSchottky(const RichardsonSchottkyPoint& point) {
    const double mean = (point.Af - point.DelA) + 2 * point.kT;
    return CurrentTemperatureSlope::richardsonSchottky(point) * mean + point.j * (2 / kelvinPerElectronvolt_K_per_eV);
  }
};

// dq/dEw, W/(m V).
struct EnergyFluxFieldSlope : DerivativeComponent {
  static constexpr bool changesSign = true;
  static double weight(const AbscissaPieces& p) {
    const double g = p.g;
    const double halfD = 0.5 * p.D;
    return ((halfD + p.S) * g + halfD * ((p.level * p.f) * p.quotient)) * p.inverseY2;
  }
  static double tail(const PointSetup& point) { return energySupplyAt(point) * handOverShift(point); }
  static double scale(const PointSetup& point) {
    return (((point.A * point.Tw) * point.Tw) * thermalEnergy_eV(point.Tw)) / point.Ew;
  }
  // j dDelA/dEw ((Af - DelA + 2 kT) / kT - 1) = j dDelA/dEw (b + 1).
  static double richardsonSchottky(const RichardsonSchottkyPoint& point) {
    return richardsonSchottkyFieldShift(point) * (richardsonSchottkyBarrier_kT(point) + 1);
  }
};

// dq/dAf, W/(m**2 eV).
struct EnergyFluxWorkFunctionSlope : DerivativeComponent {
  static constexpr bool changesSign = true;
  static double weight(const AbscissaPieces& p) { return -(((p.level * p.f) * p.D) * p.inverseY2); }
  static double tail(const PointSetup& point) { return -energySupplyAt(point); }
  static double scale(const PointSetup& point) { return (point.A * point.Tw) * point.Tw; }
  static double richardsonSchottky(const RichardsonSchottkyPoint& point) {
    const double mean = (point.Af - point.DelA) + 2 * point.kT;
    return CurrentWorkFunctionSlope::richardsonSchottky(point) * mean + point.j;
  }
};

// The energy flux q of the derivatives' pass: EnergyFluxDensity in all but
// that its weight reads the energy supply the pieces already carry, the
// same double its own weight forms, so as not to form it a third time. Its
// weight must stay EnergyFluxDensity's operation for operation (the test
// that q equals the current-and-energy-flux pass's bits checks it).
struct EnergyFluxFromSharedSupply : EnergyFluxDensity {
  static constexpr bool readsDerivativePieces = true;
  static double weight(const AbscissaPieces& p) { return (p.g * p.D) * p.inverseY2; }
};

// j, q and their six derivatives in one pass, in the order of the public
// emission::Derivatives: j and q are the current-and-energy-flux pass's
// values bit for bit (their weights, tails, scales and tests are the same).
using DerivativeIntegrals = PointIntegrals<CurrentDensity, EnergyFluxFromSharedSupply, CurrentTemperatureSlope,
                                           CurrentFieldSlope, CurrentWorkFunctionSlope, EnergyFluxTemperatureSlope,
                                           EnergyFluxFieldSlope, EnergyFluxWorkFunctionSlope>;

// The derivatives of a point on its own.
inline PointOutcome<DerivativeIntegrals::size> evaluateDerivatives(double Ew, double Tw, double Af,
                                                                   const RombergSettings& settings = {},
                                                                   const EmissionModel& model = {}) {
  return evaluatePointIntegrals<DerivativeIntegrals>(Ew, Tw, Af, settings, model);
}

}  // namespace emission
