#include "driver/fp_mode.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace emission {

void setFlushToZeroMode() {
#if defined(__x86_64__) || defined(__i386__)
  constexpr unsigned flushToZeroBit = 1u << 15;      // MXCSR.FTZ: subnormal results become 0
  constexpr unsigned denormalsAreZeroBit = 1u << 6;  // MXCSR.DAZ: subnormal operands read as 0
  _mm_setcsr(_mm_getcsr() | flushToZeroBit | denormalsAreZeroBit);
#elif defined(__aarch64__)
  // FPCR.FZ flushes both subnormal results and subnormal operands.
  constexpr unsigned long flushToZeroBit = 1ul << 24;
  unsigned long fpcr = 0;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
  fpcr |= flushToZeroBit;
  __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
#else
#error "flush-to-zero mode is not implemented for this processor"
#endif
}

}  // namespace emission
