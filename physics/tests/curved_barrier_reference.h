// An independent evaluation of thermo-field emission through the barrier of
// a curved emitter (Kyritsakis and Xanthakis, Proc. R. Soc. A 471, 20140811
// (2015)), for the accuracy tests of the curved model.
//
// Energies in eV, x and R in nm, F in V/nm; phi = Af - E is the depth of the
// normal energy E below the vacuum level. The barrier is
//   U(x) = Af - V(x) - I(x),  V = F x (a + x) / (a + gamma x),  a = R (gamma - 1),
//                             I = Q / (x (1 + x / (2R))),
// so that U - E = phi - W(x) with W = V + I, and W depends on the field
// alone. Everything here is long double and shares nothing with the
// library's numerics: the top and the real turning points come from
// bisection, the complex turning points above the top from Newton's method
// followed along a path of energies, the Gamow integrals from tanh-sinh
// quadrature on x (or on the imaginary part s) directly, the energy
// integrals from adaptive Gauss-Kronrod quadrature with breaks at the
// barrier top and the Fermi level, and the levels above the hand-over level
// are integrated, not taken in closed form.
//
// Accuracy, measured by the tests against a doubled effort: the Gamow
// exponent to about 1e-15 absolute, j and q to about 1e-11 relative.
#pragma once

#include <boost/math/quadrature/tanh_sinh.hpp>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "physics/tests/energy_flux_reference.h"
#include "physics/tests/long_double_reference.h"

namespace emission::reference {

// The image-charge constant Q = e / (16 pi eps0) in eV nm, from the
// Schottky coefficient (2 sqrt(Q F) = schottky sqrt(Ew)), and
// c = sqrt(2 m) / hbar in eV**(-1/2) nm**(-1), from the tunnelling
// coefficient (the triangular barrier's exponent (4/3) c phi**1.5 / F).
inline const Real imageConstant_eVnm = schottky * schottky * 1e9L / 4;
inline const Real gamowConstant = 0.75L * tunnelling * 1e-9L / std::pow(schottky, 1.5L);

class CurvedBarrier {
 public:
  // Field Ew in V/m, radius in nm.
  CurvedBarrier(Real Ew, Real radius_nm, Real gamma)
      : F_(Ew * 1e-9L), R_(radius_nm), gamma_(gamma), a_(radius_nm * (gamma - 1)) {
    // W' < 0 below the top, > 0 beyond it: bisect its sign.
    Real lo = std::sqrt(imageConstant_eVnm / F_);
    Real hi = lo;
    while (slope(lo) >= 0) lo /= 2;
    while (slope(hi) <= 0) hi *= 2;
    for (int i = 0; i < 200 && hi - lo > 0; ++i) {
      const Real mid = (lo + hi) / 2;
      if (mid == lo || mid == hi) break;
      (slope(mid) < 0 ? lo : hi) = mid;
    }
    xm_ = (lo + hi) / 2;
    lowering_ = W(xm_);
  }

  Real F() const { return F_; }
  Real top() const { return xm_; }
  // Af - U_m, eV.
  Real lowering() const { return lowering_; }

  Real W(Real x) const { return F_ * x * (a_ + x) / (a_ + gamma_ * x) + imageConstant_eVnm / (x * (1 + x / (2 * R_))); }
  std::complex<Real> W(std::complex<Real> z) const {
    return F_ * z * (a_ + z) / (a_ + gamma_ * z) + imageConstant_eVnm / (z * (1.0L + z / (2 * R_)));
  }
  std::complex<Real> slope(std::complex<Real> z) const {
    const std::complex<Real> d = a_ + gamma_ * z;
    const std::complex<Real> image = z * (1.0L + z / (2 * R_));
    return F_ * (a_ * a_ + 2 * a_ * z + gamma_ * z * z) / (d * d) -
           imageConstant_eVnm * (1.0L + z / R_) / (image * image);
  }
  Real slope(Real x) const { return std::real(slope(std::complex<Real>(x, 0))); }

  // The real turning points of phi > lowering(): W = phi on each side of the top.
  std::pair<Real, Real> turningPoints(Real phi) const {
    auto bisect = [&](Real lo, Real hi, bool rising) {
      for (int i = 0; i < 300; ++i) {
        const Real mid = (lo + hi) / 2;
        if (mid == lo || mid == hi) break;
        ((W(mid) < phi) == rising ? lo : hi) = mid;
      }
      return (lo + hi) / 2;
    };
    Real below = xm_;
    while (W(below) < phi) below /= 2;
    Real beyond = xm_;
    while (W(beyond) < phi) beyond *= 2;
    return {bisect(below, xm_, false), bisect(xm_, beyond, true)};
  }

  // The complex turning point x_r + i b (b > 0) of phi < lowering(),
  // followed by Newton's method from the top, where W - phi is a parabola,
  // in small steps of phi.
  std::complex<Real> complexTurningPoint(Real phi) const {
    const Real curvature = std::real(slopeDerivative(xm_));
    constexpr int steps = 64;
    std::complex<Real> z;
    for (int k = 1; k <= steps; ++k) {
      const Real p = lowering_ - (lowering_ - phi) * k / steps;
      if (k == 1) z = {xm_, std::sqrt(2 * (lowering_ - p) / curvature)};
      for (int it = 0; it < 60; ++it) {
        const std::complex<Real> step = (W(z) - p) / slope(z);
        z -= step;
        if (std::abs(step) <= 1e-17L * std::abs(z)) break;
      }
    }
    return z;
  }

  // The Gamow exponent G at depth phi (eV): 2c times the integral of
  // sqrt(phi - W) between the real turning points below the top, and its
  // continuation -2c Re integral_{-b}^{b} sqrt(W(x_r + i s) - phi) ds above it.
  Real gamow(Real phi) const {
    boost::math::quadrature::tanh_sinh<Real> quadrature;
    if (phi > lowering_) {
      const auto [x1, x2] = turningPoints(phi);
      // The two-argument form: near an end tanh-sinh then hands over the
      // abscissa without asserting that it differs from the end, which
      // a wide barrier (x2 / x1 ~ 1e9 at low fields) would break.
      auto f = [&](Real x, Real) { return std::sqrt(std::max(Real(0), phi - W(x))); };
      return 2 * gamowConstant * quadrature.integrate(f, x1, x2, 1e-18L);
    }
    if (phi == lowering_) return 0;
    const std::complex<Real> zt = complexTurningPoint(phi);
    auto f = [&](Real s, Real) { return std::real(std::sqrt(W(std::complex<Real>(zt.real(), s)) - phi)); };
    return -2 * gamowConstant * 2 * quadrature.integrate(f, Real(0), zt.imag(), 1e-18L);
  }

 private:
  std::complex<Real> slopeDerivative(Real x) const {
    const Real h = 1e-5L * x;
    return (slope(x + h) - slope(x - h)) / (2 * h);
  }

  Real F_, R_, gamma_, a_;
  Real xm_ = 0, lowering_ = 0;
};

// j (A/m**2) and q (W/m**2) through the curved barrier at Ew (V/m), Tw (K),
// Af (eV), radius (nm) and gamma: the planar exact model's energy integrals
// with the curved barrier's Gamow exponent, D = 1 / (1 + exp(G)) below the
// hand-over level E_z = Af - lowering / sqrt(2), and D = 1 from E_z up.
// Integrated in the planar variable y = DelA / phi (DelA = schottky
// sqrt(Ew)), which maps all levels below E_z onto [0, y_z].
inline Fluxes curvedCurrentAndEnergyFlux(Real Ew, Real Tw, Real Af, Real radius_nm, Real gamma,
                                         Real tolerance = 1e-11L) {
  const CurvedBarrier barrier(Ew, radius_nm, gamma);
  const Real kT = Tw / kelvinPerEv;
  const Real DelA = schottky * std::sqrt(Ew);
  const Real yTop = DelA / barrier.lowering();
  const Real yZ = sqrt2 * yTop;
  const Real z = (Af - barrier.lowering() / sqrt2) / kT;
  auto density = [&](Real y) -> Real {
    if (y <= 0) return 0;
    const Real G = barrier.gamow(DelA / y);
    return DelA / kT / ((1 + std::exp(G)) * (y * y));
  };
  auto currentBelow = [&](Real y) -> Real { return y <= 0 ? 0 : density(y) * supply((Af - DelA / y) / kT); };
  auto energyBelow = [&](Real y) -> Real { return y <= 0 ? 0 : density(y) * energySupply((Af - DelA / y) / kT); };
  std::vector<Real> breaks = {0, yTop, yZ};
  const Real yFermi = DelA / Af;
  if (yFermi > 0 && yFermi < yZ && yFermi != yTop) breaks.push_back(yFermi);
  std::sort(breaks.begin(), breaks.end());
  Real J = 0, Q = 0, jErr = 0, qErr = 0;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    Real e = 0;
    J += Quadrature::integrate(currentBelow, breaks[i], breaks[i + 1], 15, tolerance, &e);
    jErr += e;
    Q += Quadrature::integrate(energyBelow, breaks[i], breaks[i + 1], 15, tolerance, &e);
    qErr += e;
  }
  constexpr Real inf = std::numeric_limits<Real>::infinity();
  Real e = 0;
  J += Quadrature::integrate(supply, z, inf, 15, tolerance, &e);
  jErr += e;
  Q += Quadrature::integrate(energySupply, z, inf, 15, tolerance, &e);
  qErr += e;
  const Real AT2 = richardson * Tw * Tw;
  return {AT2 * J, AT2 * kT * Q, jErr / J, qErr / (J + std::abs(Q)), kT};
}

}  // namespace emission::reference
