#include "physics/fermi_dirac_integrals.h"

#include <array>
#include <cmath>
#include <numbers>

namespace emission {

namespace {

// pi**2/6 = zeta(2), the constant of the reflection of C.
constexpr double zeta2 = std::numbers::pi * std::numbers::pi / 6;

// Coefficients B_2k / (2k+1)! of the Bernoulli series
//   -Li2(-exp(-u)) = L + L**2/4 + L * sum_k B_2k / (2k+1)! * L**(2k),
// k = 1 to 9 (mpmath: bernoulli(2*k)/factorial(2*k+1)). With L <= ln 2 the
// first omitted term is below 1e-20; |B_2k| / (2k)! ~ 2 / (2 pi)**(2k).
constexpr std::array<double, 9> bernoulliCoefficients = {
    0.027777777777777778,   -0.00027777777777777778, 4.7241118669690098e-6,
    -9.1857730746619636e-8, 1.8978869988970999e-9,   -4.0647616451442255e-11,
    8.9216910204564526e-13, -1.9939295860721076e-14, 4.5189800296199182e-16,
};

// C(u) for u >= 0 from L = ln(1 + exp(-u)), 0 < L <= ln 2.
double supplyAboveFromBernoulliSeries(double L) {
  const double s = L * L;
  double p = bernoulliCoefficients.back();
  for (auto c = bernoulliCoefficients.rbegin() + 1; c != bernoulliCoefficients.rend(); ++c) p = p * s + *c;
  return L + (0.25 * s + (p * s) * L);
}

// Taylor series of C3 about z = 0 (convergent for |z| < pi):
//   C3(z) = eta(3) - eta(2) z + eta(1) z**2/2 - eta(0) z**3/6
//           + sum over odd n of eta(-n) z**(n+3) / (n+3)!,
// with Dirichlet's eta; eta(-n) vanishes for even n >= 2. Coefficients
// (mpmath: altzeta(3), pi**2/12, log(2), and altzeta(-n)/factorial(n+3)).
constexpr double eta3 = 0.90154267736969571405;  // 3 zeta(3) / 4
constexpr double eta2 = std::numbers::pi * std::numbers::pi / 12;
constexpr double eta1 = std::numbers::ln2;
constexpr double eta0OverSix = 1.0 / 12;  // eta(0) = 1/2
constexpr std::array<double, 14> integratedSupplyTaylorCoefficients = {
    // n = 1, 3, ..., 27: the term of z**(n+3)
    0.010416666666666667,   -0.00017361111111111111, 6.2003968253968254e-6,  -2.9279651675485009e-7,
    1.6179486665597777e-8,  -9.9078565100390497e-10, 6.5251814280418778e-11, -4.5372283133067906e-12,
    3.2906082830684839e-13, -2.4680876034529434e-14, 1.9027031529973481e-15, -1.5007503477165651e-16,
    1.2068079490620142e-17, -9.8663445171480016e-19,
};
// Up to this z the Taylor series is used (its first omitted term is below
// 1e-19 there); above it the series in exp(-z), whose terms fall by at
// least e per term.
constexpr double integratedSupplyTaylorLimit = 1.0;
// Terms of the series in x = exp(-z) <= exp(-1): x**k / k**3 < 1e-18 of
// C3(1) = 0.35 from k = 35 on.
constexpr int integratedSupplySeriesTerms = 36;

double integratedSupplyAboveNonNegative(double z) {
  if (z <= integratedSupplyTaylorLimit) {
    const double s = z * z;
    double p = integratedSupplyTaylorCoefficients.back();
    for (auto c = integratedSupplyTaylorCoefficients.rbegin() + 1; c != integratedSupplyTaylorCoefficients.rend();
         ++c) {
      p = p * s + *c;
    }
    // The odd-n part starts at z**4.
    return eta3 - z * (eta2 - z * (0.5 * eta1 - z * (eta0OverSix - z * p)));
  }
  // Sum from the smallest term up, alternating signs: (-1)**(k+1) x**k / k**3.
  const double x = std::exp(-z);
  std::array<double, integratedSupplySeriesTerms> powers{};
  double xk = 1;
  for (int k = 1; k <= integratedSupplySeriesTerms; ++k) {
    xk *= x;
    powers[k - 1] = xk;
  }
  double sum = 0;
  for (int k = integratedSupplySeriesTerms; k >= 1; --k) {
    const double term = powers[k - 1] / (static_cast<double>(k) * k * k);
    sum += (k % 2 == 1) ? term : -term;
  }
  return sum;
}

}  // namespace

double supplyAboveGivenSupply(double u, double L) {
  if (u >= 0) return supplyAboveFromBernoulliSeries(L);
  // L(u) = -u + L(-u) for u < 0.
  return ((0.5 * u) * u + zeta2) - supplyAboveFromBernoulliSeries(L + u);
}

double supplyAbove(double z) {
  const double t = std::abs(z);
  const double C = supplyAboveFromBernoulliSeries(std::log1p(std::exp(-t)));
  return z < 0 ? ((0.5 * z) * z + zeta2) - C : C;
}

double integratedSupplyAbove(double z) {
  const double t = std::abs(z);
  const double C3 = integratedSupplyAboveNonNegative(t);
  // C3(z) = C3(t) + (pi**2/6) t + t**3/6 for z = -t < 0.
  return z < 0 ? C3 + t * (zeta2 + (t * t) / 6) : C3;
}

double energySupplyAbove(double z) {
  // z C(z) would be infinity times 0 at the infinities.
  if (std::isinf(z)) return z > 0 ? 0.0 : z;
  if (!(z < 0)) return z * supplyAbove(z) + 2 * integratedSupplyAbove(z);
  // With the reflections, z C(z) + 2 C3(z) = t C(t) + 2 C3(t) + (pi**2/6) t
  // - t**3/6 for z = -t: the cubic terms cancel in part, here beforehand.
  const double t = -z;
  const double C = supplyAboveFromBernoulliSeries(std::log1p(std::exp(-t)));
  return (t * C + 2 * integratedSupplyAboveNonNegative(t)) + t * (zeta2 - (t * t) / 6);
}

}  // namespace emission
