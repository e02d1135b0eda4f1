// The default convergence rule where the single-stage confirmation
// (ConvergenceRule::singleStage) accepts a wrong value: points and band
// edges found by dense maps of the error (tools/map_convergence_error.sh),
// each compared with the independent long-double reference; a point whose
// integrand is 0 at every abscissa of the first stages; and jMG rising with
// the temperature along fine scans that cross such bands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ground/fp_mode.h"
#include "physics/barrier.h"
#include "physics/murphy_good.h"
#include "physics/point_integrals.h"
#include "physics/tests/long_double_reference.h"

namespace emission {
namespace {

// The accuracy the default rule is to hold where jMG >= 1e-290 A/m**2.
constexpr double accuracyBound = 1e-5;

double deviationFromReference(const JmgOutcome& o, double Ew, double Tw, double Af) {
  const reference::ReferenceValue ref = reference::referenceJmg(Ew, Tw, Af);
  EXPECT_LT(ref.relativeError, 1e-10L) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
  return static_cast<double>((o[0].value - ref.jMG) / ref.jMG);
}

struct PlateauPoint {
  const char* name;
  double Tw, Ew, Af;   // K, V/m, eV
  double singleStage;  // the relative error of the single-stage rule against the reference
};

// From the dense maps of the manual (accuracy) and from random points of the
// wide domain: two stages' extrapolations agree on a plateau while the
// integrand's narrow peak is still under-resolved. The band 465.85-467.00 K
// at 10**9.7 V/m, 2.5 eV, is accepted at stage 6 by the single-stage rule
// and at stage 8 by the default one.
const PlateauPoint plateauPoints[] = {
    {"Tungsten1133K", 1133, 1.62e9, 4.5, -1.5e-4},
    {"Random2333K", 2333.0, 1.2577e9, 5.1463, -4.0e-5},
    {"BandLowerEdge", 465.85, 5.011872336272725e9, 2.5, -4.5e-5},
    {"BandInside", 466.0, 5.011872336272725e9, 2.5, -4.6e-5},
    {"BandInsideNearTheTop", 466.9, 5.011872336272725e9, 2.5, -4.7e-5},
    {"BandUpperEdge", 467.0, 5.011872336272725e9, 2.5, -4.8e-5},
    {"Grid2332K", 2332, 1.2589254117941673e9, 4.5, -5.1e-5},
    {"Cold204K", 204.37, 7.2444e9, 2.5, -5.1e-4},
};

class ExtrapolationPlateau : public testing::TestWithParam<PlateauPoint> {};

TEST_P(ExtrapolationPlateau, TheDefaultRuleHoldsTheBoundThatTheSingleStageRuleMisses) {
  const PlateauPoint& p = GetParam();
  const FlushToZeroScope programMode;
  const JmgOutcome confirmed = evaluateJmg(p.Ew, p.Tw, p.Af);
  ASSERT_EQ(confirmed.failure, IntegrationFailure::none);
  EXPECT_LT(std::abs(deviationFromReference(confirmed, p.Ew, p.Tw, p.Af)), accuracyBound);
  // The tabulated evaluation gives the same bits.
  const PlanarBarrier table(p.Ew, MurphyGoodModel::approximate);
  EXPECT_EQ(evaluatePointIntegrals<JmgIntegrals>(table, p.Tw, p.Af)[0].value, confirmed[0].value);
  // The single-stage rule accepts the plateau.
  const JmgOutcome single = evaluateJmg(p.Ew, p.Tw, p.Af, RombergSettings{.rule = ConvergenceRule::singleStage});
  const double singleError = deviationFromReference(single, p.Ew, p.Tw, p.Af);
  EXPECT_GT(std::abs(singleError), accuracyBound);
  EXPECT_NEAR(singleError, p.singleStage, 0.3 * std::abs(p.singleStage));
}

INSTANTIATE_TEST_SUITE_P(DenseMaps, ExtrapolationPlateau, testing::ValuesIn(plateauPoints),
                         [](const testing::TestParamInfo<PlateauPoint>& info) { return std::string(info.param.name); });

TEST(ConvergenceRuleTest, ACurrentBetweenTheSampledAbscissaeIsFound) {
  // 35.92 K, 1.0969e8 V/m, 4.9 eV: the integrand is a peak about 2e-5 wide
  // at the Fermi level, flushed to 0 at every abscissa of the first stages;
  // the single-stage rule returns 0.
  const FlushToZeroScope programMode;
  const double Tw = 35.92, Ew = 1.0969e8, Af = 4.9;
  const JmgOutcome single = evaluateJmg(Ew, Tw, Af, RombergSettings{.rule = ConvergenceRule::singleStage});
  EXPECT_EQ(single[0].value, 0.0);
  const JmgOutcome confirmed = evaluateJmg(Ew, Tw, Af);
  ASSERT_EQ(confirmed.failure, IntegrationFailure::none);
  EXPECT_GT(confirmed[0].value, 1e-290);
  EXPECT_LT(std::abs(deviationFromReference(confirmed, Ew, Tw, Af)), accuracyBound);
}

struct Scan {
  const char* name;
  double Ew, Af;          // V/m, eV
  double Twlo, Twhi, dT;  // K
};

// 5.011872336272725e9 V/m is the program's ten-per-decade field 10**9.7.
// Scans across the bands of the maps, in field emission, where the current
// rises with the temperature by only parts in 1e4 per kelvin: an error that
// jumps where the accepted stage changes shows as a fall.
const Scan scans[] = {
    {"Band466K", 5.011872336272725e9, 2.5, 465.0, 468.0, 0.05},
    {"Tungsten1133K", 1.62e9, 4.5, 1120, 1145, 0.5},
};

TEST(ConvergenceRuleTest, JmgRisesWithTemperatureAcrossTheSingleStageRulesBands) {
  const FlushToZeroScope programMode;
  for (const Scan& s : scans) {
    const PlanarBarrier table(s.Ew, MurphyGoodModel::approximate);
    double previous = 0;
    int falls = 0;
    for (double Tw = s.Twlo; Tw <= s.Twhi + 1e-9; Tw += s.dT) {
      const JmgOutcome o = evaluatePointIntegrals<JmgIntegrals>(table, Tw, s.Af);
      ASSERT_EQ(o.failure, IntegrationFailure::none) << s.name << ", " << Tw << " K";
      if (o[0].value <= previous) {
        ++falls;
        ADD_FAILURE() << s.name << ": jMG falls at " << Tw << " K";
      }
      previous = o[0].value;
    }
    EXPECT_EQ(falls, 0) << s.name;
  }
  // The same scan under the single-stage rule falls at 465.8 -> 465.9 K.
  const PlanarBarrier table(5.011872336272725e9, MurphyGoodModel::approximate);
  const RombergSettings single{.rule = ConvergenceRule::singleStage};
  EXPECT_LT(evaluatePointIntegrals<JmgIntegrals>(table, 465.9, 2.5, single)[0].value,
            evaluatePointIntegrals<JmgIntegrals>(table, 465.8, 2.5, single)[0].value);
  EXPECT_GT(evaluatePointIntegrals<JmgIntegrals>(table, 465.9, 2.5)[0].value,
            evaluatePointIntegrals<JmgIntegrals>(table, 465.8, 2.5)[0].value);
}

}  // namespace
}  // namespace emission
