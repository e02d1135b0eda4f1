// What a failed Murphy-Good integration means for the run: the console text
// of the failure and the end of the run. The numerical core only reports
// failures; this is where the driver acts on them.
#pragma once

#include "integration/romberg.h"

namespace emission {

// Writes the console text of the failure ("Failure in POLINT" or "Too many
// steps in qromb") and ends the run without a stop message. Only a real
// failure is passed; none ends the run without text.
[[noreturn]] void stopOnIntegrationFailure(IntegrationFailure failure);

// jMG as a sequential run needs it: evaluateJmg, with a failed integration
// ending the run with its console text.
double jMGcalc(double Ew, double Tw, double Af);

}  // namespace emission
