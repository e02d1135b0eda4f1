// The C options in the C++ library's terms, with the C interface's checks.
#pragma once

#include <string>

#include "emission/emission.h"
#include "emission/emission_tf.h"

namespace emission::c_interface {

struct ConvertedOptions {
  Options options;
  unsigned threads = 0;
  // Why the options are refused, naming the function and the field
  // ("etf_jmg: options->model = 7 is no ETF_MODEL_ value"); empty when valid.
  std::string refusal;
};

// The options of the C struct, with ErrorMode::nan: the callers turn each
// point's failure into its status code and compute the other points.
ConvertedOptions convertOptions(const char* function, const etf_options& options);

}  // namespace emission::c_interface
