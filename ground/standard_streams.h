// The standard streams of the run: descriptors 0, 1 and 2.
#pragma once

namespace emission {

// Opens every one of descriptors 0, 1 and 2 that is not open on the null
// device (read-write), so that no file of the run can take its number and
// receive console text, or be read by a pause as console input. The run
// then behaves as with the null device there: output is discarded, a pause
// sees the end of input. Where the null device cannot be opened, a pipe
// whose other end is closed takes its place, which gives the same.
// Must come before anything that opens a file.
void occupyClosedStandardStreams();

}  // namespace emission
