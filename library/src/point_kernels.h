// The kernels of the library's quantities: each quantity at one point as
// emission_TF computes it, in the library's argument order (Tw_K,
// Ew_V_per_m, Af_eV; the program's routines take the field first), without
// argument checks and in the calling thread's floating-point mode. The
// machinery of quantity_calls.h does the rest.
#pragma once

#include "library/src/quantity_calls.h"
#include "physics/emission_formulas.h"
#include "physics/field_evaluator.h"
#include "physics/jh_formula.h"

namespace emission::library {

inline PointValues<1> jMGKernel(const FieldEvaluator& field, double Tw, double Af) {
  const JmgOutcome outcome = field.jmgAt(Tw, Af);
  return {{outcome.jMG}, outcome.failure};
}

inline PointValues<1> jRKernel(double Tw, double /*Ew: no field in Richardson's formula*/, double Af,
                               const EmissionModel& model) {
  return {{richardsonCurrent(Tw, Af, model.richardsonConstant())}};
}

inline PointValues<1> jRSKernel(double Tw, double Ew, double Af, const EmissionModel& model) {
  return {{richardsonSchottkyCurrent(Ew, Tw, Af, model.richardsonConstant())}};
}

inline PointValues<1> jFNKernel(double /*Tw: cold emission*/, double Ew, double Af,
                                const EmissionModel& /*no Richardson constant*/) {
  return {{fowlerNordheimCurrent(Ew, Af)}};
}

inline PointValues<1> jHKernel(double Tw, double Ew, double /*Af: jH does not depend on it*/,
                               const EmissionModel& /*no Richardson constant*/) {
  return {{jHcalc(Ew, Tw)}};
}

}  // namespace emission::library
