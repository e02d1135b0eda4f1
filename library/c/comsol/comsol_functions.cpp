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

// A function's values on a block: in[k] holds argument k at the n points.
// Returns the C interface's result (0, the failed points, or a refusal).
using BlockFunction = int (*)(const double* const* in, std::size_t n, double* out, int* status);

// A quantity of the point (Tw, Ew, Af) under one model.
template <int model, auto quantity>
int pointQuantity(const double* const* in, std::size_t n, double* out, int* status) {
  const etf_options options = evaluationOptions(model);
  return quantity(&options, n, in[0], in[1], in[2], out, nullptr, status);
}

// A partial derivative of jMG or q under one model, for COMSOL's
// declaration of the functions' derivatives.
template <int model, double etf_derivatives_t::*field>
int derivative(const double* const* in, std::size_t n, double* out, int* status) {
  const etf_options options = evaluationOptions(model);
  std::vector<etf_derivatives_t> all(n);
  const int failed = etf_derivatives(&options, n, in[0], in[1], in[2], all.data(), status);
  if (failed >= 0) {
    for (std::size_t i = 0; i < n; ++i) out[i] = all[i].*field;
  }
  return failed;
}

struct ComsolFunction {
  const char* name;
  BlockFunction compute;
};

// Arguments of every function: Tw [K], Ew [V/m], Af [eV].
constexpr int pointArguments = 3;
constexpr const char* argumentNames[pointArguments] = {"Tw", "Ew", "Af"};

constexpr ComsolFunction functions[] = {
    {"jMG", pointQuantity<ETF_MODEL_APPROXIMATE, etf_jmg>},
    {"jMG_exact", pointQuantity<ETF_MODEL_EXACT, etf_jmg>},
    {"q", pointQuantity<ETF_MODEL_APPROXIMATE, etf_energy_flux>},
    {"q_exact", pointQuantity<ETF_MODEL_EXACT, etf_energy_flux>},
    {"mean_energy", pointQuantity<ETF_MODEL_APPROXIMATE, etf_mean_energy>},
    {"djdT", derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dj_dTw_A_per_m2K>},
    {"djdE", derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dj_dEw_A_per_Vm>},
    {"djdAf", derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dj_dAf_A_per_m2eV>},
    {"dqdT", derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dq_dTw_W_per_m2K>},
    {"dqdE", derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dq_dEw_W_per_Vm>},
    {"dqdAf", derivative<ETF_MODEL_APPROXIMATE, &etf_derivatives_t::dq_dAf_W_per_m2eV>},
    {"djdT_exact", derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dj_dTw_A_per_m2K>},
    {"djdE_exact", derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dj_dEw_A_per_Vm>},
    {"djdAf_exact", derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dj_dAf_A_per_m2eV>},
    {"dqdT_exact", derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dq_dTw_W_per_m2K>},
    {"dqdE_exact", derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dq_dEw_W_per_Vm>},
    {"dqdAf_exact", derivative<ETF_MODEL_EXACT, &etf_derivatives_t::dq_dAf_W_per_m2eV>},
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
  if (nArgs != pointArguments) {
    return fail(name + " takes 3 arguments (Tw [K], Ew [V/m], Af [eV]), not " + std::to_string(nArgs));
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
  const int failed = function->compute(inReal, static_cast<std::size_t>(blockSize), outReal, status.data());
  if (failed != 0) return fail(name + ": " + etf_last_error());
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
