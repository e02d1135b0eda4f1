// The integrals a point's pass can take, one description each. With u the
// level in kT from the Fermi level, every quantity Q of the point is
//   Q = scale * [tail(z) + DelA_kT * integral_0^end weight(y) dy],
// the integral over the barrier variable y (du = DelA_kT dy / y**2) of the
// levels below the hand-over level z, the closed-form tail over the levels
// above it, where the barrier no longer hinders emission. A component gives
// - weight(pieces): its integrand at an abscissa, from the pieces shared
//   by all components (abscissa_pieces.h), pure arithmetic without branches
//   so that the tabulated pass vectorises it;
// - tail(point) and scale(point);
// - changesSign: whether its integrand changes sign, so that its
//   convergence is measured against the integral of |weight| as well;
// - richardsonSchottky(point): its closed form below 10 V/m.
// A new quantity of the same pass (a moment, a derivative) is one more such
// description; point_integrals.h evaluates any list of them in one pass.
#pragma once

#include <cmath>

#include "physics/abscissa_pieces.h"
#include "physics/fermi_dirac_integrals.h"
#include "physics/physical_constants.h"
#include "physics/point_setup.h"

namespace emission {

// The Murphy-Good current density jMG (A/m**2): Richardson's A Tw**2 times
// the supply-weighted transmission summed over all levels,
//   jMG = A Tw**2 [C(z) + DelA_kT integral_0^sqrt(2) L(a(y)) D(y) / y**2 dy],
// with the supply L(a) = ln(1 + exp(-a)) and the model's closed-form term
// C(z) = -Li2(-exp(-z)) above z (murphy_good.h). Below 10 V/m it is the
// Richardson-Schottky current.
struct CurrentDensity {
  static constexpr bool changesSign = false;
  static double weight(const AbscissaPieces& p) { return (p.L * p.D) / p.y2; }
  static double tail(const PointSetup& point) { return point.C; }
  static double scale(const PointSetup& point) { return (point.A * point.Tw) * point.Tw; }
  static double richardsonSchottky(const RichardsonSchottkyPoint& point) { return point.j; }
};

// The energy flux q (W/m**2) that the emitted electrons carry away from the
// wall (the Nottingham effect). Sign: q > 0 when the emitted electrons carry
// energy away and the wall cools; q < 0 when the wall is heated. Energies
// count from the Fermi level, where the replacement electrons enter from
// the circuit, so q is the net heat the emission takes from the wall.
//
// The electrons of normal energy u (in kT) carry, with their transverse
// energy, the energy g(u) = u L(u) + C(u) per unit of supply, with
// L(u) = ln(1 + exp(-u)) and C(u) = -Li2(-exp(-u)) (Nottingham 1941; Murphy
// & Good 1956; Young 1959). Over the same levels as the current,
//   q = A Tw**2 kT [C_E(z) + DelA_kT integral_0^sqrt(2) D(y) g(a(y)) / y**2 dy],
// with C_E(z) = z C(z) + 2 C3(z) above z (fermi_dirac_integrals.h), in both
// models. The integrand is formed as (g * D) * (1 / y**2) and changes sign
// where g does (about 1.6 kT below the Fermi level). Below 10 V/m every
// electron crosses the top of the lowered barrier with Boltzmann statistics
// and q = jRS (Af - DelA + 2 kT).
struct EnergyFluxDensity {
  static constexpr bool changesSign = true;
  static double weight(const AbscissaPieces& p) { return (energySupply(p.level, p.L) * p.D) * p.inverseY2; }
  static double tail(const PointSetup& point) { return energySupplyAbove(point.z); }
  static double scale(const PointSetup& point) {
    return ((point.A * point.Tw) * point.Tw) * thermalEnergy_eV(point.Tw);
  }
  static double richardsonSchottky(const RichardsonSchottkyPoint& point) {
    return point.j * ((point.Af - point.DelA) + 2 * point.kT);
  }
};

// The total-energy distribution dj/dE (A m**-2 eV**-1) below 10 V/m at the
// total energy u (in kT from the Fermi level): electrons over the top
// b = (Af - DelA) / kT of the lowered barrier with Boltzmann statistics,
// (A Tw**2 / kT) exp(-u) max(0, u - b), which integrates to jRS with mean
// Af - DelA + 2 kT (the energy flux's closed form above). The occupation
// reaches 0 (exp(-u) underflows) before u - b can overflow: from there on,
// up to u = +infinity, the distribution is its limit 0; NaN for a NaN u.
inline double richardsonSchottkyDistribution(const RichardsonSchottkyPoint& point, double u) {
  const double scale = ((point.A * point.Tw) * point.Tw) / point.kT;
  const double top = ((point.Af - point.DelA) * kelvinPerElectronvolt_K_per_eV) / point.Tw;
  const double occupation = std::exp(-u);
  if (std::isnan(u)) return u;
  return u > top && occupation != 0 ? scale * (occupation * (u - top)) : 0.0;
}

}  // namespace emission
