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

// One point of the grid, by its indices and its values.
struct GridPoint {
  std::int32_t fieldIndex;        // i of Ew = Ewlo * Eratio**i
  std::int32_t temperatureIndex;  // j of Tw = j * Tstep + Twlo
  double Ew;                      // V/m
  double Tw;                      // K
};

// Derives the grid from checked parameters (NstepsTw is never negative here).
// In the automatic field mode (NstepsEw < 0) the field count is computed.
SweepGrid makeSweepGrid(const RunParameters& params);

// The number of grid points: (fieldCount + 1) * (NstepsTw + 1), or 0.
std::int64_t gridPointCount(const SweepGrid& grid);

// Tw(j) = j * Tstep + Twlo, afresh for every j.
double temperatureAt(const SweepGrid& grid, std::int32_t j);

// Ew(i) = Ewlo * Eratio**i, the power formed in extended precision.
double fieldAt(const SweepGrid& grid, std::int32_t i);

// The temperature of a row: nearest integer, halves away from zero, formed
// as Tw +- 0.5 in double and truncated.
std::int32_t roundedTemperature(double Tw);

}  // namespace emission
