#include "ground/fp_mode.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace emission {
namespace {

#if defined(__x86_64__) || defined(__i386__)
constexpr unsigned long flushToZeroBit = 1ul << 15;      // MXCSR.FTZ: subnormal results become 0
constexpr unsigned long denormalsAreZeroBit = 1ul << 6;  // MXCSR.DAZ: subnormal operands read as 0
constexpr unsigned long subnormalModeBits = flushToZeroBit | denormalsAreZeroBit;

unsigned long readMode() { return _mm_getcsr(); }
void writeMode(unsigned long mode) { _mm_setcsr(static_cast<unsigned>(mode)); }
#elif defined(__aarch64__)
// FPCR.FZ flushes both subnormal results and subnormal operands.
constexpr unsigned long subnormalModeBits = 1ul << 24;

unsigned long readMode() {
  unsigned long fpcr = 0;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
  return fpcr;
}
void writeMode(unsigned long mode) { __asm__ __volatile__("msr fpcr, %0" : : "r"(mode)); }
#else
#error "flush-to-zero mode is not implemented for this processor"
#endif

}  // namespace

void setFlushToZeroMode() { writeMode(readMode() | subnormalModeBits); }

bool flushToZeroModeIsSet() { return (readMode() & subnormalModeBits) == subnormalModeBits; }

FlushToZeroScope::FlushToZeroScope() : savedMode_(readMode()) { writeMode(savedMode_ | subnormalModeBits); }

FlushToZeroScope::~FlushToZeroScope() { writeMode(savedMode_); }

GradualUnderflowScope::GradualUnderflowScope() : savedMode_(readMode()) { writeMode(savedMode_ & ~subnormalModeBits); }

GradualUnderflowScope::~GradualUnderflowScope() { writeMode(savedMode_); }

}  // namespace emission
