// The C interface against the C++ library it wraps: the same doubles bit
// for bit, a status code for every failed point and the value NaN there,
// refused calls that write nothing, the first failure's message per thread,
// and the stop request.
#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "emission/emission.h"
#include "emission/emission_tf.h"

namespace {

// Quiet NaN, used both as an invalid input and as the expected output at a failed point.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// The smallest positive subnormal double, which the messages print as 5e-324.
constexpr double subnormal = std::numeric_limits<double>::denorm_min();
// What a refused call must leave in place.
constexpr double untouched = -12345.0;
// Paired with untouched: any write by a refused call overwrites these sentinels, which no real
// status code equals.
constexpr int untouchedStatus = -99;

using CFunction = int (*)(const etf_options*, size_t, const double*, const double*, const double*, double*, double*,
                          int*);
using CppArray = std::vector<double> (*)(std::span<const double>, std::span<const double>, std::span<const double>,
                                         unsigned, const emission::Options&);
using CppSingle = double (*)(double, double, double, const emission::Options&);

// One C function with the C++ array and single-point overloads it must match. The pointer types
// pick the overloads, so both members can name the same C++ function.
struct Quantity {
  const char* name;
  CFunction c;
  CppArray cppArray;
  CppSingle cppSingle;
};

// Later tests index this table by position: [0] is jMG, [1] to [4] are the closed formulas, [5] is
// the energy flux and [6] the mean energy.
const Quantity quantities[] = {
    {"etf_jmg", etf_jmg, emission::jMG, emission::jMG},
    {"etf_jr", etf_jr, emission::jR, emission::jR},
    {"etf_jrs", etf_jrs, emission::jRS, emission::jRS},
    {"etf_jfn", etf_jfn, emission::jFN, emission::jFN},
    {"etf_jh", etf_jh, emission::jH, emission::jH},
    {"etf_energy_flux", etf_energy_flux, emission::energyFlux, emission::energyFlux},
    {"etf_mean_energy", etf_mean_energy, emission::meanEnergy, emission::meanEnergy},
};

// Field, thermo-field and near-thermionic emission, the Richardson-Schottky
// branch below 10 V/m, a zero field, a cold point, a low work function.
const std::vector<double> Tw = {300, 2000, 3000, 2000, 1500, 50, 1200, 479};
const std::vector<double> Ew = {5e9, 1e9, 1e8, 9.999, 0.0, 1e9, 3e8, 7.9e9};
const std::vector<double> Af = {4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 2.7, 4.5};

// The C options and the C++ options they stand for.
struct OptionsPair {
  etf_options c;
  emission::Options cpp;
};

// Five option sets, each differing from the defaults in one setting: the exact model, a Richardson
// factor of 0.5, single-stage convergence, and no convergence check. The factor set also asks the
// C side for 1 thread, so the thread count must not change any bit.
std::vector<OptionsPair> optionSets() {
  std::vector<OptionsPair> sets;
  OptionsPair defaults{etf_default_options(), {}};
  sets.push_back(defaults);
  OptionsPair exact = defaults;
  exact.c.model = ETF_MODEL_EXACT;
  exact.cpp.model = emission::Model::exact;
  sets.push_back(exact);
  OptionsPair factor = defaults;
  factor.c.richardson_factor = 0.5;
  factor.cpp.richardsonFactor = 0.5;
  factor.c.threads = 1;
  sets.push_back(factor);
  OptionsPair single = defaults;
  single.c.convergence = ETF_CONVERGENCE_SINGLE_STAGE;
  single.cpp.convergence = emission::Convergence::singleStage;
  sets.push_back(single);
  OptionsPair none = defaults;
  none.c.convergence = ETF_CONVERGENCE_NONE;
  none.cpp.convergence = emission::Convergence::none;
  sets.push_back(none);
  return sets;
}

// Whether two doubles have the same bits (NaN included).
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Pins jMG at (2000 K, 1e9 V/m, 4.5 eV) to 33044.536178834307. Later tests reuse this number for a
// valid neighbour of a failed point.
TEST(CInterface, PinnedValueOfTheProgram) {
  // The console program's jMG at this point (library/tests/library_test.cpp).
  const etf_options options = etf_default_options();
  const double T = 2000, E = 1e9, A = 4.5;
  double j = 0;
  // The sentinel shows that a successful point's status is written as ETF_OK, not left alone.
  int status = untouchedStatus;
  EXPECT_EQ(etf_jmg(&options, 1, &T, &E, &A, &j, nullptr, &status), 0);
  EXPECT_EQ(j, 33044.536178834307);
  EXPECT_EQ(status, ETF_OK);
  // After a fully successful call the last error is the empty string.
  EXPECT_STREQ(etf_last_error(), "");
  EXPECT_STREQ(etf_version(), EMISSION_VERSION);
}

TEST(CInterface, DefaultsAreTheCppLibrarys) {
  const etf_options options = etf_default_options();
  const emission::Options cpp;
  EXPECT_EQ(options.model, ETF_MODEL_APPROXIMATE);
  // The C defaults must reproduce the C++ default model's radius and gamma, even though the
  // approximate model does not read them.
  EXPECT_EQ(options.radius_m, cpp.model.radius_m());
  EXPECT_EQ(options.gamma, cpp.model.gamma());
  EXPECT_EQ(cpp.model, emission::Model::approximate);
  EXPECT_EQ(options.richardson_factor, cpp.richardsonFactor);
  EXPECT_EQ(options.convergence, ETF_CONVERGENCE_CONFIRMED);
  EXPECT_EQ(cpp.convergence, emission::Convergence::confirmed);
  EXPECT_EQ(options.threads, 0);
}

TEST(CInterface, EveryQuantityIsTheCppLibrarysBitForBit) {
  for (const OptionsPair& options : optionSets()) {
    for (const Quantity& q : quantities) {
      SCOPED_TRACE(q.name);
      std::vector<double> values(Tw.size());
      std::vector<int> status(Tw.size(), untouchedStatus);
      // A null error pointer asks for values only. On failure, the last error is streamed to
      // explain it.
      ASSERT_EQ(q.c(&options.c, Tw.size(), Tw.data(), Ew.data(), Af.data(), values.data(), nullptr, status.data()), 0)
          << etf_last_error();
      const std::vector<double> expected = q.cppArray(Tw, Ew, Af, 1, options.cpp);
      for (std::size_t i = 0; i < Tw.size(); ++i) {
        EXPECT_TRUE(sameBits(values[i], expected[i])) << i << ": " << values[i] << " vs " << expected[i];
        // Each value must also equal the single-point call, so the array path and the per-point
        // path agree bit for bit.
        EXPECT_TRUE(sameBits(values[i], q.cppSingle(Tw[i], Ew[i], Af[i], options.cpp))) << i;
        EXPECT_EQ(status[i], ETF_OK);
      }
    }
  }
}

TEST(CInterface, CurrentAndEnergyFluxAndInversionTemperatureAreTheCppLibrarys) {
  const etf_options options = etf_default_options();
  std::vector<double> j(Tw.size()), q(Tw.size());
  // The status array may be null.
  ASSERT_EQ(
      etf_current_and_energy_flux(&options, Tw.size(), Tw.data(), Ew.data(), Af.data(), j.data(), q.data(), nullptr),
      0);
  for (std::size_t i = 0; i < Tw.size(); ++i) {
    // Compared against the single-point combined call, not an array call.
    const emission::CurrentAndEnergyFlux expected = emission::currentAndEnergyFlux(Tw[i], Ew[i], Af[i]);
    EXPECT_TRUE(sameBits(j[i], expected.j_A_per_m2)) << i;
    EXPECT_TRUE(sameBits(q[i], expected.q_W_per_m2)) << i;
  }
  // Three field and work-function pairs, each of which has an inversion temperature (status ETF_OK
  // expected).
  const double fields[] = {1e9, 3e9, 5e8};
  const double works[] = {4.5, 4.5, 3.0};
  double T[3];
  int status[3];
  ASSERT_EQ(etf_inversion_temperature(&options, 3, fields, works, T, status), 0) << etf_last_error();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(sameBits(T[i], emission::inversionTemperature(fields[i], works[i]))) << i;
    EXPECT_EQ(status[i], ETF_OK);
  }
}

TEST(CInterface, ErrorEstimatesAreTheCppLibrarys) {
  // The integrated quantities: value and error of the ...WithError form,
  // the value bit for bit the plain call's; under a tighter tolerance too.
  using WithError = emission::Estimates (*)(std::span<const double>, std::span<const double>, std::span<const double>,
                                            unsigned, const emission::Options&);
  struct Case {
    CFunction c;
    WithError cpp;
  };
  const Case cases[] = {{etf_jmg, emission::jMGWithError},
                        {etf_energy_flux, emission::energyFluxWithError},
                        {etf_mean_energy, emission::meanEnergyWithError}};
  for (const double rtol : {1e-5, 1e-9}) {
    etf_options options = etf_default_options();
    options.rtol = rtol;
    emission::Options cpp;
    cpp.relativeTolerance = rtol;
    for (const Case& c : cases) {
      std::vector<double> values(Tw.size()), errors(Tw.size()), plain(Tw.size());
      // Called twice: once with an error array and once without. The check at the end proves that
      // asking for errors leaves the values' bits unchanged.
      ASSERT_EQ(c.c(&options, Tw.size(), Tw.data(), Ew.data(), Af.data(), values.data(), errors.data(), nullptr), 0);
      ASSERT_EQ(c.c(&options, Tw.size(), Tw.data(), Ew.data(), Af.data(), plain.data(), nullptr, nullptr), 0);
      const emission::Estimates expected = c.cpp(Tw, Ew, Af, 1, cpp);
      for (std::size_t i = 0; i < Tw.size(); ++i) {
        EXPECT_TRUE(sameBits(values[i], expected.value[i])) << rtol << " " << i;
        EXPECT_TRUE(sameBits(errors[i], expected.error[i])) << rtol << " " << i;
        EXPECT_TRUE(sameBits(plain[i], values[i])) << rtol << " " << i;
      }
    }
  }
  // A closed formula has no integration error; a failed point's error is NaN.
  const etf_options options = etf_default_options();
  const double T[] = {2000, -1}, E[] = {1e9, 1e9}, A[] = {4.5, 4.5};
  // jR, jRS, jFN and jH are closed formulas whose error must be exactly 0. jMG comes last because
  // it is integrated, so only its failed point's NaN error is checked. T = -1 fails point 1, so
  // each call returns 1.
  for (const Quantity& q : {quantities[1], quantities[2], quantities[3], quantities[4], quantities[0]}) {
    double values[2], errors[2];
    EXPECT_EQ(q.c(&options, 2, T, E, A, values, errors, nullptr), 1) << q.name;
    if (q.c != etf_jmg) {
      EXPECT_EQ(errors[0], 0.0) << q.name;
    }
    EXPECT_TRUE(std::isnan(errors[1])) << q.name;
  }
}

TEST(CInterface, RelativeToleranceIsTheCppLibrarys) {
  etf_options options = etf_default_options();
  // The C default tolerance must equal the C++ default.
  EXPECT_EQ(options.rtol, emission::Options{}.relativeTolerance);
  for (const double rtol : {1e-12, 1e-7, 1e-2}) {
    options.rtol = rtol;
    emission::Options cpp;
    cpp.relativeTolerance = rtol;
    std::vector<double> values(Tw.size());
    ASSERT_EQ(etf_jmg(&options, Tw.size(), Tw.data(), Ew.data(), Af.data(), values.data(), nullptr, nullptr), 0);
    const std::vector<double> expected = emission::jMG(Tw, Ew, Af, 1, cpp);
    for (std::size_t i = 0; i < Tw.size(); ++i) EXPECT_TRUE(sameBits(values[i], expected[i])) << rtol << " " << i;
  }
  // Just outside the range the C++ library refuses as the C interface does
  // (InvalidCallsAreRefusedAndWriteNothing).
  for (const double rtol : {9.9e-13, 0.0100001}) {
    emission::Options cpp;
    cpp.relativeTolerance = rtol;
    // Values just below 1e-12 and just above 1e-2 throw std::invalid_argument in C++. The C
    // interface refuses the same values before computing.
    EXPECT_THROW(emission::jMG(2000, 1e9, 4.5, cpp), std::invalid_argument) << rtol;
  }
}

TEST(CInterface, DerivativesAreTheCppLibrarysField) {
  using Field = double etf_derivatives_t::*;
  using CppField = double emission::Derivatives::*;
  // Member-pointer pairs match each C struct field with its C++ counterpart, so one loop compares
  // all eight.
  const std::pair<Field, CppField> fields[] = {
      {&etf_derivatives_t::j_A_per_m2, &emission::Derivatives::j_A_per_m2},
      {&etf_derivatives_t::q_W_per_m2, &emission::Derivatives::q_W_per_m2},
      {&etf_derivatives_t::dj_dTw_A_per_m2K, &emission::Derivatives::dj_dTw_A_per_m2K},
      {&etf_derivatives_t::dj_dEw_A_per_Vm, &emission::Derivatives::dj_dEw_A_per_Vm},
      {&etf_derivatives_t::dj_dAf_A_per_m2eV, &emission::Derivatives::dj_dAf_A_per_m2eV},
      {&etf_derivatives_t::dq_dTw_W_per_m2K, &emission::Derivatives::dq_dTw_W_per_m2K},
      {&etf_derivatives_t::dq_dEw_W_per_Vm, &emission::Derivatives::dq_dEw_W_per_Vm},
      {&etf_derivatives_t::dq_dAf_W_per_m2eV, &emission::Derivatives::dq_dAf_W_per_m2eV}};
  for (const OptionsPair& options : optionSets()) {
    std::vector<etf_derivatives_t> out(Tw.size());
    ASSERT_EQ(etf_derivatives(&options.c, Tw.size(), Tw.data(), Ew.data(), Af.data(), out.data(), nullptr), 0)
        << etf_last_error();
    for (std::size_t i = 0; i < Tw.size(); ++i) {
      const emission::Derivatives expected = emission::derivatives(Tw[i], Ew[i], Af[i], options.cpp);
      for (const auto& [c, cpp] : fields) EXPECT_TRUE(sameBits(out[i].*c, expected.*cpp)) << i;
    }
  }
  // A failed point: every field NaN, the others computed.
  const etf_options options = etf_default_options();
  // Point 1 has a negative field: it fails while point 0 is still computed.
  const double T[] = {2000, 2000}, E[] = {1e9, -1}, A[] = {4.5, 4.5};
  etf_derivatives_t out[2];
  int status[2];
  EXPECT_EQ(etf_derivatives(&options, 2, T, E, A, out, status), 1);
  EXPECT_EQ(status[0], ETF_OK);
  EXPECT_EQ(status[1], ETF_EINVAL);
  EXPECT_EQ(out[0].j_A_per_m2, 33044.536178834307);
  for (const auto& [c, cpp] : fields) EXPECT_TRUE(std::isnan(out[1].*c));
  // The message names the failing array, its index and the value as printed, here "-1".
  EXPECT_STREQ(etf_last_error(), "etf_derivatives: Ew_V_per_m[1] = -1 is negative");
  // A null out array is refused (-ETF_EINVAL), even with a status array given.
  EXPECT_EQ(etf_derivatives(&options, 1, T, E, A, nullptr, status), -ETF_EINVAL);
  EXPECT_STREQ(etf_last_error(), "etf_derivatives: out is NULL with n = 1");
}

TEST(CInterface, CurvedBarrierIsTheCppLibrarys) {
  etf_options options = etf_default_options();
  options.model = ETF_MODEL_CURVED;
  options.radius_m = 20e-9;
  options.gamma = 10;
  emission::Options cpp;
  cpp.model = emission::Model::curved(20e-9, 10);
  const std::vector<double> T = {2000, 300, 1500}, E = {5e9, 5e9, 1e9}, A = {4.5, 4.5, 4.5};
  for (const Quantity& q : {quantities[0], quantities[5], quantities[6]}) {
    std::vector<double> values(T.size());
    ASSERT_EQ(q.c(&options, T.size(), T.data(), E.data(), A.data(), values.data(), nullptr, nullptr), 0)
        << etf_last_error();
    const std::vector<double> expected = q.cppArray(T, E, A, 1, cpp);
    for (std::size_t i = 0; i < T.size(); ++i) EXPECT_TRUE(sameBits(values[i], expected[i])) << q.name << " " << i;
  }
  // A field whose curved barrier top lies below the Fermi level.
  const double hot = 2000, strong = 2e10, work = 4.5;
  double j = 0;
  int status = ETF_OK;
  // At 2e10 V/m the curved barrier drops below the Fermi level. The point fails with ETF_EINVAL
  // and the call returns the count of failed points, 1.
  EXPECT_EQ(etf_jmg(&options, 1, &hot, &strong, &work, &j, nullptr, &status), 1);
  EXPECT_EQ(status, ETF_EINVAL);
  EXPECT_EQ(std::string(etf_last_error()).rfind("etf_jmg: Af_eV[0] = 4.5 is not above the curved barrier's", 0), 0u)
      << etf_last_error();
  // The planar models read neither radius nor gamma.
  options.model = ETF_MODEL_EXACT;
  // A radius of -1 would be refused under the curved model, but the exact model does not read it,
  // so the call succeeds at E[2] = 1e9.
  options.radius_m = -1;
  EXPECT_EQ(etf_jmg(&options, 1, &hot, &E[2], &work, &j, nullptr, nullptr), 0);
}

TEST(CInterface, ArraysLongerThanAChunkAreTheCppLibrarys) {
  // More points than one array call of the C++ library takes (4096 for an
  // integration, 65536 for a formula): the chunks' seams are invisible.
  for (const Quantity& q : {quantities[0], quantities[1]}) {
    SCOPED_TRACE(q.name);
    // 5000 exceeds the 4096 points per integration chunk, and 70000 exceeds the 65536 per formula
    // chunk, so each run crosses at least one chunk seam.
    const std::size_t n = q.c == etf_jmg ? 5000 : 70000;
    std::vector<double> T(n), E(n), values(n);
    for (std::size_t i = 0; i < n; ++i) {
      // T runs from 500 to 500 + 96 * 25 = 2900 K and E from 1e8 to 1.3e9 V/m. Because 97 and 13
      // are coprime, the pairs repeat only every 1261 points.
      T[i] = 500 + static_cast<double>(i % 97) * 25;
      E[i] = 1e8 * static_cast<double>(1 + i % 13);
    }
    const std::vector<double> A = {4.5};
    std::vector<double> Af(n, 4.5);
    const etf_options options = etf_default_options();
    ASSERT_EQ(q.c(&options, n, T.data(), E.data(), Af.data(), values.data(), nullptr, nullptr), 0);
    const std::vector<double> expected = q.cppArray(T, E, A, 0, {});
    for (std::size_t i = 0; i < n; ++i) ASSERT_TRUE(sameBits(values[i], expected[i])) << i;
  }
}

// The output array is the same buffer as the Tw input. The values must still equal the single
// calls on the original temperatures.
TEST(CInterface, AnOutputMayBeAnInput) {
  const etf_options options = etf_default_options();
  std::vector<double> values = Tw;
  ASSERT_EQ(etf_jmg(&options, Tw.size(), values.data(), Ew.data(), Af.data(), values.data(), nullptr, nullptr), 0);
  for (std::size_t i = 0; i < Tw.size(); ++i) EXPECT_TRUE(sameBits(values[i], emission::jMG(Tw[i], Ew[i], Af[i])));
  std::vector<double> fields = {1e9, 3e9};
  // Here the fields array is both an input and the output T_K.
  ASSERT_EQ(etf_inversion_temperature(&options, 2, fields.data(), Af.data(), fields.data(), nullptr), 0);
  EXPECT_TRUE(sameBits(fields[1], emission::inversionTemperature(3e9, 4.5)));
}

TEST(CInterface, FailedPointsGetTheirCodeAndNanTheOthersTheirValues) {
  struct Case {
    double Tw, Ew, Af;
    int status;
    const char* message;  // etf_jmg's, the point at index 1
  };
  const Case cases[] = {
      {-300, 1e9, 4.5, ETF_EINVAL, "etf_jmg: Tw_K[1] = -300 is not above 0 K"},
      {0, 1e9, 4.5, ETF_EINVAL, "etf_jmg: Tw_K[1] = 0 is not above 0 K"},
      {nan, 1e9, 4.5, ETF_EINVAL, "etf_jmg: Tw_K[1] = nan is not a number"},
      {2000, -1e9, 4.5, ETF_EINVAL, "etf_jmg: Ew_V_per_m[1] = -1e+09 is negative"},
      {2000, inf, 4.5, ETF_EINVAL, "etf_jmg: Ew_V_per_m[1] = inf is infinite"},
      {2000, 1e9, subnormal, ETF_EINVAL,
       "etf_jmg: Af_eV[1] = 5e-324 is subnormal, which the computation reads as 0 eV"},
      {subnormal, 1e9, 4.5, ETF_EINVAL, "etf_jmg: Tw_K[1] = 5e-324 is subnormal, which the computation reads as 0 K"},
      {2000, 1e9, 0, ETF_EINVAL, "etf_jmg: Af_eV[1] = 0 is not above 0 eV"},
      {1e-300, 1e9, 4.5, ETF_EINTEGRATION,
       "etf_jmg: the Romberg integration did not converge within 20 stages at point 1, Tw_K = 1e-300, "
       "Ew_V_per_m = 1e+09, Af_eV = 4.5"},
  };
  const etf_options options = etf_default_options();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The case's point sits at index 1 between two valid points, so the test checks that the
    // failure stays at its own point.
    const double T[] = {2000, c.Tw, 300}, E[] = {1e9, c.Ew, 5e9}, A[] = {4.5, c.Af, 4.5};
    double j[3];
    int status[3];
    // The return value counts failed points: exactly one here.
    EXPECT_EQ(etf_jmg(&options, 3, T, E, A, j, nullptr, status), 1);
    EXPECT_EQ(status[0], ETF_OK);
    EXPECT_EQ(status[1], c.status);
    EXPECT_EQ(status[2], ETF_OK);
    EXPECT_EQ(j[0], 33044.536178834307);
    EXPECT_TRUE(std::isnan(j[1]));
    EXPECT_EQ(j[2], emission::jMG(300, 5e9, 4.5));
    // The message reports a NaN input as "nan", and a subnormal input as read as zero. At 1e-300 K
    // the status is ETF_EINTEGRATION rather than ETF_EINVAL.
    EXPECT_STREQ(etf_last_error(), c.message);
  }
}

TEST(CInterface, TheFirstFailureIsTheOneNamedAndEveryFailureCounted) {
  const etf_options options = etf_default_options();
  // Point 1 fails its integration and points 2 and 3 are invalid. The message must name point 1,
  // the first in index order, while the return counts all three.
  const double T[] = {2000, 1e-300, -1, 2000, 2000}, E[] = {1e9, 1e9, 1e9, -5, 1e9}, A[] = {4.5, 4.5, 4.5, 4.5, 4.5};
  double q[5], j[5];
  int status[5];
  EXPECT_EQ(etf_current_and_energy_flux(&options, 5, T, E, A, j, q, status), 3);
  const int expected[] = {ETF_OK, ETF_EINTEGRATION, ETF_EINVAL, ETF_EINVAL, ETF_OK};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(status[i], expected[i]) << i;
    EXPECT_EQ(std::isnan(j[i]) && std::isnan(q[i]), expected[i] != ETF_OK) << i;
  }
  EXPECT_EQ(std::string(etf_last_error()).rfind("etf_current_and_energy_flux: the Romberg integration", 0), 0u)
      << etf_last_error();
  // Without a status array the count and the message still tell.
  EXPECT_EQ(etf_energy_flux(&options, 5, T, E, A, q, nullptr, nullptr), 3);
  EXPECT_TRUE(std::isnan(q[2]));
  // A successful call forgets the failure.
  EXPECT_EQ(etf_energy_flux(&options, 1, T, E, A, q, nullptr, nullptr), 0);
  EXPECT_STREQ(etf_last_error(), "");
}

TEST(CInterface, NanOfTheQuantityItselfIsNoFailure) {
  const etf_options options = etf_default_options();
  // Fowler-Nordheim's formula is undefined at zero field (0 ln 0).
  const double T = 300, zero = 0, A = 4.5;
  double value = 0;
  int status = untouchedStatus;
  // A NaN that is the formula's own value at a point is returned with status ETF_OK and is not
  // counted.
  EXPECT_EQ(etf_jfn(&options, 1, &T, &zero, &A, &value, nullptr, &status), 0);
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(status, ETF_OK);
  // Below the smallest double the current is 0, and q/j is 0/0.
  const double cold = 30, weak = 1e6;
  // This asserts that the C++ current really is 0 at this point, so the mean energy is 0/0 and NaN
  // without being a failure.
  ASSERT_EQ(emission::jMG(cold, weak, A), 0.0);
  EXPECT_EQ(etf_mean_energy(&options, 1, &cold, &weak, &A, &value, nullptr, &status), 0);
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(status, ETF_OK);
}

TEST(CInterface, InversionTemperatureFailures) {
  const etf_options options = etf_default_options();
  // The four points: a valid one, a field too weak for the flux to change sign within 1 to 5000 K,
  // a negative field, and a NaN work function.
  const double E[] = {1e9, 1e3, -1, 1e9}, A[] = {4.5, 4.5, 4.5, nan};
  double T[4];
  int status[4];
  // Three of the four points fail. The message names point 1, the first failure.
  EXPECT_EQ(etf_inversion_temperature(&options, 4, E, A, T, status), 3);
  const int expected[] = {ETF_OK, ETF_ENOINVERSION, ETF_EINVAL, ETF_EINVAL};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(status[i], expected[i]) << i;
    EXPECT_EQ(std::isnan(T[i]), i != 0) << i;
  }
  EXPECT_STREQ(etf_last_error(),
               "etf_inversion_temperature: the energy flux does not change sign between 1 and 5000 K at point 1, "
               "Ew_V_per_m = 1000, Af_eV = 4.5");
}

// A refused call returns -ETF_EINVAL and writes neither values nor status.
void expectRefused(const etf_options* options, std::size_t n, const double* T, const double* E, const double* A,
                   bool withOutput, const char* message) {
  SCOPED_TRACE(message);
  // Only element 0 is checked afterwards. A refused call must not touch any element.
  double values[2] = {untouched, untouched};
  int status[2] = {untouchedStatus, untouchedStatus};
  for (const Quantity& q : quantities) {
    const std::string expected = std::string(q.name) + message;
    // With withOutput false the value array is null. The message expected is the C function's name
    // followed by the case's suffix.
    EXPECT_EQ(q.c(options, n, T, E, A, withOutput ? values : nullptr, nullptr, status), -ETF_EINVAL);
    EXPECT_EQ(etf_last_error(), expected);
    EXPECT_EQ(values[0], untouched);
    EXPECT_EQ(status[0], untouchedStatus);
  }
}

TEST(CInterface, InvalidCallsAreRefusedAndWriteNothing) {
  const double T[] = {2000, 300}, E[] = {1e9, 5e9}, A[] = {4.5, 4.5};
  etf_options options = etf_default_options();
  // A null options pointer is refused even with n = 0. Compare the n = 0 call with valid options
  // further down, which succeeds with every pointer null.
  expectRefused(nullptr, 2, T, E, A, true, ": options is NULL");
  expectRefused(nullptr, 0, T, E, A, true, ": options is NULL");
  expectRefused(&options, 2, nullptr, E, A, true, ": Tw_K is NULL with n = 2");
  expectRefused(&options, 2, T, nullptr, A, true, ": Ew_V_per_m is NULL with n = 2");
  // With n = 1, only Af_eV is null here.
  expectRefused(&options, 1, T, E, nullptr, true, ": Af_eV is NULL with n = 1");
  struct Case {
    void (*change)(etf_options&);
    const char* message;
  };
  const Case cases[] = {
      {[](etf_options& o) { o.model = 7; }, ": options->model = 7 is no ETF_MODEL_ value"},
      {[](etf_options& o) { o.convergence = -1; }, ": options->convergence = -1 is no ETF_CONVERGENCE_ value"},
      {[](etf_options& o) { o.richardson_factor = 0; },
       ": options->richardson_factor = 0 is not a positive finite number"},
      {[](etf_options& o) { o.richardson_factor = -2; },
       ": options->richardson_factor = -2 is not a positive finite number"},
      {[](etf_options& o) { o.richardson_factor = nan; },
       ": options->richardson_factor = nan is not a positive finite number"},
      {[](etf_options& o) { o.richardson_factor = inf; },
       ": options->richardson_factor = inf is not a positive finite number"},
      {[](etf_options& o) { o.richardson_factor = subnormal; },
       ": options->richardson_factor = 5e-324 is not a positive finite number"},
      {[](etf_options& o) { o.threads = -1; }, ": options->threads = -1 is negative"},
      {[](etf_options& o) { o.model = ETF_MODEL_CURVED; },
       ": options->radius_m = 0 is not a finite radius of at least 1 nm (1e-9 m)"},
      {[](etf_options& o) {
         // A 10 nm radius passes its check, so the gamma check is the one that refuses the call.
         o.model = ETF_MODEL_CURVED;
         o.radius_m = 1e-8;
         o.gamma = 1;
       },
       ": options->gamma = 1 is not a finite ratio above 1"},
      {[](etf_options& o) {
         // gamma = 3 is valid, so the infinite radius is what the call refuses.
         o.model = ETF_MODEL_CURVED;
         o.radius_m = inf;
         o.gamma = 3;
       },
       ": options->radius_m = inf is not a finite radius of at least 1 nm (1e-9 m)"},
      {[](etf_options& o) { o.rtol = 0; }, ": options->rtol = 0 is not a finite number within [1e-12, 1e-2]"},
      {[](etf_options& o) { o.rtol = 9.9e-13; },
       ": options->rtol = 9.9e-13 is not a finite number within [1e-12, 1e-2]"},
      {[](etf_options& o) { o.rtol = 0.0100001; },
       ": options->rtol = 0.0100001 is not a finite number within [1e-12, 1e-2]"},
      {[](etf_options& o) { o.rtol = nan; }, ": options->rtol = nan is not a finite number within [1e-12, 1e-2]"},
  };
  for (const Case& c : cases) {
    // Each case starts from the defaults, so only the one changed field is invalid.
    etf_options invalid = etf_default_options();
    c.change(invalid);
    expectRefused(&invalid, 2, T, E, A, true, c.message);
  }
  // Without any point, no array is read or written.
  for (const Quantity& q : quantities)
    EXPECT_EQ(q.c(&options, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  double j = untouched;
  // The first output alone is not enough: a null q refuses the call, and j is left unwritten.
  EXPECT_EQ(etf_current_and_energy_flux(&options, 1, T, E, A, &j, nullptr, nullptr), -ETF_EINVAL);
  EXPECT_STREQ(etf_last_error(), "etf_current_and_energy_flux: q is NULL with n = 1");
  EXPECT_EQ(j, untouched);
  EXPECT_EQ(etf_inversion_temperature(&options, 1, E, A, nullptr, nullptr), -ETF_EINVAL);
  EXPECT_STREQ(etf_last_error(), "etf_inversion_temperature: T_K is NULL with n = 1");
  // A null options pointer is refused by the inversion temperature too, and it writes nothing.
  EXPECT_EQ(etf_inversion_temperature(nullptr, 1, E, A, &j, nullptr), -ETF_EINVAL);
  EXPECT_EQ(j, untouched);
}

TEST(CInterface, StatusTexts) {
  struct Case {
    int code;
    const char* text;
  };
  // The text for a negated code (a refused call's return value) is the same as for the code
  // itself. 7 and INT_MIN both map to the unknown-code text.
  const Case cases[] = {{ETF_OK, "success"},
                        {ETF_EINVAL, "invalid argument"},
                        {-ETF_EINVAL, "invalid argument"},
                        {ETF_EINTEGRATION, "integration did not converge"},
                        {ETF_ENOINVERSION, "no inversion temperature between 1 and 5000 K"},
                        {ETF_ECANCELLED, "cancelled by etf_request_stop"},
                        {-ETF_ENOMEM, "out of memory"},
                        {ETF_EINTERNAL, "internal failure"},
                        {7, "unknown status code"},
                        {std::numeric_limits<int>::min(), "unknown status code"}};
  for (const Case& c : cases) EXPECT_STREQ(etf_strerror(c.code), c.text) << c.code;
}

TEST(CInterface, EachThreadHasItsOwnLastError) {
  // Both threads make their failing call before either reads its message.
  std::barrier bothCalled(2);
  std::string seen[2];
  const auto call = [&](int t) {
    const etf_options options = etf_default_options();
    // Thread 0 fails on the temperature and thread 1 on the field, so each expects a distinct
    // message.
    const double T = t == 0 ? -1.0 : 2000.0, E = t == 0 ? 1e9 : -2.0, A = 4.5;
    double j;
    etf_jmg(&options, 1, &T, &E, &A, &j, nullptr, nullptr);
    bothCalled.arrive_and_wait();
    seen[t] = etf_last_error();
  };
  std::thread other(call, 1);
  call(0);
  other.join();
  EXPECT_EQ(seen[0], "etf_jmg: Tw_K[0] = -1 is not above 0 K");
  EXPECT_EQ(seen[1], "etf_jmg: Ew_V_per_m[0] = -2 is negative");
}

// Calls etf_request_stop from a signal handler, so that function must be callable there.
extern "C" void stopOnSignal(int) { etf_request_stop(); }

TEST(CInterface, AStopRequestFromASignalHandlerCancelsUntilCleared) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = stopOnSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  // std::raise runs the handler before it returns, so the stop request is set before the previous
  // handler is restored.
  ASSERT_EQ(std::raise(SIGUSR1), 0);
  sigaction(SIGUSR1, &previous, nullptr);

  const etf_options options = etf_default_options();
  double j[8];
  int status[8];
  // The stop is already set when the call begins, so all 8 points are cancelled with NaN values
  // and the message says "before point 0".
  EXPECT_EQ(etf_jmg(&options, Tw.size(), Tw.data(), Ew.data(), Af.data(), j, nullptr, status), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(status[i], ETF_ECANCELLED);
    EXPECT_TRUE(std::isnan(j[i]));
  }
  EXPECT_STREQ(etf_last_error(), "etf_jmg: stopped on request (etf_request_stop) before point 0");
  // The request outlives a call: the inversion temperature is cancelled too, until etf_clear_stop
  // resets it.
  EXPECT_EQ(etf_inversion_temperature(&options, 2, Ew.data(), Af.data(), j, status), 2);
  EXPECT_EQ(status[1], ETF_ECANCELLED);

  etf_clear_stop();
  EXPECT_EQ(etf_jmg(&options, Tw.size(), Tw.data(), Ew.data(), Af.data(), j, nullptr, status), 0);
  // After clearing, point 1 (2000 K, 1e9 V/m, 4.5 eV) gives the pinned value again.
  EXPECT_EQ(j[1], 33044.536178834307);
}

}  // namespace
