// The environment's setting of the convergence check, and its way through
// the field evaluator to the integration.
#include <gtest/gtest.h>

#include "driver/sweep_options.h"
#include "physics/field_evaluator.h"

namespace emission {
namespace {

TEST(ConvergenceSettingTest, OnlyTheTextZeroTurnsConfirmationOff) {
  struct Case {
    const char* setting;
    ConvergenceCheck check;
  };
  const Case cases[] = {{nullptr, ConvergenceCheck::confirmed}, {"0", ConvergenceCheck::unconfirmed},
                        {"1", ConvergenceCheck::confirmed},     {"", ConvergenceCheck::confirmed},
                        {"00", ConvergenceCheck::confirmed},    {" 0", ConvergenceCheck::confirmed},
                        {"0 ", ConvergenceCheck::confirmed},    {"false", ConvergenceCheck::confirmed}};
  for (const Case& c : cases) {
    EXPECT_EQ(convergenceCheck(c.setting), c.check) << (c.setting ? c.setting : "(unset)");
  }
}

TEST(ConvergenceSettingTest, TheFieldEvaluatorIntegratesWithTheSetting) {
  // 450 K, 7.943e9 V/m, 4.5 eV: the first pass (stage 5) is premature.
  const double Ew = 7.943282347242822e9;
  for (const JmgEvaluation evaluation : {JmgEvaluation::straightforward, JmgEvaluation::tabulated}) {
    const FieldEvaluator unconfirmed(Ew, 2, evaluation, RombergSettings{.check = ConvergenceCheck::unconfirmed});
    EXPECT_EQ(unconfirmed.tabulated(), evaluation == JmgEvaluation::tabulated);
    EXPECT_EQ(unconfirmed.jmgAt(450, 4.5).acceptedStage, 5);
    const FieldEvaluator confirmed(Ew, 2, evaluation);
    EXPECT_GT(confirmed.jmgAt(450, 4.5).acceptedStage, 6);
  }
}

}  // namespace
}  // namespace emission
