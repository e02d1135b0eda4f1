// The per-field evaluator shared by the program's sweep and the library's
// array calls: its one tabulation policy, and the same outcome whether or
// not the field is tabulated, in either model and with any Richardson
// factor.
#include "physics/field_evaluator.h"

#include <gtest/gtest.h>

#include "physics/murphy_good.h"
#include "physics/point_integrals.h"

namespace emission {
namespace {

// The cases sit on either side of minTabulatedTemperatures: a single temperature, exactly the
// threshold (so it counts as enough), and 2701. The last case shows that the straightforward
// evaluation does not tabulate even with many temperatures.
TEST(FieldEvaluatorTest, TabulatesWhereAFieldHasSeveralTemperaturesAndTheEvaluationAllowsIt) {
  const struct {
    JmgEvaluation evaluation;
    std::int64_t temperatures;
    bool tabulated;
  } cases[] = {{JmgEvaluation::tabulated, 1, false},
               {JmgEvaluation::tabulated, minTabulatedTemperatures, true},
               {JmgEvaluation::tabulated, 2701, true},
               {JmgEvaluation::straightforward, 2701, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(FieldEvaluator(1e9, c.temperatures, c.evaluation).tabulated(), c.tabulated) << c.temperatures;
  }
}

TEST(FieldEvaluatorTest, EveryPolicyGivesTheOutcomeOfEvaluateJmg) {
  const EmissionModel models[] = {{MurphyGoodModel::approximate, 1.0},
                                  {MurphyGoodModel::exact, 1.0},
                                  {MurphyGoodModel::approximate, 0.61},
                                  {MurphyGoodModel::exact, 2.5}};
  const RombergSettings rules[] = {{.rule = ConvergenceRule::confirmed}, {.rule = ConvergenceRule::none}};
  for (const double Ew : {5.0, 1e8, 1e9, 7.943282347242822e9}) {
    for (const EmissionModel& model : models) {
      for (const RombergSettings& settings : rules) {
        // One field is built for ten temperatures and one for a single temperature, so the two may
        // take different paths. Each must reproduce the direct evaluateJmg call at every
        // temperature.
        const FieldEvaluator tabulated(Ew, 10, JmgEvaluation::tabulated, settings, model);
        const FieldEvaluator single(Ew, 1, JmgEvaluation::tabulated, settings, model);
        for (const double Tw : {300.0, 450.0, 2000.0}) {
          const JmgOutcome expected = evaluateJmg(Ew, Tw, 4.5, settings, model);
          for (const FieldEvaluator* field : {&tabulated, &single}) {
            const JmgOutcome outcome = field->jmgAt(Tw, 4.5);
            // The values are compared with EXPECT_EQ, not EXPECT_NEAR: the policy must not change
            // a single bit of the result.
            EXPECT_EQ(outcome[0].value, expected[0].value) << Tw << " K, " << Ew << " V/m";
            // The evaluation counts must match too, so both paths do the same integration work.
            EXPECT_EQ(outcome.evaluations, expected.evaluations) << Tw << " K, " << Ew << " V/m";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace emission
