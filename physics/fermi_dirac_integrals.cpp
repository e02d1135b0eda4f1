#include "physics/fermi_dirac_integrals.h"

#include <array>
#include <cmath>
#include <numbers>

namespace emission {

namespace {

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
// Terms of the series in x = exp(-z) <= exp(-1) at most: x**k / k**3 < 1e-18
// of C3(1) = 0.35 from k = 35 on. Fewer are summed where they fall faster.
constexpr int integratedSupplySeriesTerms = 36;
// A term below this share of the first no longer counts in double.
constexpr double negligibleTermShare = 1e-18;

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
  // The alternating series (-1)**(k+1) x**k / k**3 up to its last term that
  // counts, summed from the smallest term up.
  const double x = std::exp(-z);
  std::array<double, integratedSupplySeriesTerms> terms{};
  int count = 0;
  double xk = 1;
  while (count < integratedSupplySeriesTerms) {
    xk *= x;
    const double k = count + 1;
    terms[count++] = xk / ((k * k) * k);
    if (xk <= negligibleTermShare * x) break;
  }
  double sum = 0;
  for (int k = count; k >= 1; --k) sum += (k % 2 == 1) ? terms[k - 1] : -terms[k - 1];
  return sum;
}

}  // namespace

double supplyAbove(double z) {
  const double t = std::abs(z);
  const double C = supplyAboveFromBernoulliSeries(std::log1p(std::exp(-t)));
  return z < 0 ? ((0.5 * z) * z + zeta2) - C : C;
}

double supplyAt(double u) { return u >= 0 ? std::log1p(std::exp(-u)) : std::log1p(std::exp(u)) - u; }

double integratedSupplyAbove(double z) {
  const double t = std::abs(z);
  const double C3 = integratedSupplyAboveNonNegative(t);
  // C3(z) = C3(t) + (pi**2/6) t + t**3/6 for z = -t < 0.
  return z < 0 ? C3 + t * (zeta2 + (t * t) / 6) : C3;
}

double energySupplyAbove(double z) {
  // z C(z) would be infinity times 0 at the infinities.
  if (std::isinf(z)) return z > 0 ? 0.0 : z;
  const double t = std::abs(z);
  const double C = supplyAboveFromBernoulliSeries(std::log1p(std::exp(-t)));
  const double C3 = integratedSupplyAboveNonNegative(t);
  if (!(z < 0)) return z * C + 2 * C3;
  // With the reflections, z C(z) + 2 C3(z) = t C(t) + 2 C3(t) + (pi**2/6) t
  // - t**3/6 for z = -t: the cubic terms cancel in part, here beforehand.
  return (t * C + 2 * C3) + t * (zeta2 - (t * t) / 6);
}

}  // namespace emission
