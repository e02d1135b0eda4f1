// The checks of the library's arguments: every quantity takes a point
// (Tw_K, Ew_V_per_m, Af_eV), and a point that cannot exist physically, or
// that the computation would read otherwise than given, is refused before
// anything is computed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace emission::library {

enum class Argument { temperature, field, workFunction };

inline constexpr int argumentCount = 3;
// The names in the public signatures, by position.
inline constexpr const char* argumentNames[argumentCount] = {"Tw_K", "Ew_V_per_m", "Af_eV"};

// Whether value is subnormal, told from its bits: a classification by
// comparison would itself read the subnormal as zero where the calling
// thread reads subnormal operands as zero.
inline bool isSubnormal(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  constexpr std::uint64_t exponentBits = 0x7ff0000000000000;
  return (bits & exponentBits) == 0 && (bits & ~exponentBits & ~(std::uint64_t{1} << 63)) != 0;
}

// What makes value impossible for the argument (e.g. "is not above 0 K"), or
// null when it is possible. The value is judged as the computation reads
// it: a subnormal is read as zero, so it is refused, whichever argument it
// is (for the field, zero itself is possible, but a subnormal field would
// be computed as another point than the one given).
const char* argumentFault(Argument argument, double value);

// The first impossible argument of a point, by position (0, 1, 2), or -1.
int firstFaultyArgument(double Tw_K, double Ew_V_per_m, double Af_eV);

// Throws InvalidArgument for the first impossible argument of the point.
void checkPoint(const char* function, double Tw_K, double Ew_V_per_m, double Af_eV);

// Whether the point gives NaN in place of its values: with nanOnError, when
// one of its arguments is impossible; without, such a point throws
// InvalidArgument (checkPoint), and a possible point gives false either way.
bool pointGivesNan(const char* function, double Tw_K, double Ew_V_per_m, double Af_eV, bool nanOnError);

// Throws InvalidArgument for the first impossible value of the spans:
// Tw_K throughout first, then Ew_V_per_m, then Af_eV.
void checkPoints(const char* function, std::span<const double> Tw_K, std::span<const double> Ew_V_per_m,
                 std::span<const double> Af_eV);

// The number of points of an array call: the common length of the spans,
// where a span of one value stands for every point; 0 when a span is empty.
// Throws std::invalid_argument naming the span whose length does not fit.
std::size_t pointCount(const char* function, std::span<const double> Tw_K, std::span<const double> Ew_V_per_m,
                       std::span<const double> Af_eV);

// Value i of a span that holds either one value per point or a single one.
inline double at(std::span<const double> values, std::size_t i) { return values.size() == 1 ? values[0] : values[i]; }

}  // namespace emission::library
