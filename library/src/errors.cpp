// The library's exceptions and their messages.
#include <cstring>
#include <string>

#include "emission/emission.h"
#include "library/src/arguments.h"
#include "library/src/message_text.h"

namespace emission {

namespace library {

// Ties the literal "20 stages" in the message below to rombergMaxStages. Changing the limit stops
// the build until the message is updated.
static_assert(rombergMaxStages == 20, "the failure text names the stage limit");

const char* integrationFailureText(IntegrationFailure failure) {
  switch (failure) {
    case IntegrationFailure::coincidingAbscissae:
      return "the Romberg extrapolation met two coinciding abscissae";
    case IntegrationFailure::tooManySteps:
      return "the Romberg integration did not converge within 20 stages";
    default:
      // Any other failure kind gets this general text.
      return "the Romberg integration failed";
  }
}

}  // namespace library

namespace {

using library::decimal;
using library::messagePrefix;

// "Tw_K" in a single call, "Tw_K[17]" in an array call.
std::string placed(const char* argument, std::size_t index, bool inArray) {
  std::string text = argument;
  // With inArray false the index is ignored, so a single call shows the bare name.
  if (inArray) text.append("[").append(std::to_string(index)).append("]");
  return text;
}

std::string invalidArgumentMessage(const char* function, const char* argument, std::size_t index, bool inArray,
                                   double value, const char* reason) {
  // Example: placed gives "Af_eV[3]", followed by " = ", the value in decimal(), a space and the
  // reason.
  return messagePrefix(function) + placed(argument, index, inArray) + " = " + decimal(value) + " " + reason;
}

std::string integrationErrorMessage(const char* function, std::size_t index, bool inArray, double Tw_K,
                                    double Ew_V_per_m, double Af_eV, const char* failure) {
  std::string text = messagePrefix(function) + failure + " at ";
  // The point's index appears only for array calls; the three arguments always follow.
  if (inArray) text += "point " + std::to_string(index) + ", ";
  return text + "Tw_K = " + decimal(Tw_K) + ", Ew_V_per_m = " + decimal(Ew_V_per_m) + ", Af_eV = " + decimal(Af_eV);
}

}  // namespace

InvalidArgument::InvalidArgument(const char* function, const char* argument, std::size_t index, bool inArray,
                                 double value, const char* reason)
    : std::invalid_argument(invalidArgumentMessage(function, argument, index, inArray, value, reason)),
      function_(function),
      argument_(argument),
      index_(index),
      value_(value),
      reason_(reason) {}

// Compares string contents, not pointers, so a name equal to an entry of argumentNames gives that
// entry's position. Any other name gives -1.
int InvalidArgument::position() const noexcept {
  for (int position = 0; position < library::argumentCount; ++position) {
    if (std::strcmp(argument_, library::argumentNames[position]) == 0) return position;
  }
  return -1;
}

IntegrationError::IntegrationError(const char* function, std::size_t index, bool inArray, double Tw_K,
                                   double Ew_V_per_m, double Af_eV, const char* failure)
    : std::runtime_error(integrationErrorMessage(function, index, inArray, Tw_K, Ew_V_per_m, Af_eV, failure)),
      function_(function),
      index_(index),
      Tw_K_(Tw_K),
      Ew_V_per_m_(Ew_V_per_m),
      Af_eV_(Af_eV),
      failure_(failure) {}

// The function's name is both the message prefix and the stored value.
Cancelled::Cancelled(const char* function)
    : std::runtime_error(messagePrefix(function) + "stopped on request before all points were done"),
      function_(function) {}

NoInversionTemperature::NoInversionTemperature(double Ew_V_per_m, double Af_eV)
    : std::domain_error(
          "emission::inversionTemperature: the energy flux does not change sign between 1 and 5000 K "
          "at Ew_V_per_m = " +
          decimal(Ew_V_per_m) + ", Af_eV = " + decimal(Af_eV)),
      Ew_V_per_m_(Ew_V_per_m),
      Af_eV_(Af_eV) {}

}  // namespace emission
