/*
 * Computes jMG for one grid point by handing the generic evaluation a factory that builds each
 * integrand from the shared table.
 */
#include "physics/tabulated_murphy_good.h"

#include "physics/tabulated_integrand.h"

namespace emission {

JmgOutcome evaluateJmgTabulated(const TransmissionTable& field, double Tw, double Af, const RombergSettings& settings,
                                double richardsonFactor) {
  // The lambda holds the table by reference, so the table must outlive this call; the model uses
  // the table's barrier function.
  return evaluateJmgWith(
      field.Ew(), Tw, Af, [&field](const IntegrandParams& params) { return TabulatedIntegrand(field, params); },
      settings, EmissionModel{field.model(), richardsonFactor});
}

}  // namespace emission
