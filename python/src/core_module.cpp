// The compiled part of the Python package emission_tf: the library's array
// calls on flat float64 arrays, run with the interpreter's lock released.
// Broadcasting, shapes and the wording of errors in Python's terms are left
// to the package's Python code (currents.py).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "emission/emission.h"

namespace py = pybind11;

namespace {

using FlatArray = py::array_t<double, py::array::c_style | py::array::forcecast>;
using ArrayFunction = std::vector<double> (*)(std::span<const double>, std::span<const double>, std::span<const double>,
                                              unsigned, const emission::Options&);
using PointFunction = double (*)(double, double, double, const emission::Options&);

std::span<const double> valuesOf(const FlatArray& array) {
  return {array.data(), static_cast<std::size_t>(array.size())};
}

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

// The library's options from the package's keywords.
emission::Options optionsOf(const std::string& model, double richardsonFactor, const std::string& errors,
                            const std::string& convergence) {
  static constexpr std::pair<const char*, emission::Model> models[] = {{"approximate", emission::Model::approximate},
                                                                       {"exact", emission::Model::exact}};
  static constexpr std::pair<const char*, emission::ErrorMode> errorModes[] = {{"raise", emission::ErrorMode::raise},
                                                                               {"nan", emission::ErrorMode::nan}};
  static constexpr std::pair<const char*, emission::Convergence> rules[] = {
      {"confirmed", emission::Convergence::confirmed},
      {"single-stage", emission::Convergence::singleStage},
      {"none", emission::Convergence::none}};
  emission::Options options;
  options.model = chosen("model", model, models);
  options.errors = chosen("errors", errors, errorModes);
  options.convergence = chosen("convergence", convergence, rules);
  if (!(std::isfinite(richardsonFactor) && std::fpclassify(richardsonFactor) == FP_NORMAL && richardsonFactor > 0)) {
    throw py::value_error("richardson_factor=" + py::repr(py::float_(richardsonFactor)).cast<std::string>() +
                          " is not a positive finite number");
  }
  options.richardsonFactor = richardsonFactor;
  return options;
}

// The keywords every function takes after its arguments, with their defaults.
#define EMISSION_OPTION_ARGS                                                                         \
  py::arg("model") = "approximate", py::arg("richardson_factor") = 1.0, py::arg("errors") = "raise", \
  py::arg("convergence") = "confirmed"

// The function at every point of the flat arrays (of equal size or of one
// value), on `threads` threads (0: every hardware thread).
py::array_t<double> atPoints(ArrayFunction function, const FlatArray& Tw, const FlatArray& Ew, const FlatArray& Af,
                             unsigned threads, const emission::Options& options) {
  std::vector<double> values;
  {
    const py::gil_scoped_release released;
    values = function(valuesOf(Tw), valuesOf(Ew), valuesOf(Af), threads, options);
  }
  py::array_t<double> result(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), result.mutable_data());
  return result;
}

// NAME(Tw, Ew, Af, threads, options...) on flat arrays, and NAME_at(Tw, Ew,
// Af, options...) on one point, which spares a scalar call the arrays' cost.
template <ArrayFunction arrayFunction, PointFunction pointFunction>
void defineCurrentDensity(py::module_& m, const std::string& name, const char* doc) {
  m.def(
      name.c_str(),
      [](const FlatArray& Tw, const FlatArray& Ew, const FlatArray& Af, unsigned threads, const std::string& model,
         double richardsonFactor, const std::string& errors, const std::string& convergence) {
        return atPoints(arrayFunction, Tw, Ew, Af, threads, optionsOf(model, richardsonFactor, errors, convergence));
      },
      py::arg("Tw"), py::arg("Ew"), py::arg("Af"), py::arg("threads"), py::kw_only(), EMISSION_OPTION_ARGS, doc);
  m.def((name + "_at").c_str(),
        [](double Tw, double Ew, double Af, const std::string& model, double richardsonFactor,
           const std::string& errors, const std::string& convergence) {
          const emission::Options options = optionsOf(model, richardsonFactor, errors, convergence);
          const py::gil_scoped_release released;
          return pointFunction(Tw, Ew, Af, options);
        },
        py::arg("Tw"), py::arg("Ew"), py::arg("Af"), py::kw_only(), EMISSION_OPTION_ARGS, doc);
}

// (j, q) at every point of the flat arrays, as two arrays.
py::tuple currentAndEnergyFluxAtPoints(const FlatArray& Tw, const FlatArray& Ew, const FlatArray& Af, unsigned threads,
                                       const emission::Options& options) {
  emission::CurrentAndEnergyFluxes values;
  {
    const py::gil_scoped_release released;
    values = emission::currentAndEnergyFlux(valuesOf(Tw), valuesOf(Ew), valuesOf(Af), threads, options);
  }
  return py::make_tuple(
      py::array_t<double>(static_cast<py::ssize_t>(values.j_A_per_m2.size()), values.j_A_per_m2.data()),
      py::array_t<double>(static_cast<py::ssize_t>(values.q_W_per_m2.size()), values.q_W_per_m2.data()));
}

// The inversion temperature at every (Ew[i], Af[i]) (arrays of equal size or
// of one value); an error names the point's flat index.
py::array_t<double> inversionTemperatures(const FlatArray& Ew, const FlatArray& Af, const emission::Options& options) {
  const std::size_t points = static_cast<std::size_t>(std::max(Ew.size(), Af.size()));
  std::vector<double> values(Ew.size() == 0 || Af.size() == 0 ? 0 : points);
  {
    const py::gil_scoped_release released;
    const auto at = [](const FlatArray& a, std::size_t i) { return a.size() == 1 ? a.data()[0] : a.data()[i]; };
    for (std::size_t i = 0; i < values.size(); ++i) {
      try {
        values[i] = emission::inversionTemperature(at(Ew, i), at(Af, i), options);
      } catch (const emission::InvalidArgument& e) {
        throw emission::InvalidArgument(e.function(), e.argument(), i, true, e.value(), e.reason());
      } catch (const emission::IntegrationError& e) {
        throw emission::IntegrationError(e.function(), i, true, e.Tw_K(), e.Ew_V_per_m(), e.Af_eV(), e.failure());
      }
    }
  }
  return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

// The energy distribution of one point at the energies E.
py::array_t<double> energyDistributionAt(double Tw, double Ew, double Af, const FlatArray& E,
                                         const emission::Options& options) {
  std::vector<double> values;
  {
    const py::gil_scoped_release released;
    values = emission::energyDistribution(Tw, Ew, Af, valuesOf(E), options);
  }
  return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "Flat-array current densities of emission_TF; use the package emission_tf instead.";
  // ArgumentError args: (position 0/1/2 of Tw/Ew/Af, flat index, value,
  // reason); the index is 0 for a single point.
  static py::exception<emission::InvalidArgument> argumentError(m, "ArgumentError", PyExc_ValueError);
  // IntegrationError args, as raised here: (flat index, Tw, Ew, Af, failure).
  static py::exception<emission::IntegrationError> integrationError(m, "IntegrationError", PyExc_RuntimeError);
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
  defineCurrentDensity<emission::jMG, emission::jMG>(m, "jMG", "Murphy-Good current density (A/m**2) at every point.");
  defineCurrentDensity<emission::jR, emission::jR>(m, "jR", "Richardson current density (A/m**2) at every point.");
  defineCurrentDensity<emission::jRS, emission::jRS>(m, "jRS",
                                                     "Richardson-Schottky current density (A/m**2) at every point.");
  defineCurrentDensity<emission::jFN, emission::jFN>(m, "jFN",
                                                     "Fowler-Nordheim current density (A/m**2) at every point.");
  defineCurrentDensity<emission::jH, emission::jH>(m, "jH", "jH interpolation formula (A/m**2) at every point.");
  defineCurrentDensity<emission::energyFlux, emission::energyFlux>(
      m, "energy_flux", "Energy flux of the emitted electrons (W/m**2; > 0: the wall cools) at every point.");
  defineCurrentDensity<emission::meanEnergy, emission::meanEnergy>(
      m, "mean_energy", "Mean energy of the emitted electrons (eV above the Fermi level) at every point.");
  m.def(
      "current_and_energy_flux",
      [](const FlatArray& Tw, const FlatArray& Ew, const FlatArray& Af, unsigned threads, const std::string& model,
         double richardsonFactor, const std::string& errors, const std::string& convergence) {
        return currentAndEnergyFluxAtPoints(Tw, Ew, Af, threads,
                                            optionsOf(model, richardsonFactor, errors, convergence));
      },
      py::arg("Tw"), py::arg("Ew"), py::arg("Af"), py::arg("threads"), py::kw_only(), EMISSION_OPTION_ARGS,
      "(jMG in A/m**2, energy flux in W/m**2) at every point, from one integration each.");
  m.def(
      "current_and_energy_flux_at",
      [](double Tw, double Ew, double Af, const std::string& model, double richardsonFactor, const std::string& errors,
         const std::string& convergence) {
        const emission::Options options = optionsOf(model, richardsonFactor, errors, convergence);
        emission::CurrentAndEnergyFlux value{};
        {
          const py::gil_scoped_release released;
          value = emission::currentAndEnergyFlux(Tw, Ew, Af, options);
        }
        return py::make_tuple(value.j_A_per_m2, value.q_W_per_m2);
      },
      py::arg("Tw"), py::arg("Ew"), py::arg("Af"), py::kw_only(), EMISSION_OPTION_ARGS,
      "(jMG in A/m**2, energy flux in W/m**2) at one point.");
  m.def(
      "energy_distribution",
      [](double Tw, double Ew, double Af, const FlatArray& E, const std::string& model, double richardsonFactor,
         const std::string& errors, const std::string& convergence) {
        return energyDistributionAt(Tw, Ew, Af, E, optionsOf(model, richardsonFactor, errors, convergence));
      },
      py::arg("Tw"), py::arg("Ew"), py::arg("Af"), py::arg("E"), py::kw_only(), EMISSION_OPTION_ARGS,
      "Total-energy distribution dj/dE (A m**-2 eV**-1) of one point at the energies E (eV from the Fermi level).");
  m.def(
      "inversion_temperature",
      [](const FlatArray& Ew, const FlatArray& Af, const std::string& model, double richardsonFactor,
         const std::string& errors, const std::string& convergence) {
        return inversionTemperatures(Ew, Af, optionsOf(model, richardsonFactor, errors, convergence));
      },
      py::arg("Ew"), py::arg("Af"), py::kw_only(), EMISSION_OPTION_ARGS,
      "Inversion temperature (K) of the energy flux at every (Ew, Af).");
}
