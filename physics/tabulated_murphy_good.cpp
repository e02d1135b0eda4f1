#include "physics/tabulated_murphy_good.h"

#include "physics/tabulated_integrand.h"

namespace emission {

JmgOutcome evaluateJmgTabulated(const TransmissionTable& field, double Tw, double Af) {
  return evaluateJmgWith(field.Ew(), Tw, Af,
                         [&field](const IntegrandParams& params) { return TabulatedIntegrand(field, params); });
}

}  // namespace emission
