// An independent evaluation of jMG: the current is Richardson's A*Tw**2
// times the integral over all levels u (in kT, from the Fermi level) of the
// transmission D times the supply ln(1 + exp(-u)), with D = 1 above the
// level z of y = sqrt(2). The integral is computed in long double by
// adaptive Gauss-Kronrod quadrature, with the exact supply function and the
// exact integral above z, so that neither the closed-form term, the supply
// series nor the Romberg extrapolation is shared with the program. Used by
// the accuracy tests and by tools/convergence_map.
#pragma once

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/ellint_1.hpp>
#include <boost/math/special_functions/ellint_2.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace emission::reference {

using Real = long double;
using Quadrature = boost::math::quadrature::gauss_kronrod<Real, 31>;

inline constexpr Real richardson = 1201744.27L;
inline constexpr Real kelvinPerEv = 11600.2896451846L;
inline constexpr Real schottky = 3.794687303e-5L;
inline constexpr Real tunnelling = 1596.765526L;
inline constexpr Real sqrt2 = 1.41421356237309504880168872420969808L;
inline constexpr Real referenceTolerance = 1e-13L;

// The Murphy-Good barrier function in its closed approximation (the model's
// physics), evaluated in long double.
inline Real barrierFunction(Real y) {
  const Real y2 = y * y;
  if (y <= 1) {
    return (1 - y2) / (1 - 0.03270942187006153L * y2) + 3 * y2 * std::log(y2) / (16 * (1 - 0.06611858813773223L * y2));
  }
  const Real d = y - 1;
  return -1.666081101809387L * d * (1 + 0.51470654L * d) / (1 + 0.2023289L * d - 0.01341007L * d * d);
}

// Murphy and Good's v(y) itself (Murphy & Good 1956), in complete elliptic
// integrals of the parameter m = k**2, from Boost.Math (Carlson's forms, not
// the arithmetic-geometric mean of the exact model); Boost takes the
// modulus k.
inline Real exactBarrierFunction(Real y) {
  if (y <= 0) return 1;
  if (y <= 1) {
    const Real k = std::sqrt((1 - y) / (1 + y));
    return std::sqrt(1 + y) * (boost::math::ellint_2(k) - y * boost::math::ellint_1(k));
  }
  const Real k = std::sqrt((y - 1) / (2 * y));
  return -std::sqrt(y / 2) * ((y + 1) * boost::math::ellint_1(k) - 2 * boost::math::ellint_2(k));
}

inline Real supply(Real u) { return u > 0 ? std::log1p(std::exp(-u)) : -u + std::log1p(std::exp(u)); }

struct ReferenceValue {
  Real jMG;
  Real relativeError;  // the quadrature's own error estimate
};

// The broad grid of the accuracy tests: 50-3000 K, 1e7-1e10 V/m, 2.5-5.5 eV.
inline constexpr double broadGridTemperatures_K[] = {50, 150, 300, 700, 1200, 2000, 3000};
inline constexpr double broadGridFields_V_per_m[] = {1e7, 3e7, 1e8, 3e8, 1e9, 3e9, 1e10};
inline constexpr double broadGridWorkFunctions_eV[] = {2.5, 3.5, 4.5, 5.5};

// The levels of a point (Ew in V/m, Tw in K, Af in eV), in kT from the Fermi
// level: u = Af_kT - DelA_kT / y in the barrier variable y, up to the level
// z at y = sqrt(2), with the tunnelling factor of the transmission.
struct PointLevels {
  Real TunnelFac;
  Real Af_kT;
  Real DelA_kT;
  Real z;
};
inline PointLevels pointLevels(Real Ew, Real Tw, Real Af) {
  const Real DelA = schottky * std::sqrt(Ew);
  const Real Af_kT = Af * kelvinPerEv / Tw;
  const Real DelA_kT = DelA * kelvinPerEv / Tw;
  return {tunnelling / std::sqrt(std::sqrt(Ew)), Af_kT, DelA_kT, Af_kT - DelA_kT / sqrt2};
}

// The pieces of the quadrature below z, split at the barrier top (the kink
// of the approximate v) and at the Fermi level (the edge of the supply,
// sharp at low temperature).
inline std::vector<Real> quadratureBreaks(const PointLevels& p) {
  std::vector<Real> breaks = {0, 1, sqrt2};
  const Real yFermi = p.DelA_kT / p.Af_kT;
  if (yFermi > 0 && yFermi < sqrt2 && yFermi != 1) breaks.push_back(yFermi);
  std::sort(breaks.begin(), breaks.end());
  return breaks;
}

// The part of the current's integral below z, in kT units (times A Tw**2
// it is the current of those levels), of the model whose barrier function
// is v, with the quadrature's own error estimate (absolute).
struct IntegralBelow {
  Real value;
  Real error;
};
inline IntegralBelow integralBelowHandOver(Real Ew, Real Tw, Real Af, Real (*v)(Real) = barrierFunction,
                                           Real tolerance = referenceTolerance) {
  const auto [TunnelFac, Af_kT, DelA_kT, z] = pointLevels(Ew, Tw, Af);
  // In the barrier variable y (u = Af_kT - DelA_kT / y, du = DelA_kT / y**2
  // dy): transmission times supply.
  auto below = [&](Real y) -> Real {
    if (y <= 0) return 0;
    const Real exponent = TunnelFac * v(y) / (y * std::sqrt(y));
    const Real D = 1 / (1 + std::exp(exponent));
    return D * supply(Af_kT - DelA_kT / y) * DelA_kT / (y * y);
  };
  const std::vector<Real> breaks = quadratureBreaks(pointLevels(Ew, Tw, Af));
  Real total = 0;
  Real error = 0;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    Real pieceError = 0;
    total += Quadrature::integrate(below, breaks[i], breaks[i + 1], 15, tolerance, &pieceError);
    error += pieceError;
  }
  return {total, error};
}

// jMG of the model whose barrier function is v (the closed approximation by
// default; the exact model's test passes Murphy and Good's v itself), with
// the exact supply integral above z.
inline ReferenceValue referenceJmg(Real Ew, Real Tw, Real Af, Real (*v)(Real) = barrierFunction) {
  const IntegralBelow below = integralBelowHandOver(Ew, Tw, Af, v);
  Real total = below.value;
  Real error = below.error;
  // Above z the barrier is no obstacle: the supply alone.
  const Real z = pointLevels(Ew, Tw, Af).z;
  Real topError = 0;
  total += Quadrature::integrate(supply, z, std::numeric_limits<Real>::infinity(), 15, referenceTolerance, &topError);
  error += topError;
  return {richardson * Tw * Tw * total, error / total};
}

}  // namespace emission::reference
