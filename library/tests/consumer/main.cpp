// Prints current densities and the errors of impossible arguments and of a
// failed integration, one per line, for the installed package's test.
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <emission/emission.h>

int main() {
  std::printf("jMG(2000 K, 1e9 V/m, 4.5 eV) = %.17g\n", emission::jMG(2000, 1e9, 4.5));
  std::printf("jMG(300 K, 5e9 V/m, 4.5 eV) = %.17g\n", emission::jMG(300, 5e9, 4.5));
  const std::vector<double> Tw = {300, 2000};
  const std::vector<double> Ew = {5e9, 1e9};
  const std::vector<double> Af = {4.5};
  const std::vector<double> j = emission::jMG(Tw, Ew, Af);
  std::printf("array: %.17g %.17g\n", j[0], j[1]);
  std::printf("jRS/jMG(2000 K, 1e9 V/m, 4.5 eV) = %.4f\n", emission::jRS(2000, 1e9, 4.5) / j[1]);
  try {
    emission::jMG(-300, 1e9, 4.5);
  } catch (const std::invalid_argument& error) {
    std::printf("invalid_argument: %s\n", error.what());
  }
  try {
    emission::jMG(1e-300, 1e9, 4.5);
  } catch (const std::runtime_error& error) {
    std::printf("runtime_error: %s\n", error.what());
  }
  return 0;
}
