// The potential barrier in front of a curved emitter and its Gamow exponent
// (Kyritsakis and Xanthakis, Proc. R. Soc. A 471, 20140811 (2015); the same
// barrier serves GETELEC, Kyritsakis and Djurabekova, Comput. Mater. Sci.
// 128, 15 (2017)).
//
// Energies in eV from the Fermi level, x and R in nm, F in V/nm. At the
// normal energy E, phi = Af - E is the depth below the vacuum level, and the
// barrier U(x) = Af - W(x) stands above E where W(x) < phi, with
//   W(x) = V(x) + I(x),   V = F x (a + x) / (a + gamma x),  a = R (gamma - 1),
//                         I = Q / (x (1 + x / (2R))).
// V = F x - F x**2 / R + O(x**3) is the electrostatic potential of a tip of
// apex field F and radius R, which falls to the far field F / gamma; I is the
// image potential of a sphere of radius R. As R -> infinity, W = F x + Q / x,
// the planar image barrier of the Murphy-Good model. W depends on the field
// and the shape alone, so the barrier of one field serves every work
// function and temperature.
//
// Valid for R >= 1 nm, gamma > 1 and a barrier above the Fermi level
// (Af > lowering()); the barrier's width against R, chi0 = Af / (F R), should
// stay below about 0.5, beyond which gamma matters strongly.
#pragma once

#include <complex>
#include <numbers>
#include <optional>

namespace emission {

// The image-charge constant Q = e / (16 pi eps0) in eV nm, the model's own:
// 2 sqrt(Q F) is the Schottky lowering 3.794687303e-5 sqrt(Ew), so
// Q = 3.794687303e-5**2 * 1e9 / 4.
inline constexpr double imageChargeConstant_eVnm = 0.3599912931887354;
// sqrt(2 m) / hbar in eV**(-1/2) nm**(-1), the model's own: the triangular
// barrier's exponent (4/3) c phi**1.5 / F is 1596.765526 Ew**(-1/4) /
// y**(3/2) in the Murphy-Good variables, so c = (3/4) 1596.765526e-9 /
// 3.794687303e-5**1.5.
inline constexpr double gamowConstant_per_nm_sqrt_eV = 5.123165903194846;

// The smallest radius the barrier is offered for, m.
inline constexpr double smallestCurvedRadius_m = 1e-9;

// What makes a shape invalid: none, a radius below 1 nm (or not finite), or
// gamma not above 1 (or not finite).
enum class CurvedShapeFault { none, radius, gamma };
CurvedShapeFault curvedShapeFault(double radius_m, double gamma);

// Gauss-Legendre nodes of the Gamow integrals: with the substitution of
// gamowExponent the integrand is analytic on [0, pi] and the error falls
// geometrically, to a few 1e-7 in G at 32 nodes over the tested range.
inline constexpr int defaultGamowNodes = 32;

class CurvedPotential {
 public:
  // The barrier at field Ew (V/m) of a valid shape (curvedShapeFault none)
  // of radius radius_m (m) and field ratio gamma.
  CurvedPotential(double Ew_V_per_m, double radius_m, double gamma, int gamowNodes = defaultGamowNodes);

  double field_V_per_nm() const { return F_; }
  double radius_nm() const { return R_; }
  double gamma() const { return gamma_; }

  // W(x) = Af - U(x), eV, at x in nm, and its continuation to complex x.
  double depthFunction(double x) const;
  std::complex<double> depthFunction(std::complex<double> x) const;

  // The barrier top x_m (nm), where W is least, and its lowering Af - U_m
  // = W(x_m) (eV), which for R -> infinity is the Schottky lowering
  // 2 sqrt(Q F) and is higher for finite R (about 1.5 Q / R higher).
  double top_nm() const { return xm_; }
  double lowering_eV() const { return lowering_; }

  // The depth of the hand-over level E_z = Af - lowering / sqrt(2), above
  // which the transmission counts as 1: the planar model's y = sqrt(2),
  // written with the barrier's own lowering.
  double handOverDepth_eV() const { return lowering_ / std::numbers::sqrt2; }

  // The real turning points x1 < x_m < x2 (nm) of a depth phi > lowering:
  // W(x) = phi on each side of the top. The other two roots of the quartic
  // that W = phi gives lie near -2R and -a/gamma and are never found, since
  // each turning point is bracketed on its side of x_m.
  struct TurningPoints {
    double x1, x2;
  };
  TurningPoints turningPoints(double phi) const;

  // The turning point x_r + i b (b > 0) of a depth phi < lowering, where the
  // real ones have merged at the top and moved into the complex plane; NaN
  // where it cannot be followed from the top (none such found).
  std::complex<double> complexTurningPoint(double phi) const;

  // The Gamow exponent G at depth phi (eV), the transmission being
  // 1 / (1 + exp(G)):
  //   below the top (phi > lowering): 2c integral_{x1}^{x2} sqrt(phi - W) dx,
  //   with x = x1 + (x2 - x1)(1 - cos t) / 2, t in [0, pi];
  //   above it: the continuation -2c Re integral_{-b}^{b} sqrt(W(x_r + i s)
  //   - phi) ds, negative, with s = -b cos t.
  // Continuous through the top, where it is 0.
  double gamowExponent(double phi) const;

  // The same exponent in the Murphy-Good variables of the planar model,
  // G = TunnelFac v_c(y; rho, gamma) / y**(3/2), with the planar
  // y = DelA / phi (DelA the Schottky lowering 2 sqrt(Q F)) and
  // rho = DelA / (F R), so that phi / (F R) = rho / y: v_c is the barrier
  // function of the curved barrier, Murphy and Good's v(y) as R -> infinity.
  double planarLowering_eV() const { return schottkyLowering_; }
  double rho() const { return schottkyLowering_ / (F_ * R_); }
  double barrierFunction(double y) const;

 private:
  double slope(double x) const;
  std::complex<double> slope(std::complex<double> x) const;
  // Newton's method for W = phi from z: the root with Im > 0 on the top's
  // branch, or nothing where it did not converge to one.
  std::optional<std::complex<double>> complexRootFrom(std::complex<double> z, double phi) const;

  double Ew_, F_, R_, gamma_, a_;
  int nodes_;
  double schottkyLowering_;
  double xm_ = 0, lowering_ = 0, curvature_ = 0;
};

}  // namespace emission
