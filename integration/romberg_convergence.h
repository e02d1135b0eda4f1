// When a component of a Romberg pass has converged: the settings of its
// test, and the tests of the rules (ConvergenceRule), fed stage by stage
// with the component's trapezoid sums and extrapolations.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "integration/romberg_abscissae.h"
#include "integration/stage_sums.h"

namespace emission {

inline constexpr int rombergPointsPerExtrapolation = 5;
// Halving the step quarters its square, the extrapolation variable.
inline constexpr double rombergStepSquareFactor = 0.25;

// When a stage whose extrapolation passes the test is accepted.
enum class ConvergenceRule {
  // The default: a pass at stage j is accepted once the extrapolation of
  // stage j + 1 agrees with it (to half the relative confirmation
  // tolerance, or within the absolute or L1 bound) and the trapezoid sums
  // of stages j - 1, j and j + 1 are in their asymptotic regime, their differences shrinking
  // by a factor of about four (from 4/1.5 to 4*1.5), or settled (the last
  // difference below a thousandth of the tolerance). Two extrapolations can
  // agree on a common plateau while a narrow feature of the integrand is
  // still under-resolved; the trapezoid sums then still change erratically.
  confirmed,
  // A pass at stage j is accepted once the extrapolation of stage j + 1
  // agrees with it (the tables of EMISSION_TF_CONFIRM=1).
  singleStage,
  // The first stage that passes is accepted (the original rule).
  none,
  // The extrapolation of the latest stage, accepted while it agrees with
  // the stage before's (within the relative tolerance, or the absolute or
  // L1 bound), or while its own last correction is within a hundredth of
  // the bound, from the stage after the first accepted stage on; its error
  // estimate is that change (or that correction). Unlike the rules above, an accepted component
  // follows the later stages its pass computes for the others (qrombVector),
  // so its value is the last stage's, and a later disagreement withdraws
  // the acceptance. For an integral that rides along with others: it asks
  // for a stage more only where it needs one, and otherwise takes the most
  // accurate extrapolation the pass has. It relies on the others for the
  // guard against plateaus (confirmed), and passes no test of its own at
  // the stage limit.
  latestStage,
};
// For the first three rules: a pass at the stage limit
// (RombergSettings::maxStages) stands unconfirmed, since no later stage can
// confirm it; its error estimate is then its last correction alone.

struct RombergSettings {
  // A stage passes when its last correction is at most this share of its
  // extrapolation (or both are exactly 0). Below minRelativeTolerance it
  // needs an absolute or L1 bound beside it.
  double relativeTolerance = 1e-6;
  // ... or at most this much (0: not used). For integrals that may vanish.
  double absoluteTolerance = 0;
  // ... or at most this share of the integral of |f| (0: not used), the
  // test for integrands that change sign.
  double l1Tolerance = 0;
  // Stages computed at most (1 to rombergMaxStages).
  int maxStages = rombergMaxStages;
  // A pass at stage j is confirmed when the extrapolation of stage j + 1
  // differs from it by at most this share of it (or by the absolute or L1
  // bound).
  double confirmationTolerance = 1e-5;
  ConvergenceRule rule = ConvergenceRule::confirmed;
  // The first stage whose extrapolation may be accepted (1 to
  // rombergMaxStages; nothing is accepted before stage 5 anyway, nor after
  // maxStages). A caller that knows the
  // width of the integrand's narrowest feature sets the stage whose step
  // resolves it.
  int firstAcceptedStage = rombergPointsPerExtrapolation;
  // How its stage sums and extrapolations are formed (stage_sums.h).
  RombergArithmetic arithmetic = RombergArithmetic::ordered;
};

// The smallest relative tolerance taken without an absolute or L1 bound, as
// GSL's: the last correction of an extrapolation is made of differences of
// trapezoid sums, each rounded to about one ulp, and no double meets a
// tighter share of the value. Such a tolerance would run every stage (2**19
// + 1 evaluations) before it failed.
inline constexpr double minRelativeTolerance = 50 * std::numeric_limits<double>::epsilon();

// Whether the settings can be used: no tolerance negative or NaN, a
// relative tolerance of at least minRelativeTolerance unless an absolute or
// L1 tolerance is set, the stage limit and the first accepted stage within
// 1..rombergMaxStages, a known rule.
bool validRombergSettings(const RombergSettings& settings);

enum class IntegrationFailure { none, coincidingAbscissae, tooManySteps, invalidSettings };

// One extrapolation of the Romberg table: the value at zero step and the
// last correction added to it.
struct Extrapolation {
  double y;
  double dy;
};

// What one stage gives a component's convergence test.
struct StageRecord {
  int stage;                                   // 1 to rombergMaxStages
  double sum;                                  // the trapezoid sum of f
  double absoluteSum;                          // the trapezoid sum of |f| (0 when not formed)
  std::optional<Extrapolation> extrapolation;  // from stage 5 on
};

// The convergence test of one integral under the rules confirmed,
// singleStage and none, fed stage by stage; the accepted value is always
// the extrapolation of the accepted stage. Once accepted it takes no more
// stages. (latestStageVerdict gives the latestStage rule.)
class ConvergenceTest {
 public:
  ConvergenceTest() = default;
  explicit ConvergenceTest(const RombergSettings& settings) : settings_(settings) {}

  // Takes the next stage's record (stages in order, from 1).
  void record(const StageRecord& stage);

  bool accepted() const { return acceptedStage_ != 0; }
  int acceptedStage() const { return acceptedStage_; }
  double value() const { return value_; }
  double error() const { return error_; }
  // The extrapolation of the last stage recorded (NaN before stage 5).
  double lastExtrapolation() const { return last_.y; }
  // Its error estimate, as for an accepted value: the larger of its last
  // correction and its change from the stage before's extrapolation (the
  // correction alone at stage 5; NaN before).
  double lastError() const;

 private:
  // Whether the extrapolation e passes the tolerance test.
  bool passes(const Extrapolation& e, double absoluteSum) const;
  // Whether next agrees with the earlier extrapolation within the
  // confirmation bound.
  bool confirms(double next, double earlier, double absoluteSum) const;
  // Whether the last three trapezoid sums are in their asymptotic regime.
  bool asymptotic(double absoluteSum) const;
  void accept(const Extrapolation& e, int stage, double error);

  RombergSettings settings_;
  Extrapolation last_{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  // The extrapolation of the stage before the last (NaN before stage 6).
  double previousY_ = std::numeric_limits<double>::quiet_NaN();
  // The stage that passed and awaits confirmation (0: none), and its extrapolation.
  int pendingStage_ = 0;
  Extrapolation pending_{};
  // Trapezoid sums of the last three stages, newest last.
  std::array<double, 3> sums_{};
  int acceptedStage_ = 0;
  double value_ = std::numeric_limits<double>::quiet_NaN();
  double error_ = std::numeric_limits<double>::quiet_NaN();
};

// The verdict of the latestStage rule on a component at one stage.
struct LatestStageVerdict {
  bool accepted;
  double error;  // of an accepted extrapolation: its change, or its correction
};

// The latestStage rule at stage j, whose extrapolation is e, the stage
// before's previousY (NaN when not formed), and the trapezoid sum of |f|
// absoluteSum: e is accepted when j is past the first accepted stage and
// it agrees with previousY within the tolerance (relative, or the absolute
// or L1 bound), or its own last correction is within a hundredth of the
// tolerance. The verdict depends on these alone, so a pass forms it only at
// the stages where it can end the pass.
LatestStageVerdict latestStageVerdict(const RombergSettings& settings, int j, const Extrapolation& e, double previousY,
                                      double absoluteSum);

}  // namespace emission
