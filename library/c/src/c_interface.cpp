// The exported C functions: each names its C++ counterparts and its
// outputs; library/c/src/point_calls.cpp does the rest.
#include "emission/emission_tf.h"

#include <array>

#include "emission/emission.h"
#include "library/c/src/call_state.h"
#include "library/c/src/point_calls.h"

namespace emission::c_interface {
namespace {

// A closed formula costs tens of nanoseconds a point, an integration
// microseconds: a chunk takes a few milliseconds either way, the longest
// wait of a stop request, and the threads' start is a small part of it.
constexpr std::size_t formulaChunkPoints = std::size_t{1} << 16;
constexpr std::size_t integrationChunkPoints = 4096;

// The quantity of one output from the C++ library's array and single calls.
template <auto arrayCall, auto singleCall>
constexpr PointQuantity oneOutput(const char* function, std::size_t chunkPoints) {
  return {function,
          [](Values Tw, Values Ew, Values Af, unsigned threads, const Options& options) {
            return ArrayValues{arrayCall(Tw, Ew, Af, threads, options)};
          },
          [](double Tw, double Ew, double Af, const Options& options) { singleCall(Tw, Ew, Af, options); },
          chunkPoints};
}

// The overloads of the C++ library, by their shape.
using ArrayFunction = std::vector<double> (*)(Values, Values, Values, unsigned, const Options&);
using SingleFunction = double (*)(double, double, double, const Options&);

int compute(const PointQuantity& quantity, const etf_options* options, std::size_t n, const double* Tw,
            const double* Ew, const double* Af, const char* outputName, double* output, int* status) {
  const std::array<Output, 1> outputs = {Output{outputName, output}};
  return computeAtPoints(quantity, options, n, Tw, Ew, Af, outputs, status);
}

}  // namespace
}  // namespace emission::c_interface

using namespace emission::c_interface;
namespace e = emission;

extern "C" {

const char* etf_version(void) { return EMISSION_VERSION; }

etf_options etf_default_options(void) {
  // The C++ library's defaults, field by field; its array calls' default
  // thread count is 0 (one per hardware thread).
  const e::Options defaults;
  etf_options options{};
  options.model = defaults.model == e::Model::exact ? ETF_MODEL_EXACT : ETF_MODEL_APPROXIMATE;
  options.richardson_factor = defaults.richardsonFactor;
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
            double* jmg, int* status) {
  static constexpr PointQuantity quantity =
      oneOutput<static_cast<ArrayFunction>(e::jMG), static_cast<SingleFunction>(e::jMG)>("etf_jmg",
                                                                                         integrationChunkPoints);
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "jmg", jmg, status);
}

int etf_jr(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m, const double* Af_eV,
           double* jr, int* status) {
  static constexpr PointQuantity quantity =
      oneOutput<static_cast<ArrayFunction>(e::jR), static_cast<SingleFunction>(e::jR)>("etf_jr", formulaChunkPoints);
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "jr", jr, status);
}

int etf_jrs(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m, const double* Af_eV,
            double* jrs, int* status) {
  static constexpr PointQuantity quantity =
      oneOutput<static_cast<ArrayFunction>(e::jRS), static_cast<SingleFunction>(e::jRS)>("etf_jrs", formulaChunkPoints);
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "jrs", jrs, status);
}

int etf_jfn(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m, const double* Af_eV,
            double* jfn, int* status) {
  static constexpr PointQuantity quantity =
      oneOutput<static_cast<ArrayFunction>(e::jFN), static_cast<SingleFunction>(e::jFN)>("etf_jfn", formulaChunkPoints);
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "jfn", jfn, status);
}

int etf_jh(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m, const double* Af_eV,
           double* jh, int* status) {
  static constexpr PointQuantity quantity =
      oneOutput<static_cast<ArrayFunction>(e::jH), static_cast<SingleFunction>(e::jH)>("etf_jh", formulaChunkPoints);
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "jh", jh, status);
}

int etf_energy_flux(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                    const double* Af_eV, double* q, int* status) {
  static constexpr PointQuantity quantity =
      oneOutput<static_cast<ArrayFunction>(e::energyFlux), static_cast<SingleFunction>(e::energyFlux)>(
          "etf_energy_flux", integrationChunkPoints);
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "q", q, status);
}

int etf_mean_energy(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                    const double* Af_eV, double* mean_energy_eV, int* status) {
  static constexpr PointQuantity quantity =
      oneOutput<static_cast<ArrayFunction>(e::meanEnergy), static_cast<SingleFunction>(e::meanEnergy)>(
          "etf_mean_energy", integrationChunkPoints);
  return compute(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, "mean_energy_eV", mean_energy_eV, status);
}

int etf_current_and_energy_flux(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                                const double* Af_eV, double* j, double* q, int* status) {
  static constexpr PointQuantity quantity = {
      "etf_current_and_energy_flux",
      [](Values Tw, Values Ew, Values Af, unsigned threads, const e::Options& options) {
        e::CurrentAndEnergyFluxes values = e::currentAndEnergyFlux(Tw, Ew, Af, threads, options);
        return ArrayValues{std::move(values.j_A_per_m2), std::move(values.q_W_per_m2)};
      },
      [](double Tw, double Ew, double Af, const e::Options& options) { e::currentAndEnergyFlux(Tw, Ew, Af, options); },
      integrationChunkPoints};
  const std::array<Output, 2> outputs = {Output{"j", j}, Output{"q", q}};
  return computeAtPoints(quantity, options, n, Tw_K, Ew_V_per_m, Af_eV, outputs, status);
}

int etf_inversion_temperature(const etf_options* options, size_t n, const double* Ew_V_per_m, const double* Af_eV,
                              double* T_K, int* status) {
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
    default:
      return "unknown status code";
  }
}

const char* etf_last_error(void) { return lastErrorText().c_str(); }

void etf_request_stop(void) { setStopRequest(true); }

void etf_clear_stop(void) { setStopRequest(false); }

}  // extern "C"
