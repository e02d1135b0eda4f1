// The machinery behind every public function: a quantity is a kernel that
// yields a fixed number N of values at one point, and this file checks the
// arguments and options, sets the floating-point mode, spreads the points
// of an array call over threads, polls the stop token, and turns failures
// into exceptions or NaN as the options say. A new quantity costs its
// kernel and one line per public function.
//
// Two kinds of kernel:
// - a formula kernel, PointValues<N>(double Tw, double Ew, double Af,
//   const EmissionModel&): a closed formula at the point;
// - a field kernel, PointValues<N>(const FieldEvaluator&, double Tw,
//   double Af): an integration whose points of one field value share that
//   field's evaluator. Array calls group their points by field for it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <mutex>
#include <span>
#include <type_traits>
#include <vector>

#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "integration/romberg.h"
#include "library/src/arguments.h"
#include "library/src/curved_barrier_top.h"
#include "library/src/field_plan.h"
#include "library/src/message_text.h"
#include "library/src/options.h"
#include "library/src/parallel_chunks.h"
#include "physics/emission_model.h"
#include "physics/field_evaluator.h"

namespace emission::library {

// What a kernel yields at one point.
template <std::size_t N>
struct PointValues {
  std::array<double, N> values;
  IntegrationFailure failure = IntegrationFailure::none;  // values are NaN unless none
};

// The values of an array call, output by output, one value per point each.
template <std::size_t N>
using ArrayValues = std::array<std::vector<double>, N>;

template <class Kernel>
concept FieldKernel = std::is_invocable_v<const Kernel&, const FieldEvaluator&, double, double>;

// A closed formula costs well below a microsecond: large chunks keep the
// threads' bookkeeping out of the time.
inline constexpr std::size_t formulaChunkPoints = 4096;
// An integration costs about a microsecond: small chunks still keep the
// threads busy until the end.
inline constexpr std::size_t integrationChunkPoints = 16;

template <std::size_t N>
constexpr std::array<double, N> nanValues() {
  std::array<double, N> values{};
  values.fill(std::numeric_limits<double>::quiet_NaN());
  return values;
}

// The kernel's values at one point. Everything of the call, checks and
// messages included, runs in the program's floating-point environment.
template <std::size_t N, class Kernel>
std::array<double, N> valuesAtPoint(const char* function, const Kernel& kernel, double Tw, double Ew, double Af,
                                    const Options& options) {
  return inComputingEnvironment([&]() -> std::array<double, N> {
    checkOptions(function, options);
    const bool nanOnError = options.errors == ErrorMode::nan;
    if (pointGivesNan(function, Tw, Ew, Af, nanOnError)) return nanValues<N>();
    const EmissionModel model = emissionModel(options);
    PointValues<N> point;
    if constexpr (FieldKernel<Kernel>) {
      if (curvedPointGivesNan(function, Ew, Af, model, nanOnError)) return nanValues<N>();
      const FieldEvaluator field(Ew, 1, JmgEvaluation::tabulated, integrationSettings(options), model);
      point = kernel(field, Tw, Af);
    } else {
      point = kernel(Tw, Ew, Af, model);
    }
    if (point.failure != IntegrationFailure::none) {
      if (nanOnError) return nanValues<N>();
      throw IntegrationError(function, 0, false, Tw, Ew, Af, integrationFailureText(point.failure));
    }
    return point.values;
  });
}

// The failed integration with the lowest point index.
class FirstFailure {
 public:
  void note(std::size_t index, IntegrationFailure failure) {
    const std::lock_guard lock(mutex_);
    if (index < index_) {
      index_ = index;
      failure_ = failure;
    }
  }
  bool any() const { return index_ != none; }
  std::size_t index() const { return index_; }
  IntegrationFailure failure() const { return failure_; }

 private:
  static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  std::mutex mutex_;
  std::size_t index_ = none;
  IntegrationFailure failure_ = IntegrationFailure::none;
};

// valuesAtPoints, in the program's floating-point environment (each worker
// thread of runChunks sets it for itself).
template <std::size_t N, class Kernel>
ArrayValues<N> valuesAtPointsInComputingEnvironment(const char* function, const Kernel& kernel,
                                                    std::span<const double> Tw, std::span<const double> Ew,
                                                    std::span<const double> Af, unsigned threads,
                                                    const Options& options) {
  checkOptions(function, options);
  checkThreads(function, threads);
  const std::size_t points = pointCount(function, Tw, Ew, Af);
  const bool nanOnError = options.errors == ErrorMode::nan;
  if (!nanOnError) checkPoints(function, Tw, Ew, Af);
  const EmissionModel model = emissionModel(options);
  if constexpr (FieldKernel<Kernel>) {
    if (!nanOnError) checkCurvedBarrierTops(function, Ew, Af, points, model);
  }
  ArrayValues<N> result;
  for (std::vector<double>& output : result) output.resize(points);
  FirstFailure failure;
  // Point i, unless stop was requested or its arguments are impossible.
  const auto evaluate = [&](std::size_t i, auto&& compute) {
    if (options.stop.stop_requested()) throw Cancelled(function);
    PointValues<N> point{nanValues<N>()};
    if (!nanOnError || firstFaultyArgument(at(Tw, i), at(Ew, i), at(Af, i)) < 0) point = compute();
    if (point.failure != IntegrationFailure::none && !nanOnError) failure.note(i, point.failure);
    for (std::size_t k = 0; k < N; ++k) result[k][i] = point.values[k];
  };
  if constexpr (FieldKernel<Kernel>) {
    FieldPlan plan(Ew, points, integrationChunkPoints);
    const RombergSettings integration = integrationSettings(options);
    runChunks(plan.chunkCount(), threadsFor(threads, plan.chunkCount()), [&](std::size_t c) {
      const FieldPlan::Chunk& chunk = plan.chunk(c);
      const FieldEvaluator& field = plan.evaluator(chunk, integration, model);
      // A chunk's points share their field: one barrier top for them all.
      CurvedBarrierTop top(model);
      for (std::size_t k = chunk.first; k < chunk.first + chunk.count; ++k) {
        const std::size_t i = plan.point(k);
        evaluate(i, [&] {
          if (top.fault(at(Ew, i), at(Af, i))) return PointValues<N>{nanValues<N>()};
          return kernel(field, at(Tw, i), at(Af, i));
        });
      }
      plan.finished(chunk);
    });
  } else {
    const std::size_t chunks = (points + formulaChunkPoints - 1) / formulaChunkPoints;
    runChunks(chunks, threadsFor(threads, chunks), [&](std::size_t c) {
      const std::size_t end = std::min(points, (c + 1) * formulaChunkPoints);
      for (std::size_t i = c * formulaChunkPoints; i < end; ++i) {
        evaluate(i, [&] { return kernel(at(Tw, i), at(Ew, i), at(Af, i), model); });
      }
    });
  }
  if (failure.any()) {
    const std::size_t i = failure.index();
    throw IntegrationError(function, i, true, at(Tw, i), at(Ew, i), at(Af, i),
                           integrationFailureText(failure.failure()));
  }
  return result;
}

// The kernel's values at every point of an array call.
template <std::size_t N, class Kernel>
ArrayValues<N> valuesAtPoints(const char* function, const Kernel& kernel, std::span<const double> Tw,
                              std::span<const double> Ew, std::span<const double> Af, unsigned threads,
                              const Options& options) {
  return inComputingEnvironment(
      [&] { return valuesAtPointsInComputingEnvironment<N>(function, kernel, Tw, Ew, Af, threads, options); });
}

// The single output of a quantity with one.
inline double only(const std::array<double, 1>& values) { return values[0]; }
inline std::vector<double> only(ArrayValues<1>&& values) { return std::move(values[0]); }

}  // namespace emission::library
