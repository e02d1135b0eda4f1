/*
 * Checks a thread request, picks the thread count for a number of chunks, and runs the chunks on
 * that many threads. runChunks hands out chunk indices through one shared atomic counter, so each
 * chunk is taken by exactly one thread whatever the thread count. The calling thread works too and
 * joins the workers before it rethrows the first exception caught.
 */
#include "library/src/parallel_chunks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "ground/fp_mode.h"
#include "library/src/message_text.h"

namespace emission::library {

void checkThreads(const char* function, unsigned threads) {
  if (threads > maxThreads) {
    throw std::invalid_argument(messagePrefix(function) + "threads = " + std::to_string(threads) +
                                " is neither 0 (one per hardware thread) nor a whole number from 1 to " +
                                std::to_string(maxThreads));
  }
}

unsigned threadsFor(unsigned requested, std::size_t chunks) {
  // hardware_concurrency may return 0, hence the clamp to at least 1. Example: a request of 0 on 8
  // hardware threads with 3 chunks gives min(8, 3) = 3 threads; 0 chunks still give 1.
  const unsigned wanted = requested != 0 ? requested : std::clamp(std::thread::hardware_concurrency(), 1u, maxThreads);
  return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(wanted, chunks)));
}

void runChunks(std::size_t chunks, unsigned threads, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr firstFailure;
  std::mutex failureMutex;
  auto takeChunks = [&] {
    inComputingEnvironment([&] {
      try {
        for (std::size_t c = next.fetch_add(1, std::memory_order_relaxed);
             c < chunks && !failed.load(std::memory_order_relaxed); c = next.fetch_add(1, std::memory_order_relaxed)) {
          work(c);
        }
      } catch (...) {
        const std::lock_guard lock(failureMutex);
        // Only the first exception stored is kept; later ones are dropped.
        if (!firstFailure) firstFailure = std::current_exception();
        failed.store(true, std::memory_order_relaxed);
      }
    });
  };
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      workers.emplace_back(takeChunks);
    } catch (const std::system_error&) {
      // The chunks still all run, on the threads already started and the calling thread.
      break;  // go on with the workers the system grants
    }
  }
  // The calling thread takes chunks too, so with threads = 1 no worker is started.
  takeChunks();
  for (std::thread& worker : workers) worker.join();
  if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace emission::library
