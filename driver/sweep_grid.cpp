/*
 * Turns checked run parameters into the sweep's grid and gives each grid point's temperature and
 * field from its index. makeSweepGrid fixes a linear temperature step and a field ratio, in one of
 * three field modes chosen by the sign of NstepsEw. temperatureAt and fieldAt then form each value
 * afresh from its index, so no rounding builds up along a row. gridPointCount multiplies the two
 * counts, or gives zero when either is negative.
 */
#include "driver/sweep_grid.h"

#include <cmath>
#include <limits>

#include "driver/extended_power.h"
#include "ground/int32_truncation.h"

namespace emission {
namespace {

constexpr double tenthDecadeRatio = 1.2589254117941673;  // the double nearest 10**0.1
constexpr double tenthsPerDecade = 10.0;
constexpr double singleTemperatureStep_K = 1.0;
constexpr double halfKelvin = 0.5;

// Ten field values per decade, as many tenth-decades as reach Ewhi: a whole
// number of them is not rounded up, any fraction is.
std::int32_t automaticFieldCount(double Ewlo, double Ewhi) {
  // E.g. 1e6 to 5e6: log10(5) * 10 is about 6.99, which truncates to 6, and the fraction left over
  // lifts the count to 7; 1e6 to 1e10 gives exactly 40, which is kept.
  const double x = std::log10(Ewhi / Ewlo) * tenthsPerDecade;
  std::int32_t n = truncatedToInt32(x);
  // The check against the int32 maximum keeps the increment from overflowing.
  if (x - static_cast<double>(n) > std::numeric_limits<double>::min() && n < std::numeric_limits<std::int32_t>::max())
    ++n;
  return n;
}

}  // namespace

std::int32_t roundedTemperature(double Tw) { return truncatedToInt32(Tw < 0.0 ? Tw - halfKelvin : Tw + halfKelvin); }

SweepGrid makeSweepGrid(const RunParameters& params) {
  SweepGrid grid;
  grid.Twlo = params.Twlo;
  grid.NstepsTw = params.NstepsTw;
  grid.Tstep = params.NstepsTw > 0 ? (params.Twhi - params.Twlo) / static_cast<double>(params.NstepsTw)
                                   : singleTemperatureStep_K;
  grid.Ewlo = params.Ewlo;
  if (params.NstepsEw > 0) {
    grid.Eratio = std::pow(10.0, std::log10(params.Ewhi / params.Ewlo) / static_cast<double>(params.NstepsEw));
    grid.fieldCount = params.NstepsEw;
  } else if (params.NstepsEw == 0) {
    grid.Eratio = 1.0;
    grid.fieldCount = 0;
  } else {
    grid.Eratio = tenthDecadeRatio;
    grid.fieldCount = automaticFieldCount(params.Ewlo, params.Ewhi);
  }
  return grid;
}

double temperatureAt(const SweepGrid& grid, std::int32_t j) { return static_cast<double>(j) * grid.Tstep + grid.Twlo; }

double fieldAt(const SweepGrid& grid, std::int32_t i) {
  return grid.Ewlo * extendedPower(grid.Eratio, static_cast<std::uint32_t>(i));
}

std::int64_t gridPointCount(const SweepGrid& grid) {
  if (grid.fieldCount < 0 || grid.NstepsTw < 0) return 0;
  return (std::int64_t{grid.fieldCount} + 1) * (std::int64_t{grid.NstepsTw} + 1);
}

}  // namespace emission
