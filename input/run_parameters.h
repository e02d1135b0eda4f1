// The eight values of the parameter file, in file order.
#pragma once

#include <cstdint>

namespace emission {

struct RunParameters {
  double Twlo = 0.0;          // K, lowest wall temperature
  double Twhi = 0.0;          // K, highest wall temperature
  std::int32_t NstepsTw = 0;  // number of temperature steps
  double Ewlo = 0.0;          // V/m, lowest field
  double Ewhi = 0.0;          // V/m, highest field
  std::int32_t NstepsEw = 0;  // number of field steps; negative: ten values per decade
  std::int32_t Compare = 0;   // logical: set when its lowest bit is 1 (true is stored as -1)
  double Af = 0.0;            // eV, work function
};

inline bool isSet(std::int32_t logical) { return (logical & 1) != 0; }

}  // namespace emission
