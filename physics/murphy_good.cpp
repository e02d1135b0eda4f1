#include "physics/murphy_good.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "physics/fermi_dirac_integrals.h"

namespace emission {

namespace {

// The closed-form term: its value at z = 0 (pi**2/12, the exact integral,
// formed in double as written here), the coefficients of its rational form,
// and the constant of the reflection (close to, but deliberately not,
// pi**2/6: this literal is the model's).
constexpr double closedFormAtZero = std::numbers::pi * std::numbers::pi / 12;
constexpr double closedFormCoefficientP = 0.5944766868087001;
constexpr double closedFormCoefficientQ = 0.3766095183175881;
constexpr double reflectionConstant = 1.6449340672777941;

}  // namespace

double closedFormTerm(double z, MurphyGoodModel model) {
  if (model == MurphyGoodModel::exact) return supplyAbove(z);
  const double t = std::abs(z);
  const double e1 = std::exp(-t);
  double C = 0.0;
  // Not above the smallest normal double, the term is negligible; the test
  // also keeps exp(t) from overflowing.
  if (e1 > std::numeric_limits<double>::min()) {
    const double e2 = std::exp(t);
    C = (closedFormAtZero * e1 + closedFormCoefficientP * (1 - e1)) /
        (((1 - e1) * closedFormCoefficientQ + e1) + (e2 - e1) * closedFormCoefficientP);
  }
  // The integral from -t to infinity is t**2/2 + pi**2/6 minus the one from t.
  if (z < 0) {
    C = ((0.5 * z) * z + reflectionConstant) - C;
  }
  return C;
}

double closedFormTermSlope(double z, MurphyGoodModel model) {
  if (model == MurphyGoodModel::exact) return -supplyAt(z);
  const double t = std::abs(z);
  const double e1 = std::exp(-t);
  // d/dt of N / M, N and M the numerator and denominator of closedFormTerm,
  // as (dN - C dM) / M, which stays finite where M is near overflow.
  double slope = 0.0;
  if (e1 > std::numeric_limits<double>::min()) {
    const double e2 = std::exp(t);
    const double N = closedFormAtZero * e1 + closedFormCoefficientP * (1 - e1);
    const double M = ((1 - e1) * closedFormCoefficientQ + e1) + (e2 - e1) * closedFormCoefficientP;
    const double dN = e1 * (closedFormCoefficientP - closedFormAtZero);
    const double dM = (e2 + e1) * closedFormCoefficientP - e1 * (1 - closedFormCoefficientQ);
    slope = (dN - (N / M) * dM) / M;
  }
  // The reflection C(z) = z**2/2 + const - C(-z) has the slope z + C'(-z).
  return z < 0 ? z + slope : slope;
}

}  // namespace emission
