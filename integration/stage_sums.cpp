/*
 * Adds a run of stage values, and their magnitudes where asked, to the four interleaved lane sums
 * of StageLanes.
 */
#include "integration/stage_sums.h"

namespace emission {

void StageLanes::add(const double* values, std::size_t n, bool withMagnitudes) {
  for (std::size_t i = 0; i < n; ++i) {
    // Value i joins lane i % 4, so i = 6 goes to lane 2; this matches the stage's lane only
    // because runs start at a multiple of four.
    plain[i % lanes] = plain[i % lanes] + values[i];
    if (withMagnitudes) absolute[i % lanes] = absolute[i % lanes] + std::abs(values[i]);
  }
}

}  // namespace emission
