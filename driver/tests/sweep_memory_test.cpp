// The sweep refused memory: a worker refused memory for a point leaves it to
// the calling thread and no outcome changes; when the calling thread is
// refused too, std::bad_alloc leaves the sweep after every outcome before
// the point was delivered, in order.
//
// This test program's operator new can refuse allocations on request.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "driver/sweep_evaluation.h"
#include "driver/tests/sweep_test_support.h"
#include "ground/fp_mode.h"

namespace {

struct Refusal {
  std::atomic<bool> active{false};
  std::atomic<bool> callingThreadToo{false};
  std::atomic<std::size_t> fromBytes{0};
  std::atomic<int> refused{0};
};

Refusal& refusal() {
  static Refusal r;
  return r;
}

thread_local bool onCallingThread = false;

}  // namespace

void* operator new(std::size_t bytes) {
  Refusal& r = refusal();
  if (r.active.load(std::memory_order_relaxed) && bytes >= r.fromBytes.load(std::memory_order_relaxed) &&
      (!onCallingThread || r.callingThreadToo.load(std::memory_order_relaxed))) {
    r.refused.fetch_add(1, std::memory_order_relaxed);
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
  throw std::bad_alloc();
}

// The tables are arrays. The C++ library forwards operator new[] to
// operator new, but a sanitizer's runtime serves it itself, past the
// refusals above.
void* operator new[](std::size_t bytes) { return operator new(bytes); }

// What came from malloc goes back to free, also for AddressSanitizer, which
// checks that allocations and deallocations match.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace emission {
namespace {

using testing_support::Delivered;
using testing_support::sameDelivered;

struct Sweep {
  std::vector<Delivered> delivered;
  bool refusedMemory = false;  // std::bad_alloc left evaluateSweep
};

// The sweep on a fresh thread in the run's floating-point mode, with the
// given allocations refused while it runs. With awaitRefusal, the first
// delivery waits (up to a minute) until some thread has been refused: the
// workers meanwhile evaluate the next chunk, fields the calling thread has
// not touched.
Sweep sweepRefusing(const SweepGrid& grid, int threads, bool callingThreadToo, std::size_t fromBytes,
                    bool awaitRefusal = false) {
  Sweep sweep;
  std::thread runner([&] {
    setFlushToZeroMode();
    onCallingThread = true;
    // Room for every outcome before the refusals begin.
    sweep.delivered.reserve(static_cast<std::size_t>(gridPointCount(grid)));
    Refusal& r = refusal();
    r.refused = 0;
    r.fromBytes = fromBytes;
    r.callingThreadToo = callingThreadToo;
    r.active = true;
    try {
      evaluateSweep(grid, 4.5, SweepOptions{JmgEvaluation::tabulated, threads},
                    [&](const GridPoint& p, const JmgOutcome& o) {
                      for (int ms = 0; awaitRefusal && sweep.delivered.empty() && r.refused == 0 && ms < 60000; ++ms) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                      }
                      sweep.delivered.push_back({p, o});
                      return true;
                    });
    } catch (const std::bad_alloc&) {
      sweep.refusedMemory = true;
    }
    r.active = false;
  });
  runner.join();
  return sweep;
}

std::vector<Delivered> sweepAlone(const SweepGrid& grid) {
  const Sweep sweep = sweepRefusing(grid, 1, false, std::numeric_limits<std::size_t>::max());
  EXPECT_FALSE(sweep.refusedMemory);
  return sweep.delivered;
}

// Every delivered outcome is the reference's at the same place in the row
// order.
void expectPrefixOf(const std::vector<Delivered>& got, const std::vector<Delivered>& reference,
                    const std::string& what) {
  ASSERT_LE(got.size(), reference.size()) << what;
  for (std::size_t p = 0; p < got.size(); ++p)
    ASSERT_TRUE(sameDelivered(got[p], reference[p])) << what << ", point " << p;
}

SweepGrid gridOf(double Twlo, double Twhi, std::int32_t NstepsTw, double Ewlo, double Ewhi, std::int32_t NstepsEw) {
  return testing_support::gridOf(Twlo, Twhi, NstepsTw, Ewlo, Ewhi, NstepsEw, 4.5);
}

TEST(SweepMemoryTest, WorkersRefusedMemoryCostNoOutcome) {
  // Cold fields, each with tables to fill: every allocation of a worker is
  // refused, the calling thread's granted.
  const SweepGrid grid = gridOf(50, 300, 4, 1e8, 1e10, -1);
  const std::vector<Delivered> reference = sweepAlone(grid);
  for (const int threads : {2, 4}) {
    const std::string what = std::to_string(threads) + " threads";
    const Sweep sweep = sweepRefusing(grid, threads, false, 0, true);
    EXPECT_FALSE(sweep.refusedMemory) << what;
    EXPECT_GT(refusal().refused.load(), 0) << what << ": no worker asked for memory";
    ASSERT_EQ(sweep.delivered.size(), reference.size()) << what;
    expectPrefixOf(sweep.delivered, reference, what);
  }
}

TEST(SweepMemoryTest, MemoryRefusedToTheCallingThreadTooEndsTheSweepAfterTheOutcomesBefore) {
  // One temperature, fields from 1e9 V/m to infinity: the first point's
  // integration is shallow, the infinite fields' run all 20 stages, whose
  // tables take megabytes. Allocations of a megabyte or more are refused.
  const SweepGrid grid = gridOf(2000, 2000, 0, 1e9, std::numeric_limits<double>::infinity(), 3);
  const std::vector<Delivered> reference = sweepAlone(grid);
  ASSERT_EQ(reference.size(), 4u);
  constexpr std::size_t megabyte = std::size_t{1} << 20;
  for (const int threads : {1, 3}) {
    const std::string what = std::to_string(threads) + " threads";
    const Sweep sweep = sweepRefusing(grid, threads, true, megabyte);
    EXPECT_TRUE(sweep.refusedMemory) << what;
    EXPECT_LT(sweep.delivered.size(), reference.size()) << what;
    expectPrefixOf(sweep.delivered, reference, what);
  }
}

}  // namespace
}  // namespace emission
