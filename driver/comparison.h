// The values of a grid point's table row: Ew and jMG, and when the run
// compares, Del_Af and the classical current densities as ratios to jMG.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "physics/emission_formulas.h"

namespace emission {

// The values of a table row after its temperature: Ew and jMG, then, when
// the run compares, Del_Af and jH/jMG, and jR/jMG, jRS/jMG and jFN/jMG where
// the classical formulas apply.
struct ComparisonRow {
  std::array<double, 7> values{};
  std::size_t count = 0;  // 2 without comparison; 7, or 4 where Del_Af reaches Af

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

// The row of a grid point after its temperature: comparisonRow when the run
// compares (its console warning written now, before the row), else Ew and
// jMG alone.
ComparisonRow sweepRowValues(double Ew, double Tw, double jMG, double Af, bool compare);

}  // namespace emission
