// The processor's floating-point mode of the whole run.
#pragma once

namespace emission {

// Switches the calling thread's double arithmetic to flush-to-zero with
// subnormal operands read as zero. No exception is trapped.
void setFlushToZeroMode();

}  // namespace emission
