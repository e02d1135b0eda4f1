/* Prints every quantity of the C interface at the points read from standard
   input (lines "Tw_K Ew_V_per_m Af_eV"), under the default and the exact
   model, one line each: name, point, status, the double's bits in hex. The
   test compares the lines with the Fortran module's and the C++ library's. */
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <emission/emission_tf.h>

enum { max_points = 64 };

typedef int (*point_function)(const etf_options *, size_t, const double *, const double *, const double *, double *,
                              int *);

static void print_values(const char *name, const char *suffix, size_t n, const double *values, const int *status) {
  for (size_t i = 0; i < n; ++i) {
    uint64_t bits;
    memcpy(&bits, &values[i], sizeof bits);
    printf("%s%s %d %d %016" PRIX64 "\n", name, suffix, (int)i + 1, status[i], bits);
  }
}

int main(void) {
  static const struct {
    const char *name;
    point_function f;
  } quantities[] = {{"jmg", etf_jmg},         {"jr", etf_jr},
                    {"jrs", etf_jrs},         {"jfn", etf_jfn},
                    {"jh", etf_jh},           {"energy_flux", etf_energy_flux},
                    {"mean_energy", etf_mean_energy}};
  double Tw[max_points], Ew[max_points], Af[max_points], a[max_points], b[max_points];
  int status[max_points];
  size_t n = 0;
  while (n < max_points && scanf("%lf %lf %lf", &Tw[n], &Ew[n], &Af[n]) == 3) ++n;
  for (int model = 0; model < 2; ++model) {
    etf_options options = etf_default_options();
    options.model = model == 0 ? ETF_MODEL_APPROXIMATE : ETF_MODEL_EXACT;
    const char *suffix = model == 0 ? "" : "_exact";
    for (size_t k = 0; k < sizeof quantities / sizeof quantities[0]; ++k) {
      if (quantities[k].f(&options, n, Tw, Ew, Af, a, status) != 0) return 1;
      print_values(quantities[k].name, suffix, n, a, status);
    }
    if (etf_current_and_energy_flux(&options, n, Tw, Ew, Af, a, b, status) != 0) return 1;
    print_values("j", suffix, n, a, status);
    print_values("q", suffix, n, b, status);
  }
  return 0;
}
