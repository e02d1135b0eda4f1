/*
 * Evaluates jMG for one field value; the tabulated evaluation builds the field's transmission
 * table once, in the constructor, and reuses it for every temperature.
 */
#include "driver/field_evaluator.h"

#include "physics/tabulated_murphy_good.h"

namespace emission {

FieldEvaluator::FieldEvaluator(double Ew, double Af, JmgEvaluation evaluation, ConvergenceRule convergence)
    : Ew_(Ew),
      Af_(Af),
      integration_{.rule = convergence},
      table_(evaluation == JmgEvaluation::tabulated ? std::make_unique<const TransmissionTable>(Ew) : nullptr) {}

JmgOutcome FieldEvaluator::at(double Tw) const {
  // A null table selects the straightforward evaluation from Ew.
  return table_ ? evaluateJmgTabulated(*table_, Tw, Af_, integration_) : evaluateJmg(Ew_, Tw, Af_, integration_);
}

}  // namespace emission
