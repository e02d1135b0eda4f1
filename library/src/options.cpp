/*
 * Checks a call's Options and maps them to the numerical core's EmissionModel and RombergSettings.
 * checkOptions throws std::invalid_argument at the first refused option, in a fixed order:
 * Richardson factor, model, relative tolerance, error mode, convergence. emissionModel and
 * integrationSettings do no checks of their own.
 */
#include "library/src/options.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "library/src/arguments.h"
#include "library/src/message_text.h"
#include "physics/point_integrals.h"

namespace emission::library {

namespace {

// Builds messages such as "emission::jMG: options.errors is no ErrorMode".
std::string refusal(const char* function, const char* option, const std::string& what) {
  return messagePrefix(function) + "options." + option + " " + what;
}

}  // namespace

void checkOptions(const char* function, const Options& options) {
  // A factor of 0 or a subnormal one would give every current 0; NaN and
  // infinity give no current at all.
  if (!(std::isfinite(options.richardsonFactor) && !isSubnormal(options.richardsonFactor) &&
        options.richardsonFactor > 0)) {
    throw std::invalid_argument(refusal(function, "richardsonFactor",
                                        "= " + decimal(options.richardsonFactor) + " is not a positive finite number"));
  }
  // Tested before the general model test, which curved would also fail, so that curved gets its
  // own message.
  if (options.model.kind() == Model::Kind::curved) {
    throw std::invalid_argument(refusal(function, "model", "= Model::curved is not available yet"));
  }
  if (options.model != Model::approximate && options.model != Model::exact) {
    throw std::invalid_argument(refusal(function, "model", "is no Model"));
  }
  // The comparisons are negated so that NaN, which fails both, is refused too; infinities fall
  // outside the range.
  if (!(options.relativeTolerance >= smallestRelativeTolerance &&
        options.relativeTolerance <= largestRelativeTolerance)) {
    throw std::invalid_argument(
        refusal(function, "relativeTolerance",
                "= " + decimal(options.relativeTolerance) + " is not a finite number within [1e-12, 1e-2]"));
  }
  if (options.errors != ErrorMode::raise && options.errors != ErrorMode::nan) {
    throw std::invalid_argument(refusal(function, "errors", "is no ErrorMode"));
  }
  if (options.convergence != Convergence::confirmed && options.convergence != Convergence::singleStage &&
      options.convergence != Convergence::none) {
    throw std::invalid_argument(refusal(function, "convergence", "is no Convergence"));
  }
}

EmissionModel emissionModel(const Options& options) {
  // Any model other than Model::exact maps to approximate, so unchecked options raise no error
  // here.
  return {options.model == Model::exact ? MurphyGoodModel::exact : MurphyGoodModel::approximate,
          options.richardsonFactor};
}

RombergSettings integrationSettings(const Options& options) {
  // The initial value only matters for an enumerator outside the three cases, which checkOptions
  // refuses.
  ConvergenceRule rule = ConvergenceRule::confirmed;
  switch (options.convergence) {
    case Convergence::confirmed:
      rule = ConvergenceRule::confirmed;
      break;
    case Convergence::singleStage:
      rule = ConvergenceRule::singleStage;
      break;
    case Convergence::none:
      rule = ConvergenceRule::none;
      break;
  }
  return toleranceSettings(options.relativeTolerance, rule);
}

}  // namespace emission::library
