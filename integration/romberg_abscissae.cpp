#include "integration/romberg_abscissae.h"

namespace emission {

TrapezoidStage RombergAbscissae::stage(int n) const {
  const std::int64_t count = stageSize(n);
  const double* x = stages_.get(n, static_cast<std::size_t>(count), [this, n, count](double* out) {
    if (n == 1) {
      out[0] = a_;
      out[1] = b_;
      return;
    }
    // The step as a power of two, and the abscissa advanced by repeated
    // addition: the rounding of every abscissa is part of the method.
    const double m = static_cast<double>(count);
    const double step = (b_ - a_) / m;
    double x = a_ + 0.5 * step;
    for (std::int64_t i = 0; i < count; ++i) {
      out[i] = x;
      x = x + step;
    }
  });
  return {n, std::span<const double>(x, static_cast<std::size_t>(count))};
}

}  // namespace emission
