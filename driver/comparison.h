// The comparison columns of a grid point: Del_Af and the classical current
// densities as ratios to jMG.
#pragma once

#include <cstdint>

#include "output/result_table.h"

namespace emission {

// Computes Del_Af and jH, and where Af > Del_Af the classical formulas, and
// writes the eight- or five-column row of the point.
void completeComparisonPoint(ResultTable& table, double Ew, double Tw, std::int32_t TwRounded, double jMG,
                             double Af);

}  // namespace emission
