// The tabulated integrands against their reference forms, bit for bit: the
// abscissa-only quantities are formed as the pieces form them, every
// shortcut of the supply term gives the direct double, every stage's values
// are func's (the current) and weightsAt's (the energy flux and the
// derivatives), and jMG from
// the barrier's tables is evaluateJmg's.
#include "physics/tabulated_integrand.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "ground/fp_mode.h"
#include "physics/barrier.h"
#include "physics/derivatives.h"
#include "physics/integrand.h"
#include "physics/murphy_good.h"
#include "physics/point_integrals.h"
#include "physics/supply_shortcuts.h"
#include "tests/support/test_support.h"

namespace emission {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using testing_support::bitsOf;
// Any two NaNs count as the same: which operand's NaN a product of two NaNs
// carries depends on the operand order the compiler picks for a commutative
// instruction, and nothing tells NaNs apart downstream (every comparison is
// false, every table field reads "NaN").
constexpr auto sameDouble = testing_support::sameValueBits;

// Runs body on a fresh thread, optionally in flush-to-zero mode, so the
// test thread's mode is left alone.
template <class Body>
void inMode(bool flushToZero, Body body) {
  std::thread worker([&] {
    if (flushToZero) setFlushToZeroMode();
    body();
  });
  worker.join();
}

TEST(IntegrationRangeTest, TheIntegratorsAbscissaeAndTheirSquares) {
  for (int n = 2; n <= rombergMaxStages; ++n) {
    const TrapezoidStage stage = planarRange().abscissae().stage(n);
    const IntegrationRange::Stage quantities = planarRange().stage(n);
    ASSERT_EQ(quantities.y.data(), stage.abscissae.data()) << "stage " << n;
    ASSERT_EQ(quantities.y2.size(), stage.abscissae.size()) << "stage " << n;
    for (std::size_t i = 0; i < stage.abscissae.size(); ++i) {
      const double y = stage.abscissae[i];
      const double y2 = y * y;
      ASSERT_EQ(bitsOf(quantities.y2[i]), bitsOf(y2));
      ASSERT_EQ(bitsOf(quantities.inverseY2[i]), bitsOf(1 / y2));
    }
  }
}

TEST(SupplyShortcutsTest, EveryShortcutGivesFuncsDouble) {
  // Levels across every boundary: the deep level, the series switch, the
  // series-only level, the overflow of exp(a) and the underflow of exp(-a),
  // each with its neighbouring doubles, plus the non-finite levels.
  std::vector<double> levels;
  for (double a = -60.0; a <= 800.0; a += 0.0137) levels.push_back(a);
  for (double edge : {deepLevel, 4.6002, seriesOnlyLevel, 709.782712893384, 745.1332191019412, seriesUnderflowLevel}) {
    double below = edge, above = edge;
    for (int i = 0; i < 64; ++i) {
      levels.push_back(below);
      levels.push_back(above);
      below = std::nextafter(below, -inf);
      above = std::nextafter(above, inf);
    }
  }
  for (double a : {inf, -inf, nan, 1e300, -1e300, 0.0, -0.0}) levels.push_back(a);
  for (const bool flushToZero : {false, true}) {
    inMode(flushToZero, [&] {
      for (double Af_kT : {0.0, 17.4, 174.0, 1044.0, 1e6}) {
        for (double target : levels) {
          const double q = Af_kT - target;  // q = DelA_kT / y for a level near target
          const double a = Af_kT - q;
          const double expected = supplyTerm(q, Af_kT);
          EXPECT_TRUE(sameDouble(supplyWithShortcuts(a, q, Af_kT), expected))
              << "Af_kT = " << Af_kT << ", a = " << a << (flushToZero ? ", flush-to-zero" : "");
        }
      }
    });
  }
}

struct Point {
  double Ew;
  double Tw;
  double Af;
};

// Fields from the switch at 10 V/m to 1e11 V/m, temperatures from the cold
// sweep's 50 K to 3000 K, and parameters that make the integrand undefined.
const Point points[] = {
    {1e9, 300, 4.5},  {1e9, 3000, 4.5},  {1e9, 50, 4.5},    {1e10, 50, 4.5},  {1e8, 300, 4.5},
    {1e7, 3000, 4.5}, {1e11, 3000, 4.5}, {10.0, 2000, 4.5}, {5e9, 300, 4.5},  {1e10, 3000, 3.7946873025},
    {1e9, 0, 4.5},    {1e9, -0.0, 4.5},  {1e9, nan, 4.5},   {1e9, inf, 4.5},  {1e9, 1e-305, 4.5},
    {nan, 300, 4.5},  {inf, 300, 4.5},   {1e9, 300, nan},   {1e9, 300, inf},  {1e9, 300, -4.5},
    {1e9, 300, 0.0},  {1e9, 1e-3, 4.5},  {2e10, 300, 4.5},  {1e9, -300, 4.5},
};

std::string describe(const Point& p) {
  return "Ew = " + std::to_string(p.Ew) + ", Tw = " + std::to_string(p.Tw) + ", Af = " + std::to_string(p.Af);
}

TEST(TabulatedIntegrandTest, MatchesFuncAndTheEnergyFluxsWeightAtEveryAbscissaOfSixteenStages) {
  for (const bool flushToZero : {false, true}) {
    inMode(flushToZero, [&] {
      for (const Point& p : points) {
        const PlanarBarrier table(p.Ew, MurphyGoodModel::approximate);
        const IntegrandParams params = integrandParamsFor(p.Ew, p.Tw, p.Af);
        const TabulatedIntegrand<CurrentDensity, EnergyFluxDensity> fast(table, params);
        int mismatches = 0;
        for (int n = 1; n <= 16 && mismatches < 3; ++n) {
          const TrapezoidStage stage = planarRange().abscissae().stage(n);
          std::vector<double> current(stage.abscissae.size());
          std::vector<double> energy(stage.abscissae.size());
          fast(stage, {std::span<double>(current), std::span<double>(energy)});
          for (std::size_t i = 0; i < current.size() && mismatches < 3; ++i) {
            const double y = stage.abscissae[i];
            const double expectedEnergy = weightsAt<EnergyFluxDensity>(y, params, table)[0];
            // The energy flux's weight may be a zero of the other sign where
            // the transmission is 0 (no trapezoid sum sees it).
            const bool sameEnergy = sameDouble(energy[i], expectedEnergy) || (energy[i] == 0 && expectedEnergy == 0);
            if (!sameDouble(current[i], func(y, params)) || !sameEnergy) {
              ++mismatches;
              ADD_FAILURE() << describe(p) << ", stage " << n << ", y = " << y
                            << (flushToZero ? ", flush-to-zero" : "");
            }
          }
        }
      }
    });
  }
}

// The derivatives' weights read the occupation, which the tabulated pass
// takes from the supply's exponentials range by range, and the field slope
// column: every weight is weightsAt's double at every abscissa, in both
// models (a zero where the transmission is 0 may have the other sign).
TEST(TabulatedIntegrandTest, DerivativeWeightsMatchWeightsAtAtEveryAbscissaOfFourteenStages) {
  constexpr std::size_t K = DerivativeIntegrals::size;
  for (const bool flushToZero : {false, true}) {
    inMode(flushToZero, [&] {
      for (const MurphyGoodModel model : {MurphyGoodModel::approximate, MurphyGoodModel::exact}) {
        for (const Point& p : points) {
          const PlanarBarrier table(p.Ew, model);
          const IntegrandParams params = integrandParamsFor(p.Ew, p.Tw, p.Af);
          const TabulatedIntegrand<CurrentDensity, EnergyFluxFromSharedSupply, CurrentTemperatureSlope,
                                   CurrentFieldSlope, CurrentWorkFunctionSlope, EnergyFluxTemperatureSlope,
                                   EnergyFluxFieldSlope, EnergyFluxWorkFunctionSlope>
              fast(table, params);
          int mismatches = 0;
          for (int n = 1; n <= 14 && mismatches < 3; ++n) {
            const TrapezoidStage stage = planarRange().abscissae().stage(n);
            std::vector<double> values(stage.abscissae.size() * K);
            std::array<std::span<double>, K> spans;
            for (std::size_t k = 0; k < K; ++k)
              spans[k] = std::span<double>(values).subspan(k * stage.abscissae.size(), stage.abscissae.size());
            fast(stage, spans);
            for (std::size_t i = 0; i < stage.abscissae.size() && mismatches < 3; ++i) {
              const double y = stage.abscissae[i];
              const auto expected = weightsAt<CurrentDensity, EnergyFluxFromSharedSupply, CurrentTemperatureSlope,
                                              CurrentFieldSlope, CurrentWorkFunctionSlope, EnergyFluxTemperatureSlope,
                                              EnergyFluxFieldSlope, EnergyFluxWorkFunctionSlope>(y, params, table);
              for (std::size_t k = 0; k < K; ++k) {
                const bool same = sameDouble(spans[k][i], expected[k]) || (spans[k][i] == 0 && expected[k] == 0);
                if (!same) {
                  ++mismatches;
                  ADD_FAILURE() << describe(p) << ", component " << k << ", stage " << n << ", y = " << y
                                << (flushToZero ? ", flush-to-zero" : "")
                                << (model == MurphyGoodModel::exact ? ", exact" : "");
                }
              }
            }
          }
        }
      }
    });
  }
}

TEST(TabulatedJmgTest, SameOutcomeAsEvaluateJmg) {
  const Point extra[] = {{9.999, 2000, 4.5}, {0.0, 300, 4.5}, {1.0, 0.0, 4.5}};
  std::vector<Point> all(std::begin(points), std::end(points));
  all.insert(all.end(), std::begin(extra), std::end(extra));
  for (const bool flushToZero : {false, true}) {
    inMode(flushToZero, [&] {
      for (const Point& p : all) {
        const PlanarBarrier table(p.Ew, MurphyGoodModel::approximate);
        for (const ConvergenceRule rule :
             {ConvergenceRule::confirmed, ConvergenceRule::singleStage, ConvergenceRule::none}) {
          const RombergSettings settings{.rule = rule};
          const JmgOutcome expected = evaluateJmg(p.Ew, p.Tw, p.Af, settings);
          const JmgOutcome fast = evaluatePointIntegrals<JmgIntegrals>(table, p.Tw, p.Af, settings);
          EXPECT_TRUE(sameDouble(fast[0].value, expected[0].value)) << describe(p);
          EXPECT_EQ(fast.failure, expected.failure) << describe(p);
          EXPECT_EQ(fast.stages, expected.stages) << describe(p);
          EXPECT_EQ(fast.evaluations, expected.evaluations) << describe(p);
        }
      }
    });
  }
}

TEST(TabulatedJmgTest, OneTableServesManyTemperaturesInAnyOrder) {
  // The table is filled by whichever temperature first reaches a stage; the
  // results must not depend on the order, nor on the threads that fill it.
  const PlanarBarrier table(3e9, MurphyGoodModel::approximate);
  std::vector<double> temperatures;
  for (double Tw = 3000; Tw >= 50; Tw -= 97) temperatures.push_back(Tw);
  std::vector<JmgOutcome> fast(temperatures.size());
  std::thread other([&] {
    for (std::size_t i = 0; i < temperatures.size(); i += 2)
      fast[i] = evaluatePointIntegrals<JmgIntegrals>(table, temperatures[i], 4.5);
  });
  for (std::size_t i = 1; i < temperatures.size(); i += 2)
    fast[i] = evaluatePointIntegrals<JmgIntegrals>(table, temperatures[i], 4.5);
  other.join();
  for (std::size_t i = 0; i < temperatures.size(); ++i) {
    const JmgOutcome expected = evaluateJmg(3e9, temperatures[i], 4.5);
    EXPECT_TRUE(sameDouble(fast[i][0].value, expected[0].value)) << temperatures[i];
    EXPECT_EQ(fast[i].stages, expected.stages) << temperatures[i];
  }
}

}  // namespace
}  // namespace emission
