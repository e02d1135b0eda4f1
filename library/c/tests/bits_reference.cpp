// The C++ library's doubles at the points read from standard input, in the
// lines bits_table.c prints: what the C and Fortran consumers must print.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "emission/emission.h"

namespace {

// Writes one line per value: the name, the point's 1-based index, a status column that is always 0
// here, and the double's raw bits as 16 hex digits. Copying through memcpy reads the bits without
// violating aliasing rules, so NaNs and signed zeros compare exactly.
void printValues(const std::string& name, const std::vector<double>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, &values[i], sizeof bits);
    std::printf("%s %zu 0 %016llX\n", name.c_str(), i + 1, static_cast<unsigned long long>(bits));
  }
}

}  // namespace

// Reads "Tw Ew Af" triples until extraction fails, so a partial last line or a non-number ends the
// input.
int main() {
  std::vector<double> Tw, Ew, Af;
  double T, E, A;
  while (std::cin >> T >> E >> A) {
    Tw.push_back(T);
    Ew.push_back(E);
    Af.push_back(A);
  }
  using Array = std::vector<double> (*)(std::span<const double>, std::span<const double>, std::span<const double>,
                                        unsigned, const emission::Options&);
  const std::pair<const char*, Array> quantities[] = {{"jmg", emission::jMG},
                                                      {"jr", emission::jR},
                                                      {"jrs", emission::jRS},
                                                      {"jfn", emission::jFN},
                                                      {"jh", emission::jH},
                                                      {"energy_flux", emission::energyFlux},
                                                      {"mean_energy", emission::meanEnergy}};
  // The suffix is appended to every name, and the curved model's radius (20 nm) and gamma (10) are
  // the values bits_table.c sets, so the lines match.
  const std::pair<emission::Model, const char*> models[] = {{emission::Model::approximate, ""},
                                                            {emission::Model::exact, "_exact"},
                                                            {emission::Model::curved(20e-9, 10), "_curved"}};
  for (const auto& [model, modelSuffix] : models) {
    emission::Options options;
    options.model = model;
    const std::string suffix = modelSuffix;
    for (const auto& [name, array] : quantities) {
      // One thread per array call. The integrated quantities also print their ...WithError error
      // arrays under the "_error" names.
      printValues(name + suffix, array(Tw, Ew, Af, 1, options));
      if (name == std::string("jmg"))
        printValues("jmg_error" + suffix, emission::jMGWithError(Tw, Ew, Af, 1, options).error);
      if (name == std::string("energy_flux")) {
        printValues("energy_flux_error" + suffix, emission::energyFluxWithError(Tw, Ew, Af, 1, options).error);
      }
      if (name == std::string("mean_energy")) {
        printValues("mean_energy_error" + suffix, emission::meanEnergyWithError(Tw, Ew, Af, 1, options).error);
      }
    }
    // The combined call prints its current as "j" and its energy flux as "q", apart from the
    // separate jmg and energy_flux lines.
    const emission::CurrentAndEnergyFluxes both = emission::currentAndEnergyFlux(Tw, Ew, Af, 1, options);
    printValues("j" + suffix, both.j_A_per_m2);
    printValues("q" + suffix, both.q_W_per_m2);
    // The eight derivative arrays are printed in the order of bits_table.c's derivative_names,
    // which is the struct's field order.
    const emission::DerivativesArrays d = emission::derivatives(Tw, Ew, Af, 1, options);
    printValues("d_j" + suffix, d.j_A_per_m2);
    printValues("d_q" + suffix, d.q_W_per_m2);
    printValues("dj_dTw" + suffix, d.dj_dTw_A_per_m2K);
    printValues("dj_dEw" + suffix, d.dj_dEw_A_per_Vm);
    printValues("dj_dAf" + suffix, d.dj_dAf_A_per_m2eV);
    printValues("dq_dTw" + suffix, d.dq_dTw_W_per_m2K);
    printValues("dq_dEw" + suffix, d.dq_dEw_W_per_Vm);
    printValues("dq_dAf" + suffix, d.dq_dAf_W_per_m2eV);
  }
  return 0;
}
