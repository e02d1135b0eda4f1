// The library's Options: the Richardson factor, the error mode, the
// stopping rule, the model, the stop token, and the arguments refused in the
// mode they are computed in.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "library/src/quantity_calls.h"
#include "physics/point_integrals.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double subnormal = 1e-310;

using PointFunction = double (*)(double, double, double, const emission::Options&);
using ArrayFunction = std::vector<double> (*)(std::span<const double>, std::span<const double>, std::span<const double>,
                                              unsigned, const emission::Options&);

struct NamedFunction {
  const char* name;
  PointFunction point;
  ArrayFunction array;
  bool carriesRichardsonConstant;
};

const NamedFunction functions[] = {
    {"jMG", emission::jMG, emission::jMG, true}, {"jR", emission::jR, emission::jR, true},
    {"jRS", emission::jRS, emission::jRS, true}, {"jFN", emission::jFN, emission::jFN, false},
    {"jH", emission::jH, emission::jH, false},
};

// Thermo-field, field emission, near-thermionic, the Richardson-Schottky
// branch below 10 V/m.
const std::vector<double> Tw = {2000, 300, 3000, 1500};
const std::vector<double> Ew = {1e9, 5e9, 1e8, 5.0};
const std::vector<double> Af = {4.5};

TEST(RichardsonFactor, HalvesTheCurrentsThatCarryTheConstantAndLeavesTheOthers) {
  emission::Options half;
  half.richardsonFactor = 0.5;
  for (const NamedFunction& f : functions) {
    SCOPED_TRACE(f.name);
    const std::vector<double> plain = f.array(Tw, Ew, Af, 0, {});
    const std::vector<double> halved = f.array(Tw, Ew, Af, 0, half);
    for (std::size_t i = 0; i < Tw.size(); ++i) {
      // A power of two scales the constant, and so every product with it,
      // exactly.
      EXPECT_EQ(halved[i], f.carriesRichardsonConstant ? 0.5 * plain[i] : plain[i]) << "point " << i;
      EXPECT_EQ(f.point(Tw[i], Ew[i], Af[0], half), halved[i]) << "point " << i;
    }
  }
}

TEST(RichardsonFactor, ScalesTheConstantNotTheResult) {
  // jRS below 10 V/m stays jMG bit for bit with any factor.
  emission::Options options;
  options.richardsonFactor = 0.873;
  EXPECT_EQ(emission::jMG(1500, 5.0, 4.5, options), emission::jRS(1500, 5.0, 4.5, options));
  EXPECT_NEAR(emission::jMG(2000, 1e9, 4.5, options) / emission::jMG(2000, 1e9, 4.5), 0.873, 1e-15);
}

TEST(RichardsonFactor, OnlyPositiveFiniteFactorsAreTaken) {
  for (const double factor : {0.0, -0.0, -1.0, nan, inf, subnormal}) {
    emission::Options options;
    options.richardsonFactor = factor;
    options.errors = emission::ErrorMode::nan;  // not a point's fault: raised whatever the mode
    for (const NamedFunction& f : functions) {
      SCOPED_TRACE(testing::Message() << f.name << " with factor " << factor);
      try {
        f.array(Tw, Ew, Af, 1, options);
        ADD_FAILURE() << "no exception";
      } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("options.richardsonFactor"), std::string::npos) << error.what();
      }
      EXPECT_THROW(f.point(2000, 1e9, 4.5, options), std::invalid_argument);
    }
  }
}

TEST(ErrorMode, NanExactlyAtTheImpossiblePointsAndTheFailedIntegrations) {
  // Points 1 to 7 are impossible, point 8 cannot converge (every energy
  // over kT overflows), the others are ordinary.
  const std::vector<double> T = {2000, -1, nan, subnormal, 2000, 2000, 2000, 2000, 1e-300, 300, 2000};
  const std::vector<double> E = {1e9, 1e9, 1e9, 1e9, -1, subnormal, inf, 1e9, 1e9, 5e9, 1e9};
  const std::vector<double> A = {4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 0.0, 4.5, 4.5, 4.5};
  emission::Options options;
  options.errors = emission::ErrorMode::nan;
  for (const NamedFunction& f : functions) {
    for (const unsigned threads : {1u, 3u}) {
      SCOPED_TRACE(testing::Message() << f.name << " on " << threads << " threads");
      const std::vector<double> values = f.array(T, E, A, threads, options);
      ASSERT_EQ(values.size(), T.size());
      for (std::size_t i = 0; i < T.size(); ++i) {
        const bool impossible = i >= 1 && i <= 7;
        const bool failing = i == 8 && std::string(f.name) == "jMG";
        if (impossible || failing) {
          EXPECT_TRUE(std::isnan(values[i])) << "point " << i;
        } else {
          EXPECT_FALSE(std::isnan(values[i])) << "point " << i;
          EXPECT_EQ(values[i], f.point(T[i], E[i], A[i], {})) << "point " << i;
        }
        EXPECT_TRUE(std::isnan(values[i]) ? std::isnan(f.point(T[i], E[i], A[i], options))
                                          : values[i] == f.point(T[i], E[i], A[i], options))
            << "point " << i;
      }
    }
  }
}

TEST(Threads, ZeroAndOneTo256AreTakenAndOtherCountsRefusedNamingThem) {
  // 0 stands for one thread per hardware thread (Python's threads=None);
  // 1 to 256 as in Python; more is refused before anything is computed.
  const std::vector<double> one = {1e9};
  for (const NamedFunction& f : functions) {
    for (const unsigned threads : {0u, 1u, 256u}) {
      EXPECT_NO_THROW(f.array(Tw, Ew, Af, threads, {})) << f.name << " on " << threads << " threads";
    }
    for (const unsigned threads : {257u, 4000000000u}) {
      SCOPED_TRACE(testing::Message() << f.name << " on " << threads << " threads");
      try {
        f.array(Tw, Ew, Af, threads, {});
        ADD_FAILURE() << "no exception";
      } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find(std::string(f.name) + ": threads = " + std::to_string(threads)),
                  std::string::npos)
            << error.what();
      }
    }
  }
  EXPECT_THROW(emission::energyFlux(Tw, one, Af, 257), std::invalid_argument);
  EXPECT_THROW(emission::meanEnergy(Tw, one, Af, 257), std::invalid_argument);
  EXPECT_THROW(emission::currentAndEnergyFlux(Tw, one, Af, 257), std::invalid_argument);
}

TEST(Arguments, ASubnormalIsRefusedAtOnceNamingTheValueAsGiven) {
  // The computation reads a subnormal as 0: jMG(1e-310, ...) would be
  // computed at 0 K and fail only after all 20 stages.
  const struct {
    double Tw, Ew, Af;
    const char* text;
  } cases[] = {{subnormal, 1e9, 4.5, "Tw_K = 1e-310 is subnormal, which the computation reads as 0 K"},
               {2000, subnormal, 4.5, "Ew_V_per_m = 1e-310 is subnormal, which the computation reads as 0 V/m"},
               {2000, 1e9, -subnormal, "Af_eV = -1e-310 is subnormal, which the computation reads as 0 eV"}};
  for (const auto& c : cases) {
    try {
      emission::jMG(c.Tw, c.Ew, c.Af);
      ADD_FAILURE() << "no exception for " << c.text;
    } catch (const emission::InvalidArgument& error) {
      EXPECT_NE(std::string(error.what()).find(c.text), std::string::npos) << error.what();
    }
  }
  try {
    emission::jMG(std::vector<double>{2000, subnormal}, std::vector<double>{1e9}, std::vector<double>{4.5});
    ADD_FAILURE() << "no exception";
  } catch (const emission::InvalidArgument& error) {
    EXPECT_EQ(error.index(), 1u);
    EXPECT_EQ(error.value(), subnormal);
  }
}

TEST(Arguments, ASizeMismatchNamesTheSpanAtFault) {
  const std::vector<double> four = {300, 1000, 2000, 3000};
  const std::vector<double> two = {1e9, 2e9};
  const std::vector<double> one = {4.5};
  const struct {
    std::span<const double> Tw, Ew, Af;
    const char* text;
  } cases[] = {{four, two, one, "Ew_V_per_m holds 2 values where Tw_K holds 4"},
               {one, four, two, "Af_eV holds 2 values where Ew_V_per_m holds 4"},
               {two, one, four, "Af_eV holds 4 values where Tw_K holds 2"},
               {std::span<const double>{}, two, one, "Ew_V_per_m holds 2 values where Tw_K holds 0"}};
  for (const auto& c : cases) {
    try {
      emission::jMG(c.Tw, c.Ew, c.Af);
      ADD_FAILURE() << "no exception for " << c.text;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.text), std::string::npos) << error.what();
    }
  }
}

TEST(ConvergenceOption, EachChoiceIsTheIntegratorsRule) {
  // 450 K, 7.943e9 V/m, 4.5 eV: the first pass (stage 5) is premature, so
  // the original rule and the confirmed ones part.
  const double Tw450 = 450, Ew = 7.943282347242822e9;
  const struct {
    emission::Convergence option;
    emission::ConvergenceRule rule;
  } cases[] = {{emission::Convergence::confirmed, emission::ConvergenceRule::confirmed},
               {emission::Convergence::singleStage, emission::ConvergenceRule::singleStage},
               {emission::Convergence::none, emission::ConvergenceRule::none}};
  for (const auto& c : cases) {
    double expected = 0;
    {
      const emission::FlushToZeroScope flushing;
      expected = emission::evaluateJmg(Ew, Tw450, 4.5, emission::RombergSettings{.rule = c.rule})[0].value;
    }
    emission::Options options;
    options.convergence = c.option;
    EXPECT_EQ(emission::jMG(Tw450, Ew, 4.5, options), expected) << static_cast<int>(c.option);
    EXPECT_EQ(emission::jMG(std::vector<double>{Tw450, 460}, std::vector<double>{Ew}, Af, 0, options)[0], expected)
        << static_cast<int>(c.option);
  }
  emission::Options original;
  original.convergence = emission::Convergence::none;
  EXPECT_NE(emission::jMG(Tw450, Ew, 4.5, original), emission::jMG(Tw450, Ew, 4.5));
}

TEST(ModelOption, TheArrayCallGivesTheSingleCallsValues) {
  emission::Options exact;
  exact.model = emission::Model::exact;
  std::vector<double> T, E;
  for (const double field : {5.0, 1e7, 1e9, 5e9}) {
    for (const double temperature : {300.0, 1000.0, 2500.0}) {
      T.push_back(temperature);
      E.push_back(field);
    }
  }
  const std::vector<double> values = emission::jMG(T, E, Af, 2, exact);
  for (std::size_t i = 0; i < T.size(); ++i) {
    EXPECT_EQ(values[i], emission::jMG(T[i], E[i], 4.5, exact)) << T[i] << " K, " << E[i] << " V/m";
    // The models part by a few tenths of a percent at most; below 10 V/m
    // both are jRS.
    const double approximate = emission::jMG(T[i], E[i], 4.5);
    if (E[i] < 10) {
      EXPECT_EQ(values[i], approximate);
    } else {
      EXPECT_NEAR(values[i] / approximate, 1.0, 1e-2) << T[i] << " K, " << E[i] << " V/m";
      EXPECT_NE(values[i], approximate);
    }
  }
}

TEST(StopToken, AStopRequestedBeforehandCancelsEveryArrayCall) {
  std::stop_source source;
  source.request_stop();
  emission::Options options;
  options.stop = source.get_token();
  for (const NamedFunction& f : functions) {
    for (const unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(testing::Message() << f.name << " on " << threads << " threads");
      try {
        f.array(Tw, Ew, Af, threads, options);
        ADD_FAILURE() << "no exception";
      } catch (const emission::Cancelled& cancelled) {
        EXPECT_EQ(std::string(cancelled.function()), f.name);
      }
    }
    // A single point is not polled.
    EXPECT_EQ(f.point(2000, 1e9, 4.5, options), f.point(2000, 1e9, 4.5, {}));
  }
  // Nothing to evaluate, nothing to stop.
  EXPECT_TRUE(emission::jMG(std::vector<double>{}, Af, Af, 0, options).empty());
}

TEST(StopToken, AStopRequestedMidwayEndsTheCallAfterThePointsInHand) {
  // A kernel that requests the stop at its 40th call: every other thread
  // finishes at most the point in hand, and the call throws once all have
  // ended (runChunks joins them before it rethrows). The other threads may
  // go on while request_stop is still at work (it is slow under a
  // sanitizer), so the points counted are those begun after it returned.
  constexpr std::size_t points = 2000;
  constexpr int stopAt = 40;
  const std::vector<double> T(points, 2000.0);
  const std::vector<double> oneField = {1e9};
  for (const unsigned threads : {1u, 2u, 4u}) {
    std::stop_source source;
    emission::Options options;
    options.stop = source.get_token();
    std::atomic<int> calls{0};
    std::atomic<bool> stopRequested{false};
    std::atomic<int> callsAfterTheRequest{0};
    const auto countCall = [&] {
      if (stopRequested.load()) ++callsAfterTheRequest;
      if (calls.fetch_add(1) + 1 == stopAt) {
        source.request_stop();
        stopRequested.store(true);
      }
    };
    const auto kernel = [&](double, double, double, const emission::EmissionModel&) {
      countCall();
      return emission::library::PointValues<1>{{1.0}};
    };
    // Formula kernels take their points in chunks of 4096: one chunk here,
    // so one thread polls; a field kernel spreads chunks of 16.
    const auto fieldKernel = [&](const emission::FieldEvaluator&, double, double) {
      countCall();
      return emission::library::PointValues<1>{{1.0}};
    };
    EXPECT_THROW(emission::library::valuesAtPoints<1>("test", kernel, T, oneField, Af, threads, options),
                 emission::Cancelled);
    EXPECT_EQ(calls.load(), stopAt) << threads << " threads";
    EXPECT_EQ(callsAfterTheRequest.load(), 0) << threads << " threads";
    calls = 0;
    stopRequested = false;
    callsAfterTheRequest = 0;
    source = std::stop_source();
    options.stop = source.get_token();
    const std::vector<double> fields(points, 1e9);
    EXPECT_THROW(emission::library::valuesAtPoints<1>("test", fieldKernel, T, fields, Af, threads, options),
                 emission::Cancelled);
    EXPECT_GE(calls.load(), stopAt);
    EXPECT_LT(calls.load(), static_cast<int>(points)) << threads << " threads";
    EXPECT_LE(callsAfterTheRequest.load(), static_cast<int>(threads) - 1) << threads << " threads";
  }
}

}  // namespace
