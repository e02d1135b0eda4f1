// The processor's floating-point mode of the whole run.
#pragma once

namespace emission {

// Switches the calling thread's double arithmetic to flush-to-zero with
// subnormal operands read as zero. No exception is trapped.
void setFlushToZeroMode();

// Whether the calling thread runs in the mode of setFlushToZeroMode.
bool flushToZeroModeIsSet();

// For its lifetime, the calling thread runs in the mode of
// setFlushToZeroMode; the previous mode comes back at the end. For code that
// must see the run's arithmetic outside a run, such as a test.
class FlushToZeroScope {
 public:
  FlushToZeroScope();
  ~FlushToZeroScope();
  FlushToZeroScope(const FlushToZeroScope&) = delete;
  FlushToZeroScope& operator=(const FlushToZeroScope&) = delete;

 private:
  unsigned long savedMode_;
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
