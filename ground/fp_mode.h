// The processor's floating-point mode of the whole run.
#pragma once

namespace emission {

// Switches the calling thread's double arithmetic to flush-to-zero with
// subnormal operands read as zero. No exception is trapped.
void setFlushToZeroMode();

// For its lifetime, the calling thread runs in flush-to-zero mode, as
// setFlushToZeroMode sets it; the previous mode comes back at the end. For
// code called from other programs, whose threads keep their own mode.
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
