/*
 * Builds the field's barrier once. It chooses the tabulated form only when that form is requested
 * and at least minTabulatedTemperatures temperatures will share the tables; otherwise it uses the
 * straightforward form.
 */
#include "physics/field_evaluator.h"

#include "physics/model_barrier.h"

namespace emission {

FieldEvaluator::FieldEvaluator(double Ew, std::int64_t temperatures, JmgEvaluation evaluation,
                               const RombergSettings& integration, const EmissionModel& model)
    : integration_(integration),
      model_(model),
      barrier_(makeBarrier(Ew, model)),
      form_(evaluation == JmgEvaluation::tabulated && temperatures >= minTabulatedTemperatures
                ? IntegrandForm::tabulated
                : IntegrandForm::straightforward) {}

}  // namespace emission
