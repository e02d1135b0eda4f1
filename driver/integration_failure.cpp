#include "driver/integration_failure.h"

#include <string_view>

#include "ground/console.h"

namespace emission {

void stopOnIntegrationFailure(IntegrationFailure failure) {
  switch (failure) {
    case IntegrationFailure::coincidingAbscissae:
      consoleWrite({std::string_view("Failure in POLINT")});
      break;
    case IntegrationFailure::tooManySteps:
      consoleWrite({std::string_view("Too many steps in qromb")});
      break;
    case IntegrationFailure::invalidSettings:
      // The program's own settings are valid; this marks a fault in it.
      consoleWrite({std::string_view("Invalid settings of qromb")});
      break;
    case IntegrationFailure::none:
      break;
  }
  stopRun();
}

}  // namespace emission
