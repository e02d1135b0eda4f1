// The exported C functions: each names its C++ counterparts and its
// outputs; library/c/src/point_calls.cpp does the rest.
#include "emission/emission_tf.h"

#include <array>
#include <cstddef>

#include "emission/emission.h"
#include "library/c/src/call_state.h"
#include "library/c/src/point_calls.h"

namespace emission::c_interface {
namespace {

// A closed formula costs tens of nanoseconds a point, an integration
// microseconds: a chunk takes a few milliseconds either way, the longest
// wait of a stop request, and the threads' start is a small part of it.
constexpr std::size_t formulaChunkPoints = std::size_t{1} << 16;
// At about a microsecond a point, 4096 integrated points make the same few-millisecond chunk as
// 65536 (1 << 16) formula points at tens of nanoseconds. A larger value lengthens the wait after
// etf_request_stop.
constexpr std::size_t integrationChunkPoints = 4096;

// A closed formula of one output from the C++ library's array and single
// calls.
template <auto arrayCall, auto singleCall>
constexpr PointQuantity formula(const char* function) {
  // A formula has no ...WithError form (the nullptr), so computeAtPoints writes error estimates of
  // 0, or NaN where the value is NaN. The single call's result is thrown away: classifyNan runs it
  // only to see whether it throws at a NaN point.
  return {function,
          [](Values Tw, Values Ew, Values Af, unsigned threads, const Options& options) {
            return ArrayValues{arrayCall(Tw, Ew, Af, threads, options)};
          },
          nullptr, [](double Tw, double Ew, double Af, const Options& options) { singleCall(Tw, Ew, Af, options); },
          formulaChunkPoints};
}

// An integrated quantity of one output, with its ...WithError form.
template <auto arrayCall, auto arrayCallWithError, auto singleCall>
constexpr PointQuantity integral(const char* function) {
  // The ...WithError form is used only when the caller passes an error array. Otherwise the
  // cheaper plain form runs.
  return {function,
          [](Values Tw, Values Ew, Values Af, unsigned threads, const Options& options) {
            return ArrayValues{arrayCall(Tw, Ew, Af, threads, options)};
          },
          [](Values Tw, Values Ew, Values Af, unsigned threads, const Options& options) {
            Estimates estimates = arrayCallWithError(Tw, Ew, Af, threads, options);
            // Value and error become outputs 0 and 1. This matches computeAtPoints, which puts the
            // "error" output after the value outputs.
            return ArrayValues{std::move(estimates.value), std::move(estimates.error)};
          },
          [](double Tw, double Ew, double Af, const Options& options) { singleCall(Tw, Ew, Af, options); },
          integrationChunkPoints};
}

// The overloads of the C++ library, by their shape.
using ArrayFunction = std::vector<double> (*)(Values, Values, Values, unsigned, const Options&);
using ArrayWithError = Estimates (*)(Values, Values, Values, unsigned, const Options&);
using SingleFunction = double (*)(double, double, double, const Options&);

// Builds the one-output calls. outputName is the C parameter's name, shown when that array is
// NULL, e.g. "etf_jmg: jmg is NULL with n = 5".
int compute(const PointQuantity& quantity, const etf_options* options, std::size_t n, const double* Tw,
            const double* Ew, const double* Af, const char* outputName, double* output, double* error, int* status) {
  const std::array<Output, 1> outputs = {Output{outputName, output}};
  return computeAtPoints(quantity, options, n, Tw, Ew, Af, outputs, error, status);
}

}  // namespace
}  // namespace emission::c_interface

using namespace emission::c_interface;
namespace e = emission;

extern "C" {

// Returns the C++ library's EMISSION_VERSION macro.
const char* etf_version(void) { return EMISSION_VERSION; }

etf_options etf_default_options(void) {
  // The C++ library's defaults, field by field; its array calls' default
  // thread count is 0 (one per hardware thread).
  const e::Options defaults;
  // Value-initialised, so any field not set below is zero.
  etf_options options{};
  // The default model is sorted only as exact or not; its radius and gamma are copied as the model
  // reports them.
  options.model = defaults.model == e::Model::exact ? ETF_MODEL_EXACT : ETF_MODEL_APPROXIMATE;
  options.radius_m = defaults.model.radius_m();
  options.gamma = defaults.model.gamma();
  options.richardson_factor = defaults.richardsonFactor;
  options.rtol = defaults.relativeTolerance;
  // One case per Convergence value, each mapped to its ETF_CONVERGENCE_ code.
  switch (defaults.convergence) {
    case e::Convergence::confirmed:
      options.convergence = ETF_CONVERGENCE_CONFIRMED;
      break;
    case e::Convergence::singleStage:
      options.convergence = ETF_CONVERGENCE_SINGLE_STAGE;
      break;
    case e::Convergence::none:
      options.convergence = ETF_CONVERGENCE_NONE;
      break;
  }
  options.threads = 0;
  return options;
}

int etf_jmg(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m, const double* Af_eV,
            double* jmg, double* error, int* status) {
  // Built once as a constant. Each static_cast picks the overload of e::jMG with the array or the
  // single shape from the library's overload set.
  static constexpr PointQuantity quantity =
      integral<static_cast<ArrayFunction>(e::jMG), static_cast<ArrayWithError>(e::jMGWithError),
               static_cast<SingleFunction>(e::jMG)>("etf_jmg");
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "jmg", jmg, error, status);
}

int etf_jr(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m, const double* Af_eV,
           double* jr, double* error, int* status) {
  static constexpr PointQuantity quantity =
      formula<static_cast<ArrayFunction>(e::jR), static_cast<SingleFunction>(e::jR)>("etf_jr");
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "jr", jr, error, status);
}

int etf_jrs(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m, const double* Af_eV,
            double* jrs, double* error, int* status) {
  static constexpr PointQuantity quantity =
      formula<static_cast<ArrayFunction>(e::jRS), static_cast<SingleFunction>(e::jRS)>("etf_jrs");
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "jrs", jrs, error, status);
}

int etf_jfn(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m, const double* Af_eV,
            double* jfn, double* error, int* status) {
  static constexpr PointQuantity quantity =
      formula<static_cast<ArrayFunction>(e::jFN), static_cast<SingleFunction>(e::jFN)>("etf_jfn");
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "jfn", jfn, error, status);
}

int etf_jh(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m, const double* Af_eV,
           double* jh, double* error, int* status) {
  static constexpr PointQuantity quantity =
      formula<static_cast<ArrayFunction>(e::jH), static_cast<SingleFunction>(e::jH)>("etf_jh");
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "jh", jh, error, status);
}

int etf_energy_flux(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                    const double* Af_eV, double* q, double* error, int* status) {
  static constexpr PointQuantity quantity =
      integral<static_cast<ArrayFunction>(e::energyFlux), static_cast<ArrayWithError>(e::energyFluxWithError),
               static_cast<SingleFunction>(e::energyFlux)>("etf_energy_flux");
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "q", q, error, status);
}

int etf_mean_energy(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                    const double* Af_eV, double* mean_energy_eV, double* error, int* status) {
  static constexpr PointQuantity quantity =
      integral<static_cast<ArrayFunction>(e::meanEnergy), static_cast<ArrayWithError>(e::meanEnergyWithError),
               static_cast<SingleFunction>(e::meanEnergy)>("etf_mean_energy");
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "mean_energy_eV", mean_energy_eV, error, status);
}

int etf_current_and_energy_flux(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                                const double* Af_eV, double* j, double* q, int* status) {
  // No ...WithError form exists here, so the C function takes no error array and passes nullptr
  // for it below.
  static constexpr PointQuantity quantity = {
      "etf_current_and_energy_flux",
      [](Values Tw, Values Ew, Values Af, unsigned threads, const e::Options& options) {
        e::CurrentAndEnergyFluxes values = e::currentAndEnergyFlux(Tw, Ew, Af, threads, options);
        // j and q must be outputs 0 and 1, the order of `outputs` below.
        return ArrayValues{std::move(values.j_A_per_m2), std::move(values.q_W_per_m2)};
      },
      nullptr,
      [](double Tw, double Ew, double Af, const e::Options& options) { e::currentAndEnergyFlux(Tw, Ew, Af, options); },
      integrationChunkPoints};
  const std::array<Output, 2> outputs = {Output{"j", j}, Output{"q", q}};
  return computeAtPoints(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, outputs, nullptr, status);
}

int etf_derivatives(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                    const double* Af_eV, etf_derivatives_t* out, int* status) {
  static constexpr PointQuantity quantity = {
      "etf_derivatives",
      [](Values Tw, Values Ew, Values Af, unsigned threads, const e::Options& options) {
        e::DerivativesArrays d = e::derivatives(Tw, Ew, Af, threads, options);
        // This order must follow the C struct's fields, since output k writes double k of each
        // struct.
        return ArrayValues{std::move(d.j_A_per_m2),      std::move(d.q_W_per_m2),        std::move(d.dj_dTw_A_per_m2K),
                           std::move(d.dj_dEw_A_per_Vm), std::move(d.dj_dAf_A_per_m2eV), std::move(d.dq_dTw_W_per_m2K),
                           std::move(d.dq_dEw_W_per_Vm), std::move(d.dq_dAf_W_per_m2eV)};
      },
      nullptr, [](double Tw, double Ew, double Af, const e::Options& options) { e::derivatives(Tw, Ew, Af, options); },
      integrationChunkPoints};
  // The struct is eight doubles in the C++ struct's order, without padding:
  // field k of point i is double k of the struct i.
  static_assert(sizeof(etf_derivatives_t) == 8 * sizeof(double));
  static_assert(offsetof(etf_derivatives_t, dq_dAf_W_per_m2eV) == 7 * sizeof(double));
  constexpr std::size_t fields = sizeof(etf_derivatives_t) / sizeof(double);
  // The struct array is read as a flat array of doubles. NULL stays NULL, so callRefusal reports
  // "out is NULL".
  double* first = out == nullptr ? nullptr : reinterpret_cast<double*>(out);
  std::array<Output, fields> outputs;
  // Each output has stride 8, so field k of point i lands at first[i * 8 + k]. Example: point 2's
  // dj_dEw (k = 3) goes to first[19].
  for (std::size_t k = 0; k < fields; ++k) outputs[k] = {"out", first == nullptr ? nullptr : first + k, fields};
  return computeAtPoints(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, outputs, nullptr, status);
}

int etf_inversion_temperature(const etf_options* options, size_t n, const double* Ew_V_per_m, const double* Af_eV,
                              double* T_K, int* status) {
  // With no Tw input and no error output, the inversion temperature takes its own per-point search
  // path.
  return computeInversionTemperatures(options, n, Ew_V_per_m, Af_eV, T_K, status);
}

const char* etf_strerror(int code) {
  // Negated codes name the refusal of a whole call (no -INT_MIN overflow).
  switch (code < 0 ? -static_cast<long>(code) : code) {
    case ETF_OK:
      return "success";
    case ETF_EINVAL:
      return "invalid argument";
    case ETF_EINTEGRATION:
      return "integration did not converge";
    case ETF_ENOINVERSION:
      return "no inversion temperature between 1 and 5000 K";
    case ETF_ECANCELLED:
      return "cancelled by etf_request_stop";
    case ETF_ENOMEM:
      return "out of memory";
    case ETF_EINTERNAL:
      return "internal failure";
    // Codes above ETF_EINTERNAL, and their negatives, fall here.
    default:
      return "unknown status code";
  }
}

// The pointer is into the thread_local text. The next call on this thread clears or reassigns that
// text, which ends the pointer's life.
const char* etf_last_error(void) { return lastErrorText().c_str(); }

// A relaxed store: chunks already running finish, and each later chunk, or each later search
// point, sees the flag.
void etf_request_stop(void) { setStopRequest(true); }

void etf_clear_stop(void) { setStopRequest(false); }

}  // extern "C"
