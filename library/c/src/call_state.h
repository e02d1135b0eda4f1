// What a C call leaves behind beyond its outputs: the calling thread's
// message of its first failure, and the process's stop request.
#pragma once

#include <string>

namespace emission::c_interface {

// The calling thread's message of its last call's first failure ("" when
// there was none). Each call empties it as it starts.
std::string& lastErrorText();

// Whether a stop has been requested and not yet withdrawn.
bool stopRequested();
// Async-signal-safe: a lock-free atomic store, nothing else.
void setStopRequest(bool requested);

}  // namespace emission::c_interface
