// The environment's setting of the convergence check, and its way through
// the field evaluator to the integration.
#include <gtest/gtest.h>

#include "driver/sweep_options.h"
#include "physics/field_evaluator.h"

namespace emission {
namespace {

TEST(ConvergenceSettingTest, OnlyTheExactTextsZeroAndOneSelectTheEarlierRules) {
  struct Case {
    const char* setting;
    ConvergenceRule rule;
  };
  // Only the bare texts "0" and "1" select an earlier rule; leading zeros, blanks, words and other
  // digits all give the default.
  const Case cases[] = {{nullptr, ConvergenceRule::confirmed}, {"0", ConvergenceRule::none},
                        {"1", ConvergenceRule::singleStage},   {"", ConvergenceRule::confirmed},
                        {"00", ConvergenceRule::confirmed},    {" 0", ConvergenceRule::confirmed},
                        {"0 ", ConvergenceRule::confirmed},    {"false", ConvergenceRule::confirmed},
                        {"01", ConvergenceRule::confirmed},    {"1 ", ConvergenceRule::confirmed},
                        {"2", ConvergenceRule::confirmed},     {"true", ConvergenceRule::confirmed}};
  for (const Case& c : cases) {
    EXPECT_EQ(convergenceRule(c.setting), c.rule) << (c.setting ? c.setting : "(unset)");
  }
}

TEST(ConvergenceSettingTest, TheFieldEvaluatorIntegratesWithTheSetting) {
  // 450 K, 7.943e9 V/m, 4.5 eV: the first pass (stage 5) is premature.
  const double Ew = 7.943282347242822e9;
  // Both evaluations run through the same cases, since the setting must reach the integration
  // either way.
  for (const JmgEvaluation evaluation : {JmgEvaluation::straightforward, JmgEvaluation::tabulated}) {
    const FieldEvaluator unconfirmed(Ew, 2, evaluation, RombergSettings{.rule = ConvergenceRule::none});
    EXPECT_EQ(unconfirmed.tabulated(), evaluation == JmgEvaluation::tabulated);
    // With no confirmation, the first stage that passes the test, stage 5, is accepted at this
    // point.
    EXPECT_EQ(unconfirmed.jmgAt(450, 4.5)[0].acceptedStage, 5);
    const FieldEvaluator singleStage(Ew, 2, evaluation, RombergSettings{.rule = ConvergenceRule::singleStage});
    // Confirming by one further stage moves acceptance past stage 6 at this point.
    EXPECT_GT(singleStage.jmgAt(450, 4.5)[0].acceptedStage, 6);
    const FieldEvaluator confirmed(Ew, 2, evaluation);
    // The default rule accepts no earlier than singleStage, checked on the same point for each
    // evaluation.
    EXPECT_GE(confirmed.jmgAt(450, 4.5)[0].acceptedStage, singleStage.jmgAt(450, 4.5)[0].acceptedStage);
  }
}

}  // namespace
}  // namespace emission
