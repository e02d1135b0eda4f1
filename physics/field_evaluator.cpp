#include "physics/field_evaluator.h"

#include "physics/tabulated_murphy_good.h"

namespace emission {

FieldEvaluator::FieldEvaluator(double Ew, std::int64_t temperatures, JmgEvaluation evaluation,
                               const RombergSettings& integration, const EmissionModel& model)
    : Ew_(Ew),
      integration_(integration),
      model_(model),
      table_(evaluation == JmgEvaluation::tabulated && temperatures >= minTabulatedTemperatures
                 ? std::make_unique<const TransmissionTable>(Ew, model.murphyGood)
                 : nullptr) {}

JmgOutcome FieldEvaluator::jmgAt(double Tw, double Af) const {
  return table_ ? evaluateJmgTabulated(*table_, Tw, Af, integration_, model_.richardsonFactor)
                : evaluateJmg(Ew_, Tw, Af, integration_, model_);
}

CurrentAndEnergyFluxOutcome FieldEvaluator::currentAndEnergyFluxAt(double Tw, double Af) const {
  return table_ ? evaluateCurrentAndEnergyFluxTabulated(*table_, Tw, Af, integration_, model_.richardsonFactor)
                : evaluateCurrentAndEnergyFlux(Ew_, Tw, Af, integration_, model_);
}

DerivativesOutcome FieldEvaluator::derivativesAt(double Tw, double Af) const {
  return table_ ? evaluateDerivativesTabulated(*table_, Tw, Af, integration_, model_.richardsonFactor)
                : evaluateDerivatives(Ew_, Tw, Af, integration_, model_);
}

}  // namespace emission
