// Integrals of the Fermi-Dirac supply over all levels above a level z (in
// units of kT, counted from the Fermi level), where the barrier no longer
// hinders emission and the current and energy flux have closed forms.
//
// With the supply L(u) = ln(1 + exp(-u)) of the normal energy u, these are
// the complete Fermi-Dirac integrals of orders 1 and 2 (normalised by
// Gamma(j + 1)) at -z, that is polylogarithms of -exp(-z):
//   C(z)   = integral_z^inf L(u) du   = -Li2(-exp(-z))  (current),
//   C3(z)  = integral_z^inf C(u) du   = -Li3(-exp(-z)),
//   C_E(z) = integral_z^inf [u L(u) + C(u)] du = z C(z) + 2 C3(z)  (energy).
// u L(u) + C(u) is the total energy, in kT, that the electrons of normal
// energy u carry, the transverse energy included.
//
// For z < 0 the inversion formulas of the polylogarithm (L. Lewin,
// Polylogarithms and Associated Functions, North Holland 1981) give
//   C(z)  = z**2/2 + pi**2/6 - C(-z),
//   C3(z) = C3(-z) - (pi**2/6) z - z**3/6.
// Every function is accurate to a few units in the last place wherever its
// value is a normal double; none of them depends on the flush-to-zero mode
// beyond values that are themselves subnormal.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace emission {

// C(z) = -Li2(-exp(-z)) for every real z: the supply integrated over all
// levels above z. Positive and falling; pi**2/12 at z = 0, exp(-z) for
// large z, z**2/2 + pi**2/6 for large -z. NaN for NaN.
double supplyAbove(double z);

// The supply L(u) = ln(1 + exp(-u)) = -dC/du for every real u, without
// cancellation: log1p(exp(-u)) for u >= 0, -u + log1p(exp(u)) below.
double supplyAt(double u);

// pi**2/6 = zeta(2), the constant of the reflection of C.
inline constexpr double zeta2 = std::numbers::pi * std::numbers::pi / 6;

// Coefficients B_2k / (2k+1)! of the Bernoulli series
//   -Li2(-exp(-u)) = L + L**2/4 + L * sum_k B_2k / (2k+1)! * L**(2k),
// k = 1 to 8 (mpmath: bernoulli(2*k)/factorial(2*k+1)), in L = ln(1 +
// exp(-u)) <= ln 2 for u >= 0: nine terms beside L. The first omitted term
// is below 4e-19 (|B_2k| / (2k)! ~ 2 / (2 pi)**(2k)).
inline constexpr std::array<double, 8> dilogarithmBernoulliCoefficients = {
    0.027777777777777778,  -0.00027777777777777778, 4.7241118669690098e-6,  -9.1857730746619636e-8,
    1.8978869988970999e-9, -4.0647616451442255e-11, 8.9216910204564526e-13, -1.9939295860721076e-14,
};

// C(u) for u >= 0 from L = ln(1 + exp(-u)) in [0, ln 2]: the Bernoulli
// series of -Li2 in -ln(1 - x) = -L, x = -exp(-u) ('t Hooft & Veltman,
// Nucl. Phys. B 153 (1979) 365). The polynomial in s = L**2 is taken by
// Estrin's scheme, whose short chains of dependent operations suit the
// vector loops of the integrands.
inline double supplyAboveFromBernoulliSeries(double L) {
  const auto& c = dilogarithmBernoulliCoefficients;
  const double s = L * L;
  const double s2 = s * s;
  const double s4 = s2 * s2;
  const double low = (c[0] + c[1] * s) + s2 * (c[2] + c[3] * s);
  const double high = (c[4] + c[5] * s) + s2 * (c[6] + c[7] * s);
  const double p = low + s4 * high;
  return L + (0.25 * s + (p * s) * L);
}

// a where pick holds, else b, by their bits. Both are formed by the caller
// whatever pick is, so a loop over the choice has no conditional
// floating-point operation, which GCC may not if-convert under the default
// -ftrapping-math: with a ?: it sinks the unused side into a branch and the
// loop stays scalar.
inline double branchFreeSelect(bool pick, double a, double b) {
  const std::uint64_t mask = 0 - static_cast<std::uint64_t>(pick);
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) | (std::bit_cast<std::uint64_t>(b) & ~mask));
}

// C(u) from the supply L = ln(1 + exp(-u)) already at hand, for any real u:
// for u >= 0 the Bernoulli series in L, for u < 0 the reflection, with
// ln(1 + exp(u)) = L + u. The cheap form for an integrand that has formed L
// anyway: no exponential, no logarithm, and no branch, so that loops over
// it vectorise (L + 0 is L, as L >= +0).
inline double supplyAboveGivenSupply(double u, double L) {
  const bool above = u >= 0;
  const double C = supplyAboveFromBernoulliSeries(L + branchFreeSelect(above, 0.0, u));
  const double reflected = ((0.5 * u) * u + zeta2) - C;
  return branchFreeSelect(above, C, reflected);
}

// g(a) = a L + C(a), the total energy (in kT) that the electrons of normal
// energy a carry per unit of supply, from the supply L = ln(1 + exp(-a)) at
// hand. No branch, so that loops over it vectorise.
inline double energySupply(double a, double L) { return a * L + supplyAboveGivenSupply(a, L); }

// C3(z) = -Li3(-exp(-z)) for every real z: C integrated over all levels
// above z. 3 zeta(3) / 4 at z = 0.
double integratedSupplyAbove(double z);

// C_E(z) = z C(z) + 2 C3(z) for every real z: the total energy (in kT) of
// the supply above z integrated over those levels. 3 zeta(3) / 2 at z = 0;
// negative below z of about -3.3, where the levels below the Fermi level
// outweigh the rest.
double energySupplyAbove(double z);

}  // namespace emission
