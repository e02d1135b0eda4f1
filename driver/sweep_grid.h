// The grid of the sweep: temperatures spaced linearly from Twlo, fields
// spaced geometrically from Ewlo.
#pragma once

#include <cstdint>

#include "input/run_parameters.h"

namespace emission {

struct SweepGrid {
  double Twlo = 0.0;            // K
  double Tstep = 0.0;           // K
  std::int32_t NstepsTw = 0;    // the temperatures are j = 0..NstepsTw
  double Ewlo = 0.0;            // V/m
  double Eratio = 1.0;          // ratio of neighbouring field values
  std::int32_t fieldCount = 0;  // the fields are i = 0..fieldCount; negative: none
};

// Derives the grid from checked parameters (NstepsTw is never negative here).
// In the automatic field mode (NstepsEw < 0) the field count is computed.
SweepGrid makeSweepGrid(const RunParameters& params);

// Tw(j) = j * Tstep + Twlo, afresh for every j.
double temperatureAt(const SweepGrid& grid, std::int32_t j);

// Ew(i) = Ewlo * Eratio**i, the power formed in extended precision.
double fieldAt(const SweepGrid& grid, std::int32_t i);

// The temperature of a row: nearest integer, halves away from zero, formed
// as Tw +- 0.5 in double and truncated.
std::int32_t roundedTemperature(double Tw);

}  // namespace emission
