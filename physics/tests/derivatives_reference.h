// An independent converged evaluation of the partial derivatives of the
// Murphy-Good current density j and energy flux q with respect to the wall
// temperature Tw, the field Ew and the work function Af, for the accuracy
// tests of the derivatives.
//
// The program differentiates its integral over the barrier variable y at
// fixed y. This reference differentiates at fixed energy instead: with
// E = u kT the normal energy (eV from the Fermi level) and
//   j = A Tw**2      integral D(E) L(u) du,
//   q = A Tw**2 kT   integral D(E) g(u) du,   g = u L + C(u),
// over all u, D = 1 above the hand-over level z = (Af - DelA/sqrt(2)) / kT
// and D = 1 / (1 + exp(G)) below it, G = TunnelFac v(y) / y**(3/2) with
// y = DelA / (Af - E). At fixed E the transmission does not depend on Tw;
// it depends on Ew through TunnelFac and y, and on Af through y:
//   Ew dG/dEw = -TunnelFac y**(-3/2) (v + 3t) / 4,
//   dG/d(Af/kT) = (3/2) TunnelFac y**(-1/2) t / DelA_kT,
// with t(y) = v - (2/3) y v'(y), so the slope v'(y) of the barrier
// function enters here and not in the program. The hand-over level moves
// with Ew and Af; the transmission just below it is not 1, so the limit
// leaves the boundary term -(1 - D(z-)) L(z) dz (g(z) dz for q). The
// derivatives are then
//   dj/dTw = A Tw      integral D (L + u f) du,
//   dq/dTw = A Tw kT   integral D (2g + u**2 f) du,   f = 1 / (1 + exp(u)),
//   dj/dAf = A Tw**2 / kT [-(1 - D(z-)) L(z) - integral_{u<z} D (1-D) dG/d(Af/kT) L du],
//   dj/dEw = A Tw**2 / Ew [(1 - D(z-)) L(z) DelA_kT / (2 sqrt(2))
//                          - integral_{u<z} D (1-D) Ew dG/dEw L du],
// and q's with g in place of L and A Tw**2 in place of A Tw**2 / kT.
//
// As in energy_flux_reference.h, everything is long double and adaptive
// Gauss-Kronrod quadrature with breaks at the barrier top and the Fermi
// level; the levels above z are integrated, not taken in closed form, and
// C(u) is a quadrature or its alternating series. v and t are the
// approximate model's closed v and its analytic slope, or Murphy and Good's
// elliptic-integral forms from Boost.Math. The quadratures' own error
// estimates come back with the values.
#pragma once

#include <boost/math/special_functions/ellint_1.hpp>
#include <boost/math/special_functions/ellint_2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "physics/tests/energy_flux_reference.h"
#include "physics/tests/long_double_reference.h"

namespace emission::reference {

// t(y) = v - (2/3) y v'(y) of the approximate model's closed v(y), from
// its analytic slope (in Y = y**2 below the barrier top, in d = y - 1
// above it).
inline Real approximateTunnellingFunction(Real y) {
  Real slope = 0;
  if (y <= 1) {
    constexpr Real c1 = -0.03270942187006153L;
    constexpr Real c2 = -0.06611858813773223L;
    const Real Y = y * y;
    const Real a = c1 * Y + 1;
    const Real b = c2 * Y + 1;
    const Real dvdY = -(1 + c1) / (a * a) + 3 * (std::log(Y) + 1 + c2 * Y) / (16 * b * b);
    slope = 2 * y * dvdY;
  } else {
    constexpr Real s = -1.666081101809387L, n = 0.51470654L, l = 0.2023289L, q = -0.01341007L;
    const Real d = y - 1;
    const Real den = 1 + l * d + q * d * d;
    slope = s * ((1 + 2 * n * d) * den - d * (1 + n * d) * (l + 2 * q * d)) / (den * den);
  }
  return barrierFunction(y) - 2 * y * slope / 3;
}

// Murphy and Good's t(y) from v'(y) = -(3/2) y K(m) / sqrt(1 + y) (y <= 1)
// and -(3/2) sqrt(y/2) K(m) (y > 1), the slopes of the forms in
// long_double_reference.h:
//   y <= 1: t = [(1 + y) E(m) - y K(m)] / sqrt(1 + y),  m = (1 - y)/(1 + y);
//   y > 1:  t = sqrt(y/2) [2 E(m) - K(m)],             m = (y - 1)/(2y).
inline Real exactTunnellingFunction(Real y) {
  if (y <= 0) return 1;
  if (y <= 1) {
    const Real k = std::sqrt((1 - y) / (1 + y));
    return ((1 + y) * boost::math::ellint_2(k) - y * boost::math::ellint_1(k)) / std::sqrt(1 + y);
  }
  const Real k = std::sqrt((y - 1) / (2 * y));
  return std::sqrt(y / 2) * (2 * boost::math::ellint_2(k) - boost::math::ellint_1(k));
}

inline Real tunnellingFunction(Real y, Barrier barrier) {
  return barrier == Barrier::exact ? exactTunnellingFunction(y) : approximateTunnellingFunction(y);
}

// The Fermi-Dirac occupation 1 / (1 + exp(u)) = -dL/du.
inline Real occupation(Real u) { return u > 0 ? std::exp(-u) / (1 + std::exp(-u)) : 1 / (1 + std::exp(u)); }

// j, q and their six derivatives (SI units: per K, per V/m, per eV), with
// the largest of the quadratures' error estimates relative to the value
// (to the accuracy measure of the tests for q's derivatives).
struct Derivatives {
  Real j, q, dj_dTw, dj_dEw, dj_dAf, dq_dTw, dq_dEw, dq_dAf;
  Real kT;             // eV
  Real relativeError;  // the quadratures' own estimate
};

inline Derivatives derivatives(Real Tw, Real Ew, Real Af, Barrier barrier = Barrier::approximate) {
  constexpr Real tolerance = referenceTolerance;
  constexpr Real inf = std::numeric_limits<Real>::infinity();
  const PointLevels levels = pointLevels(Ew, Tw, Af);
  const auto [TunnelFac, Af_kT, DelA_kT, z] = levels;
  const std::vector<Real> breaks = quadratureBreaks(levels);

  // Below z in y: u = Af_kT - DelA_kT / y, du = DelA_kT / y**2 dy.
  struct Barrierside {
    Real D, oneMinusD, dG_dAf_kT, EwdG_dEw;
  };
  auto barrierAt = [&](Real y) {
    const Real root = y * std::sqrt(y);
    const Real v = barrierFunction(y, barrier);
    const Real t = tunnellingFunction(y, barrier);
    const Real G = TunnelFac * v / root;
    const Real D = 1 / (1 + std::exp(G));
    const Real oneMinusD = 1 / (1 + std::exp(-G));
    return Barrierside{D, oneMinusD, Real(1.5) * TunnelFac * t / (std::sqrt(y) * DelA_kT),
                       -TunnelFac * (v + 3 * t) / (4 * root)};
  };
  using Integrand = std::function<Real(Real)>;
  // Each integral below and above z, with its error estimate added to the
  // running estimate of the quantity in hand.
  Real error = 0;
  auto integrateBelow = [&](const Integrand& integrand) {
    auto inY = [&](Real y) -> Real { return y <= 0 ? 0 : integrand(y) * DelA_kT / (y * y); };
    Real total = 0;
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
      Real e = 0;
      total += Quadrature::integrate(inY, breaks[i], breaks[i + 1], 15, tolerance, &e);
      error += e;
    }
    return total;
  };
  auto integrateAbove = [&](const Integrand& integrand) {
    Real e = 0;
    const Real total = Quadrature::integrate(integrand, z, inf, 15, tolerance, &e);
    error += e;
    return total;
  };
  auto level = [&](Real y) { return Af_kT - DelA_kT / y; };
  // The quantity's bracket and its error estimate, which starts afresh.
  struct Bracket {
    Real value, error;
  };
  auto bracket = [&](auto&& compute) {
    error = 0;
    const Real value = compute();
    return Bracket{value, error};
  };

  const Bracket J = bracket([&] {
    return integrateBelow([&](Real y) { return barrierAt(y).D * supply(level(y)); }) + integrateAbove(supply);
  });
  const Bracket Q = bracket([&] {
    return integrateBelow([&](Real y) { return barrierAt(y).D * energySupply(level(y)); }) +
           integrateAbove(energySupply);
  });
  auto currentSlope = [](Real u) { return supply(u) + u * occupation(u); };
  auto energySlope = [](Real u) { return 2 * energySupply(u) + u * u * occupation(u); };
  const Bracket JT = bracket([&] {
    return integrateBelow([&](Real y) { return barrierAt(y).D * currentSlope(level(y)); }) +
           integrateAbove(currentSlope);
  });
  const Bracket QT = bracket([&] {
    return integrateBelow([&](Real y) { return barrierAt(y).D * energySlope(level(y)); }) + integrateAbove(energySlope);
  });
  auto spread = [&](Real y, Real Barrierside::*slope) {
    const Barrierside b = barrierAt(y);
    return b.D * b.oneMinusD * (b.*slope);
  };
  // The boundary terms at the hand-over level.
  const Real below = 1 - barrierAt(sqrt2).D;
  const Real Lz = supply(z);
  const Real gz = energySupply(z);
  const Real zShift = DelA_kT / (2 * sqrt2);  // -Ew dz/dEw
  const Bracket JA = bracket([&] {
    return -below * Lz - integrateBelow([&](Real y) { return spread(y, &Barrierside::dG_dAf_kT) * supply(level(y)); });
  });
  const Bracket QA = bracket([&] {
    return -below * gz -
           integrateBelow([&](Real y) { return spread(y, &Barrierside::dG_dAf_kT) * energySupply(level(y)); });
  });
  const Bracket JE = bracket([&] {
    return below * Lz * zShift -
           integrateBelow([&](Real y) { return spread(y, &Barrierside::EwdG_dEw) * supply(level(y)); });
  });
  const Bracket QE = bracket([&] {
    return below * gz * zShift -
           integrateBelow([&](Real y) { return spread(y, &Barrierside::EwdG_dEw) * energySupply(level(y)); });
  });

  const Real kT = Tw / kelvinPerEv;
  const Real AT2 = richardson * Tw * Tw;
  Derivatives d{};
  d.j = AT2 * J.value;
  d.q = AT2 * kT * Q.value;
  d.dj_dTw = richardson * Tw * JT.value;
  d.dq_dTw = richardson * Tw * kT * QT.value;
  d.dj_dAf = AT2 / kT * JA.value;
  d.dq_dAf = AT2 * QA.value;
  d.dj_dEw = AT2 / Ew * JE.value;
  d.dq_dEw = AT2 * kT / Ew * QE.value;
  d.kT = kT;
  // Relative to the accuracy measure of the tests: |value| for j's, and
  // for q's at least (|q| + kT j) / x, x the variable (in the brackets'
  // units (|Q| + J), times kT / Af for the work function).
  const Real qScale = std::abs(Q.value) + J.value;
  d.relativeError = std::max(
      {J.error / J.value, Q.error / qScale, JT.error / std::abs(JT.value), JA.error / std::abs(JA.value),
       JE.error / std::abs(JE.value), QT.error / std::max(std::abs(QT.value), qScale),
       QA.error / std::max(std::abs(QA.value), qScale * kT / Af), QE.error / std::max(std::abs(QE.value), qScale)});
  return d;
}

}  // namespace emission::reference
