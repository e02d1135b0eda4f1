#include "integration/stage_sums.h"

#include "ground/vector_clones.h"

namespace emission {

namespace {

// Sixteen lanes: four independent chains of additions of four-wide vectors
// (two of eight-wide), enough to keep the adders busy through their
// latency.
constexpr std::size_t lanes = 16;

// The lanes into one sum, pairwise in a fixed order.
double foldLanes(const std::array<double, lanes>& lane) {
  std::array<double, lanes / 2> half;
  for (std::size_t l = 0; l < lanes / 2; ++l) half[l] = lane[l] + lane[l + lanes / 2];
  const double a = (half[0] + half[4]) + (half[2] + half[6]);
  const double b = (half[1] + half[5]) + (half[3] + half[7]);
  return a + b;
}

// The sums of n values, n at least lanes; the values past the last multiple
// of lanes go to the first lanes.
EMISSION_VECTOR_CLONES
LaneSums plainLaneSums(const double* values, std::size_t n) {
  std::array<double, lanes> plain{};
  std::size_t i = 0;
  for (; i + lanes <= n; i += lanes) {
    for (std::size_t l = 0; l < lanes; ++l) plain[l] = plain[l] + values[i + l];
  }
  for (std::size_t l = 0; i + l < n; ++l) plain[l] = plain[l] + values[i + l];
  return {foldLanes(plain), 0.0};
}

EMISSION_VECTOR_CLONES
LaneSums laneSumsWithMagnitudes(const double* values, std::size_t n) {
  std::array<double, lanes> plain{};
  std::array<double, lanes> absolute{};
  std::size_t i = 0;
  for (; i + lanes <= n; i += lanes) {
    for (std::size_t l = 0; l < lanes; ++l) {
      plain[l] = plain[l] + values[i + l];
      absolute[l] = absolute[l] + std::abs(values[i + l]);
    }
  }
  for (std::size_t l = 0; i + l < n; ++l) {
    plain[l] = plain[l] + values[i + l];
    absolute[l] = absolute[l] + std::abs(values[i + l]);
  }
  return {foldLanes(plain), foldLanes(absolute)};
}

}  // namespace

LaneSums laneSums(std::span<const double> values, bool withMagnitudes) {
  return withMagnitudes ? laneSumsWithMagnitudes(values.data(), values.size())
                        : plainLaneSums(values.data(), values.size());
}

}  // namespace emission
