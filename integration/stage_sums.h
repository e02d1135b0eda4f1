// The midpoint sums of one Romberg stage of a vector integrand, per
// component, in the order the component's RombergArithmetic asks for:
// value by value in increasing order of the abscissa (the doubles of
// trapstage), or in interleaved lanes that vector instructions add side by
// side (the same doubles on every processor).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>

namespace emission {

// How a component's stage sums and extrapolations are formed. Both give the
// same sums and extrapolations to within a few units in the last place of
// the sums.
enum class RombergArithmetic {
  // A midpoint sum adds the values one at a time in increasing order of the
  // abscissa (trapstage), and Neville's scheme extrapolates (polint): the
  // doubles of the program's integrals.
  ordered,
  // A midpoint sum of a stage of at least lanedStageSize values adds them
  // in interleaved lanes (StageLanes; a smaller stage's in order), and the
  // extrapolation is a fixed weighted sum of the five
  // trapezoid sums (rombergWeights): no division, and a fraction of the
  // cost, for integrals whose last bits no stored result depends on.
  lanes,
};

// The smallest stage whose lanes arithmetic sums in lanes: below it the
// values are added in order. Eight: from there on a stage integrand that
// sums its components itself (all of them in one pass) costs less than
// storing the values and summing them (measured on the large sweep: 8
// beat 4, 16 and 64 by 1.5 to 5 per cent of the derivatives' time).
inline constexpr std::size_t lanedStageSize = 8;

// The running midpoint sum of a stage's values in four lanes: lane l adds
// the values l, l + 4, l + 8, ... (counted from the stage's first
// abscissa) in turn, and so, where asked, their magnitudes; the lanes are
// added as (l0 + l1) + (l2 + l3). A stage integrand that sums components
// itself adds its weights so, several components' lanes side by side
// (SummingStageIntegrand).
struct StageLanes {
  static constexpr std::size_t lanes = 4;
  // Zero for a StageLanes{} (value-initialised); indeterminate otherwise.
  std::array<double, lanes> plain;
  std::array<double, lanes> absolute;

  // Adds n values that begin at a multiple of four in the stage, and their
  // magnitudes where withMagnitudes is set.
  void add(const double* values, std::size_t n, bool withMagnitudes);
  double plainSum() const { return (plain[0] + plain[1]) + (plain[2] + plain[3]); }
  double absoluteSum() const { return (absolute[0] + absolute[1]) + (absolute[2] + absolute[3]); }
};

// The midpoint sums of every component of one stage, and of their
// magnitudes.
template <std::size_t K>
struct MidpointSums {
  std::array<double, K> plain{};
  std::array<double, K> absolute{};
};

namespace romberg_detail {

// The sums of the Count ordered components which[0..Count) in one pass
// over the abscissae, each starting from 0 and adding its values in
// increasing order of the abscissa, exactly as trapstage does, so the sums
// are trapstage's bit for bit. Taking them in one pass lets the processor
// overlap the independent additions instead of waiting out each sum's
// chain of additions in a pass of its own. The magnitudes are summed only
// for the components whose magnitudes[k] is set.
template <std::size_t Count, std::size_t K>
void addOrderedSums(MidpointSums<K>& sums, const std::array<std::span<double>, K>& values, const std::size_t* which,
                    const std::array<bool, K>& magnitudes) {
  std::array<const double*, Count> column;
  std::array<bool, Count> magnitude;
  for (std::size_t c = 0; c < Count; ++c) {
    column[c] = values[which[c]].data();
    magnitude[c] = magnitudes[which[c]];
  }
  std::array<double, Count> plain{};
  std::array<double, Count> absolute{};
  const std::size_t count = values[0].size();
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < Count; ++c) {
      plain[c] = plain[c] + column[c][i];
      if (magnitude[c]) absolute[c] = absolute[c] + std::abs(column[c][i]);
    }
  }
  for (std::size_t c = 0; c < Count; ++c) {
    sums.plain[which[c]] = plain[c];
    sums.absolute[which[c]] = absolute[c];
  }
}

// At most this many components share a pass: with their magnitudes their
// sums then stay in registers (eight ordered components, three of them with
// magnitudes, spilled a sum to memory and chained its additions through
// it).
inline constexpr std::size_t componentsPerSumPass = 4;

// Calls add<Count>(which + first) for the listed components a pass of at
// most componentsPerSumPass at a time.
template <class Add>
void inSumPasses(const std::size_t* which, std::size_t count, Add&& add) {
  for (std::size_t first = 0; first < count; first += componentsPerSumPass) {
    switch (std::min(componentsPerSumPass, count - first)) {
      case 1:
        add.template operator()<1>(which + first);
        break;
      case 2:
        add.template operator()<2>(which + first);
        break;
      case 3:
        add.template operator()<3>(which + first);
        break;
      default:
        add.template operator()<componentsPerSumPass>(which + first);
        break;
    }
  }
}

// The midpoint sums of a stage, each component in its arithmetic, but for
// those the integrand has summed itself (given[k] set).
template <std::size_t K>
MidpointSums<K> midpointSums(const std::array<std::span<double>, K>& values, const std::array<bool, K>& magnitudes,
                             const std::array<RombergArithmetic, K>& arithmetic, const std::array<bool, K>& given,
                             MidpointSums<K> sums) {
  const bool laned = values[0].size() >= lanedStageSize;
  std::array<std::size_t, K> ordered{};
  std::size_t orderedCount = 0;
  for (std::size_t k = 0; k < K; ++k) {
    if (given[k]) continue;
    if (laned && arithmetic[k] == RombergArithmetic::lanes) {
      StageLanes lanes{};
      lanes.add(values[k].data(), values[k].size(), magnitudes[k]);
      sums.plain[k] = lanes.plainSum();
      sums.absolute[k] = magnitudes[k] ? lanes.absoluteSum() : 0.0;
    } else {
      ordered[orderedCount++] = k;
    }
  }
  inSumPasses(ordered.data(), orderedCount, [&]<std::size_t Count>(const std::size_t* which) {
    addOrderedSums<Count>(sums, values, which, magnitudes);
  });
  return sums;
}

}  // namespace romberg_detail

}  // namespace emission
