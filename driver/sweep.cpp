#include "driver/sweep.h"

#include <array>

#include "driver/comparison.h"
#include "driver/sweep_grid.h"
#include "output/result_table.h"
#include "physics/murphy_good.h"

namespace emission {

void runSweep(const RunParameters& params, FileConnection parameterFile) {
  const SweepGrid grid = makeSweepGrid(params);
  ResultTable table = openResultTable(std::move(parameterFile));
  writeTableHeader(table, params.Af);
  const bool compare = isSet(params.Compare);
  // 64-bit counters: a count of 2147483647 must not overflow the loop.
  for (std::int64_t i = 0; i <= grid.fieldCount; ++i) {
    const double Ew = fieldAt(grid, static_cast<std::int32_t>(i));
    for (std::int64_t j = 0; j <= grid.NstepsTw; ++j) {
      const double Tw = temperatureAt(grid, static_cast<std::int32_t>(j));
      const double jMG = jMGcalc(Ew, Tw, params.Af);
      const std::int32_t TwRounded = roundedTemperature(Tw);
      if (compare) {
        completeComparisonPoint(table, Ew, Tw, TwRounded, jMG, params.Af);
      } else {
        writeTableRow(table, TwRounded, std::array<double, 2>{Ew, jMG});
      }
    }
  }
  closeResultTable(std::move(table));
}

}  // namespace emission
