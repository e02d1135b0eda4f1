// What a failed Murphy-Good integration means for the run: the console text
// of the failure and the end of the run. The numerical core only reports
// failures; this is where the driver acts on them.
#pragma once

#include "integration/romberg.h"

namespace emission {

// Writes the console text of the failure ("Failure in POLINT", "Too many
// steps in qromb", or "Invalid settings of qromb", a fault of the program) and ends the run without a stop message.
// Only a real failure is passed; none ends the run without text.
[[noreturn]] void stopOnIntegrationFailure(IntegrationFailure failure);

}  // namespace emission
