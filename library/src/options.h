// The library's Options in the numerical core's terms: the one place where
// the public choices map to the model and to the integration's settings.
#pragma once

#include "emission/emission.h"
#include "integration/romberg.h"
#include "physics/emission_model.h"

namespace emission::library {

// The range of Options::relativeTolerance: below 1e-12 no double
// integration meets it; above 1e-2 the values are no longer worth having.
inline constexpr double smallestRelativeTolerance = 1e-12;
inline constexpr double largestRelativeTolerance = 1e-2;

// Throws std::invalid_argument, naming the function and the option, for
// options that no computation can take (a Richardson factor that is not
// positive and finite, a relative tolerance out of its range, an
// enumerator out of range, a model not available yet).
void checkOptions(const char* function, const Options& options);

// The model of the options: barrier function, closed-form term and
// Richardson constant.
EmissionModel emissionModel(const Options& options);

// The Romberg settings of the options' stopping rule.
RombergSettings integrationSettings(const Options& options);

}  // namespace emission::library
