// The processor's floating-point mode: the run's, set once at start-up, and
// the computing environment that the library's functions borrow for the
// time of a call.
#pragma once

namespace emission {

// Switches the calling thread's double arithmetic to flush-to-zero with
// subnormal operands read as zero. No exception is trapped.
void setFlushToZeroMode();

// Whether the calling thread runs in the mode of setFlushToZeroMode.
bool flushToZeroModeIsSet();

// The registers of the floating-point unit, as a scope saves them.
struct FloatingPointRegisters {
  unsigned long control;  // x86: MXCSR (modes and flags); AArch64: FPCR
  unsigned long status;   // x86: the x87 control word; AArch64: FPSR (flags)
};

// For its lifetime, the calling thread computes in the program's
// environment, whatever the caller's: round to nearest, every exception
// masked (an overflow gives an infinity, 0/0 a NaN, as the formulas expect),
// subnormal results flushed to zero and subnormal operands read as zero, and
// no exception flag raised. At the end the caller's environment comes back
// exactly as it was: rounding mode, traps, subnormal mode and exception
// flags, so the flags the computation raised are gone. Every entry point of
// the library holds one around its arithmetic, and so does every worker
// thread of an array call; a test holds one to see the program's
// arithmetic.
class FlushToZeroScope {
 public:
  FlushToZeroScope();
  ~FlushToZeroScope();
  FlushToZeroScope(const FlushToZeroScope&) = delete;
  FlushToZeroScope& operator=(const FlushToZeroScope&) = delete;

 private:
  FloatingPointRegisters saved_;
};

// For its lifetime, the calling thread handles subnormals as IEEE says
// (gradual underflow); the previous mode comes back at the end. For the rare
// step that must see a subnormal's true value, such as printing its digits.
class GradualUnderflowScope {
 public:
  GradualUnderflowScope();
  ~GradualUnderflowScope();
  GradualUnderflowScope(const GradualUnderflowScope&) = delete;
  GradualUnderflowScope& operator=(const GradualUnderflowScope&) = delete;

 private:
  unsigned long savedMode_;
};

}  // namespace emission
