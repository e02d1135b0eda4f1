#include <cmath>

#include "integration/romberg.h"

namespace emission {

namespace {

bool validTolerance(double t) { return t >= 0; }  // false for NaN too

}  // namespace

bool validRombergSettings(const RombergSettings& s) {
  const bool knownRule =
      s.rule == ConvergenceRule::confirmed || s.rule == ConvergenceRule::singleStage || s.rule == ConvergenceRule::none;
  return validTolerance(s.relativeTolerance) && validTolerance(s.absoluteTolerance) && validTolerance(s.l1Tolerance) &&
         validTolerance(s.confirmationTolerance) && s.maxStages >= 1 && s.maxStages <= rombergMaxStages &&
         s.firstAcceptedStage >= 1 && s.firstAcceptedStage <= rombergMaxStages && knownRule;
}

bool ConvergenceTest::passes(const Extrapolation& e, double absoluteSum) const {
  // The relative test is made on the quotient: a NaN or infinite quotient
  // does not pass, except for y = dy = 0, an integrand that was exactly 0 at
  // every abscissa so far. The other two bounds count only when set.
  const double correction = std::abs(e.dy);
  return std::abs(e.dy / e.y) <= settings_.relativeTolerance || (e.y == 0 && e.dy == 0) ||
         (settings_.absoluteTolerance > 0 && correction <= settings_.absoluteTolerance) ||
         (settings_.l1Tolerance > 0 && correction <= settings_.l1Tolerance * absoluteSum);
}

bool ConvergenceTest::confirms(double next, double earlier, double absoluteSum) const {
  const double change = std::abs(next - earlier);
  return change <= settings_.confirmationTolerance * std::abs(earlier) ||
         (settings_.absoluteTolerance > 0 && change <= settings_.absoluteTolerance) ||
         (settings_.l1Tolerance > 0 && change <= settings_.l1Tolerance * absoluteSum);
}

void ConvergenceTest::accept(const Extrapolation& e, int stage, double error) {
  acceptedStage_ = stage;
  value_ = e.y;
  error_ = error;
}

void ConvergenceTest::record(const StageRecord& r) {
  if (accepted()) return;
  sums_ = {sums_[1], sums_[2], r.sum};
  if (!r.extrapolation) return;
  const Extrapolation e = *r.extrapolation;
  last_ = e;
  const int j = r.stage;
  // A pass awaiting confirmation: accepted when this stage agrees with it.
  if (pendingStage_ != 0 && confirms(e.y, pending_.y, r.absoluteSum)) {
    accept(pending_, pendingStage_, std::max(std::abs(pending_.dy), std::abs(e.y - pending_.y)));
    return;
  }
  pendingStage_ = 0;
  const bool passed = j >= settings_.firstAcceptedStage && passes(e, r.absoluteSum);
  if (!passed) return;
  // Without confirmation, and at the stage limit, a pass stands.
  if (settings_.rule == ConvergenceRule::none || j == settings_.maxStages) {
    accept(e, j, std::abs(e.dy));
    return;
  }
  pendingStage_ = j;
  pending_ = e;
}

}  // namespace emission
