// The processor's floating-point mode: the run's, set once at start-up, and
// the computing environment that the library's functions borrow for the
// time of a call.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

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

// Calls work(context) inside a FlushToZeroScope. The call goes through a
// function pointer into this file, which the compiler of the caller cannot
// see into: every operation of work happens between entering and leaving
// the environment. A scope alone is not enough, because the compiler takes
// the floating-point environment to be fixed and may move arithmetic whose
// result is used only later (a division, say) past the scope's end, where
// the caller's traps and rounding apply.
void runInComputingEnvironment(void (*work)(void*), void* context);

// The value of work() computed in the program's environment (above). An
// exception thrown by work passes through, the caller's environment back.
template <class Work>
std::invoke_result_t<Work&> inComputingEnvironment(Work&& work) {
  using Result = std::invoke_result_t<Work&>;
  if constexpr (std::is_void_v<Result>) {
    runInComputingEnvironment([](void* w) { (*static_cast<std::remove_reference_t<Work>*>(w))(); }, &work);
  } else {
    struct Call {
      std::remove_reference_t<Work>* work;
      std::optional<Result> result;
    } call{&work, std::nullopt};
    runInComputingEnvironment(
        [](void* c) {
          Call& call = *static_cast<Call*>(c);
          call.result.emplace((*call.work)());
        },
        &call);
    return std::move(*call.result);
  }
}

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
