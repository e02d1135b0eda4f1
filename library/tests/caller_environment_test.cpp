// The library computes in the program's floating-point environment whatever
// the caller's: a solver that traps invalid operations, divisions by zero
// and overflows, and runs in any rounding mode, gets the program's bits,
// no signal, and its own environment back unchanged, flags included, also
// when a call throws.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "physics/emission_formulas.h"
#include "physics/jh_formula.h"
#include "physics/murphy_good.h"
#include "tests/support/test_support.h"

namespace emission {
namespace {

using testing_support::sameBits;

enum class Quantity { jMG, jR, jRS, jFN, jH };

struct Case {
  const char* label;
  Quantity quantity;
  double Tw, Ew, Af;  // K, V/m, eV
};

// The points where a trapping caller died before the library set its own
// environment (README's cryogenic example, whose supply tail overflows exp;
// a cold low field, where the convergence test divides 0 by 0; jFN at zero
// field, 0 times ln 0), and every current density at a thermo-field point.
const Case cases[] = {
    {"jMG cryogenic, exp overflows", Quantity::jMG, 50, 1e9, 4.5},
    {"jMG cold low field, 0/0 in the convergence test", Quantity::jMG, 50, 1e7, 4.5},
    {"jFN at zero field, 0 ln 0", Quantity::jFN, 2000, 0, 4.5},
    {"jMG thermo-field", Quantity::jMG, 2000, 1e9, 4.5},
    {"jMG field emission", Quantity::jMG, 300, 5e9, 4.5},
    {"jMG below 10 V/m", Quantity::jMG, 2000, 9.999, 4.5},
    {"jR", Quantity::jR, 2000, 1e9, 4.5},
    {"jRS", Quantity::jRS, 2000, 1e9, 4.5},
    {"jFN", Quantity::jFN, 300, 5e9, 4.5},
    {"jH", Quantity::jH, 479, 7.9e9, 4.5},
    {"jR with a subnormal exp(-Af/kT)", Quantity::jR, 300, 0, 19},
};

// The program's value: its own routines, on a thread in the mode the
// program sets at start-up.
double programValue(const Case& c) {
  double value = 0;
  std::thread([&] {
    setFlushToZeroMode();
    switch (c.quantity) {
      case Quantity::jMG:
        value = evaluateJmg(c.Ew, c.Tw, c.Af).jMG;
        break;
      case Quantity::jR:
        value = classicalCurrents(c.Ew, c.Tw, c.Af).jR;
        break;
      case Quantity::jRS:
        value = classicalCurrents(c.Ew, c.Tw, c.Af).jRS;
        break;
      case Quantity::jFN:
        value = classicalCurrents(c.Ew, c.Tw, c.Af).jFN;
        break;
      case Quantity::jH:
        value = jHcalc(c.Ew, c.Tw);
        break;
    }
  }).join();
  return value;
}

double singleCall(const Case& c) {
  switch (c.quantity) {
    case Quantity::jMG:
      return jMG(c.Tw, c.Ew, c.Af);
    case Quantity::jR:
      return jR(c.Tw, c.Ew, c.Af);
    case Quantity::jRS:
      return jRS(c.Tw, c.Ew, c.Af);
    case Quantity::jFN:
      return jFN(c.Tw, c.Ew, c.Af);
    case Quantity::jH:
      return jH(c.Tw, c.Ew, c.Af);
  }
  return 0;
}

// The point of the case repeated, so that the array call spreads it over
// two threads (the worker threads set their own environment).
double arrayCall(const Case& c) {
  constexpr std::size_t repeats = 40;
  const std::vector<double> Tw(repeats, c.Tw);
  const std::span<const double> Ew(&c.Ew, 1), Af(&c.Af, 1);
  std::vector<double> values;
  switch (c.quantity) {
    case Quantity::jMG:
      values = jMG(Tw, Ew, Af, 2);
      break;
    case Quantity::jR:
      values = jR(Tw, Ew, Af, 2);
      break;
    case Quantity::jRS:
      values = jRS(Tw, Ew, Af, 2);
      break;
    case Quantity::jFN:
      values = jFN(Tw, Ew, Af, 2);
      break;
    case Quantity::jH:
      values = jH(Tw, Ew, Af, 2);
      break;
  }
  for (const double v : values) {
    if (!sameBits(v, values.front())) return std::numeric_limits<double>::signaling_NaN();
  }
  return values.front();
}

// What the caller sees of its environment.
struct CallerEnvironment {
  int rounding;
  int traps;
  int flags;
  bool flushToZero;
  bool operator==(const CallerEnvironment&) const = default;
};

CallerEnvironment callerEnvironment() {
  return {std::fegetround(), fegetexcept(), std::fetestexcept(FE_ALL_EXCEPT), flushToZeroModeIsSet()};
}

constexpr int trappedExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Runs in a child process, whose environment a trap may kill: sets the
// caller's environment, calls every case and every failing call, and
// exits with 0 when all values are the program's and the environment came
// back after each call; with 1 (and the faults on standard error) else.
[[noreturn]] void callAsATrappingSolver(int roundingMode, const std::vector<double>& expected) {
  std::string faults;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) faults += what + "\n";
  };
  std::fesetround(roundingMode);
  feenableexcept(trappedExceptions);
  // A flag the caller raised before stays; none of the computation's stays.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_UNDERFLOW);
  const CallerEnvironment before = callerEnvironment();
  check(before.rounding == roundingMode && before.traps == trappedExceptions, "the caller's environment is not set");
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    check(sameBits(singleCall(c), expected[k]), std::string(c.label) + ": single call");
    check(callerEnvironment() == before, std::string(c.label) + ": environment after the single call");
    check(sameBits(arrayCall(c), expected[k]), std::string(c.label) + ": array call");
    check(callerEnvironment() == before, std::string(c.label) + ": environment after the array call");
  }
  // Calls that throw: a failed integration (every energy over kT
  // overflows) and an impossible argument.
  try {
    jMG(1e-300, 1e9, 4.5);
    check(false, "jMG(1e-300, 1e9, 4.5) did not throw");
  } catch (const IntegrationError&) {
  }
  check(callerEnvironment() == before, "environment after IntegrationError");
  try {
    const std::vector<double> Tw = {2000, 1e-300, 2000};
    jMG(Tw, std::vector<double>{1e9}, std::vector<double>{4.5}, 2);
    check(false, "the array jMG did not throw");
  } catch (const IntegrationError&) {
  }
  check(callerEnvironment() == before, "environment after IntegrationError of an array call");
  try {
    jR(std::numeric_limits<double>::quiet_NaN(), 1e9, 4.5);
    check(false, "jR(NaN, ...) did not throw");
  } catch (const InvalidArgument&) {
  }
  check(callerEnvironment() == before, "environment after InvalidArgument");
  std::fputs(faults.c_str(), stderr);
  std::exit(faults.empty() ? 0 : 1);
}

std::vector<double> programValues() {
  std::vector<double> values;
  for (const Case& c : cases) values.push_back(programValue(c));
  return values;
}

struct RoundingMode {
  const char* name;
  int mode;
};

class TrappingCaller : public testing::TestWithParam<RoundingMode> {};

TEST_P(TrappingCaller, GetsTheProgramsBitsNoSignalAndItsEnvironmentBack) {
  if (feenableexcept(0) == -1) GTEST_SKIP() << "this processor cannot trap floating-point exceptions";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<double> expected = programValues();
  EXPECT_EXIT(callAsATrappingSolver(GetParam().mode, expected), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(EveryRoundingMode, TrappingCaller,
                         testing::Values(RoundingMode{"ToNearest", FE_TONEAREST}, RoundingMode{"Upward", FE_UPWARD},
                                         RoundingMode{"Downward", FE_DOWNWARD},
                                         RoundingMode{"TowardZero", FE_TOWARDZERO}),
                         [](const testing::TestParamInfo<RoundingMode>& info) { return info.param.name; });

TEST(TrappingCaller, ThePinnedValuesAreTheProgramsValues) {
  // physics/tests/pinned_doubles.py: the thermo-field and cryogenic jMG; a
  // caller rounding upward used to get 33044.536178834533.
  EXPECT_TRUE(sameBits(programValue(cases[3]), 0x1.02291286083c5p+15));
  EXPECT_EQ(programValue(cases[3]), 33044.536178834307);
  EXPECT_TRUE(sameBits(programValue(cases[0]), 0x1.0212164f890cap-46));
  // 0 ln 0 in v(y) at zero field: the formula's NaN.
  EXPECT_TRUE(std::isnan(programValue(cases[2])));
}

TEST(TrappingCaller, TheComputingEnvironmentIsLeftWithTheCallersFlushToZeroMode) {
  std::thread([] {
    setFlushToZeroMode();
    { const FlushToZeroScope computing; }
    EXPECT_TRUE(flushToZeroModeIsSet());
  }).join();
  std::thread([] {
    { const FlushToZeroScope computing; }
    EXPECT_FALSE(flushToZeroModeIsSet());
  }).join();
}

}  // namespace
}  // namespace emission
