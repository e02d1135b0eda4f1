// The machinery behind every C function: the refusal of an invalid call,
// the points computed in chunks through the C++ library's array calls (the
// stop request polled between chunks), each failed point's status code
// and the message of the first failure. No exception leaves it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "emission/emission.h"
#include "emission/emission_tf.h"

namespace emission::c_interface {

using Values = std::span<const double>;
// The values of an array call, output by output.
using ArrayValues = std::vector<std::vector<double>>;

// A quantity of the points (Tw_K, Ew_V_per_m, Af_eV), as the C++ library
// computes it: plain function pointers, so that a constant of it is built
// without allocating (nothing can throw before a C function's guard).
struct PointQuantity {
  const char* function;  // the C name, e.g. "etf_jmg"
  // The array call (with the options' ErrorMode::nan): its values.
  ArrayValues (*atPoints)(Values Tw, Values Ew, Values Af, unsigned threads, const Options&);
  // For an integrated quantity of one output, its ...WithError form: the
  // values, then their error estimates. Null for a closed formula, whose
  // error is 0.
  ArrayValues (*atPointsWithError)(Values Tw, Values Ew, Values Af, unsigned threads, const Options&);
  // The single call, with ErrorMode::raise: asked again at a point whose
  // value is NaN, it throws the exception that tells why (or returns when
  // NaN is the quantity's own value there).
  void (*atPoint)(double Tw, double Ew, double Af, const Options&);
  // Points per array call: the stop request is polled between calls. A
  // formula costs tens of nanoseconds a point, an integration microseconds:
  // either way a chunk takes milliseconds.
  std::size_t chunkPoints;
};

// An output array with its name in the C signature: point i's value at
// values[i * stride] (a stride above 1 for a field of an array of structs).
struct Output {
  const char* name;
  double* values;
  std::size_t stride = 1;
};

// The quantity at n points into the outputs, and the error estimates of a
// quantity of one output into `error` unless it is null: the C interface's
// return value.
int computeAtPoints(const PointQuantity& quantity, const etf_options* options, std::size_t n, const double* Tw_K,
                    const double* Ew_V_per_m, const double* Af_eV, std::span<const Output> outputs, double* error,
                    int* status);

// The inversion temperature at n points (Ew_V_per_m[i], Af_eV[i]) into T_K.
int computeInversionTemperatures(const etf_options* options, std::size_t n, const double* Ew_V_per_m,
                                 const double* Af_eV, double* T_K, int* status);

}  // namespace emission::c_interface
