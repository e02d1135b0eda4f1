// The comparison columns of a grid point: Del_Af and the classical current
// densities as ratios to jMG.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "output/result_table.h"
#include "physics/emission_formulas.h"

namespace emission {

// The values of a comparison row after its temperature: Ew, jMG, Del_Af and
// jH/jMG, then jR/jMG, jRS/jMG and jFN/jMG where the classical formulas
// apply.
struct ComparisonRow {
  std::array<double, 7> values{};
  std::size_t count = 0;  // 7, or 4 where Del_Af reaches Af

  std::span<const double> columns() const { return std::span<const double>(values.data(), count); }
};

// Computes Del_Af and jH, and where Af > Del_Af the classical formulas
// (through Emission, with its console warning where the formulas' own
// Schottky lowering reaches Af).
ComparisonRow comparisonRow(double Ew, double Tw, double jMG, double Af);

// The console warning that the Schottky lowering for field Ew (V/m) reaches
// the work function.
void writeEmissionWarning(double Ew);

// classicalCurrents, preceded by the console warning when the formulas' own
// Schottky lowering sqrt(Ew) * 3.794687303e-5 eV is not below Af.
ClassicalCurrents Emission(double Ew, double Tw, double Af);

// comparisonRow, written as the point's eight- or five-column row.
void completeComparisonPoint(ResultTable& table, double Ew, double Tw, std::int32_t TwRounded, double jMG, double Af);

}  // namespace emission
