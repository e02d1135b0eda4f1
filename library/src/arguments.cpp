/*
 * Judges each argument of a point as the computation will read it, and turns the first impossible
 * one into an exception. argumentFault gives the reason text. firstFaultyArgument, checkPoint and
 * pointGivesNan apply it to one point in the fixed order temperature, field, work function.
 * checkPoints walks whole spans in that same order, and pointCount fixes how many points an array
 * call has. Every position indexes argumentsInOrder, argumentNames and the parameter list alike.
 */
#include "library/src/arguments.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "emission/emission.h"
#include "library/src/message_text.h"

namespace emission::library {

const char* argumentFault(Argument argument, double value) {
  // NaN and infinity are caught before the sign tests: a NaN field would pass the test value < 0.
  if (std::isnan(value)) return "is not a number";
  if (std::isinf(value)) return "is infinite";
  // The arithmetic reads subnormal operands as zero: the value given is not
  // the value computed with.
  if (isSubnormal(value)) {
    switch (argument) {
      case Argument::temperature:
        return "is subnormal, which the computation reads as 0 K";
      case Argument::field:
        return "is subnormal, which the computation reads as 0 V/m";
      case Argument::workFunction:
        return "is subnormal, which the computation reads as 0 eV";
    }
  }
  // A zero or -0.0 temperature or work function fails its "above" test, while a zero field passes.
  switch (argument) {
    case Argument::temperature:
      return value > 0 ? nullptr : "is not above 0 K";
    case Argument::field:
      // -0.0 is a zero field, not a negative one.
      return value < 0 ? "is negative" : nullptr;
    case Argument::workFunction:
      return value > 0 ? nullptr : "is not above 0 eV";
  }
  // Reached only for a value outside the three enumerators.
  return nullptr;
}

namespace {

// Must keep the order of argumentNames and of the parameters, since one position indexes all
// three.
constexpr Argument argumentsInOrder[argumentCount] = {Argument::temperature, Argument::field, Argument::workFunction};

}  // namespace

int firstFaultyArgument(double Tw_K, double Ew_V_per_m, double Af_eV) {
  const double values[argumentCount] = {Tw_K, Ew_V_per_m, Af_eV};
  for (int position = 0; position < argumentCount; ++position) {
    if (argumentFault(argumentsInOrder[position], values[position]) != nullptr) return position;
  }
  return -1;
}

void checkPoint(const char* function, double Tw_K, double Ew_V_per_m, double Af_eV) {
  const double values[argumentCount] = {Tw_K, Ew_V_per_m, Af_eV};
  const int position = firstFaultyArgument(Tw_K, Ew_V_per_m, Af_eV);
  if (position >= 0) {
    // The 0 and false stand where checkPoints passes the span index i and true.
    throw InvalidArgument(function, argumentNames[position], 0, false, values[position],
                          argumentFault(argumentsInOrder[position], values[position]));
  }
}

bool pointGivesNan(const char* function, double Tw_K, double Ew_V_per_m, double Af_eV, bool nanOnError) {
  // With nanOnError nothing throws; the caller fills NaN itself.
  if (nanOnError) return firstFaultyArgument(Tw_K, Ew_V_per_m, Af_eV) >= 0;
  checkPoint(function, Tw_K, Ew_V_per_m, Af_eV);
  return false;
}

void checkPoints(const char* function, std::span<const double> Tw_K, std::span<const double> Ew_V_per_m,
                 std::span<const double> Af_eV) {
  const std::span<const double> spans[argumentCount] = {Tw_K, Ew_V_per_m, Af_eV};
  // Argument by argument: a bad Ew_V_per_m[5] is reported before a bad Af_eV[0].
  for (int position = 0; position < argumentCount; ++position) {
    const std::span<const double> values = spans[position];
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (const char* fault = argumentFault(argumentsInOrder[position], values[i])) {
        throw InvalidArgument(function, argumentNames[position], i, true, values[i], fault);
      }
    }
  }
}

std::size_t pointCount(const char* function, std::span<const double> Tw_K, std::span<const double> Ew_V_per_m,
                       std::span<const double> Af_eV) {
  const std::size_t sizes[argumentCount] = {Tw_K.size(), Ew_V_per_m.size(), Af_eV.size()};
  // The number of points is set by the first empty span, else by the first
  // span that holds more than one value; a span of another length (not 1)
  // is at fault.
  const std::size_t* empty = std::find(std::begin(sizes), std::end(sizes), 0);
  // Sizes {3, 0, 5} give setBy 1 and 0 points, and the loop below then throws for Tw_K's 3.
  int setBy = empty != std::end(sizes) ? static_cast<int>(empty - std::begin(sizes)) : -1;
  for (int position = 0; setBy < 0 && position < argumentCount; ++position) {
    if (sizes[position] != 1) setBy = position;
  }
  // Sizes {1, 4, 1}: position 1 sets setBy, so 4 points; {1, 1, 1} leaves setBy at -1 and gives 1
  // point.
  const std::size_t points = setBy < 0 ? 1 : sizes[setBy];
  for (int position = 0; position < argumentCount; ++position) {
    // With setBy at -1 every size is 1, so argumentNames[setBy] is never read.
    if (sizes[position] != points && sizes[position] != 1) {
      throw std::invalid_argument(messagePrefix(function) + argumentNames[position] + " holds " +
                                  std::to_string(sizes[position]) + " values where " + argumentNames[setBy] +
                                  " holds " + std::to_string(points) +
                                  "; a span holds one value per point or a single value for all");
    }
  }
  return points;
}

}  // namespace emission::library
