// The curved model's condition on a point: the top of the curved barrier at
// the point's field must lie above the Fermi level, U_m = Af - lowering > 0,
// else there is no barrier to tunnel through and the model does not hold.
#pragma once

#include <limits>
#include <optional>
#include <span>

#include "physics/emission_model.h"

namespace emission::library {

inline constexpr const char* barrierTopBelowFermiLevel =
    "is not above the curved barrier's lowering at this field: the barrier's top lies at or below the Fermi level";

// Tells the points whose curved barrier top lies at or below the Fermi
// level; remembers the last field's lowering, so that the points of one
// field cost one barrier top. Every point passes for a planar model, and
// so does a point without a field (Ew = 0, no barrier top).
class CurvedBarrierTop {
 public:
  explicit CurvedBarrierTop(const EmissionModel& model) : tip_(model.tip) {}

  // barrierTopBelowFermiLevel for such a point, else null.
  const char* fault(double Ew, double Af);

 private:
  std::optional<CurvedTip> tip_;
  double lastEw_ = std::numeric_limits<double>::quiet_NaN();
  double lastLowering_ = std::numeric_limits<double>::quiet_NaN();
};

// Whether the point (Ew in V/m, Af in eV) gives NaN for its curved barrier:
// with nanOnError, when the barrier's top lies at or below the Fermi level;
// without, such a point throws InvalidArgument naming Af_eV. False for the
// planar models.
bool curvedPointGivesNan(const char* function, double Ew, double Af, const EmissionModel& model, bool nanOnError);

// Throws InvalidArgument naming Af_eV for the first point of an array call
// whose curved barrier top lies at or below the Fermi level.
void checkCurvedBarrierTops(const char* function, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                            std::size_t points, const EmissionModel& model);

}  // namespace emission::library
