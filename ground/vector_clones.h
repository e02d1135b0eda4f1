// Loops of pure double arithmetic that are compiled once per processor
// generation (AVX-512, AVX2, baseline SSE2) and picked at load time, so that
// wide vector division is used where the processor has it. IEEE division,
// multiplication and addition give the same doubles at every vector width
// (no contraction into fused multiply-adds: the build forbids it), so the
// choice changes the speed, never a result.
//
// Sanitized builds take the baseline loop alone: the loader runs the clones'
// resolver before the sanitizer's runtime has started, and an instrumented
// resolver then crashes the process before main.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define EMISSION_VECTOR_CLONES
#elif defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define EMISSION_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define EMISSION_VECTOR_CLONES
#endif
