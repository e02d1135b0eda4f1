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

namespace emission {

// C(z) = -Li2(-exp(-z)) for every real z: the supply integrated over all
// levels above z. Positive and falling; pi**2/12 at z = 0, exp(-z) for
// large z, z**2/2 + pi**2/6 for large -z. NaN for NaN.
double supplyAbove(double z);

// C(u) from the supply L = ln(1 + exp(-u)) already at hand, for any real u:
// for u >= 0 L lies in (0, ln 2] and C is the Bernoulli series of -Li2 in
// -ln(1 - x) = -L ('t Hooft & Veltman, Nucl. Phys. B 153 (1979) 365), a
// polynomial of L; for u < 0
// the reflection, with ln(1 + exp(u)) = L + u. The cheap form for an
// integrand that has formed L anyway: no exponential, no logarithm.
double supplyAboveGivenSupply(double u, double L);

// C3(z) = -Li3(-exp(-z)) for every real z: C integrated over all levels
// above z. 3 zeta(3) / 4 at z = 0.
double integratedSupplyAbove(double z);

// C_E(z) = z C(z) + 2 C3(z) for every real z: the total energy (in kT) of
// the supply above z integrated over those levels. 3 zeta(3) / 2 at z = 0;
// negative below z of about -3.3, where the levels below the Fermi level
// outweigh the rest.
double energySupplyAbove(double z);

}  // namespace emission
