/*
 * Runs every array call of the C interface. It checks the call and converts the options, then
 * walks the points in chunks of the quantity's chunkPoints. For each chunk it calls the C++
 * library's array form, which returns NaN where a point fails; each point with a NaN value is
 * rerun through the raising single form to learn its status code. Failures from any thread gather
 * in one CallFailures: its count becomes the return value, and its lowest-index message becomes
 * etf_last_error's text. Inversion temperatures take their own path, one search per point spread
 * over threads. An exception escaping either path becomes a negative return code.
 */
#include "library/c/src/point_calls.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

#include "library/c/src/call_state.h"
#include "library/c/src/options_conversion.h"
#include "library/src/arguments.h"
#include "library/src/message_text.h"
#include "library/src/parallel_chunks.h"

namespace emission::c_interface {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A C argument's pointer with its parameter name, for the NULL message.
struct NamedArray {
  const char* name;
  const void* pointer;
};

// Why the call cannot start at all (no options, an array missing), or "".
std::string callRefusal(const char* function, const etf_options* options, std::size_t n,
                        std::span<const NamedArray> arrays) {
  // options is required even when n = 0, but arrays only when n > 0. So n = 0 with NULL arrays
  // returns 0.
  if (options == nullptr) return std::string(function) + ": options is NULL";
  if (n == 0) return {};
  for (const NamedArray& array : arrays) {
    if (array.pointer == nullptr) {
      return std::string(function) + ": " + array.name + " is NULL with n = " + std::to_string(n);
    }
  }
  return {};
}

// The failed points of one call: how many, and the message of the one at
// the lowest index. Points may fail on several threads at once.
class CallFailures {
 public:
  explicit CallFailures(const char* function) : function_(function) {}

  // Notes `count` failed points from `index` on; describe() tells what
  // went wrong at `index`, and is asked only while it is the lowest.
  template <class Describe>
  void note(std::size_t index, Describe&& describe, std::size_t count = 1) {
    const std::lock_guard lock(mutex_);
    count_ += count;
    if (index < firstIndex_) {
      firstIndex_ = index;
      message_ = std::string(function_) + ": " + describe();
    }
  }

  // The C return value: the number of failed points, at most INT_MAX.
  int result() const { return static_cast<int>(std::min<std::size_t>(count_, INT_MAX)); }
  const std::string& firstMessage() const { return message_; }

 private:
  const char* function_;
  std::mutex mutex_;
  std::size_t count_ = 0;
  // Starts at the largest index, so the first note always sets the message.
  std::size_t firstIndex_ = std::numeric_limits<std::size_t>::max();
  std::string message_;
};

// "Tw_K[3] = -300"
std::string indexed(const char* name, std::size_t i, double value) {
  return std::string(name) + "[" + std::to_string(i) + "] = " + library::decimal(value);
}

std::string pointText(std::size_t i, double Tw, double Ew, double Af) {
  return "at point " + std::to_string(i) + ", Tw_K = " + library::decimal(Tw) +
         ", Ew_V_per_m = " + library::decimal(Ew) + ", Af_eV = " + library::decimal(Af);
}

std::string cancelledText(std::size_t i) {
  return "stopped on request (etf_request_stop) before point " + std::to_string(i);
}

// The status of point i, whose value came out NaN, with the failure noted.
int classifyNan(const PointQuantity& quantity, const Options& raising, std::size_t i, double Tw, double Ew, double Af,
                CallFailures& failures) {
  // Indexed in the order of library::Argument, as firstFaultyArgument's result is.
  const double point[library::argumentCount] = {Tw, Ew, Af};
  // Impossible inputs are named without computing anything.
  if (const int faulty = library::firstFaultyArgument(Tw, Ew, Af); faulty >= 0) {
    failures.note(i, [&] {
      return indexed(library::argumentNames[faulty], i, point[faulty]) + " " +
             library::argumentFault(static_cast<library::Argument>(faulty), point[faulty]);
    });
    return ETF_EINVAL;
  }
  // A possible point: the single call tells a failed integration from a
  // value that is NaN of itself.
  try {
    // If the raising call returns without throwing, the NaN is the quantity's own (e.g. mean
    // energy where j is 0), and the point is ETF_OK.
    quantity.atPoint(Tw, Ew, Af, raising);
    return ETF_OK;
  } catch (const IntegrationError& error) {
    failures.note(i, [&] { return std::string(error.failure()) + " " + pointText(i, Tw, Ew, Af); });
    return ETF_EINTEGRATION;
  } catch (const InvalidArgument& error) {
    // A point impossible for the model alone (a curved barrier whose top
    // lies at or below the Fermi level).
    failures.note(i, [&] { return indexed(error.argument(), i, error.value()) + " " + error.reason(); });
    return ETF_EINVAL;
  } catch (const std::bad_alloc&) {
    failures.note(i, [&] { return "memory ran out " + pointText(i, Tw, Ew, Af); });
    return ETF_ENOMEM;
  } catch (const std::exception& error) {
    // Any other exception becomes ETF_EINTERNAL, with its what() in the message.
    failures.note(i, [&] { return "unexpected failure " + pointText(i, Tw, Ew, Af) + ": " + error.what(); });
    return ETF_EINTERNAL;
  }
}

}  // namespace

int computeAtPoints(const PointQuantity& quantity, const etf_options* options, std::size_t n, const double* Tw_K,
                    const double* Ew_V_per_m, const double* Af_eV, std::span<const Output> valueOutputs, double* error,
                    int* status) {
  std::string& lastError = lastErrorText();
  // Cleared first, so a call without failure leaves "".
  lastError.clear();
  try {
    std::vector<NamedArray> arrays = {{"Tw_K", Tw_K}, {"Ew_V_per_m", Ew_V_per_m}, {"Af_eV", Af_eV}};
    for (const Output& output : valueOutputs) arrays.push_back({output.name, output.values});
    // The error estimates, when asked for, are one output more: computed
    // by the ...WithError form, or 0 (NaN with a NaN value) for a formula.
    std::vector<Output> outputs(valueOutputs.begin(), valueOutputs.end());
    // True only when an error array is given and the quantity has a ...WithError form. A formula
    // with an error array gets zeros instead.
    const bool estimated = error != nullptr && quantity.atPointsWithError != nullptr;
    // Added after the value outputs, so the error output's index is valueCount in both outputs and
    // values.
    if (error != nullptr) outputs.push_back({"error", error});
    const auto valueCount = static_cast<std::ptrdiff_t>(valueOutputs.size());
    if (std::string refusal = callRefusal(quantity.function, options, n, arrays); !refusal.empty()) {
      lastError = std::move(refusal);
      return -ETF_EINVAL;
    }
    const ConvertedOptions converted = convertOptions(quantity.function, *options);
    if (!converted.refusal.empty()) {
      lastError = converted.refusal;
      return -ETF_EINVAL;
    }
    Options raising = converted.options;
    // This copy raises exceptions; only classifyNan uses it.
    raising.errors = ErrorMode::raise;
    CallFailures failures(quantity.function);
    std::vector<int> codes;
    // Example: n = 10000 with 4096-point chunks runs chunks at 0, 4096 and 8192, of 4096, 4096 and
    // 1808 points.
    for (std::size_t first = 0; first < n; first += quantity.chunkPoints) {
      const std::size_t count = std::min(quantity.chunkPoints, n - first);
      // Polled between chunks only. All n - first remaining points count as failed, under one
      // message at index first.
      if (stopRequested()) {
        failures.note(
            first, [&] { return cancelledText(first); }, n - first);
        for (const Output& output : outputs) {
          // Each output is written with its stride, which reaches every field of the derivative
          // structs.
          for (std::size_t i = first; i < n; ++i) output.values[i * output.stride] = nan;
        }
        if (status != nullptr) std::fill(status + first, status + n, ETF_ECANCELLED);
        break;
      }
      ArrayValues values;
      // Every point of the chunk starts as ETF_OK; only NaN points are reclassified.
      codes.assign(count, ETF_OK);
      try {
        const auto arrayCall = estimated ? quantity.atPointsWithError : quantity.atPoints;
        // The chunk's points are spread over converted.threads, with the NaN-on-failure options.
        values = arrayCall(Values(Tw_K + first, count), Values(Ew_V_per_m + first, count), Values(Af_eV + first, count),
                           converted.threads, converted.options);
        if (error != nullptr && !estimated) {
          std::vector<double> zeros(count, 0.0);
          for (std::size_t k = 0; k < count; ++k) {
            if (std::isnan(values[0][k])) zeros[k] = nan;
          }
          values.push_back(std::move(zeros));
        }
        for (std::size_t k = 0; k < count; ++k) {
          // Only the first valueCount arrays are checked. A NaN error estimate only follows a NaN
          // value.
          const bool isNan =
              std::any_of(values.begin(), values.begin() + valueCount, [&](const auto& v) { return std::isnan(v[k]); });
          if (isNan) {
            const std::size_t i = first + k;
            // The point is rerun alone on this thread to name its failure.
            codes[k] = classifyNan(quantity, raising, i, Tw_K[i], Ew_V_per_m[i], Af_eV[i], failures);
          }
        }
      } catch (const std::bad_alloc&) {
        // A failed allocation in the array call or the zeros fails the whole chunk as ETF_ENOMEM.
        // The emptied values make every output NaN.
        values.clear();
        codes.assign(count, ETF_ENOMEM);
        failures.note(
            first, [&] { return "memory ran out before point " + std::to_string(first); }, count);
      }
      // Written once the chunk's inputs are read: an output may be an input.
      for (std::size_t o = 0; o < outputs.size(); ++o) {
        for (std::size_t k = 0; k < count; ++k) {
          // A failed point gets NaN in every output, its error estimate included.
          outputs[o].values[(first + k) * outputs[o].stride] =
              values.empty() || codes[k] != ETF_OK ? nan : values[o][k];
        }
      }
      if (status != nullptr) std::copy(codes.begin(), codes.end(), status + first);
    }
    // The message of the lowest failed index, or "" when no point failed.
    lastError = failures.firstMessage();
    return failures.result();
  } catch (const std::bad_alloc&) {
    // lastError stays as cleared, "".
    return -ETF_ENOMEM;
  } catch (const std::exception& error) {
    lastError = std::string(quantity.function) + ": unexpected failure: " + error.what();
    return -ETF_EINTERNAL;
  }
}

int computeInversionTemperatures(const etf_options* options, std::size_t n, const double* Ew_V_per_m,
                                 const double* Af_eV, double* T_K, int* status) {
  constexpr const char* function = "etf_inversion_temperature";
  std::string& lastError = lastErrorText();
  lastError.clear();
  try {
    // T_K is required with the inputs; status alone is optional.
    const NamedArray arrays[] = {{"Ew_V_per_m", Ew_V_per_m}, {"Af_eV", Af_eV}, {"T_K", T_K}};
    if (std::string refusal = callRefusal(function, options, n, arrays); !refusal.empty()) {
      lastError = std::move(refusal);
      return -ETF_EINVAL;
    }
    const ConvertedOptions converted = convertOptions(function, *options);
    if (!converted.refusal.empty()) {
      lastError = converted.refusal;
      return -ETF_EINVAL;
    }
    Options raising = converted.options;
    // The search throws, so each failure can be caught by its kind below.
    raising.errors = ErrorMode::raise;
    CallFailures failures(function);
    // Each point is a search of its own (at most 45 energy fluxes): one
    // point per chunk, the stop request polled before each. Point i reads
    // its inputs before it writes T_K[i]: an output may be an input.
    const auto search = [&](std::size_t i) {
      const double Ew = Ew_V_per_m[i], Af = Af_eV[i];
      int code = ETF_OK;
      double T = nan;
      if (stopRequested()) {
        code = ETF_ECANCELLED;
        failures.note(i, [&] { return cancelledText(i); });
      } else {
        try {
          // The raising options make each failure an exception.
          T = inversionTemperature(Ew, Af, raising);
        } catch (const InvalidArgument& error) {
          code = ETF_EINVAL;
          failures.note(i, [&] { return indexed(error.argument(), i, error.value()) + " " + error.reason(); });
        } catch (const NoInversionTemperature&) {
          code = ETF_ENOINVERSION;
          failures.note(i, [&] {
            return "the energy flux does not change sign between 1 and 5000 K at point " + std::to_string(i) +
                   ", Ew_V_per_m = " + library::decimal(Ew) + ", Af_eV = " + library::decimal(Af);
          });
        } catch (const IntegrationError& error) {
          code = ETF_EINTEGRATION;
          failures.note(i, [&] {
            return std::string(error.failure()) + " in the search at Tw_K = " + library::decimal(error.Tw_K()) +
                   ", point " + std::to_string(i) + ", Ew_V_per_m = " + library::decimal(Ew) +
                   ", Af_eV = " + library::decimal(Af);
          });
        } catch (const std::bad_alloc&) {
          code = ETF_ENOMEM;
          failures.note(i, [&] { return "memory ran out at point " + std::to_string(i); });
        } catch (const std::exception& error) {
          code = ETF_EINTERNAL;
          failures.note(i, [&] { return "unexpected failure at point " + std::to_string(i) + ": " + error.what(); });
        }
      }
      // Written on every path, NaN unless the search succeeded.
      T_K[i] = T;
      if (status != nullptr) status[i] = code;
    };
    // runChunks calls search for each index. library::threadsFor sets the thread count from the
    // option and n.
    library::runChunks(n, library::threadsFor(converted.threads, n), search);
    lastError = failures.firstMessage();
    return failures.result();
  } catch (const std::bad_alloc&) {
    return -ETF_ENOMEM;
  } catch (const std::exception& error) {
    lastError = std::string(function) + ": unexpected failure: " + error.what();
    return -ETF_EINTERNAL;
  }
}

}  // namespace emission::c_interface
