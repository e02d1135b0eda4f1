// COMSOL's external-function entry points over the C interface. COMSOL
// loads the library, calls init() once with the feature's initialization
// data, then eval() with blocks of points: inReal[k][i] is argument k at
// point i, and outReal[i] takes the function's value there. A return of 0
// stops the study with getLastError()'s text.
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "emission/emission_tf.h"
#include "library/src/message_text.h"

namespace {

// The options of every evaluation: the defaults with the model, on the
// calling thread alone (COMSOL spreads its assembly over its own threads).
etf_options evaluationOptions(int model) {
  etf_options options = etf_default_options();
  options.model = model;
  options.threads = 1;
  return options;
}

// What a block function did: the C interface's result (0, the failed
// points, or a refusal) and the first point of the call it came from.
struct BlockOutcome {
  int failed;
  std::size_t callStart;
};

// A function's values on a block: in[k] holds argument k at the n points.
using BlockFunction = BlockOutcome (*)(const double* const* in, std::size_t n, double* out, int* status);

// Calls compute(options, first, count) on the runs of points that share
// their options: the whole block for a planar model; for the curved
// barrier, each run of equal radius and gamma (arguments 3 and 4, in a
// model usually constants). Stops at the first call with a failure.
template <int model, class Compute>
BlockOutcome overRuns(const double* const* in, std::size_t n, Compute&& compute) {
  for (std::size_t first = 0; first < n;) {
    etf_options options = evaluationOptions(model);
    std::size_t end = n;
    if constexpr (model == ETF_MODEL_CURVED) {
      options.radius_m = in[3][first];
      options.gamma = in[4][first];
      end = first + 1;
      while (end < n && in[3][end] == options.radius_m && in[4][end] == options.gamma) ++end;
    }
    const int failed = compute(options, first, end - first);
    if (failed != 0) return {failed, first};
    first = end;
  }
  return {0, 0};
}

// A quantity of the point (Tw, Ew, Af) under one model.
template <int model, auto quantity>
BlockOutcome pointQuantity(const double* const* in, std::size_t n, double* out, int* status) {
  return overRuns<model>(in, n, [&](const etf_options& options, std::size_t first, std::size_t count) {
    return quantity(&options, count, in[0] + first, in[1] + first, in[2] + first, out + first, nullptr, status + first);
  });
}

// A partial derivative of jMG or q under one model, for COMSOL's
// declaration of the functions' derivatives.
template <int model, double etf_derivatives_t::*field>
BlockOutcome derivative(const double* const* in, std::size_t n, double* out, int* status) {
  std::vector<etf_derivatives_t> all(n);
  const BlockOutcome outcome =
      overRuns<model>(in, n, [&](const etf_options& options, std::size_t first, std::size_t count) {
        return etf_derivatives(&options, count, in[0] + first, in[1] + first, in[2] + first, all.data() + first,
                               status + first);
      });
  if (outcome.failed == 0) {
    for (std::size_t i = 0; i < n; ++i) out[i] = all[i].*field;
  }
  return outcome;
}

struct ComsolFunction {
  const char* name;
  int arguments;  // 3: Tw, Ew, Af; 5: and the curved emitter's radius and gamma
  BlockFunction compute;
};

constexpr int maxArguments = 5;
constexpr const char* argumentNames[maxArguments] = {"Tw", "Ew", "Af", "R", "gamma"};
constexpr const char* argumentList[maxArguments + 1] = {
    "", "", "", "(Tw [K], Ew [V/m], Af [eV])", "", "(Tw [K], Ew [V/m], Af [eV], R [m], gamma [1])"};

// Every function by name, in the approximate, exact and curved models.
constexpr ComsolFunction functions[] = {
    {"jMG", 3, pointQuantity<ETF_MODEL_APPROXIMATE, etf_jmg>},
    {"jMG_exact", 3, pointQuantity<ETF_MODEL_EXACT, etf_jmg>},
    {"jMG_curved", 5, pointQuantity<ETF_MODEL_CURVED, etf_jmg>},
    {"q", 3, pointQuantity<ETF_MODEL_APPROXIMATE, etf_energy_flux>},
    {"q_exact", 3, pointQuantity<ETF_MODEL_EXACT, etf_energy_flux>},
    {"q_curved", 5, pointQuantity<ETF_MODEL_CURVED, etf_energy_flux>},
    {"mean_energy", 3, pointQuantity<ETF_MODEL_APPROXIMATE, etf_mean_energy>},
    {"mean_energy_exact", 3, pointQuantity<ETF_MODEL_EXACT, etf_mean_energy>},
    {"mean_energy_curved", 5, pointQuantity<ETF_MODEL_CURVED, etf_mean_energy>},
    {"djdT", 3, derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dj_dTw_A_per_m2K>},
    {"djdE", 3, derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dj_dEw_A_per_Vm>},
    {"djdAf", 3, derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dj_dAf_A_per_m2eV>},
    {"dqdT", 3, derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dq_dTw_W_per_m2K>},
    {"dqdE", 3, derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dq_dEw_W_per_Vm>},
    {"dqdAf", 3, derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dq_dAf_W_per_m2eV>},
    {"djdT_exact", 3, derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dj_dTw_A_per_m2K>},
    {"djdE_exact", 3, derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dj_dEw_A_per_Vm>},
    {"djdAf_exact", 3, derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dj_dAf_A_per_m2eV>},
    {"dqdT_exact", 3, derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dq_dTw_W_per_m2K>},
    {"dqdE_exact", 3, derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dq_dEw_W_per_Vm>},
    {"dqdAf_exact", 3, derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dq_dAf_W_per_m2eV>},
    {"djdT_curved", 5, derivative<ETF_MODEL_CURVED, &etf_derivatives_t::dj_dTw_A_per_m2K>},
    {"djdE_curved", 5, derivative<ETF_MODEL_CURVED, &etf_derivatives_t::dj_dEw_A_per_Vm>},
    {"djdAf_curved", 5, derivative<ETF_MODEL_CURVED, &etf_derivatives_t::dj_dAf_A_per_m2eV>},
    {"dqdT_curved", 5, derivative<ETF_MODEL_CURVED, &etf_derivatives_t::dq_dTw_W_per_m2K>},
    {"dqdE_curved", 5, derivative<ETF_MODEL_CURVED, &etf_derivatives_t::dq_dEw_W_per_Vm>},
    {"dqdAf_curved", 5, derivative<ETF_MODEL_CURVED, &etf_derivatives_t::dq_dAf_W_per_m2eV>},
};

std::string& lastError() {
  thread_local std::string text;
  return text;
}

std::string knownNames() {
  std::string names;
  for (const ComsolFunction& f : functions) names += (names.empty() ? "" : ", ") + std::string(f.name);
  return names;
}

const ComsolFunction* findFunction(const char* name) {
  for (const ComsolFunction& f : functions) {
    if (std::strcmp(f.name, name) == 0) return &f;
  }
  return nullptr;
}

int fail(std::string text) {
  lastError() = std::move(text);
  return 0;
}

int evaluate(const char* func, int nArgs, const double** inReal, const double** inImag, int blockSize, double* outReal,
             double* outImag) {
  if (func == nullptr) return fail("eval: no function name");
  const ComsolFunction* function = findFunction(func);
  if (function == nullptr) return fail("unknown function '" + std::string(func) + "'; known: " + knownNames());
  const std::string name = function->name;
  if (nArgs != function->arguments) {
    return fail(name + " takes " + std::to_string(function->arguments) + " arguments " +
                argumentList[function->arguments] + ", not " + std::to_string(nArgs));
  }
  if (blockSize < 0) return fail(name + ": block size " + std::to_string(blockSize) + " is negative");
  if (blockSize == 0) return 1;
  if (inReal == nullptr || outReal == nullptr) return fail(name + ": no input or output array");
  for (int k = 0; k < nArgs; ++k) {
    if (inReal[k] == nullptr) return fail(name + ": argument " + argumentNames[k] + " has no values");
    if (inImag == nullptr || inImag[k] == nullptr) continue;
    for (int i = 0; i < blockSize; ++i) {
      if (inImag[k][i] != 0) {
        return fail(name + ": argument " + argumentNames[k] + " is complex at point " + std::to_string(i) +
                    " (imaginary part " + emission::library::decimal(inImag[k][i]) + "); the function is real");
      }
    }
  }
  std::vector<int> status(static_cast<std::size_t>(blockSize));
  const BlockOutcome outcome = function->compute(inReal, static_cast<std::size_t>(blockSize), outReal, status.data());
  if (outcome.failed != 0) {
    // A message of a later run counts its points from the run's start.
    const std::string run =
        outcome.callStart == 0 ? "" : "(the points from " + std::to_string(outcome.callStart) + " on) ";
    return fail(name + ": " + run + etf_last_error());
  }
  if (outImag != nullptr) std::fill(outImag, outImag + blockSize, 0.0);
  return 1;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int init(const char* /*str: no initialization data is read*/) {
  lastError().clear();
  return 1;
}

__attribute__((visibility("default"))) const char* getLastError(void) { return lastError().c_str(); }

__attribute__((visibility("default"))) int eval(const char* func, int nArgs, const double** inReal,
                                                const double** inImag, int blockSize, double* outReal,
                                                double* outImag) {
  try {
    lastError().clear();
    return evaluate(func, nArgs, inReal, inImag, blockSize, outReal, outImag);
  } catch (...) {
    // Only memory can run out here (a message, the status block); COMSOL
    // gets a refusal, never an exception.
    return 0;
  }
}

}  // extern "C"
