// The run parameters of a benchmark sweep, for the driver's grid.
#pragma once

#include "bench/bench_cases.h"
#include "input/run_parameters.h"

namespace emission::bench {

inline RunParameters runParametersOf(const SweepCase& sweep) {
  constexpr std::int32_t logicalTrue = -1;
  return RunParameters{sweep.Twlo,
                       sweep.Twhi,
                       sweep.NstepsTw,
                       sweep.Ewlo,
                       sweep.Ewhi,
                       tenFieldsPerDecade,
                       sweep.compare ? logicalTrue : 0,
                       workFunction_eV};
}

}  // namespace emission::bench
