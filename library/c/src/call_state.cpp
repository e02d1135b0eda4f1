#include "library/c/src/call_state.h"

#include <atomic>

namespace emission::c_interface {

namespace {

// A signal handler may set the flag: only a lock-free atomic is safe there.
static_assert(std::atomic<bool>::is_always_lock_free);

// Constant-initialised, so no guard variable (and no lock) stands before the
// first store, which may come from a signal handler.
std::atomic<bool>& stopFlag() {
  static constinit std::atomic<bool> flag{false};
  return flag;
}

}  // namespace

std::string& lastErrorText() {
  thread_local std::string text;
  return text;
}

bool stopRequested() { return stopFlag().load(std::memory_order_relaxed); }

void setStopRequest(bool requested) { stopFlag().store(requested, std::memory_order_relaxed); }

}  // namespace emission::c_interface
