// The compiled part of the Python package emission_tf: the library's array
// calls on flat float64 arrays. Broadcasting, shapes, the checks of the
// arguments' types and the wording of errors in Python's terms are left to
// the package's Python code (currents.py).
//
// An array call may run for minutes, so it must not deafen the interpreter
// to control-C: it runs on a thread of its own with the interpreter's lock
// released, while the calling thread waits in short steps and looks at the
// signals between them. On an interrupt the computation is asked to stop,
// its thread is joined, and the interpreter's KeyboardInterrupt is raised:
// nothing of the call outlives it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "emission/emission.h"

namespace py = pybind11;

namespace {

using FlatArray = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Values = std::vector<double>;

// How long the calling thread waits between two looks at the signals: short
// against the 0.2 s in which a user expects control-C to act, long against
// the cost of taking the interpreter's lock for a look.
constexpr std::chrono::milliseconds signalLookInterval{20};

std::span<const double> valuesOf(const FlatArray& array) {
  return {array.data(), static_cast<std::size_t>(array.size())};
}

// Runs compute(stop), when it is not `brief`, on a thread of its own and
// waits for it, looking at the signals every signalLookInterval. When a
// signal handler raises (a KeyboardInterrupt from control-C), stop is
// requested (the library's array calls poll it between points), the thread
// is joined, and that exception propagates; what the stopped computation
// threw (emission::Cancelled) is then of no interest. Called with the
// interpreter's lock held.
template <class Result>
Result interruptibly(const std::function<Result(std::stop_token)>& compute, bool brief) {
  if (brief) {
    // Handing a short call to a thread would cost more than the call
    // itself (some 0.1 ms on a loaded machine): it runs here, unlocked.
    const py::gil_scoped_release released;
    return compute({});
  }
  std::stop_source stop;
  std::packaged_task<Result()> task([&] { return compute(stop.get_token()); });
  std::future<Result> done = task.get_future();
  bool interrupted = false;
  {
    const py::gil_scoped_release released;
    std::jthread worker;
    try {
      worker = std::jthread([&task] { task(); });
    } catch (const std::system_error&) {
      task();  // no thread to spare: compute here, deaf to signals meanwhile
    }
    while (done.wait_for(signalLookInterval) != std::future_status::ready) {
      const py::gil_scoped_acquire held;
      if (PyErr_CheckSignals() != 0) {
        interrupted = true;
        stop.request_stop();
        break;
      }
    }
    // The jthread joins here, before the lock is taken again: the stopped
    // computation needs no lock to end.
  }
  if (interrupted) throw py::error_already_set();
  return done.get();
}

// The values as a NumPy array that takes them over rather than copying them:
// a large call's result is then held once, not twice.
py::array_t<double> asArray(Values&& values) {
  auto owned = std::make_unique<Values>(std::move(values));
  const py::capsule owner(owned.get(), [](void* held) { delete static_cast<Values*>(held); });
  Values& held = *owned.release();  // the capsule frees it from here on
  return py::array_t<double>(static_cast<py::ssize_t>(held.size()), held.data(), owner);
}

// The library's results in Python's terms: a value per point as a float or
// an array, the pair (j, q) as a tuple of two floats or two arrays.
double asPython(double value) { return value; }
py::array_t<double> asPython(Values&& values) { return asArray(std::move(values)); }
py::tuple asPython(const emission::CurrentAndEnergyFlux& value) {
  return py::make_tuple(value.j_A_per_m2, value.q_W_per_m2);
}
py::tuple asPython(emission::CurrentAndEnergyFluxes&& values) {
  return py::make_tuple(asArray(std::move(values.j_A_per_m2)), asArray(std::move(values.q_W_per_m2)));
}

// A value with its error estimate as the tuple (value, error), the pair's
// as (j, q, j_error, q_error), each of floats or of arrays.
py::tuple asPython(const emission::Estimate& value) { return py::make_tuple(value.value, value.error); }
py::tuple asPython(emission::Estimates&& values) {
  return py::make_tuple(asArray(std::move(values.value)), asArray(std::move(values.error)));
}
py::tuple asPython(const emission::CurrentAndEnergyFluxEstimate& value) {
  return py::make_tuple(value.j_A_per_m2.value, value.q_W_per_m2.value, value.j_A_per_m2.error, value.q_W_per_m2.error);
}
py::tuple asPython(emission::CurrentAndEnergyFluxEstimates&& values) {
  return py::make_tuple(asArray(std::move(values.j_A_per_m2.value)), asArray(std::move(values.q_W_per_m2.value)),
                        asArray(std::move(values.j_A_per_m2.error)), asArray(std::move(values.q_W_per_m2.error)));
}

// The eight fields of the derivatives, in the order of Derivatives.
py::tuple asPython(const emission::Derivatives& d) {
  return py::make_tuple(d.j_A_per_m2, d.q_W_per_m2, d.dj_dTw_A_per_m2K, d.dj_dEw_A_per_Vm, d.dj_dAf_A_per_m2eV,
                        d.dq_dTw_W_per_m2K, d.dq_dEw_W_per_Vm, d.dq_dAf_W_per_m2eV);
}
py::tuple asPython(emission::DerivativesArrays&& d) {
  return py::make_tuple(asArray(std::move(d.j_A_per_m2)), asArray(std::move(d.q_W_per_m2)),
                        asArray(std::move(d.dj_dTw_A_per_m2K)), asArray(std::move(d.dj_dEw_A_per_Vm)),
                        asArray(std::move(d.dj_dAf_A_per_m2eV)), asArray(std::move(d.dq_dTw_W_per_m2K)),
                        asArray(std::move(d.dq_dEw_W_per_Vm)), asArray(std::move(d.dq_dAf_W_per_m2eV)));
}

template <class Result>
using ArrayFunction = Result (*)(std::span<const double>, std::span<const double>, std::span<const double>, unsigned,
                                 const emission::Options&);
template <class Result>
using PointFunction = Result (*)(double, double, double, const emission::Options&);

// The keyword's value among the names, or ValueError naming the keyword and
// the value.
template <class Choice, std::size_t N>
Choice chosen(const char* keyword, const std::string& value, const std::pair<const char*, Choice> (&names)[N]) {
  std::string known;
  for (const auto& [name, choice] : names) {
    if (value == name) return choice;
    known += (known.empty() ? "'" : ", '") + std::string(name) + "'";
  }
  throw py::value_error(std::string(keyword) + "='" + value + "' is not one of " + known);
}

// The range of the integrations' relative tolerance, the library's
// (Options::relativeTolerance).
constexpr double smallestRtol = 1e-12;
constexpr double largestRtol = 1e-2;

// The model of the keyword model=: a name, or a CurvedBarrier (its
// parameters checked by the package's Python code).
emission::Model modelOf(const py::object& model) {
  static constexpr std::pair<const char*, emission::Model> models[] = {{"approximate", emission::Model::approximate},
                                                                       {"exact", emission::Model::exact}};
  if (py::isinstance<py::str>(model)) return chosen("model", model.cast<std::string>(), models);
  return emission::Model::curved(model.attr("radius").cast<double>(), model.attr("gamma").cast<double>());
}

// The library's options from the package's keywords.
emission::Options optionsOf(const py::object& model, double richardsonFactor, const std::string& errors,
                            const std::string& convergence, double rtol) {
  static constexpr std::pair<const char*, emission::ErrorMode> errorModes[] = {{"raise", emission::ErrorMode::raise},
                                                                               {"nan", emission::ErrorMode::nan}};
  static constexpr std::pair<const char*, emission::Convergence> rules[] = {
      {"confirmed", emission::Convergence::confirmed},
      {"single-stage", emission::Convergence::singleStage},
      {"none", emission::Convergence::none}};
  emission::Options options;
  options.model = modelOf(model);
  options.errors = chosen("errors", errors, errorModes);
  options.convergence = chosen("convergence", convergence, rules);
  if (!(std::isfinite(richardsonFactor) && std::fpclassify(richardsonFactor) == FP_NORMAL && richardsonFactor > 0)) {
    throw py::value_error("richardson_factor=" + py::repr(py::float_(richardsonFactor)).cast<std::string>() +
                          " is not a positive finite number");
  }
  options.richardsonFactor = richardsonFactor;
  if (!(rtol >= smallestRtol && rtol <= largestRtol)) {
    throw py::value_error("rtol=" + py::repr(py::float_(rtol)).cast<std::string>() +
                          " is not a finite number within [1e-12, 1e-2]");
  }
  options.relativeTolerance = rtol;
  return options;
}

// The keywords every function takes after its arguments, with their
// defaults; the package passes them by position, which costs a scalar call
// a microsecond less than by keyword.
#define EMISSION_OPTION_ARGS                                                                         \
  py::arg("model") = "approximate", py::arg("richardson_factor") = 1.0, py::arg("errors") = "raise", \
  py::arg("convergence") = "confirmed", py::arg("rtol") = 1e-5

// NAME(Tw, Ew, Af, threads, options...) on flat arrays (of equal size or of
// one value), on `threads` threads (0: every hardware thread), and
// NAME_at(Tw, Ew, Af, options...) on one point, which spares a scalar call
// the arrays' cost. ArrayResult and PointResult are what the library gives
// for many points and for one: a value per point, or the pair (j, q).
//
// A call of at most `briefPoints` points is brief: it ends within a few
// milliseconds even where its points cost most, so it runs without a
// thread of its own and without looking at the signals.
template <class ArrayResult, class PointResult, ArrayFunction<ArrayResult> arrayFunction,
          PointFunction<PointResult> pointFunction, std::size_t briefPoints>
void defineQuantity(py::module_& m, const std::string& name, const char* doc) {
  m.def(
      name.c_str(),
      [](const FlatArray& Tw, const FlatArray& Ew, const FlatArray& Af, unsigned threads, const py::object& model,
         double richardsonFactor, const std::string& errors, const std::string& convergence, double rtol) {
        const emission::Options options = optionsOf(model, richardsonFactor, errors, convergence, rtol);
        const auto points = static_cast<std::size_t>(std::max({Tw.size(), Ew.size(), Af.size()}));
        return asPython(interruptibly<ArrayResult>(
            [&](std::stop_token stop) {
              emission::Options stoppable = options;
              stoppable.stop = std::move(stop);
              return arrayFunction(valuesOf(Tw), valuesOf(Ew), valuesOf(Af), threads, stoppable);
            },
            points <= briefPoints));
      },
      py::arg("Tw"), py::arg("Ew"), py::arg("Af"), py::arg("threads"), EMISSION_OPTION_ARGS, doc);
  m.def((name + "_at").c_str(),
        [](double Tw, double Ew, double Af, const py::object& model, double richardsonFactor, const std::string& errors,
           const std::string& convergence, double rtol) {
          const emission::Options options = optionsOf(model, richardsonFactor, errors, convergence, rtol);
          const PointResult value = [&] {
            const py::gil_scoped_release released;
            return pointFunction(Tw, Ew, Af, options);
          }();
          return asPython(value);
        },
        py::arg("Tw"), py::arg("Ew"), py::arg("Af"), EMISSION_OPTION_ARGS, doc);
}

// A quantity with one value per point: a current density, the energy flux,
// the mean energy.
template <ArrayFunction<Values> arrayFunction, PointFunction<double> pointFunction, std::size_t briefPoints>
void defineQuantity(py::module_& m, const std::string& name, const char* doc) {
  defineQuantity<Values, double, arrayFunction, pointFunction, briefPoints>(m, name, doc);
}

// The Schottky lowering at every value of a flat array: a square root each,
// so no thread and no interrupt; an impossible field is named by its index.
py::array_t<double> schottkyLowerings(const FlatArray& Ew) {
  const std::span<const double> fields = valuesOf(Ew);
  Values lowerings(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    try {
      lowerings[i] = emission::schottkyLowering(fields[i]);
    } catch (const emission::InvalidArgument& error) {
      throw emission::InvalidArgument(error.function(), error.argument(), i, true, error.value(), error.reason());
    }
  }
  return asArray(std::move(lowerings));
}

// The inversion temperature at every (Ew[i], Af[i]) (arrays of equal size or
// of one value); an error names the point's flat index. A search costs some
// 45 energy fluxes (milliseconds), so only a single point is brief; the
// others look at the stop between points.
py::array_t<double> inversionTemperatures(const FlatArray& Ew, const FlatArray& Af, const emission::Options& options) {
  const std::size_t points =
      Ew.size() == 0 || Af.size() == 0 ? 0 : static_cast<std::size_t>(std::max(Ew.size(), Af.size()));
  const auto at = [](const FlatArray& a, std::size_t i) { return a.size() == 1 ? a.data()[0] : a.data()[i]; };
  return asArray(interruptibly<Values>(
      [&](std::stop_token stop) {
        Values values(points);
        for (std::size_t i = 0; i < points; ++i) {
          if (stop.stop_requested()) throw emission::Cancelled("inversionTemperature");
          try {
            values[i] = emission::inversionTemperature(at(Ew, i), at(Af, i), options);
          } catch (const emission::InvalidArgument& e) {
            throw emission::InvalidArgument(e.function(), e.argument(), i, true, e.value(), e.reason());
          } catch (const emission::IntegrationError& e) {
            throw emission::IntegrationError(e.function(), i, true, e.Tw_K(), e.Ew_V_per_m(), e.Af_eV(), e.failure());
          }
        }
        return values;
      },
      points <= 1));
}

// The energy distribution of one point at the energies E: an integration
// each, so a few energies are brief.
py::array_t<double> energyDistributionAt(double Tw, double Ew, double Af, const FlatArray& E,
                                         const emission::Options& options) {
  return asArray(interruptibly<Values>(
      [&](std::stop_token stop) {
        emission::Options stoppable = options;
        stoppable.stop = std::move(stop);
        return emission::energyDistribution(Tw, Ew, Af, valuesOf(E), stoppable);
      },
      E.size() <= 4));
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "Flat-array current densities of emission_TF; use the package emission_tf instead.";
  m.attr("__version__") = EMISSION_VERSION;
  // ArgumentError args: (position 0/1/2 of Tw/Ew/Af, flat index, value,
  // reason); the index is 0 for a single point.
  static py::exception<emission::InvalidArgument> argumentError(m, "ArgumentError", PyExc_ValueError);
  // IntegrationError args, as raised here: (flat index, Tw, Ew, Af, failure).
  static py::exception<emission::IntegrationError> integrationError(m, "IntegrationError", PyExc_RuntimeError);
  // NoInversionTemperature args: (Ew, Af).
  static py::exception<emission::NoInversionTemperature> noInversion(m, "NoInversionTemperature", PyExc_ValueError);
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const emission::InvalidArgument& error) {
      const py::tuple args = py::make_tuple(error.position(), error.index(), error.value(), error.reason());
      PyErr_SetObject(argumentError.ptr(), args.ptr());
    } catch (const emission::IntegrationError& error) {
      const py::tuple args =
          py::make_tuple(error.index(), error.Tw_K(), error.Ew_V_per_m(), error.Af_eV(), error.failure());
      PyErr_SetObject(integrationError.ptr(), args.ptr());
    } catch (const emission::NoInversionTemperature& error) {
      const py::tuple args = py::make_tuple(error.Ew_V_per_m(), error.Af_eV());
      PyErr_SetObject(noInversion.ptr(), args.ptr());
    }
  });
  // Brief calls: a few points of jMG (some 1 ms each at cryogenic
  // temperatures), a few thousand of a closed formula (under 0.1 us each).
  defineQuantity<emission::jMG, emission::jMG, 4>(m, "jMG", "Murphy-Good current density (A/m**2) at every point.");
  defineQuantity<emission::jR, emission::jR, 4096>(m, "jR", "Richardson current density (A/m**2) at every point.");
  defineQuantity<emission::jRS, emission::jRS, 4096>(m, "jRS",
                                                     "Richardson-Schottky current density (A/m**2) at every point.");
  defineQuantity<emission::jFN, emission::jFN, 4096>(m, "jFN",
                                                     "Fowler-Nordheim current density (A/m**2) at every point.");
  defineQuantity<emission::jH, emission::jH, 4096>(m, "jH", "jH interpolation formula (A/m**2) at every point.");
  defineQuantity<emission::energyFlux, emission::energyFlux, 4>(
      m, "energy_flux", "Energy flux of the emitted electrons (W/m**2; > 0: the wall cools) at every point.");
  defineQuantity<emission::meanEnergy, emission::meanEnergy, 4>(
      m, "mean_energy", "Mean energy of the emitted electrons (eV above the Fermi level) at every point.");
  defineQuantity<emission::CurrentAndEnergyFluxes, emission::CurrentAndEnergyFlux, emission::currentAndEnergyFlux,
                 emission::currentAndEnergyFlux, 4>(
      m, "current_and_energy_flux",
      "(jMG in A/m**2, energy flux in W/m**2) at every point, from one integration each.");
  // The same with the error estimates (NAME_estimate, NAME_estimate_at).
  defineQuantity<emission::Estimates, emission::Estimate, emission::jMGWithError, emission::jMGWithError, 4>(
      m, "jMG_estimate", "(jMG, its error estimate) in A/m**2 at every point.");
  defineQuantity<emission::Estimates, emission::Estimate, emission::energyFluxWithError, emission::energyFluxWithError,
                 4>(m, "energy_flux_estimate", "(energy flux, its error estimate) in W/m**2 at every point.");
  defineQuantity<emission::Estimates, emission::Estimate, emission::meanEnergyWithError, emission::meanEnergyWithError,
                 4>(m, "mean_energy_estimate", "(mean energy, its error estimate) in eV at every point.");
  defineQuantity<emission::CurrentAndEnergyFluxEstimates, emission::CurrentAndEnergyFluxEstimate,
                 emission::currentAndEnergyFluxWithError, emission::currentAndEnergyFluxWithError, 4>(
      m, "current_and_energy_flux_estimate", "(j, q, j's error estimate, q's) at every point, from one integration.");
  defineQuantity<emission::DerivativesArrays, emission::Derivatives, emission::derivatives, emission::derivatives, 4>(
      m, "derivatives", "(j, q and their derivatives in Tw, Ew and Af) at every point, from one integration each.");
  m.def(
      "energy_distribution",
      [](double Tw, double Ew, double Af, const FlatArray& E, const py::object& model, double richardsonFactor,
         const std::string& errors, const std::string& convergence, double rtol) {
        return energyDistributionAt(Tw, Ew, Af, E, optionsOf(model, richardsonFactor, errors, convergence, rtol));
      },
      py::arg("Tw"), py::arg("Ew"), py::arg("Af"), py::arg("E"), EMISSION_OPTION_ARGS,
      "Total-energy distribution dj/dE (A m**-2 eV**-1) of one point at the energies E (eV from the Fermi level).");
  m.def(
      "inversion_temperature",
      [](const FlatArray& Ew, const FlatArray& Af, const py::object& model, double richardsonFactor,
         const std::string& errors, const std::string& convergence, double rtol) {
        return inversionTemperatures(Ew, Af, optionsOf(model, richardsonFactor, errors, convergence, rtol));
      },
      py::arg("Ew"), py::arg("Af"), EMISSION_OPTION_ARGS,
      "Inversion temperature (K) of the energy flux at every (Ew, Af).");
  m.def("schottky_lowering", &schottkyLowerings, py::arg("Ew"), "Schottky lowering (eV) at every field.");
  m.def(
      "schottky_lowering_at", [](double Ew) { return emission::schottkyLowering(Ew); }, py::arg("Ew"),
      "Schottky lowering (eV) at one field.");
}
