// The library's functions: the program's values bit for bit, whatever the
// caller's floating-point mode and thread, the array calls equal to the
// single calls, and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "physics/emission_formulas.h"
#include "physics/jh_formula.h"
#include "physics/point_integrals.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Point {
  double Tw;  // K
  double Ew;  // V/m
  double Af;  // eV
};

// Field emission, thermo-field, near-thermionic, the Richardson-Schottky
// branch and its switch at 10 V/m, a zero field, a cold point where the
// supply's tail overflows exp(a), a low work function.
const Point points[] = {{300, 5e9, 4.5},  {2000, 1e9, 4.5}, {3000, 1e8, 4.5}, {2000, 9.999, 4.5}, {2000, 10, 4.5},
                        {1500, 0.0, 4.5}, {50, 1e9, 4.5},   {1200, 3e8, 2.7}, {479, 7.9e9, 4.5}};

// The program's value: computed as the program does, in flush-to-zero mode.
double programJmg(const Point& p) {
  const emission::FlushToZeroScope flushing;
  return emission::evaluateJmg(p.Ew, p.Tw, p.Af)[0].value;
}

TEST(LibraryValues, JmgIsTheProgramsValueBitForBit) {
  // The values the program writes, to the last bit: physics/tests/
  // pinned_doubles.py's "thermo-field" and "field emission" points (its hex
  // doubles printed with %.17g).
  EXPECT_EQ(emission::jMG(2000, 1e9, 4.5), 33044.536178834307);
  EXPECT_EQ(emission::jMG(300, 5e9, 4.5), 3781281087.0827475);
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << p.Tw << " K, " << p.Ew << " V/m, " << p.Af << " eV");
    EXPECT_EQ(emission::jMG(p.Tw, p.Ew, p.Af), programJmg(p));
  }
}

TEST(LibraryValues, ClassicalFormulasTakeTheirArgumentsInOrder) {
  // Reference values of the formulas at 4.5 eV (relative 1e-5), from their
  // definitions in 30-digit arithmetic (physics/tests/reference_literals.py):
  // a swapped temperature and field would be far off.
  struct Case {
    const char* name;
    double (*function)(double, double, double, const emission::Options&);
    Point point;
    double expected;
  };
  const Case cases[] = {
      {"jR", emission::jR, {2000, 1e9, 4.5}, 22.2077},       {"jRS", emission::jRS, {2000, 1e9, 4.5}, 2.34009e4},
      {"jFN", emission::jFN, {2000, 1e9, 4.5}, 1.26116e-14}, {"jFN", emission::jFN, {300, 5e9, 4.5}, 3.79398e9},
      {"jH", emission::jH, {2000, 1e9, 4.5}, 3.18152e4},     {"jH", emission::jH, {300, 5e9, 4.5}, 2.95885e9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.function(c.point.Tw, c.point.Ew, c.point.Af, {}) / c.expected, 1.0, 1e-5);
  }
  EXPECT_EQ(emission::schottkyLowering(1e9), emission::schottkyLowering_eV(1e9));
  // jRS stands for jMG below 10 V/m, bit for bit.
  EXPECT_EQ(emission::jRS(2000, 9.999, 4.5), emission::jMG(2000, 9.999, 4.5));
  // jH is the same for every work function.
  EXPECT_EQ(emission::jH(800, 1e8, 2.0), emission::jH(800, 1e8, 5.0));
}

TEST(LibraryValues, FlushToZeroWhateverTheCallersModeAndTheModeGivenBack) {
  // At 300 K a work function of 19 eV makes exp(-Af/kT) subnormal: with
  // subnormals flushed, as in the program, jR is 0; with gradual underflow
  // it would be about 1.6e-308.
  const emission::GradualUnderflowScope gradual;
  const double gradualJr = emission::classicalCurrents(0.0, 300, 19).jR;
  ASSERT_GT(gradualJr, 0.0);
  EXPECT_EQ(emission::jR(300, 0.0, 19), 0.0);
  volatile double tiny = 1e-200;
  EXPECT_NE(tiny * 1e-120, 0.0) << "the caller's gradual underflow must come back";
}

TEST(LibraryThreads, ConcurrentCallsGiveTheSequentialValues) {
  std::vector<double> expected;
  for (const Point& p : points) expected.push_back(programJmg(p));
  constexpr int threadCount = 4;
  constexpr int rounds = 20;
  std::vector<std::vector<double>> seen(threadCount);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&seen, t] {
      for (int round = 0; round < rounds; ++round) {
        for (const Point& p : points) seen[t].push_back(emission::jMG(p.Tw, p.Ew, p.Af));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < threadCount; ++t) {
    for (std::size_t k = 0; k < seen[t].size(); ++k) {
      ASSERT_EQ(seen[t][k], expected[k % expected.size()]) << "thread " << t << ", call " << k;
    }
  }
}

using ArrayFunction = std::vector<double> (*)(std::span<const double>, std::span<const double>, std::span<const double>,
                                              unsigned, const emission::Options&);
using PointFunction = double (*)(double, double, double, const emission::Options&);

struct NamedFunction {
  const char* name;
  PointFunction point;
  ArrayFunction array;
};

const NamedFunction functions[] = {
    {"jMG", emission::jMG, emission::jMG}, {"jR", emission::jR, emission::jR}, {"jRS", emission::jRS, emission::jRS},
    {"jFN", emission::jFN, emission::jFN}, {"jH", emission::jH, emission::jH},
};

// A grid of temperatures by fields with the fields varying fastest, so that
// the points of one field are scattered; one field occurs once only.
struct Grid {
  std::vector<double> Tw, Ew, Af;
};

Grid scatteredGrid() {
  const double fields[] = {0.0, 5.0, 10.0, 1e7, 3e8, 1e9, 5e9, 2e10};
  Grid grid;
  for (int j = 0; j < 12; ++j) {
    for (double Ew : fields) {
      grid.Tw.push_back(200.0 + 250.0 * j);
      grid.Ew.push_back(Ew);
      grid.Af.push_back(j % 2 == 0 ? 4.5 : 3.1);
    }
  }
  grid.Tw.push_back(777.0);
  grid.Ew.push_back(4.2e9);
  grid.Af.push_back(4.5);
  return grid;
}

TEST(LibraryArrays, EveryPointIsTheSingleCallsValue) {
  const Grid grid = scatteredGrid();
  for (const NamedFunction& f : functions) {
    for (unsigned threads : {1u, 2u, 3u, 0u}) {
      SCOPED_TRACE(testing::Message() << f.name << " on " << threads << " threads");
      const std::vector<double> values = f.array(grid.Tw, grid.Ew, grid.Af, threads, {});
      ASSERT_EQ(values.size(), grid.Tw.size());
      for (std::size_t i = 0; i < values.size(); ++i) {
        const double single = f.point(grid.Tw[i], grid.Ew[i], grid.Af[i], {});
        ASSERT_TRUE(values[i] == single || (std::isnan(values[i]) && std::isnan(single))) << "point " << i;
      }
    }
  }
}

TEST(LibraryArrays, ASingleValueStandsForEveryPoint) {
  const std::vector<double> Tw = {300, 1000, 2000, 3000};
  const std::vector<double> oneField = {1e9};
  const std::vector<double> oneAf = {4.5};
  const std::vector<double> values = emission::jMG(Tw, oneField, oneAf);
  ASSERT_EQ(values.size(), Tw.size());
  for (std::size_t i = 0; i < Tw.size(); ++i) EXPECT_EQ(values[i], emission::jMG(Tw[i], 1e9, 4.5));
  EXPECT_EQ(emission::jMG(oneAf, oneField, std::vector<double>{2.0, 3.0}).size(), 2u);
  EXPECT_TRUE(emission::jMG(std::vector<double>{}, oneField, oneAf).empty());
  EXPECT_THROW(emission::jMG(Tw, std::vector<double>{1e9, 2e9}, oneAf), std::invalid_argument);
}

// The reason an InvalidArgument gives, or "" when nothing is thrown.
struct Refusal {
  std::string argument;
  std::size_t index = 0;
  std::string reason;
  std::string message;
};

Refusal refusalOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const emission::InvalidArgument& error) {
    return {error.argument(), error.index(), error.reason(), error.what()};
  }
  return {};
}

TEST(LibraryErrors, ImpossibleArgumentsAreRefusedByName) {
  struct Case {
    Point point;
    const char* argument;
    const char* reason;
  };
  const Case cases[] = {
      {{0.0, 1e9, 4.5}, "Tw_K", "is not above 0 K"},    {{-300, 1e9, 4.5}, "Tw_K", "is not above 0 K"},
      {{nan, 1e9, 4.5}, "Tw_K", "is not a number"},     {{inf, 1e9, 4.5}, "Tw_K", "is infinite"},
      {{300, -1.0, 4.5}, "Ew_V_per_m", "is negative"},  {{300, nan, 4.5}, "Ew_V_per_m", "is not a number"},
      {{300, inf, 4.5}, "Ew_V_per_m", "is infinite"},   {{300, 1e9, 0.0}, "Af_eV", "is not above 0 eV"},
      {{300, 1e9, -4.5}, "Af_eV", "is not above 0 eV"}, {{300, 1e9, -inf}, "Af_eV", "is infinite"},
      {{-1.0, -1.0, -1.0}, "Tw_K", "is not above 0 K"},  // the first argument at fault
  };
  for (const NamedFunction& f : functions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << f.name << "(" << c.point.Tw << ", " << c.point.Ew << ", " << c.point.Af
                                      << ")");
      const Refusal refusal = refusalOf([&] { f.point(c.point.Tw, c.point.Ew, c.point.Af, {}); });
      EXPECT_EQ(refusal.argument, c.argument);
      EXPECT_EQ(refusal.reason, c.reason);
      EXPECT_NE(refusal.message.find(std::string("emission::") + f.name + ": " + c.argument + " = "), std::string::npos)
          << refusal.message;
    }
  }
  const Refusal lowering = refusalOf([] { emission::schottkyLowering(-1.0); });
  EXPECT_EQ(lowering.argument, "Ew_V_per_m");
  EXPECT_EQ(lowering.reason, "is negative");
  // A zero field is a field, also written -0.
  EXPECT_EQ(emission::jMG(1500, -0.0, 4.5), emission::jMG(1500, 0.0, 4.5));
}

TEST(LibraryErrors, ArrayCallsNameTheFirstImpossibleValue) {
  const std::vector<double> Tw = {300, 1000, -5, 2000, 0};
  const std::vector<double> Ew = {1e9, -1, 1e9, -2, 1e9};
  const std::vector<double> Af = {4.5};
  for (const NamedFunction& f : functions) {
    SCOPED_TRACE(f.name);
    // Every temperature is checked before the first field.
    const Refusal temperature = refusalOf([&] { f.array(Tw, Ew, Af, 0, {}); });
    EXPECT_EQ(temperature.argument, "Tw_K");
    EXPECT_EQ(temperature.index, 2u);
    EXPECT_NE(temperature.message.find("Tw_K[2] = -5 is not above 0 K"), std::string::npos) << temperature.message;
    const Refusal field = refusalOf([&] { f.array(std::vector<double>{300}, Ew, Af, 0, {}); });
    EXPECT_EQ(field.argument, "Ew_V_per_m");
    EXPECT_EQ(field.index, 1u);
  }
}

TEST(LibraryErrors, AFailedIntegrationIsARuntimeError) {
  // A temperature above 0 K so small that every energy over kT overflows:
  // the integrand is not a number anywhere and cannot converge.
  const double cold = 1e-300;
  EXPECT_THROW(emission::jMG(cold, 1e9, 4.5), emission::IntegrationError);
  try {
    emission::jMG(std::vector<double>{2000, cold, 1000, cold}, std::vector<double>{1e9}, std::vector<double>{4.5});
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    const auto* failure = dynamic_cast<const emission::IntegrationError*>(&error);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->index(), 1u);
    EXPECT_EQ(failure->Tw_K(), cold);
    EXPECT_NE(std::string(error.what()).find("did not converge"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("point 1"), std::string::npos) << error.what();
  }
}

}  // namespace
