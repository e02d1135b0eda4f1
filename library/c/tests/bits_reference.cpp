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

void printValues(const std::string& name, const std::vector<double>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, &values[i], sizeof bits);
    std::printf("%s %zu 0 %016llX\n", name.c_str(), i + 1, static_cast<unsigned long long>(bits));
  }
}

}  // namespace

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
  for (const emission::Model model : {emission::Model::approximate, emission::Model::exact}) {
    emission::Options options;
    options.model = model;
    const std::string suffix = model == emission::Model::exact ? "_exact" : "";
    for (const auto& [name, array] : quantities) printValues(name + suffix, array(Tw, Ew, Af, 1, options));
    const emission::CurrentAndEnergyFluxes both = emission::currentAndEnergyFlux(Tw, Ew, Af, 1, options);
    printValues("j" + suffix, both.j_A_per_m2);
    printValues("q" + suffix, both.q_W_per_m2);
  }
  return 0;
}
