// Romberg integration: trapezoid sums with the step halved from stage to
// stage, extrapolated to zero step by a polynomial through the last five
// sums as a function of the squared relative step (Neville's scheme).
//
// When to use it: smooth integrands on a fixed finite interval whose values
// are cheapest a whole stage at a time (tables shared across calls, vector
// passes), and several integrands over the same abscissae, integrated in one
// pass (qrombVector). When not: integrable singularities, infinite
// intervals, or integrands whose features are narrower than the finest
// stage's step and whose place is unknown; use an adaptive Gauss-Kronrod
// rule there (e.g. GSL's qags, Boost's gauss_kronrod).
//
// Convergence, per component: an extrapolation passes when its last
// correction |dY| is at most relativeTolerance * |Y|, absoluteTolerance, or
// l1Tolerance * (integral of |f|); the rule then decides whether a pass is
// accepted at once or must be confirmed by later stages (ConvergenceRule).
//
// The value returned is always the extrapolation of the accepted stage, with
// its error estimate beside it. The integrator reports its failures as
// values and never acts on them: the caller decides what a failure means.
// As GSL's integrators do, it refuses a relative tolerance that no double
// can meet when no absolute or L1 bound is set (invalidSettings, before
// the integrand is called), and on tooManySteps it returns the last
// extrapolation with its error estimate.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "integration/romberg_abscissae.h"
#include "integration/romberg_convergence.h"
#include "integration/stage_sums.h"

namespace emission {

struct RombergResult {
  double value;                // the accepted extrapolation; see qromb for failures
  IntegrationFailure failure;  // none when value has converged
  int stages;                  // trapezoid stages computed, 0 to maxStages
  std::int64_t evaluations;    // integrand values computed, 2**(stages-1) + 1
  int acceptedStage;           // the stage whose extrapolation is value; 0 on failure
  double error;                // estimate of |value - integral|; see qromb for failures
};

// The K integrals of a vector integrand. Each component has its own
// accepted stage; stages and evaluations are the pass's, shared by all.
template <std::size_t K>
struct RombergVectorResult {
  std::array<double, K> value;       // each component's accepted (else last) extrapolation
  std::array<double, K> error;       // each component's error estimate of its value
  std::array<int, K> acceptedStage;  // 0: the component did not converge
  IntegrationFailure failure;        // none when every component converged
  int stages;                        // trapezoid stages computed
  std::int64_t evaluations;          // abscissae evaluated (each gives K values)
};

struct PolintResult {
  double y;                  // the interpolating polynomial at abscissa 0
  double dy;                 // the last correction added, the error estimate
  bool coincidingAbscissae;  // two abscissae coincide; y and dy are NaN
};

// Extrapolation to abscissa 0 of the polynomial of degree 4 through the
// points (xa[i], ya[i]). The Neville tables are local to the call.
PolintResult polint(const std::array<double, 5>& xa, const std::array<double, 5>& ya);

// polint of the first count (at most K) of K sets of ordinates over the
// same abscissae: each result is polint(xa, ya[k]) bit for bit (the others
// are left unformed). The path through the tableau and the
// denominators depend on the abscissae alone, so the K tableaux are built
// side by side, and their chains of dependent divisions overlap instead of
// following one another.
template <std::size_t K>
std::array<PolintResult, K> polintEach(const std::array<double, 5>& xa, const std::array<std::array<double, 5>, K>& ya,
                                       std::size_t count = K) {
  constexpr int points = 5;
  // Start from the point nearest to abscissa 0; of two equally near points
  // the earlier one. k counts from 1.
  int k = 1;
  double dist = std::abs(0.0 - xa[0]);
  for (int i = 2; i <= points; ++i) {
    const double di = std::abs(0.0 - xa[i - 1]);
    if (di < dist) {
      k = i;
      dist = di;
    }
  }
  std::array<std::array<double, 5>, K> c;
  std::array<std::array<double, 5>, K> d;
  std::array<PolintResult, K> result{};
  for (std::size_t n = 0; n < count; ++n) {
    c[n] = ya[n];
    d[n] = ya[n];
    result[n] = {ya[n][k - 1], 0.0, false};
  }
  k = k - 1;
  for (int m = 1; m <= points - 1; ++m) {
    for (int i = 1; i <= points - m; ++i) {
      const double den = xa[i - 1] - xa[i + m - 1];
      if (std::abs(den) < std::numeric_limits<double>::min()) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        result.fill({nan, nan, true});
        return result;
      }
      for (std::size_t n = 0; n < count; ++n) {
        const double r = (c[n][i] - d[n][i - 1]) / den;
        d[n][i - 1] = xa[i + m - 1] * r;
        c[n][i - 1] = xa[i - 1] * r;
      }
    }
    // Take the correction that keeps the path through the tableau closest
    // to the starting point: upward (C) while there is room, else downward (D).
    const bool upward = 2 * k < points - m;
    for (std::size_t n = 0; n < count; ++n) {
      result[n].dy = upward ? c[n][k] : d[n][k - 1];
      result[n].y = result[n].y + result[n].dy;
    }
    if (!upward) k = k - 1;
  }
  return result;
}

// polint's extrapolation of five successive stages' trapezoid sums as fixed
// weighted sums of them: polint's abscissae, the squared relative steps,
// are h, h/4, h/16, h/64 and h/256 whatever the stage, so the value at 0 of
// the polynomial through the sums (Lagrange's weights) and its last
// correction along polint's path, P_01234(0) - P_1234(0), are fixed
// combinations of the sums. The weights are moderate (their magnitudes add
// up to 1.96), so the sums lose no more than with Neville's scheme.
struct RombergWeights {
  std::array<double, 5> value;
  std::array<double, 5> correction;
};
inline constexpr RombergWeights rombergWeights = [] {
  std::array<double, 5> x{1.0};
  for (std::size_t i = 1; i < 5; ++i) x[i] = x[i - 1] * rombergStepSquareFactor;
  // The Lagrange weight of point i at abscissa 0 among the points first..4.
  const auto atZero = [&x](std::size_t first, std::size_t i) {
    double w = 1.0;
    for (std::size_t m = first; m < 5; ++m) {
      if (m != i) w = w * (x[m] / (x[m] - x[i]));
    }
    return w;
  };
  RombergWeights weights{};
  for (std::size_t i = 0; i < 5; ++i) {
    weights.value[i] = atZero(0, i);
    weights.correction[i] = weights.value[i] - (i == 0 ? 0.0 : atZero(1, i));
  }
  return weights;
}();

// The squared relative steps of the stages, polint's abscissae: entry j - 1
// is stage j's, 4**-(j-1) (exact powers of two).
inline constexpr std::array<double, rombergMaxStages + 1> rombergSquaredSteps = [] {
  std::array<double, rombergMaxStages + 1> h{};
  h[0] = 1.0;
  for (int j = 1; j <= rombergMaxStages; ++j) h[j] = rombergStepSquareFactor * h[j - 1];
  return h;
}();

// The extrapolations by rombergWeights of K components whose sums of five
// successive stages are rows first to first + 4 of sums (a row per stage,
// oldest first, the components side by side): polint's values and last
// corrections to within a few units in the last place of the sums.
template <std::size_t K, std::size_t Stages>
std::array<Extrapolation, K> weightedExtrapolations(const std::array<std::array<double, K>, Stages>& sums,
                                                    std::size_t first) {
  const std::array<double, K>& s0 = sums[first];
  const std::array<double, K>& s1 = sums[first + 1];
  const std::array<double, K>& s2 = sums[first + 2];
  const std::array<double, K>& s3 = sums[first + 3];
  const std::array<double, K>& s4 = sums[first + 4];
  const RombergWeights& w = rombergWeights;
  std::array<Extrapolation, K> e;
  for (std::size_t k = 0; k < K; ++k) {
    e[k].y = ((((0.0 + w.value[0] * s0[k]) + w.value[1] * s1[k]) + w.value[2] * s2[k]) + w.value[3] * s3[k]) +
             w.value[4] * s4[k];
    e[k].dy = ((((0.0 + w.correction[0] * s0[k]) + w.correction[1] * s1[k]) + w.correction[2] * s2[k]) +
               w.correction[3] * s3[k]) +
              w.correction[4] * s4[k];
  }
  return e;
}

// The sum of stage n (1 to 20) of the trapezoid rule over [a, b], from the
// integrand's values at the stage's abscissae: stage 1 from the two ends,
// every later stage from s (the sum of stage n-1) and the values at its
// 2**(n-2) midpoints, added in increasing order of the abscissa.
double trapstage(std::span<const double> values, double a, double b, double s, int n);

// The sum of stage n >= 2 from s (the sum of stage n-1) and the plain sum of
// the values at the stage's 2**(n-2) midpoints: trapstage's last step.
// The division by the number of midpoints, a power of two, is a
// multiplication by its reciprocal, exact: the same double, at a fraction
// of the cost.
inline constexpr std::array<double, rombergMaxStages + 1> reciprocalStageSizes = [] {
  std::array<double, rombergMaxStages + 1> reciprocal{};
  for (int n = 2; n <= rombergMaxStages; ++n) reciprocal[n] = 1.0 / static_cast<double>(stageSize(n));
  return reciprocal;
}();
inline double trapezoidFromMidpointSum(double midpointSum, double a, double b, double s, int n) {
  return ((midpointSum * (b - a)) * reciprocalStageSizes[n] + s) * 0.5;
}

// The same sum for |f|: the trapezoid estimate of the integral of |f|.
double absoluteTrapstage(std::span<const double> values, double a, double b, double s, int n);

// An integrand of the stage form: given a stage, it writes its values at
// the stage's abscissae, in their order, into values.
template <class Integrand>
concept StageIntegrand = std::is_invocable_v<Integrand&, const TrapezoidStage&, std::span<double>>;

// A vector integrand of the stage form: given a stage, it writes the values
// of each of its K components at the stage's abscissae into values[k].
template <class Integrand, std::size_t K>
concept VectorStageIntegrand = std::is_invocable_v < Integrand&,
        const TrapezoidStage&, const std::array<std::span<double>, K>
& > ;

// A vector integrand of the stage form that forms the midpoint sums of
// some of its components itself, so that their values need not be stored
// and read again: summedComponents[k] marks them (their arithmetic must be
// lanes). Asked with sums for a stage of at least lanedStageSize values,
// it writes the values of the other components, and for the marked ones
// the sums StageLanes forms of their values (plain, and absolute where the
// component's integrand changes sign, else 0); smaller stages it gives in
// full, as any vector integrand of the stage form.
template <class Integrand, std::size_t K>
concept SummingStageIntegrand = VectorStageIntegrand<Integrand, K> &&
    requires(Integrand& f, const TrapezoidStage& stage, const std::array<std::span<double>, K>& values,
             MidpointSums<K>& sums) {
  { Integrand::summedComponents } -> std::convertible_to<std::array<bool, K>>;
  f(stage, values, sums);
};

// The values of an integrand at one stage's abscissae: the stage form is
// asked for the whole stage; a plain function of the abscissa, the reference
// form, is called at each abscissa in increasing order.
template <class Integrand>
void evaluateStage(Integrand& f, const TrapezoidStage& stage, std::span<double> values) {
  if constexpr (StageIntegrand<Integrand>) {
    f(stage, values);
  } else {
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = f(stage.abscissae[i]);
  }
}

// The same for a vector integrand: the stage form, or a plain function of
// the abscissa returning std::array<double, K>.
template <std::size_t K, class Integrand>
void evaluateVectorStage(Integrand& f, const TrapezoidStage& stage, const std::array<std::span<double>, K>& values) {
  if constexpr (VectorStageIntegrand<Integrand, K>) {
    f(stage, values);
  } else {
    for (std::size_t i = 0; i < stage.abscissae.size(); ++i) {
      const std::array<double, K> v = f(stage.abscissae[i]);
      for (std::size_t k = 0; k < K; ++k) values[k][i] = v[k];
    }
  }
}

namespace romberg_detail {

// The values of the stage in hand, per component: on the stack for the
// first stages, then in a buffer that grows with the stage.
template <std::size_t K>
class StageValues {
 public:
  std::array<std::span<double>, K> forStage(int n) {
    const std::int64_t count = stageSize(n);
    double* base = onStack_.data();
    if (count > stackValues) {
      if (count > heapCapacity_) {
        onHeap_ = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(count) * K);
        heapCapacity_ = count;
      }
      base = onHeap_.get();
    }
    std::array<std::span<double>, K> spans;
    for (std::size_t k = 0; k < K; ++k) spans[k] = std::span<double>(base + k * count, static_cast<std::size_t>(count));
    return spans;
  }

 private:
  static constexpr std::int64_t stackValues = 512;
  std::array<double, stackValues * K> onStack_;
  std::unique_ptr<double[]> onHeap_;
  std::int64_t heapCapacity_ = 0;
};

// polintEach of the first count (1 to K) of K rows, the loops fixed at
// compile time for one or two rows (those of j and q beside the
// derivatives), as they are in a pass of that many components.
template <std::size_t K>
std::array<PolintResult, K> polintOfRows(const std::array<double, 5>& xa,
                                         const std::array<std::array<double, 5>, K>& ya, std::size_t count) {
  if constexpr (K > 2) {
    if (count <= 2) {
      std::array<PolintResult, K> result{};
      const auto few = [&]<std::size_t Count>() {
        std::array<std::array<double, 5>, Count> rows;
        for (std::size_t c = 0; c < Count; ++c) rows[c] = ya[c];
        const std::array<PolintResult, Count> each = polintEach<Count>(xa, rows);
        for (std::size_t c = 0; c < Count; ++c) result[c] = each[c];
      };
      if (count == 1) {
        few.template operator()<1>();
      } else {
        few.template operator()<2>();
      }
      return result;
    }
  }
  return polintEach<K>(xa, ya, count);
}

// The trapezoid sums of f and of |f| of a pass, stage by stage with the
// components side by side (row j - 1 is stage j's; the sums of |f| are 0
// where not formed), and their extrapolations.
template <std::size_t K>
class StageSumTable {
 public:
  // The extrapolations are formed from stage firstExtrapolated on (at
  // least rombergPointsPerExtrapolation), each component's in its
  // arithmetic.
  StageSumTable(const std::array<RombergArithmetic, K>& arithmetic, int firstExtrapolated)
      : arithmetic_(arithmetic), firstExtrapolated_(firstExtrapolated) {
    for (const RombergArithmetic a : arithmetic) anyLanes_ = anyLanes_ || a == RombergArithmetic::lanes;
    plain_[0].fill(0.0);
    absolute_[0].fill(0.0);
  }

  // Stage j's row: on entry the sums of stage j - 1 (0 for stage 1), to be
  // replaced by stage j's.
  std::array<double, K>& plain(int j) { return plain_[static_cast<std::size_t>(j - 1)]; }
  std::array<double, K>& absolute(int j) { return absolute_[static_cast<std::size_t>(j - 1)]; }
  // Copies stage j's sums forward as the start of stage j + 1.
  void carryForward(int j) {
    plain_[static_cast<std::size_t>(j)] = plain(j);
    absolute_[static_cast<std::size_t>(j)] = absolute(j);
  }

  // The extrapolations of stage j of the components marked in which (the
  // others' are unformed, or formed and not read): polint's for the ordered
  // arithmetic, the fixed weights' for the lanes arithmetic; NaN before
  // firstExtrapolated.
  std::array<Extrapolation, K> extrapolationsAt(int j, const std::array<bool, K>& which) {
    std::array<Extrapolation, K> e;
    if (j < firstExtrapolated_) {
      const double nan = std::numeric_limits<double>::quiet_NaN();
      e.fill({nan, nan});
      return e;
    }
    const auto first = static_cast<std::size_t>(j - rombergPointsPerExtrapolation);
    if (anyLanes_) e = weightedExtrapolations<K>(plain_, first);
    std::array<std::size_t, K> rows{};
    std::size_t rowCount = 0;
    for (std::size_t k = 0; k < K; ++k) {
      if (which[k] && arithmetic_[k] == RombergArithmetic::ordered) rows[rowCount++] = k;
    }
    if (rowCount == 0) return e;
    std::array<double, 5> xa;
    std::array<std::array<double, 5>, K> ya;
    for (std::size_t i = 0; i < rombergPointsPerExtrapolation; ++i) {
      xa[i] = rombergSquaredSteps[first + i];
      for (std::size_t n = 0; n < rowCount; ++n) ya[n][i] = plain_[first + i][rows[n]];
    }
    const std::array<PolintResult, K> neville = polintOfRows<K>(xa, ya, rowCount);
    // Cannot fire: the abscissae are the squared relative steps 4**-(i-1)
    // of five successive stages i <= 20, distinct normal doubles whose
    // differences are at least 4**-19 - 4**-20, far above the smallest
    // normal double that polint's zero test compares with. The check
    // stays as the program's Romberg method has it (" Failure in POLINT").
    coinciding_ = coinciding_ || neville.front().coincidingAbscissae;
    for (std::size_t n = 0; n < rowCount; ++n) e[rows[n]] = {neville[n].y, neville[n].dy};
    return e;
  }

  // Whether polint has met two coinciding abscissae.
  bool coinciding() const { return coinciding_; }

 private:
  std::array<RombergArithmetic, K> arithmetic_;
  int firstExtrapolated_;
  bool anyLanes_ = false;
  bool coinciding_ = false;
  // Only the first row is set before it is read.
  std::array<std::array<double, K>, rombergMaxStages + 1> plain_;
  std::array<std::array<double, K>, rombergMaxStages + 1> absolute_;
};

// A scalar integrand seen as a vector integrand of one component.
template <class Integrand>
struct OneComponent {
  Integrand& f;
  void operator()(const TrapezoidStage& stage, const std::array<std::span<double>, 1>& values) const {
    evaluateStage(f, stage, values[0]);
  }
};

}  // namespace romberg_detail

// The K integrals of a vector integrand f over [abscissae.a(),
// abscissae.b()] in one pass of Romberg's method: every stage asks f once
// for all K components at the stage's abscissae; component k is tested
// with settings[k] (its own tolerances, rule, first accepted stage and
// stage limit) and, once accepted, keeps its value while the others go on
// (under the latestStage rule it follows them). The pass ends when every
// component is accepted, or with tooManySteps after the stage at which one
// reaches its stage limit unaccepted (every unaccepted component then has
// its last extrapolation as its value, with that extrapolation's error
// estimate, and acceptedStage 0). Invalid settings give invalidSettings
// before f is called, value and error NaN. The step and stage tables are
// local to the call, so calls may run side by side.
template <std::size_t K, class Integrand>
RombergVectorResult<K> qrombVector(Integrand&& f, const RombergAbscissae& abscissae,
                                   const std::array<RombergSettings, K>& settings) {
  static_assert(K >= 1, "a vector integrand has at least one component");
  RombergVectorResult<K> result{};
  result.failure = IntegrationFailure::none;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  result.value.fill(nan);
  result.error.fill(nan);
  for (const RombergSettings& s : settings) {
    if (!validRombergSettings(s)) {
      result.failure = IntegrationFailure::invalidSettings;
      return result;
    }
  }
  // The components the integrand sums itself.
  std::array<bool, K> summed{};
  if constexpr (SummingStageIntegrand<std::remove_reference_t<Integrand>, K>) {
    summed = std::remove_reference_t<Integrand>::summedComponents;
    for (std::size_t k = 0; k < K; ++k) {
      if (summed[k] && settings[k].arithmetic != RombergArithmetic::lanes) {
        result.failure = IntegrationFailure::invalidSettings;
        return result;
      }
    }
  }
  // The components under a rule that stops them, each with its
  // ConvergenceTest fed every stage, and those that follow the latest stage
  // (ConvergenceRule::latestStage), whose verdicts are formed only at the
  // stages where the pass can end: every stopping component accepted, or a
  // stage limit reached.
  std::array<ConvergenceTest, K> tests = [&]<std::size_t... k>(std::index_sequence<k...>) {
    return std::array<ConvergenceTest, K>{ConvergenceTest(settings[k])...};
  }
  (std::make_index_sequence<K>{});
  std::array<bool, K> absoluteSums{};
  std::array<RombergArithmetic, K> arithmetic{};
  // The stopping components, and those that follow.
  std::array<std::size_t, K> stopping{};
  std::size_t stoppingCount = 0;
  std::array<bool, K> follows{};
  bool anyFollows = false;
  int firstLimit = rombergMaxStages;
  for (std::size_t k = 0; k < K; ++k) {
    absoluteSums[k] = settings[k].l1Tolerance > 0;
    arithmetic[k] = settings[k].arithmetic;
    follows[k] = settings[k].rule == ConvergenceRule::latestStage;
    anyFollows = anyFollows || follows[k];
    if (!follows[k]) stopping[stoppingCount++] = k;
    firstLimit = std::min(firstLimit, settings[k].maxStages);
  }
  // No test reads an extrapolation before the stage before its first
  // accepted stage (nor, at a stage limit below that, before the limit):
  // the earlier ones are not formed.
  int firstExtrapolated = rombergMaxStages;
  for (const RombergSettings& setting : settings) {
    firstExtrapolated = std::min({firstExtrapolated, setting.firstAcceptedStage - 1, setting.maxStages});
  }
  firstExtrapolated = std::max(firstExtrapolated, rombergPointsPerExtrapolation);
  romberg_detail::StageSumTable<K> table(arithmetic, firstExtrapolated);
  romberg_detail::StageValues<K> buffer;
  const double a = abscissae.a();
  const double b = abscissae.b();
  // The pass ends by the largest stage limit: there, every component not
  // yet accepted has reached its own.
  for (int j = 1;; ++j) {
    const TrapezoidStage stage = abscissae.stage(j);
    const std::array<std::span<double>, K> values = buffer.forStage(j);
    MidpointSums<K> midpoints;
    std::array<bool, K> given{};
    if constexpr (SummingStageIntegrand<std::remove_reference_t<Integrand>, K>) {
      if (stage.abscissae.size() >= lanedStageSize) {
        f(stage, values, midpoints);
        given = summed;
      } else {
        evaluateVectorStage<K>(f, stage, values);
      }
    } else {
      evaluateVectorStage<K>(f, stage, values);
    }
    result.stages = j;
    result.evaluations += stageSize(j);
    std::array<double, K>& sum = table.plain(j);
    std::array<double, K>& absoluteSum = table.absolute(j);
    if (j == 1) {
      for (std::size_t k = 0; k < K; ++k) {
        sum[k] = trapstage(values[k], a, b, 0.0, 1);
        if (absoluteSums[k]) absoluteSum[k] = absoluteTrapstage(values[k], a, b, 0.0, 1);
      }
    } else {
      midpoints = romberg_detail::midpointSums<K>(values, absoluteSums, arithmetic, given, midpoints);
      for (std::size_t k = 0; k < K; ++k) {
        sum[k] = trapezoidFromMidpointSum(midpoints.plain[k], a, b, sum[k], j);
        if (absoluteSums[k]) absoluteSum[k] = trapezoidFromMidpointSum(midpoints.absolute[k], a, b, absoluteSum[k], j);
      }
    }
    // The stopping components' tests, fed every stage until they accept.
    std::array<bool, K> pending{};
    bool anyPending = false;
    for (std::size_t n = 0; n < stoppingCount; ++n) {
      const std::size_t k = stopping[n];
      pending[k] = !tests[k].accepted();
      anyPending = anyPending || pending[k];
    }
    if (anyPending) {
      const std::array<Extrapolation, K> e = table.extrapolationsAt(j, pending);
      if (table.coinciding()) {
        result.failure = IntegrationFailure::coincidingAbscissae;
        return result;
      }
      for (std::size_t n = 0; n < stoppingCount; ++n) {
        const std::size_t k = stopping[n];
        if (!pending[k]) continue;
        StageRecord record{j, sum[k], absoluteSum[k], std::nullopt};
        if (j >= firstExtrapolated) record.extrapolation = e[k];
        tests[k].record(record);
      }
    }
    bool allStopped = true;
    bool limitReached = false;
    for (std::size_t n = 0; n < stoppingCount; ++n) {
      const std::size_t k = stopping[n];
      allStopped = allStopped && tests[k].accepted();
      limitReached = limitReached || (!tests[k].accepted() && j >= settings[k].maxStages);
    }
    // The followers' verdicts, where the pass can end here, and their
    // results should it end (each its latest extrapolation, with the
    // verdict's error estimate, or its change and correction).
    bool allFollowing = true;
    if (anyFollows && (allStopped || limitReached || j >= firstLimit)) {
      const std::array<Extrapolation, K> latest = table.extrapolationsAt(j, follows);
      const std::array<Extrapolation, K> before = table.extrapolationsAt(j - 1, follows);
      for (std::size_t k = 0; k < K; ++k) {
        if (!follows[k]) continue;
        const LatestStageVerdict verdict = latestStageVerdict(settings[k], j, latest[k], before[k].y, absoluteSum[k]);
        const double correction = std::abs(latest[k].dy);
        const double change = std::abs(latest[k].y - before[k].y);
        result.value[k] = latest[k].y;
        if (verdict.accepted) {
          result.error[k] = verdict.error;
        } else {
          result.error[k] = std::isnan(before[k].y) ? correction : std::max(correction, change);
        }
        result.acceptedStage[k] = verdict.accepted ? j : 0;
        allFollowing = allFollowing && verdict.accepted;
        limitReached = limitReached || (!verdict.accepted && j >= settings[k].maxStages);
      }
    }
    const bool allAccepted = allStopped && allFollowing;
    if (allAccepted || limitReached) {
      // Each stopping component's accepted value, or its last extrapolation.
      for (std::size_t n = 0; n < stoppingCount; ++n) {
        const std::size_t k = stopping[n];
        const bool accepted = tests[k].accepted();
        result.value[k] = accepted ? tests[k].value() : tests[k].lastExtrapolation();
        result.error[k] = accepted ? tests[k].error() : tests[k].lastError();
        result.acceptedStage[k] = tests[k].acceptedStage();
      }
      if (!allAccepted) result.failure = IntegrationFailure::tooManySteps;
      return result;
    }
    table.carryForward(j);
  }
}

// The integral of a scalar integrand f over [abscissae.a(), abscissae.b()]:
// qrombVector with one component, f in either form (see evaluateStage). On
// tooManySteps, value is the extrapolation of the last stage and error its
// estimate (NaN when the limit came before stage 5); on invalidSettings
// both are NaN. (coincidingAbscissae cannot occur: see qrombVector.)
template <class Integrand>
RombergResult qromb(Integrand&& f, const RombergAbscissae& abscissae, const RombergSettings& settings = {}) {
  const romberg_detail::OneComponent<std::remove_reference_t<Integrand>> vector{f};
  const RombergVectorResult<1> r = qrombVector<1>(vector, abscissae, {settings});
  return {r.value[0], r.failure, r.stages, r.evaluations, r.acceptedStage[0], r.error[0]};
}

// qromb over [a, b], with abscissae of its own.
template <class Integrand>
RombergResult qromb(Integrand&& f, double a, double b, const RombergSettings& settings = {}) {
  const RombergAbscissae abscissae(a, b);
  return qromb(f, abscissae, settings);
}

// qrombVector over [a, b], with abscissae of its own.
template <std::size_t K, class Integrand>
RombergVectorResult<K> qrombVector(Integrand&& f, double a, double b, const std::array<RombergSettings, K>& settings) {
  const RombergAbscissae abscissae(a, b);
  return qrombVector<K>(f, abscissae, settings);
}

}  // namespace emission
