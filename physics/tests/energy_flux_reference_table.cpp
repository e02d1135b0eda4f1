// Prints the pinned table of energy_flux_reference_values.h: the current j
// and energy flux q of the independent long-double reference
// (energy_flux_reference.h) at every point of the broad grid where j is at
// least smallestComparedCurrent, for both models. Every row's quadratures
// must have converged to 1e-10 (their own error estimates), else no table.
//
//   energy_flux_reference_table            prints the rows
//   energy_flux_reference_table --check F  recomputes them (about 30 s) and
//                                          checks that F holds every row
// (CTest: energy_flux_reference_values, label slow-reference.)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "physics/tests/energy_flux_reference.h"

namespace {

using namespace emission::reference;

// Reference currents far below the double range cannot be compared: the
// program's current underflows there.
constexpr Real smallestComparedCurrent = 1e-250L;
constexpr Real largestQuadratureError = 1e-10L;

std::string row(const char* model, double Tw, double Ew, double Af, const Fluxes& r) {
  char text[256];
  std::snprintf(text, sizeof text, "{MurphyGoodModel::%s, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g},", model, Tw, Ew,
                Af, static_cast<double>(r.j), static_cast<double>(r.q), static_cast<double>(r.kT));
  return text;
}

// The rows, or an empty list when a quadrature did not converge.
std::vector<std::string> rows() {
  std::vector<std::string> lines;
  const std::pair<const char*, Barrier> models[] = {{"approximate", Barrier::approximate}, {"exact", Barrier::exact}};
  for (const auto& [name, barrier] : models) {
    for (const double Af : broadGridWorkFunctions_eV) {
      for (const double Ew : broadGridFields_V_per_m) {
        for (const double Tw : broadGridTemperatures_K) {
          const Fluxes r = currentAndEnergyFlux(Ew, Tw, Af, barrier);
          if (r.j < smallestComparedCurrent) continue;
          if (!(r.qError < largestQuadratureError)) {
            std::fprintf(stderr, "not converged: %s model, %g K, %g V/m, %g eV\n", name, Tw, Ew, Af);
            return {};
          }
          lines.push_back(row(name, Tw, Ew, Af, r));
        }
      }
    }
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> lines = rows();
  if (lines.empty()) return 1;
  if (argc == 3 && std::string(argv[1]) == "--check") {
    std::ifstream file(argv[2]);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int missing = 0;
    for (const std::string& line : lines) {
      if (text.find(line) == std::string::npos) {
        std::fprintf(stderr, "not in %s: %s\n", argv[2], line.c_str());
        ++missing;
      }
    }
    return missing == 0 ? 0 : 1;
  }
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}
