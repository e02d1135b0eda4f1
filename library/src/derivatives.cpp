// The public derivatives of j and q: one kernel, the pass of j, q and their
// six derivatives (physics/derivatives.h), at one point and at many.
#include <stdexcept>
#include <utility>

#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "library/src/message_text.h"
#include "library/src/quantity_calls.h"
#include "physics/derivatives.h"
#include "physics/field_evaluator.h"

namespace emission {

namespace library {
namespace {

constexpr std::size_t derivativeFields = DerivativeIntegrals::size;

PointValues<derivativeFields> derivativesKernel(const FieldEvaluator& field, double Tw, double Af) {
  const PointOutcome<derivativeFields> o = field.integralsAt<DerivativeIntegrals>(Tw, Af);
  PointValues<derivativeFields> point{{}, o.failure};
  for (std::size_t k = 0; k < derivativeFields; ++k) point.values[k] = o[k].value;
  return point;
}

// The curved model's barrier gives no field slope of its transmission, and
// its range moves with the field: its derivatives are not formed.
void refuseCurvedModel(const Options& options) {
  inComputingEnvironment([&] {
    if (options.model.kind() == Model::Kind::curved) {
      throw std::invalid_argument(messagePrefix("derivatives") +
                                  "options.model = Model::curved: the derivatives are not available for the curved "
                                  "model (j and q are: jMG, energyFlux, currentAndEnergyFlux)");
    }
  });
}

}  // namespace
}  // namespace library

Derivatives derivatives(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  library::refuseCurvedModel(options);
  const auto v = library::valuesAtPoint<library::derivativeFields>("derivatives", library::derivativesKernel, Tw_K,
                                                                   Ew_V_per_m, Af_eV, options);
  return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

DerivativesArrays derivatives(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m,
                              std::span<const double> Af_eV, unsigned threads, const Options& options) {
  library::refuseCurvedModel(options);
  auto v = library::valuesAtPoints<library::derivativeFields>("derivatives", library::derivativesKernel, Tw_K,
                                                              Ew_V_per_m, Af_eV, threads, options);
  return {std::move(v[0]), std::move(v[1]), std::move(v[2]), std::move(v[3]),
          std::move(v[4]), std::move(v[5]), std::move(v[6]), std::move(v[7])};
}

}  // namespace emission
