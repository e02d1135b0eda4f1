// Prints current densities and the errors of impossible arguments and of a
// failed integration, one per line, for the installed package's test.
#include <cstddef>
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
  // A map on four threads, as a solver computes one (a thread-sanitized
  // build of this program checks the library's threads).
  std::vector<double> mapTw, mapEw;
  for (int t = 0; t < 8; ++t) {
    for (int e = 0; e < 6; ++e) {
      mapTw.push_back(500.0 + 300.0 * t);
      mapEw.push_back(1e8 * (1 + 9 * e));
    }
  }
  const std::vector<double> map = emission::jMG(mapTw, mapEw, Af, 4);
  bool singleValues = true;
  for (std::size_t i = 0; i < map.size(); ++i) singleValues &= map[i] == emission::jMG(mapTw[i], mapEw[i], 4.5);
  std::printf("map on four threads: %s\n", singleValues ? "the single calls' values" : "other values");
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
