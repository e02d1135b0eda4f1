// An independent converged evaluation of the Murphy-Good current density j
// and energy flux q, for the accuracy tests of the energy flux.
//
// Everything is long double and adaptive Gauss-Kronrod quadrature, with
// breaks at the features of the integrand, and nothing is shared with the
// program's numerics: neither the Romberg extrapolation, the closed forms
// above the level z, the Bernoulli series of the dilogarithm nor the
// rational approximation of the supply integral. The supply integral
// C(u) = integral_u^inf ln(1 + exp(-s)) ds is itself a quadrature (below
// u = 1) or the alternating series of -Li2(-exp(-u)) (from u = 1 on); the
// levels above z are integrated, not taken in closed form. The barrier
// function is the model's closed approximation or, for the exact model, the
// complete elliptic integrals of Boost.Math.
//
//   j = A Tw**2       integral D(u) L(u) du,
//   q = A Tw**2 kT    integral D(u) [u L(u) + C(u)] du,
// over all normal energies u (in kT from the Fermi level), D = 1 above z.
#pragma once

#include <boost/math/quadrature/gauss_kronrod.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "physics/tests/long_double_reference.h"

namespace emission::reference {

enum class Barrier { approximate, exact };

// The Murphy-Good barrier function v(y) of either model.
inline Real barrierFunction(Real y, Barrier barrier) {
  return barrier == Barrier::exact ? exactBarrierFunction(y) : barrierFunction(y);
}

// C(u) = integral_u^inf L(s) ds.
inline Real supplyIntegral(Real u) {
  constexpr Real seriesFrom = 1;
  auto series = [](Real v) {
    // -Li2(-x) = sum (-1)**(k+1) x**k / k**2, x = exp(-v) <= exp(-1):
    // summed until the terms no longer count in long double.
    const Real x = std::exp(-v);
    Real sum = 0;
    Real xk = 1;
    for (int k = 1; k <= 60; ++k) {
      xk *= x;
      const Real term = xk / (Real(k) * k);
      sum += (k % 2 == 1) ? term : -term;
    }
    return sum;
  };
  if (u >= seriesFrom) return series(u);
  using Quadrature = boost::math::quadrature::gauss_kronrod<Real, 15>;
  return series(seriesFrom) + Quadrature::integrate(supply, u, seriesFrom, 10, 1e-17L);
}

// The total energy (in kT) carried by the electrons of normal energy u.
inline Real energySupply(Real u) { return u * supply(u) + supplyIntegral(u); }

struct Fluxes {
  Real j;                                    // A/m**2
  Real q;                                    // W/m**2
  Real jError;                               // the quadratures' own error estimates, relative to j
  Real qError;                               // relative to kT j + |q|
  Real kT;                                   // eV
  Real meanEnergy() const { return q / j; }  // eV
};

inline Fluxes currentAndEnergyFlux(Real Ew, Real Tw, Real Af, Barrier barrier = Barrier::approximate) {
  constexpr Real tolerance = referenceTolerance;
  const PointLevels levels = pointLevels(Ew, Tw, Af);
  const auto [TunnelFac, Af_kT, DelA_kT, z] = levels;

  // Below z, in the barrier variable y (u = Af_kT - DelA_kT / y, du =
  // DelA_kT / y**2 dy).
  auto transmissionDensity = [&](Real y) -> Real {
    const Real exponent = TunnelFac * barrierFunction(y, barrier) / (y * std::sqrt(y));
    return DelA_kT / ((1 + std::exp(exponent)) * (y * y));
  };
  auto currentBelow = [&](Real y) -> Real {
    if (y <= 0) return 0;
    return transmissionDensity(y) * supply(Af_kT - DelA_kT / y);
  };
  auto energyBelow = [&](Real y) -> Real {
    if (y <= 0) return 0;
    return transmissionDensity(y) * energySupply(Af_kT - DelA_kT / y);
  };
  const std::vector<Real> breaks = quadratureBreaks(levels);
  Real J = 0, Q = 0, jErr = 0, qErr = 0, qL1 = 0;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    Real e = 0, l1 = 0;
    J += Quadrature::integrate(currentBelow, breaks[i], breaks[i + 1], 15, tolerance, &e);
    jErr += e;
    Q += Quadrature::integrate(energyBelow, breaks[i], breaks[i + 1], 15, tolerance, &e, &l1);
    qErr += e;
    qL1 += l1;
  }
  // Above z the barrier is no obstacle.
  constexpr Real inf = std::numeric_limits<Real>::infinity();
  Real e = 0;
  J += Quadrature::integrate(supply, z, inf, 15, tolerance, &e);
  jErr += e;
  Q += Quadrature::integrate(energySupply, z, inf, 15, tolerance, &e);
  qErr += e;
  const Real kT = Tw / kelvinPerEv;
  const Real AT2 = richardson * Tw * Tw;
  return {AT2 * J, AT2 * kT * Q, jErr / J, qErr / (J + std::abs(Q)), kT};
}

}  // namespace emission::reference
