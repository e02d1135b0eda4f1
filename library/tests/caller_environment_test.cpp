// The library computes in the program's floating-point environment whatever
// the caller's: a caller that traps any floating-point exception (inexact
// results included) and runs in any rounding mode gets, from every public
// function, the bits a default caller gets (the program's, for the current
// densities), no signal, and its own environment back unchanged, flags
// included, also when a call throws.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "physics/emission_formulas.h"
#include "physics/jh_formula.h"
#include "physics/point_integrals.h"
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
// environment (the manual's cryogenic example, page program, whose supply tail overflows exp;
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
        value = evaluateJmg(c.Ew, c.Tw, c.Af)[0].value;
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
constexpr std::size_t repeats = 40;

std::vector<double> arrayCall(const Case& c) {
  const std::vector<double> Tw(repeats, c.Tw);
  const std::span<const double> Ew(&c.Ew, 1), Af(&c.Af, 1);
  switch (c.quantity) {
    case Quantity::jMG:
      return jMG(Tw, Ew, Af, 2);
    case Quantity::jR:
      return jR(Tw, Ew, Af, 2);
    case Quantity::jRS:
      return jRS(Tw, Ew, Af, 2);
    case Quantity::jFN:
      return jFN(Tw, Ew, Af, 2);
    case Quantity::jH:
      return jH(Tw, Ew, Af, 2);
  }
  return {};
}

// Every public function that returns values, as a call that gives them all
// in one list: the current densities at the cases above, the Schottky
// lowering, the energy balance's functions and the derivatives where the mean energy divides
// 0 by 0 (a cold low field, j = 0), at a thermo-field point, in field
// emission and below 10 V/m, the energy distribution at energies that
// include the infinities and NaN, and the inversion temperature.
struct PublicCall {
  std::string label;
  std::function<std::vector<double>()> call;
};

struct EnergyPoint {
  const char* label;
  double Tw, Ew, Af;  // K, V/m, eV
};

const EnergyPoint energyPoints[] = {
    {"cold low field, j = 0", 50, 1e7, 4.5},
    {"thermo-field", 2000, 1e9, 4.5},
    {"field emission", 300, 5e9, 4.5},
    {"below 10 V/m", 2000, 5, 4.5},
};

std::vector<double> repeated(double value) { return std::vector<double>(repeats, value); }
std::span<const double> one(const double& value) { return {&value, 1}; }

std::vector<PublicCall> publicCalls() {
  std::vector<PublicCall> calls;
  for (const Case& c : cases) {
    calls.push_back({std::string(c.label) + ": single call", [&c] { return std::vector<double>{singleCall(c)}; }});
    calls.push_back({std::string(c.label) + ": array call", [&c] { return arrayCall(c); }});
  }
  for (const double Ew : {0.0, 1e9}) {
    calls.push_back(
        {"schottkyLowering(" + std::to_string(Ew) + ")", [Ew] { return std::vector<double>{schottkyLowering(Ew)}; }});
  }
  for (const EnergyPoint& p : energyPoints) {
    const std::string at = std::string(" at ") + p.label;
    calls.push_back({"energyFlux" + at, [&p] { return std::vector<double>{energyFlux(p.Tw, p.Ew, p.Af)}; }});
    calls.push_back({"meanEnergy" + at, [&p] { return std::vector<double>{meanEnergy(p.Tw, p.Ew, p.Af)}; }});
    calls.push_back({"currentAndEnergyFlux" + at, [&p] {
                       const CurrentAndEnergyFlux jq = currentAndEnergyFlux(p.Tw, p.Ew, p.Af);
                       return std::vector<double>{jq.j_A_per_m2, jq.q_W_per_m2};
                     }});
    calls.push_back({"array energyFlux" + at, [&p] { return energyFlux(repeated(p.Tw), one(p.Ew), one(p.Af), 2); }});
    calls.push_back({"array meanEnergy" + at, [&p] { return meanEnergy(repeated(p.Tw), one(p.Ew), one(p.Af), 2); }});
    calls.push_back({"array currentAndEnergyFlux" + at, [&p] {
                       CurrentAndEnergyFluxes jq = currentAndEnergyFlux(repeated(p.Tw), one(p.Ew), one(p.Af), 2);
                       jq.j_A_per_m2.insert(jq.j_A_per_m2.end(), jq.q_W_per_m2.begin(), jq.q_W_per_m2.end());
                       return jq.j_A_per_m2;
                     }});
    calls.push_back({"derivatives" + at, [&p] {
                       const Derivatives d = derivatives(p.Tw, p.Ew, p.Af);
                       return std::vector<double>{d.j_A_per_m2,      d.q_W_per_m2,        d.dj_dTw_A_per_m2K,
                                                  d.dj_dEw_A_per_Vm, d.dj_dAf_A_per_m2eV, d.dq_dTw_W_per_m2K,
                                                  d.dq_dEw_W_per_Vm, d.dq_dAf_W_per_m2eV};
                     }});
    calls.push_back({"array derivatives" + at, [&p] {
                       DerivativesArrays d = derivatives(repeated(p.Tw), one(p.Ew), one(p.Af), 2);
                       for (const std::vector<double>* field :
                            {&d.q_W_per_m2, &d.dj_dTw_A_per_m2K, &d.dj_dEw_A_per_Vm, &d.dj_dAf_A_per_m2eV,
                             &d.dq_dTw_W_per_m2K, &d.dq_dEw_W_per_Vm, &d.dq_dAf_W_per_m2eV}) {
                         d.j_A_per_m2.insert(d.j_A_per_m2.end(), field->begin(), field->end());
                       }
                       return d.j_A_per_m2;
                     }});
    calls.push_back({"energyDistribution" + at, [&p] {
                       const double inf = std::numeric_limits<double>::infinity();
                       const std::vector<double> E = {-inf, -1,    0,   0.5,
                                                      4,    1e308, inf, std::numeric_limits<double>::quiet_NaN()};
                       return energyDistribution(p.Tw, p.Ew, p.Af, E);
                     }});
  }
  calls.push_back(
      {"inversionTemperature(1e9, 4.5)", [] { return std::vector<double>{inversionTemperature(1e9, 4.5)}; }});
  return calls;
}

// Calls that throw, and the exception each must throw.
struct ThrowingCall {
  const char* label;
  std::function<void()> call;
  std::function<bool(const std::exception&)> isExpected;
};

template <class Exception>
bool is(const std::exception& e) {
  return dynamic_cast<const Exception*>(&e) != nullptr;
}

std::vector<ThrowingCall> throwingCalls() {
  const std::vector<double> one1e9 = {1e9}, one45 = {4.5};
  return {
      // Every energy over kT overflows: the integration fails.
      {"jMG(1e-300, 1e9, 4.5)", [] { jMG(1e-300, 1e9, 4.5); }, is<IntegrationError>},
      {"the array jMG with a failing point",
       [] {
         const std::vector<double> Tw = {2000, 1e-300, 2000};
         jMG(Tw, std::vector<double>{1e9}, std::vector<double>{4.5}, 2);
       },
       is<IntegrationError>},
      {"jR(NaN, ...)", [] { jR(std::numeric_limits<double>::quiet_NaN(), 1e9, 4.5); }, is<InvalidArgument>},
      {"energyFlux(2000, 1e9, a subnormal)", [] { energyFlux(2000, 1e9, std::numeric_limits<double>::denorm_min()); },
       is<InvalidArgument>},
      {"inversionTemperature(1e7, 4.5): no sign change", [] { inversionTemperature(1e7, 4.5); },
       is<NoInversionTemperature>},
      {"energyDistribution(-1, ...)", [] { energyDistribution(-1, 1e9, 4.5, std::vector<double>{0}); },
       is<InvalidArgument>},
      {"schottkyLowering(-1)", [] { schottkyLowering(-1); }, is<InvalidArgument>},
      {"meanEnergy on 1000 threads",
       [] { meanEnergy(std::vector<double>{2000}, std::vector<double>{1e9}, std::vector<double>{4.5}, 1000); },
       is<std::invalid_argument>},
  };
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

// A caller's environment: its rounding mode and the exceptions it traps.
struct CallerSetting {
  const char* name;
  int rounding;
  int traps;
};

// A flag the caller raised before its calls, which must stay: one that it
// does not trap (glibc raises some of them on the x87 unit, where a flag
// raised under a trap would fire at the next x87 instruction), or none.
int flagRaisedBefore(int traps) {
  for (const int flag : {FE_UNDERFLOW, FE_INEXACT, FE_OVERFLOW, FE_DIVBYZERO, FE_INVALID}) {
    if ((traps & flag) == 0) return flag;
  }
  return 0;
}

// Runs in a child process, whose environment a trap may kill: sets the
// caller's environment, makes every call, and exits with 0 when every value
// is the one a default caller gets, every throwing call threw what it
// should, and the environment came back after each call; with 1 (and the
// faults on standard error) else. No arithmetic of the child's own runs
// under the caller's traps: the values are compared by their bits.
[[noreturn]] void callAs(const CallerSetting& setting, const std::vector<std::vector<double>>& expected) {
  const std::vector<PublicCall> calls = publicCalls();
  const std::vector<ThrowingCall> throwing = throwingCalls();
  std::string faults;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) faults += what + "\n";
  };
  std::feclearexcept(FE_ALL_EXCEPT);
  if (const int flag = flagRaisedBefore(setting.traps)) std::feraiseexcept(flag);
  std::fesetround(setting.rounding);
  if (setting.traps != 0) feenableexcept(setting.traps);
  const CallerEnvironment before = callerEnvironment();
  check(before.rounding == setting.rounding && before.traps == setting.traps, "the caller's environment is not set");
  for (std::size_t k = 0; k < calls.size(); ++k) {
    const std::vector<double> values = calls[k].call();
    bool same = values.size() == expected[k].size();
    for (std::size_t i = 0; same && i < values.size(); ++i) same = sameBits(values[i], expected[k][i]);
    check(same, calls[k].label + ": other bits than a default caller's");
    check(callerEnvironment() == before, calls[k].label + ": the environment did not come back");
  }
  for (const ThrowingCall& t : throwing) {
    try {
      t.call();
      check(false, std::string(t.label) + " did not throw");
    } catch (const std::exception& e) {
      check(t.isExpected(e), std::string(t.label) + " threw another exception: " + e.what());
    }
    check(callerEnvironment() == before, std::string(t.label) + ": the environment did not come back");
  }
  std::fputs(faults.c_str(), stderr);
  std::exit(faults.empty() ? 0 : 1);
}

// The values of every call for a caller in the default environment (round
// to nearest, nothing trapped).
std::vector<std::vector<double>> defaultCallersValues() {
  std::vector<std::vector<double>> values;
  for (const PublicCall& c : publicCalls()) values.push_back(c.call());
  return values;
}

constexpr int commonSolverTraps = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
constexpr int everyTrap = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;

std::vector<CallerSetting> callerSettings() {
  const std::pair<const char*, int> roundings[] = {
      {"ToNearest", FE_TONEAREST}, {"Upward", FE_UPWARD}, {"Downward", FE_DOWNWARD}, {"TowardZero", FE_TOWARDZERO}};
  std::vector<CallerSetting> settings;
  for (const auto& [name, mode] : roundings) {
    settings.push_back({name, mode, 0});
    settings.push_back({name, mode, commonSolverTraps});
    settings.push_back({name, mode, everyTrap});
  }
  return settings;
}

std::string settingName(const testing::TestParamInfo<CallerSetting>& info) {
  const int traps = info.param.traps;
  const char* trapped = traps == 0           ? "NothingTrapped"
                        : traps == everyTrap ? "EveryTrap"
                                             : "InvalidDivByZeroOverflowTrapped";
  return std::string(info.param.name) + trapped;
}

class Caller : public testing::TestWithParam<CallerSetting> {};

TEST_P(Caller, GetsTheDefaultCallersBitsNoSignalAndItsEnvironmentBackFromEveryPublicFunction) {
  if (GetParam().traps != 0 && feenableexcept(0) == -1) {
    GTEST_SKIP() << "this processor cannot trap floating-point exceptions";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<std::vector<double>> expected = defaultCallersValues();
  EXPECT_EXIT(callAs(GetParam(), expected), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(EveryRoundingModeAndTrap, Caller, testing::ValuesIn(callerSettings()), settingName);

TEST(DefaultCaller, GetsTheProgramsCurrentDensities) {
  for (const Case& c : cases) {
    EXPECT_TRUE(testing_support::sameValueBits(singleCall(c), programValue(c))) << c.label;
  }
}

TEST(DefaultCaller, GetsTheMeanEnergyAsTheQuotientOfTheFluxAndTheCurrent) {
  // q / j rounded to nearest: 3.5175351378233368 eV at 2000 K, 1e9 V/m,
  // 4.5 eV (a caller rounding upward used to get 3.5175351378233373).
  const CurrentAndEnergyFlux jq = currentAndEnergyFlux(2000, 1e9, 4.5);
  EXPECT_TRUE(sameBits(meanEnergy(2000, 1e9, 4.5), jq.q_W_per_m2 / jq.j_A_per_m2));
  EXPECT_EQ(meanEnergy(2000, 1e9, 4.5), 3.5175351378233368);
  // j = 0 at 50 K and 1e7 V/m: 0 / 0.
  EXPECT_TRUE(std::isnan(meanEnergy(50, 1e7, 4.5)));
}

TEST(DefaultCaller, ThePinnedValuesAreTheProgramsValues) {
  // physics/tests/pinned_doubles.py: the thermo-field and cryogenic jMG; a
  // caller rounding upward used to get 33044.536178834533.
  EXPECT_TRUE(sameBits(programValue(cases[3]), 0x1.02291286083c5p+15));
  EXPECT_EQ(programValue(cases[3]), 33044.536178834307);
  EXPECT_TRUE(sameBits(programValue(cases[0]), 0x1.0212164f890cap-46));
  // 0 ln 0 in v(y) at zero field: the formula's NaN.
  EXPECT_TRUE(std::isnan(programValue(cases[2])));
}

TEST(ComputingEnvironment, IsLeftWithTheCallersFlushToZeroMode) {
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
