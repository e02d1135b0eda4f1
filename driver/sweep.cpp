#include "driver/sweep.h"

#include "driver/comparison.h"
#include "driver/integration_failure.h"
#include "driver/sweep_evaluation.h"
#include "driver/sweep_grid.h"
#include "driver/sweep_progress.h"
#include "ground/console.h"
#include "integration/romberg.h"
#include "output/result_table.h"

namespace emission {

// Memory refused on every thread leaves as std::bad_alloc, which the run
// sequence reports; any row written before stays in the table.
void runSweep(const RunParameters& params, FileConnection parameterFile, const SweepOptions& options) {
  const SweepGrid grid = makeSweepGrid(params);
  ResultTable table = openResultTable(std::move(parameterFile));
  writeTableHeader(table, params.Af);
  const bool compare = isSet(params.Compare);
  SweepProgress progress(gridPointCount(grid));
  evaluateSweep(grid, params.Af, options, [&](const GridPoint& point, const JmgOutcome& outcome) {
    // The point's integration failed: the run ends here, after the rows of
    // every earlier point, as a sequential evaluation would end it.
    if (outcome.failure != IntegrationFailure::none) stopOnIntegrationFailure(outcome.failure);
    const ComparisonRow row = sweepRowValues(point.Ew, point.Tw, outcome[0].value, params.Af, compare);
    writeTableRow(table, roundedTemperature(point.Tw), row.columns());
    progress.pointDone();
    return true;
  });
  closeResultTable(std::move(table));
}

}  // namespace emission
