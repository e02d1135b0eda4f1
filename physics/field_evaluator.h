// The integrals of every temperature of one field value, shared by the
// program's sweep and the library's array calls: the one home of the
// field's barrier and of the choice whether its temperatures read the
// barrier's tables.
#pragma once

#include <cstdint>
#include <memory>

#include "integration/romberg.h"
#include "physics/barrier.h"
#include "physics/emission_model.h"
#include "physics/point_integrals.h"

namespace emission {

enum class JmgEvaluation {
  straightforward,  // the integrands formed at every abscissa
  tabulated,        // from the barrier's tables, shared across temperatures
};

// From this many temperatures of one field value on, the tabulated
// evaluation reads the barrier's tables: filling them costs about what the
// transmission costs in one straightforward evaluation. Both give the same
// doubles, so the choice changes only the speed.
inline constexpr std::int64_t minTabulatedTemperatures = 2;

// Holds what the temperatures of one field value share: the integration's
// settings, the model and the field's barrier. Safe to use from several
// threads at once, all in the same floating-point mode.
class FieldEvaluator {
 public:
  // For `temperatures` evaluations at the field Ew (V/m).
  FieldEvaluator(double Ew, std::int64_t temperatures, JmgEvaluation evaluation,
                 const RombergSettings& integration = {}, const EmissionModel& model = {});

  double Ew() const { return barrier_->Ew(); }
  bool tabulated() const { return form_ == IntegrandForm::tabulated; }
  const Barrier& barrier() const { return *barrier_; }
  const RombergSettings& integration() const { return integration_; }
  const EmissionModel& model() const { return model_; }

  // The integrals of Description (a PointIntegrals) at wall temperature Tw
  // (K) and work function Af (eV), with the integration's failure as a
  // value: the same outcome whether the field is tabulated or not.
  template <class Description>
  PointOutcome<Description::size> integralsAt(double Tw, double Af) const {
    return evaluatePointIntegrals<Description>(*barrier_, Tw, Af, integration_, model_, form_);
  }

  // jMG alone.
  JmgOutcome jmgAt(double Tw, double Af) const { return integralsAt<JmgIntegrals>(Tw, Af); }

 private:
  RombergSettings integration_;
  EmissionModel model_;
  std::unique_ptr<const Barrier> barrier_;
  IntegrandForm form_;
};

}  // namespace emission
