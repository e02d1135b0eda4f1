// The derivatives of j and q in Tw, Ew and Af (physics/derivatives.h)
// against the independent long-double reference of derivatives_reference.h,
// which differentiates at fixed energy where the program differentiates at
// fixed y; the reference itself against central differences of its own j
// and q and against the values published with the request for the
// derivatives; and the derivatives' pass against the current-and-energy-flux
// pass it extends.
#include "physics/derivatives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "ground/fp_mode.h"
#include "physics/barrier.h"
#include "physics/point_integrals.h"
#include "physics/tests/derivatives_comparison.h"
#include "physics/tests/derivatives_reference.h"
#include "physics/tests/derivatives_reference_values.h"

namespace emission {
namespace {

namespace ref = reference;

using namespace derivatives_comparison;

ref::Barrier barrierOf(bool exact) { return exact ? ref::Barrier::exact : ref::Barrier::approximate; }

std::array<long double, 8> fieldsOf(const ref::Derivatives& d) {
  return {d.j, d.q, d.dj_dTw, d.dj_dEw, d.dj_dAf, d.dq_dTw, d.dq_dEw, d.dq_dAf};
}

// The values published with the request for the derivatives, to their
// digits (model B: the approximate model, A: the exact one).
struct PublishedPoint {
  double Tw, Ew, Af;
  bool exact;
  double dj_dTw, dj_dEw;  // A/(m**2 K), A/(m V)
  int digits;             // significant digits of dj_dTw as given
};
constexpr PublishedPoint publishedPoints[] = {
    {2500, 1e6, 4.5, false, 69.5078416303, 6.73774701856e-4, 12},
    {2000, 3e9, 4.5, true, 184501.4104, 0.129231810299, 10},
    {300, 5e9, 4.5, false, 623108.864894, 10.6325275935, 12},
};

double halfLastDigit(double value, int significantDigits) {
  return 0.5 * std::pow(10.0, std::floor(std::log10(std::abs(value))) - (significantDigits - 1));
}

TEST(DerivativesReferenceTest, ReproducesThePublishedValuesToTheirDigits) {
  for (const PublishedPoint& p : publishedPoints) {
    const ref::Derivatives r = ref::derivatives(p.Tw, p.Ew, p.Af, barrierOf(p.exact));
    EXPECT_LT(r.relativeError, 1e-12L);
    EXPECT_NEAR(static_cast<double>(r.dj_dTw), p.dj_dTw, halfLastDigit(p.dj_dTw, p.digits)) << p.Tw << " K";
    EXPECT_NEAR(static_cast<double>(r.dj_dEw), p.dj_dEw, halfLastDigit(p.dj_dEw, 12)) << p.Tw << " K";
  }
  // The thermionic limit: Tw dln(j)/dTw = 2 + (Af - DelA) / kT = 22.70444.
  const ref::Derivatives r = ref::derivatives(2500, 1e6, 4.5);
  EXPECT_NEAR(static_cast<double>(2500 * r.dj_dTw / r.j), 22.70444, 5e-6);
}

// Central differences of fourth order, (f(-2h) - 8 f(-h) + 8 f(h) - f(2h)) /
// 12h with h = 1e-3 of the variable, of the reference's own j and q: a check
// of the fixed-energy formulas, the boundary term at the hand-over level
// included (1e10 V/m, where the transmission just below it is 0.911). Their
// truncation error is below 1e-7 at these points (it falls as h**4).
TEST(DerivativesReferenceTest, AgreesWithCentralDifferencesOfItsValues) {
  struct Point {
    double Tw, Ew, Af;
    bool exact;
  };
  constexpr Point points[] = {
      {2500, 1e6, 4.5, false},
      {300, 1e10, 4.5, false},
      {2000, 3e9, 4.5, true},
      {1200, 1e9, 3.5, true},
  };
  for (const Point& p : points) {
    const ref::Derivatives d = ref::derivatives(p.Tw, p.Ew, p.Af, barrierOf(p.exact));
    const std::array<long double, 3> x = {p.Tw, p.Ew, p.Af};
    const std::array<std::array<long double, 2>, 3> analytic = {
        {{d.dj_dTw, d.dq_dTw}, {d.dj_dEw, d.dq_dEw}, {d.dj_dAf, d.dq_dAf}}};
    for (std::size_t v = 0; v < 3; ++v) {
      const long double h = x[v] * 1e-3L;
      std::array<long double, 2> difference{};
      constexpr std::array<int, 4> steps = {-2, -1, 1, 2};
      constexpr std::array<long double, 4> weights = {1, -8, 8, -1};
      for (std::size_t s = 0; s < 4; ++s) {
        std::array<long double, 3> at = x;
        at[v] += steps[s] * h;
        const ref::Fluxes f = ref::currentAndEnergyFlux(at[1], at[0], at[2], barrierOf(p.exact));
        difference[0] += weights[s] * f.j;
        difference[1] += weights[s] * f.q;
      }
      const long double qScale = (std::abs(d.q) + d.kT * d.j) / x[v];
      for (std::size_t k = 0; k < 2; ++k) {
        const long double scale = k == 0 ? std::abs(analytic[v][0]) : std::max(std::abs(analytic[v][1]), qScale);
        EXPECT_LT(std::abs(difference[k] / (12 * h) - analytic[v][k]) / scale, 1e-7L)
            << p.Tw << " K, " << p.Ew << " V/m, " << p.Af << " eV, variable " << v << ", " << (k == 0 ? "j" : "q");
      }
    }
  }
}

// Reference currents far below the double range cannot be compared: the
// program's current underflows there.
constexpr double smallestComparedCurrent = 1e-250;
// The accuracy asked for is 1e-5; the derivatives follow their pass to its
// last stage and are within 4.4e-7 on this grid, so the test holds them to
// 1e-6 and sees a loss of an order of magnitude.
constexpr double derivativeTolerance = 1e-6;

TEST(DerivativesAccuracyTest, AgreeWithTheReferenceOnTheBroadGrid) {
  const FlushToZeroScope flushing;
  int compared = 0;
  for (const ref::PinnedDerivatives& p : ref::pinnedDerivatives) {
    ASSERT_LT(p.relativeError, 1e-12);
    if (p.j < smallestComparedCurrent) continue;
    const PointOutcome<8> o = evaluateDerivatives(p.Ew, p.Tw, p.Af, {}, modelOf(p.exact));
    ASSERT_EQ(o.failure, IntegrationFailure::none) << p.Tw << " K, " << p.Ew << " V/m, " << p.Af << " eV";
    const std::array<long double, 8> r = referenceFields(p);
    const std::array<double, 8> d = deviations(o, r, p.kT, p.Tw, p.Ew, p.Af);
    for (std::size_t k = JT; k < 8; ++k) {
      EXPECT_LT(d[k], derivativeTolerance) << "component " << k << " at " << p.Tw << " K, " << p.Ew << " V/m, " << p.Af
                                           << " eV, " << (p.exact ? "exact" : "approximate");
    }
    ++compared;
  }
  EXPECT_GT(compared, 300);
}

// The pinned values are the reference's: a few recomputed.
TEST(DerivativesAccuracyTest, PinnedReferenceValuesAreTheReferences) {
  for (const std::size_t i : {0u, 150u, 230u, 391u}) {
    const ref::PinnedDerivatives& p = ref::pinnedDerivatives[i];
    const std::array<long double, 8> pinned = {p.j, p.q, p.dj_dTw, p.dj_dEw, p.dj_dAf, p.dq_dTw, p.dq_dEw, p.dq_dAf};
    const std::array<long double, 8> fresh = fieldsOf(ref::derivatives(p.Tw, p.Ew, p.Af, barrierOf(p.exact)));
    for (std::size_t k = 0; k < 8; ++k) {
      EXPECT_NEAR(static_cast<double>(fresh[k] / pinned[k]), 1.0, 1e-15) << "point " << i << ", component " << k;
    }
  }
}

TEST(DerivativesTest, PublishedValuesHoldInTheirModels) {
  const FlushToZeroScope flushing;
  for (const PublishedPoint& p : publishedPoints) {
    const PointOutcome<8> o = evaluateDerivatives(p.Ew, p.Tw, p.Af, {}, modelOf(p.exact));
    EXPECT_NEAR(o[JT].value / p.dj_dTw, 1.0, derivativeTolerance) << p.Tw << " K";
    EXPECT_NEAR(o[JE].value / p.dj_dEw, 1.0, derivativeTolerance) << p.Tw << " K";
  }
  const PointOutcome<8> thermionic = evaluateDerivatives(1e6, 2500, 4.5);
  EXPECT_NEAR(2500 * thermionic[JT].value / thermionic[J].value, 22.70444, 22.70444 * derivativeTolerance);
}

// Why the temperature derivatives are integrated as they are: in cold field
// emission 2 j / Tw, the derivative of j's prefactor A Tw**2, exceeds dj/dTw
// by a factor of 168 (3 q / Tw, that of q's A Tw**2 kT, exceeds dq/dTw by
// 217 in magnitude), so that forming them as that term plus a correction
// would lose two digits to cancellation.
TEST(DerivativesTest, TemperatureDerivativesAreFarBelowTwiceTheValueOverTw) {
  const FlushToZeroScope flushing;
  const PointOutcome<8> o = evaluateDerivatives(1e10, 300, 4.5);
  EXPECT_NEAR(2 * o[J].value / 300 / o[JT].value, 168, 0.5);
  EXPECT_NEAR(std::abs(3 * o[Q].value / 300 / o[QT].value), 217, 0.5);
}

// j and q of the derivatives' pass are the current-and-energy-flux pass's
// bits, and the tabulated pass gives the straightforward one's bits, in
// both models and below 10 V/m.
TEST(DerivativesTest, ValuesAreTheCurrentAndEnergyFluxBitsInEitherForm) {
  const FlushToZeroScope flushing;
  for (const bool exact : {false, true}) {
    const EmissionModel model = modelOf(exact);
    for (const double Ew : {5.0, 1e7, 1e9, 5e9, 1e10, 4e10}) {
      const auto barrier = makeBarrier(Ew, model);
      for (const double Tw : {50.0, 300.0, 1200.0, 3000.0}) {
        const PointOutcome<8> o = evaluateDerivatives(Ew, Tw, 4.5, {}, model);
        const PointOutcome<2> c = evaluateCurrentAndEnergyFlux(Ew, Tw, 4.5, {}, model);
        const PointOutcome<8> t =
            evaluatePointIntegrals<DerivativeIntegrals>(*barrier, Tw, 4.5, {}, model, IntegrandForm::tabulated);
        EXPECT_EQ(std::memcmp(&o[J].value, &c[0].value, sizeof(double)), 0) << Tw << " K, " << Ew << " V/m";
        EXPECT_EQ(std::memcmp(&o[Q].value, &c[1].value, sizeof(double)), 0) << Tw << " K, " << Ew << " V/m";
        for (std::size_t k = 0; k < 8; ++k) {
          EXPECT_EQ(std::memcmp(&o[k].value, &t[k].value, sizeof(double)), 0)
              << "component " << k << " at " << Tw << " K, " << Ew << " V/m";
        }
      }
    }
  }
}

// Below 10 V/m: the derivatives of the Richardson-Schottky values, against
// central differences of those closed forms.
TEST(DerivativesTest, BelowTenVoltsPerMetreTheyAreTheRichardsonSchottkyValuesDerivatives) {
  const FlushToZeroScope flushing;
  constexpr double Tw = 1500, Ew = 4, Af = 3.0;
  const PointOutcome<8> o = evaluateDerivatives(Ew, Tw, Af);
  const std::array<double, 3> x = {Tw, Ew, Af};
  const std::array<std::array<std::size_t, 2>, 3> slots = {{{JT, QT}, {JE, QE}, {JA, QA}}};
  for (std::size_t v = 0; v < 3; ++v) {
    const double h = x[v] * 1e-4;
    std::array<double, 3> up = x, down = x;
    up[v] += h;
    down[v] -= h;
    const PointOutcome<2> plus = evaluateCurrentAndEnergyFlux(up[1], up[0], up[2]);
    const PointOutcome<2> minus = evaluateCurrentAndEnergyFlux(down[1], down[0], down[2]);
    for (std::size_t k = 0; k < 2; ++k) {
      const double difference = (plus[k].value - minus[k].value) / (2 * h);
      EXPECT_NEAR(difference / o[slots[v][k]].value, 1.0, 1e-6) << "variable " << v << ", component " << k;
    }
  }
  // The Schottky lowering grows as sqrt(Ew): at Ew = 0 the field
  // derivatives are infinite.
  const PointOutcome<8> atZero = evaluateDerivatives(0.0, Tw, Af);
  EXPECT_EQ(atZero[JE].value, std::numeric_limits<double>::infinity());
  EXPECT_EQ(atZero[QE].value, std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace emission
