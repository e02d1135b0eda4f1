// jMG for every temperature of one field value.
#pragma once

#include <memory>

#include "driver/sweep_options.h"
#include "physics/murphy_good.h"
#include "physics/transmission_table.h"

namespace emission {

// Holds what the temperatures of one field value share: for the tabulated
// evaluation the field's transmission table. Safe to use from several
// threads at once, all in the same floating-point mode.
class FieldEvaluator {
 public:
  FieldEvaluator(double Ew, double Af, JmgEvaluation evaluation,
                 ConvergenceRule convergence = ConvergenceRule::confirmed);

  double Ew() const { return Ew_; }

  // jMG at wall temperature Tw (K), with the integration's failure as a
  // value: the same outcome whichever evaluation is chosen.
  JmgOutcome at(double Tw) const;

 private:
  double Ew_;
  double Af_;
  RombergSettings integration_;
  std::unique_ptr<const TransmissionTable> table_;  // null: straightforward
};

}  // namespace emission
