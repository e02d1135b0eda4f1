/*
 * Turns the C options into the C++ library's Options and a thread count. Fields are checked in
 * this order: model (with radius and gamma for the curved one), convergence, richardson_factor,
 * rtol, threads. The first bad field stops the conversion and leaves only a refusal message; the
 * callers then return -ETF_EINVAL and compute nothing. Accepted options always leave with
 * ErrorMode::nan, so a failing point yields NaN rather than an exception.
 */
#include "library/c/src/options_conversion.h"

#include <cmath>

#include "library/src/arguments.h"
#include "library/src/message_text.h"
#include "physics/curved_potential.h"

namespace emission::c_interface {

namespace {

// Example: "etf_jmg: options->rtol = 0.5 is not a finite number within [1e-12, 1e-2]".
std::string refusal(const char* function, const char* field, const std::string& value, const char* what) {
  return std::string(function) + ": options->" + field + " = " + value + " " + what;
}

}  // namespace

ConvertedOptions convertOptions(const char* function, const etf_options& c) {
  ConvertedOptions converted;
  Options& options = converted.options;
  switch (c.model) {
    case ETF_MODEL_APPROXIMATE:
      options.model = Model::approximate;
      break;
    case ETF_MODEL_EXACT:
      options.model = Model::exact;
      break;
    case ETF_MODEL_CURVED:
      // The C++ library's rule for the shape, named in the C fields.
      switch (curvedShapeFault(c.radius_m, c.gamma)) {
        case CurvedShapeFault::radius:
          converted.refusal = refusal(function, "radius_m", library::decimal(c.radius_m),
                                      "is not a finite radius of at least 1 nm (1e-9 m)");
          return converted;
        case CurvedShapeFault::gamma:
          converted.refusal = refusal(function, "gamma", library::decimal(c.gamma), "is not a finite ratio above 1");
          return converted;
        case CurvedShapeFault::none:
          break;
      }
      // Reached only when the shape passed, so Model::curved gets a valid radius and gamma.
      options.model = Model::curved(c.radius_m, c.gamma);
      break;
    default:
      converted.refusal = refusal(function, "model", std::to_string(c.model), "is no ETF_MODEL_ value");
      return converted;
  }
  switch (c.convergence) {
    case ETF_CONVERGENCE_CONFIRMED:
      options.convergence = Convergence::confirmed;
      break;
    case ETF_CONVERGENCE_SINGLE_STAGE:
      options.convergence = Convergence::singleStage;
      break;
    case ETF_CONVERGENCE_NONE:
      options.convergence = Convergence::none;
      break;
    default:
      converted.refusal =
          refusal(function, "convergence", std::to_string(c.convergence), "is no ETF_CONVERGENCE_ value");
      return converted;
  }
  // As the C++ library: 0 or a subnormal factor would make every current 0,
  // NaN and infinity none at all.
  if (!(std::isfinite(c.richardson_factor) && !library::isSubnormal(c.richardson_factor) && c.richardson_factor > 0)) {
    converted.refusal = refusal(function, "richardson_factor", library::decimal(c.richardson_factor),
                                "is not a positive finite number");
    return converted;
  }
  options.richardsonFactor = c.richardson_factor;
  // The C++ library's range of relative tolerances (Options::relativeTolerance).
  constexpr double finestRtol = 1e-12, coarsestRtol = 1e-2;
  // NaN fails both comparisons and infinities lie outside the range, so no separate finiteness
  // test is needed.
  if (!(c.rtol >= finestRtol && c.rtol <= coarsestRtol)) {
    converted.refusal =
        refusal(function, "rtol", library::decimal(c.rtol), "is not a finite number within [1e-12, 1e-2]");
    return converted;
  }
  options.relativeTolerance = c.rtol;
  if (c.threads < 0) {
    converted.refusal = refusal(function, "threads", std::to_string(c.threads), "is negative");
    return converted;
  }
  // The cast cannot wrap, since negatives were refused. 0 stays 0, one thread per hardware thread.
  converted.threads = static_cast<unsigned>(c.threads);
  // Each point's failure becomes its status code; the other points go on.
  options.errors = ErrorMode::nan;
  return converted;
}

}  // namespace emission::c_interface
