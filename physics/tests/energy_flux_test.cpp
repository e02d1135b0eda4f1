// The energy flux's one-pass evaluation: from the field's tables, bit for
// bit the straightforward integrands, and its current bit for bit jMG.
#include "physics/point_integrals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "physics/barrier.h"
#include "physics/murphy_good.h"

namespace emission {
namespace {

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

TEST(CurrentAndEnergyFluxTest, TabulatedGivesTheStraightforwardBitsAndJmg) {
  // Cold and hot, weak and strong fields, low and high work functions, and
  // temperatures so low that the levels leave the double range (where the
  // tables take the abscissa-by-abscissa path).
  const double fields[] = {10.0, 1e7, 1e9, 5e9, 1e10};
  const double temperatures[] = {1e-290, 30, 300, 1241.2674, 3000};
  for (const MurphyGoodModel model : {MurphyGoodModel::approximate, MurphyGoodModel::exact}) {
    for (double Ew : fields) {
      const PlanarBarrier table(Ew, model);
      for (double Af : {2.0, 4.5, 6.0}) {
        for (double Tw : temperatures) {
          const PointOutcome<2> straight = evaluateCurrentAndEnergyFlux(Ew, Tw, Af, {}, {model, 1.0});
          const PointOutcome<2> tabulated =
              evaluatePointIntegrals<CurrentAndEnergyFluxIntegrals>(table, Tw, Af, {}, {model, 1.0});
          const JmgOutcome jmg = evaluateJmg(Ew, Tw, Af, {}, {model, 1.0});
          const auto where = testing::Message()
                             << Tw << " K, " << Ew << " V/m, " << Af << " eV, model " << static_cast<int>(model);
          ASSERT_EQ(straight.failure, tabulated.failure) << where;
          EXPECT_EQ(straight.stages, tabulated.stages) << where;
          if (straight.failure != IntegrationFailure::none) continue;
          EXPECT_EQ(bits(straight[0].value), bits(tabulated[0].value)) << where;
          EXPECT_EQ(bits(straight[1].value), bits(tabulated[1].value)) << where;
          EXPECT_EQ(bits(straight[0].value), bits(jmg[0].value)) << where;
        }
      }
    }
  }
}

TEST(CurrentAndEnergyFluxTest, OnePassCostsNoMoreStagesThanTheEnergyFluxNeeds) {
  // The pass ends when both integrals are accepted: at 2000 K, 1e9 V/m,
  // 4.5 eV jMG alone needs as many stages as the pair, or one fewer.
  const JmgOutcome jmg = evaluateJmg(1e9, 2000, 4.5);
  const PointOutcome<2> both = evaluateCurrentAndEnergyFlux(1e9, 2000, 4.5);
  EXPECT_GE(both.stages, jmg.stages);
  EXPECT_LE(both.stages, jmg.stages + 1);
}

}  // namespace
}  // namespace emission
