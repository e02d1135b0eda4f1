// Work split into numbered chunks, run on several threads.
#pragma once

#include <cstddef>
#include <functional>

namespace emission::library {

// The most threads an array call takes (as the program and the Python
// package): more would only cost memory and start-up time.
inline constexpr unsigned maxThreads = 256;

// The threads for a request of `requested` (0: one per hardware thread, at
// most maxThreads; else 1 to maxThreads, as checkThreads allows) and
// `chunks` pieces of work: at least 1, at most one per chunk.
unsigned threadsFor(unsigned requested, std::size_t chunks);

// Calls work(c) once for every chunk c in [0, chunks), on `threads`
// threads: the calling thread and threads - 1 workers (as many as the
// system grants), each taking the next chunk not yet taken, each in
// flush-to-zero mode for the time of the call (the calling thread's own
// mode comes back at the end). When work throws, the chunks not yet taken
// are skipped and the first exception is rethrown once every thread has
// stopped.
// Throws std::invalid_argument, naming the function and the value, for a
// thread count other than 0 and 1 to maxThreads.
void checkThreads(const char* function, unsigned threads);

void runChunks(std::size_t chunks, unsigned threads, const std::function<void(std::size_t)>& work);

}  // namespace emission::library
