#include <algorithm>
#include <cmath>

#include "integration/romberg_convergence.h"

namespace emission {

namespace {

bool validTolerance(double t) { return t >= 0; }  // false for NaN too

// With the error of the trapezoid rule a multiple of the squared step, the
// differences of successive sums shrink by four from stage to stage; the
// confirmed rule admits factors from 4/asymptoticSpread to 4*asymptoticSpread.
constexpr double asymptoticRatio = 4.0;
constexpr double asymptoticSpread = 1.5;
// The confirmed rule asks the next extrapolation to agree to this share of
// the confirmation tolerance: the accepted value, not only its difference
// from the next one, is to stay within the tolerance.
constexpr double confirmedAgreementShare = 0.5;
// The latestStage rule also accepts an extrapolation whose own last
// correction is within this share of the tolerance, where the one before
// still strays: the correction is the difference between the extrapolations
// of degree four and three at the stage, and a hundredth of the tolerance
// keeps the derivatives on the broad accuracy grid as close to the
// reference as agreement alone does (within 4.4e-7), at 1.04 times the
// evaluations of j and q instead of 1.10.
constexpr double latestStageCorrectionShare = 0.01;
// A difference of the sums below this share of the tolerance bound says the
// sums have settled (their ratios are then rounding noise).
constexpr double settledShare = 1e-3;

}  // namespace

bool validRombergSettings(const RombergSettings& s) {
  const bool knownRule = s.rule == ConvergenceRule::confirmed || s.rule == ConvergenceRule::singleStage ||
                         s.rule == ConvergenceRule::none || s.rule == ConvergenceRule::latestStage;
  const bool attainable = s.relativeTolerance >= minRelativeTolerance || s.absoluteTolerance > 0 || s.l1Tolerance > 0;
  return validTolerance(s.relativeTolerance) && validTolerance(s.absoluteTolerance) && validTolerance(s.l1Tolerance) &&
         attainable && validTolerance(s.confirmationTolerance) && s.maxStages >= 1 && s.maxStages <= rombergMaxStages &&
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
  const double share = settings_.rule == ConvergenceRule::confirmed ? confirmedAgreementShare : 1.0;
  return change <= (share * settings_.confirmationTolerance) * std::abs(earlier) ||
         (settings_.absoluteTolerance > 0 && change <= settings_.absoluteTolerance) ||
         (settings_.l1Tolerance > 0 && change <= settings_.l1Tolerance * absoluteSum);
}

bool ConvergenceTest::asymptotic(double absoluteSum) const {
  const double earlier = sums_[1] - sums_[0];
  const double last = sums_[2] - sums_[1];
  const double bound = std::max({settings_.relativeTolerance * std::abs(sums_[2]), settings_.absoluteTolerance,
                                 settings_.l1Tolerance * absoluteSum});
  if (std::abs(last) <= settledShare * bound) return true;
  const double ratio = earlier / last;
  return ratio >= asymptoticRatio / asymptoticSpread && ratio <= asymptoticRatio * asymptoticSpread;
}

double ConvergenceTest::lastError() const {
  const double correction = std::abs(last_.dy);
  if (std::isnan(previousY_)) return correction;
  return std::max(correction, std::abs(last_.y - previousY_));
}

LatestStageVerdict latestStageVerdict(const RombergSettings& settings, int j, const Extrapolation& e, double previousY,
                                      double absoluteSum) {
  if (j <= settings.firstAcceptedStage || std::isnan(previousY)) return {false, 0.0};
  const auto within = [&](double difference, double share) {
    return difference <= share * settings.relativeTolerance * std::abs(e.y) ||
           (settings.absoluteTolerance > 0 && difference <= share * settings.absoluteTolerance) ||
           (settings.l1Tolerance > 0 && difference <= share * settings.l1Tolerance * absoluteSum);
  };
  const double change = std::abs(e.y - previousY);
  if (within(change, 1.0)) return {true, change};
  const double correction = std::abs(e.dy);
  if (within(correction, latestStageCorrectionShare)) return {true, correction};
  return {false, 0.0};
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
  previousY_ = last_.y;
  last_ = e;
  const int j = r.stage;
  // A pass awaiting confirmation: accepted when this stage agrees with it.
  if (pendingStage_ != 0 && confirms(e.y, pending_.y, r.absoluteSum) &&
      (settings_.rule != ConvergenceRule::confirmed || asymptotic(r.absoluteSum))) {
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
