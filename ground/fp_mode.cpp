#include "ground/fp_mode.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace emission {
namespace {

// The registers are read and written directly, not through <cfenv>: saving
// and loading the whole environment (fegetenv, fesetenv) costs some 0.7
// microseconds, more than a closed formula itself; the registers cost a few
// nanoseconds.
#if defined(__x86_64__) || defined(__i386__)
// Doubles are computed in SSE registers (x86-64 always; 32-bit x86 with
// -mfpmath=sse), so MXCSR governs every operation.
constexpr unsigned long flushToZeroBit = 1ul << 15;      // MXCSR.FTZ: subnormal results become 0
constexpr unsigned long denormalsAreZeroBit = 1ul << 6;  // MXCSR.DAZ: subnormal operands read as 0
constexpr unsigned long subnormalModeBits = flushToZeroBit | denormalsAreZeroBit;
// MXCSR with every exception masked (bits 7-12), round to nearest (bits
// 13-14 clear), no flag raised (bits 0-5 clear): the power-on value.
constexpr unsigned long maskedNearestMxcsr = 0x1F80;
// The x87 unit computes nothing of the library (no long double there), but
// a caller's traps and rounding in its control word are set aside too, for
// whatever the C library may compute on it: all exceptions masked, round
// to nearest, 64-bit significand (the power-on value).
constexpr unsigned long maskedNearestX87ControlWord = 0x037F;

unsigned long readMode() { return _mm_getcsr(); }
void writeMode(unsigned long mode) { _mm_setcsr(static_cast<unsigned>(mode)); }

unsigned long readX87ControlWord() {
  unsigned short word = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(word));
  return word;
}
void writeX87ControlWord(unsigned long word) {
  const auto value = static_cast<unsigned short>(word);
  __asm__ __volatile__("fldcw %0" : : "m"(value));
}

FloatingPointRegisters enterComputingEnvironment() {
  const FloatingPointRegisters saved{readMode(), readX87ControlWord()};
  writeMode(maskedNearestMxcsr | subnormalModeBits);
  if (saved.status != maskedNearestX87ControlWord) writeX87ControlWord(maskedNearestX87ControlWord);
  return saved;
}

// MXCSR holds the caller's flags too: loading it back drops the ones the
// computation raised. No x87 operation ran, so its flags are the caller's.
void leaveComputingEnvironment(const FloatingPointRegisters& saved) {
  writeMode(saved.control);
  if (saved.status != maskedNearestX87ControlWord) writeX87ControlWord(saved.status);
}
#elif defined(__aarch64__)
// FPCR.FZ flushes both subnormal results and subnormal operands.
constexpr unsigned long subnormalModeBits = 1ul << 24;
// FPCR with FZ alone: round to nearest (RMode clear), no trap enabled, no
// default NaN, IEEE half precision.
constexpr unsigned long computingFpcr = subnormalModeBits;

unsigned long readMode() {
  unsigned long fpcr = 0;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
  return fpcr;
}
void writeMode(unsigned long mode) { __asm__ __volatile__("msr fpcr, %0" : : "r"(mode)); }

unsigned long readStatus() {
  unsigned long fpsr = 0;
  __asm__ __volatile__("mrs %0, fpsr" : "=r"(fpsr));
  return fpsr;
}
void writeStatus(unsigned long status) { __asm__ __volatile__("msr fpsr, %0" : : "r"(status)); }

FloatingPointRegisters enterComputingEnvironment() {
  const FloatingPointRegisters saved{readMode(), readStatus()};
  writeMode(computingFpcr);
  writeStatus(0);
  return saved;
}

// FPSR holds the cumulative flags: loading the caller's drops the
// computation's.
void leaveComputingEnvironment(const FloatingPointRegisters& saved) {
  writeMode(saved.control);
  writeStatus(saved.status);
}
#else
#error "the floating-point environment is not implemented for this processor"
#endif

}  // namespace

void setFlushToZeroMode() { writeMode(readMode() | subnormalModeBits); }

bool flushToZeroModeIsSet() { return (readMode() & subnormalModeBits) == subnormalModeBits; }

FlushToZeroScope::FlushToZeroScope() : saved_(enterComputingEnvironment()) {}

FlushToZeroScope::~FlushToZeroScope() { leaveComputingEnvironment(saved_); }

void runInComputingEnvironment(void (*work)(void*), void* context) {
  const FlushToZeroScope computing;
  work(context);
}

GradualUnderflowScope::GradualUnderflowScope() : savedMode_(readMode()) { writeMode(savedMode_ & ~subnormalModeBits); }

GradualUnderflowScope::~GradualUnderflowScope() { writeMode(savedMode_); }

}  // namespace emission
