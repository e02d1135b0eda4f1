#include "driver/integration_failure.h"

#include <string_view>

#include "ground/console.h"
#include "physics/murphy_good.h"

namespace emission {

void stopOnIntegrationFailure(IntegrationFailure failure) {
  switch (failure) {
    case IntegrationFailure::coincidingAbscissae:
      consoleWrite({std::string_view("Failure in POLINT")});
      break;
    case IntegrationFailure::tooManySteps:
      consoleWrite({std::string_view("Too many steps in qromb")});
      break;
    case IntegrationFailure::none:
      break;
  }
  stopRun();
}

double jMGcalc(double Ew, double Tw, double Af) {
  const JmgOutcome outcome = evaluateJmg(Ew, Tw, Af);
  if (outcome.failure != IntegrationFailure::none) {
    stopOnIntegrationFailure(outcome.failure);
  }
  return outcome.jMG;
}

}  // namespace emission
