#include "physics/jh_formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace emission {
namespace {

TEST(JhFormula, MatchesReferenceValues) {
  struct Case {
    double Tw, Ew, jH;
  };
  // The formula from its definition in 30-digit arithmetic, to six digits
  // (physics/tests/reference_literals.py).
  const Case cases[] = {
      {2000.0, 1e9, 3.18152e4},
      {300.0, 5e9, 2.95885e9},
      {2000.0, 0.0, 28.3449},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(jHcalc(c.Ew, c.Tw) / c.jH, 1.0, 1e-5) << "Tw=" << c.Tw << " Ew=" << c.Ew;
  }
}

TEST(JhFormula, ZeroFieldReducesToThermionicLimit) {
  // At Ew = 0 the field terms vanish and jH is
  // (8100/9100) * 120 * 14500 * Tw**2 * exp(-sqrt(2727000000) / Tw).
  for (const double Tw : {500.0, 1000.0, 2000.0, 3000.0}) {
    const double limit = (8100.0 / 9100.0) * 120.0 * 14500.0 * Tw * Tw * std::exp(-std::sqrt(2727000000.0) / Tw);
    EXPECT_NEAR(jHcalc(0.0, Tw) / limit, 1.0, 1e-14) << "Tw=" << Tw;
  }
}

TEST(JhFormula, IsNegativeBetweenTheRootsOfTheDenominator) {
  // Below about 1028.9 K the denominator 9100 Tw**3 - 5300 E Tw + 0.75 E**2
  // (E in V/cm) has two positive roots; at 1000 K they lie near
  // Ew = 2.94e8 and 4.13e8 V/m, at 300 K near 1.7e7 and 2.0e8 V/m.
  struct Case {
    double Tw, Ew;
    bool positive;
  };
  const Case cases[] = {
      {300.0, 1e7, true},     {300.0, 1e8, false}, {300.0, 1e9, true},    {1000.0, 2.5e8, true},
      {1000.0, 3.5e8, false}, {1000.0, 5e8, true}, {1100.0, 3.5e8, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jHcalc(c.Ew, c.Tw) > 0.0, c.positive) << "Tw=" << c.Tw << " Ew=" << c.Ew;
  }
}

}  // namespace
}  // namespace emission
